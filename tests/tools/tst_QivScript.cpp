#include "tests/tools/OperationPrograms_helper.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <iterator>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QIV_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QIV_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef QIV_TEST_UNDER_ASAN
#define QIV_TEST_UNDER_ASAN 0
#endif

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool on a script file (UTF-8, as scripts kept in a source tree are) with no terminal
// on standard input.
// A run that outlasts `timeoutMs` (a loop that never ends) is killed and reported as not ending.
// A `memoryLimit` caps what the run may take (its data segment, in bytes), so a build that takes
// its memory before it refuses fails the run instead of the machine; the sanitizers reserve their
// shadow memory beyond any such cap, so there the run goes without one.
ToolRun runTool(QStringList options, const QByteArray &script, int timeoutMs = 30000, qint64 memoryLimit = 0)
{
    ToolRun run;
    const QString tool = qEnvironmentVariable("QIV_SCRIPT_TOOL");
    if (tool.isEmpty()) {
        run.err = "QIV_SCRIPT_TOOL names the qiv-script program";
        return run;
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("script.pas")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        run.err = "cannot write the script file";
        return run;
    }
    file.write(script);
    file.close();
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
#if !QIV_TEST_UNDER_ASAN
    if (memoryLimit > 0)
        p.setChildProcessModifier([memoryLimit] {
            const rlimit cap{rlim_t(memoryLimit), rlim_t(memoryLimit)};
            ::setrlimit(RLIMIT_DATA, &cap);
        });
#else
    (void)memoryLimit;
#endif
    p.start(tool, options << file.fileName());
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit) {
        run.err = "the tool did not end normally: " + p.readAllStandardError();
        return run;
    }
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

} // namespace

// The command-line runner as a shell sees it: what the script writes on standard output, the
// compiler's and the run's errors on standard error, and the exit code.
class tst_QivScript : public QObject
{
    Q_OBJECT
private slots:
    void errorsGoToStandardError_data();
    void errorsGoToStandardError();
    void scriptsMeetWhatTheProgramInstalls_data();
    void scriptsMeetWhatTheProgramInstalls();
    void handlersThatFreeRecurseOrLoopEndInWords_data();
    void handlersThatFreeRecurseOrLoopEndInWords();
    void everyRoadToAParentRefusesALoop_data();
    void everyRoadToAParentRefusesALoop();
    void everyModalLoopEnds_data();
    void everyModalLoopEnds();
    void operationsOutliveWhatTheirHandlersDo_data();
    void operationsOutliveWhatTheirHandlersDo();
    void runawayScriptsStopInWords_data();
    void runawayScriptsStopInWords();
    void chainsAndSizesStopAtTheirBounds_data();
    void chainsAndSizesStopAtTheirBounds();
    // What an operation holds, its handlers cannot restructure.
    void handlersCannotRestructureWhatTheirOperationHolds_data();
    void handlersCannotRestructureWhatTheirOperationHolds();
    void aRecordMovedUnderBeforeDeleteIsNotDeleted();
};

void tst_QivScript::errorsGoToStandardError_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("ran") << QStringList() << QByteArray("begin WriteLn('hello') end.") << 0 << QByteArray("hello\n")
                         << QByteArray();
    QTest::newRow("run-time error") << QStringList()
                                    << QByteArray("var n: Integer;\nbegin\n  WriteLn('before');\n  n := 1 div n;\nend.")
                                    << 2 << QByteArray("before\n")
                                    << QByteArray("Runtime Error: divide by Zero at [4:10]\n");
    QTest::newRow("compile error") << QStringList() << QByteArray("begin\n  WriteLn(x)\nend.") << 1 << QByteArray()
                                   << QByteArray("[Error] (2:11): Unknown identifier 'x'\n");
    QTest::newRow("checked") << QStringList{QStringLiteral("--check")} << QByteArray("begin WriteLn('hello') end.")
                             << 0 << QByteArray("OK\n") << QByteArray();
    QTest::newRow("check fails") << QStringList{QStringLiteral("--check")} << QByteArray("begin x end.") << 1
                                 << QByteArray() << QByteArray("[Error] (1:7): Unknown identifier 'x'\n");
}

void tst_QivScript::errorsGoToStandardError()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const ToolRun run = runTool(options, script);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void tst_QivScript::scriptsMeetWhatTheProgramInstalls_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // A bitmap emptied to no width keeps its height and grows again from nothing to copy.
    QTest::newRow("a bitmap sized to no width and back")
        << QByteArray("var B: TBitmap;\n"
                      "begin\n"
                      "  B := TBitmap.Create; B.Width := 10; B.Height := 10;\n"
                      "  B.Width := 0; B.Width := 5; B.Height := 0; B.Height := 3;\n"
                      "  WriteLn(B.Width, ' ', B.Height); B.Free;\n"
                      "end.")
        << 0 << QByteArray("5 3\n") << QByteArray();
    QTest::newRow("timer, edit and label on a form")
        << QByteArray("var T: TTimer; E: TEdit; L: TLabel; F: TForm;\n"
                      "begin\n"
                      "  F := TForm.Create(nil);\n"
                      "  T := TTimer.Create(F); T.Interval := 250; T.Enabled := False;\n"
                      "  WriteLn(T.Enabled, ' ', T.Interval);\n"
                      "  E := TEdit.Create(F); E.Parent := F; E.Text := '文本';\n"
                      "  L := TLabel.Create(F); L.Parent := F; L.Caption := '标签';\n"
                      "  WriteLn(E.Text, L.Caption, ' ', F.ComponentCount);\n"
                      "  F.Free;\n"
                      "end.")
        << 0 << QByteArray("FALSE 250\n文本标签 3\n") << QByteArray();
    QTest::newRow("controls inside a container go once with their owner's DestroyComponents")
        << QByteArray("var F: TForm; P: TPanel; E: TEdit;\n"
                      "begin\n"
                      "  F := TForm.Create(nil);\n"
                      "  P := TPanel.Create(F); P.Parent := F;\n"
                      "  E := TEdit.Create(F); E.Parent := P; E := TEdit.Create(F); E.Parent := P;\n"
                      "  F.DestroyComponents;\n"
                      "  WriteLn(F.ComponentCount, ' ', F.ControlCount);\n"
                      "  F.Free;\n"
                      "end.")
        << 0 << QByteArray("0 0\n") << QByteArray();
    QTest::newRow("what a nil object's property would make is never made")
        << QByteArray("var C: TUserDefinedCell; S: TSelectedComponents;\n"
                      "begin\n"
                      "  try C.DesignStream.Free; except WriteLn(ExceptionParam); end;\n"
                      "  try S.List.Free; except WriteLn(ExceptionParam); end;\n"
                      "end.")
        << 0 << QByteArray("Nil object reference\nNil object reference\n") << QByteArray();
    QTest::newRow("a message is written on the terminal")
        << QByteArray("begin ShowMessage('你好'); WriteLn('after') end.") << 0 << QByteArray("after\n")
        << QByteArray("qiv-script：你好\n");
    QTest::newRow("a question nobody can answer stops the script")
        << QByteArray("begin\n  if MessageDlg('继续吗？', mtConfirmation, [mbYes, mbNo], 0) = mrYes then WriteLn('yes');\n"
                      "  WriteLn('after')\nend.")
        << 2 << QByteArray()
        << QByteArray("Runtime Error: Exception: 无法回答“继续吗？”：没有图形界面，标准输入也不是终端 at [2:6]\n");
    QTest::newRow("a grid column's footer formula")
        << QByteArray("var D: TClientDataSet; S: TDataSource; G: TQivDBGrid; C: TQivColumn;\n"
                      "begin\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  S := TDataSource.Create(nil); S.DataSet := D;\n"
                      "  G := TQivDBGrid.Create(nil); G.DataSource := S;\n"
                      "  C := TQivColumn(G.ColumnByField('n'));\n"
                      "  C.FooterFormula.Text := 'begin Result(''合计''); end';\n"
                      "  WriteLn(C.FooterString);\n"
                      "  G.Free; S.Free; D.Free;\n"
                      "end.")
        << 0 << QByteArray("合计\n") << QByteArray();
    QTest::newRow("a base class makes a control of its own")
        << QByteArray("var C: TControl;\nbegin\n  C := TControl.Create(nil);\n  C.Visible := True;\n  WriteLn(C.Visible);\n  C.Free;\nend.")
        << 0 << QByteArray("TRUE\n") << QByteArray();
    // What the API declares works: a freed page is no longer counted, and a name the tables
    // declare loads and does what it says.
    QTest::newRow("a freed tab sheet leaves its page control")
        << QByteArray("var F: TForm; P: TPageControl; S: array[0..3] of TTabSheet; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); P := TPageControl.Create(F); P.Parent := F;\n"
                      "  for I := 0 to 3 do begin S[I] := TTabSheet.Create(F); S[I].PageControl := P; end;\n"
                      "  S[1].Free;\n"
                      "  WriteLn(P.PageCount, ' ', P.Pages[1] = S[2], ' ', S[3].PageIndex);\n"
                      "  F.Free; WriteLn('freed');\n"
                      "end.")
        << 0 << QByteArray("3 TRUE 2\nfreed\n") << QByteArray();
    QTest::newRow("a list's capacity")
        << QByteArray("var L: TStringList; F: TForm; M: TMemo;\n"
                      "begin\n"
                      "  L := TStringList.Create; L.Capacity := 100; L.Add('a');\n"
                      "  WriteLn(L.Capacity, ' ', L.Count);\n"
                      "  try L.Capacity := 0; except WriteLn(ExceptionParam); end;\n"
                      "  try L.Capacity := 2000000000; except WriteLn(ExceptionParam); end;\n"
                      "  F := TForm.Create(nil); M := TMemo.Create(F); M.Parent := F; M.Lines.Add('x'); M.Lines.Add('y');\n"
                      "  WriteLn(M.Lines.Capacity, ' ', L.Capacity); L.Free; F.Free;\n"
                      "end.")
        << 0 << QByteArray("100 1\nList capacity out of bounds (0)\nList capacity out of bounds (2000000000)\n2 100\n")
        << QByteArray();
    QTest::newRow("a tree node assigned from another")
        << QByteArray("var F: TForm; T: TTreeView; A, B: TTreeNode;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
                      "  A := T.Items.Add(nil, 'a'); A.ImageIndex := 3; A.Cut := True; T.Items.AddChild(A, 'a1');\n"
                      "  B := T.Items.Add(nil, 'b');\n"
                      "  B.Assign(A);\n"
                      "  WriteLn(B.Text, ' ', B.ImageIndex, ' ', B.Cut, ' ', B.HasChildren, ' ', B.Count, ' ', T.Items.Count);\n"
                      "  try B.Assign(T); except WriteLn(ExceptionParam); end;\n"
                      "  F.Free;\n"
                      "end.")
        << 0 << QByteArray("a 3 TRUE TRUE 0 3\nCannot assign a TTreeView to a TTreeNode\n") << QByteArray();
    QTest::newRow("a line wrapped at a column")
        << QByteArray("begin WriteLn(StringReplace(WrapText('aaa bbb ccc', 5), #13#10, '|', [rfReplaceAll])) end.") << 0
        << QByteArray("aaa |bbb |ccc\n") << QByteArray();
    // A name declared with several headings is called with the one its arguments fit.
    QTest::newRow("a canvas draws a shape given by corners or by a rectangle")
        << QByteArray("function Rect(L, T, R, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := R; Result.Bottom := B; end;\n"
                      "var B: TBitmap;\n"
                      "begin\n"
                      "  B := TBitmap.Create; B.Width := 20; B.Height := 20;\n"
                      "  B.Canvas.Brush.Color := clWhite; B.Canvas.FillRect(Rect(0, 0, 20, 20));\n"
                      "  B.Canvas.Brush.Color := clRed; B.Canvas.Pen.Color := clRed; B.Canvas.Rectangle(2, 2, 8, 8);\n"
                      "  B.Canvas.Brush.Color := clBlue; B.Canvas.Pen.Color := clBlue; B.Canvas.Rectangle(Rect(10, 10, 16, 16));\n"
                      "  B.Canvas.Ellipse(0, 12, 8, 20);\n"
                      "  WriteLn(B.Canvas.Pixels[4, 4] = clRed, ' ', B.Canvas.Pixels[8, 8] = clWhite, ' ',\n"
                      "    B.Canvas.Pixels[12, 12] = clBlue, ' ', B.Canvas.Pixels[4, 16] = clBlue, ' ', B.Canvas.Pixels[0, 12] = clWhite);\n"
                      "  B.Free;\n"
                      "end.")
        << 0 << QByteArray("TRUE TRUE TRUE TRUE TRUE\n") << QByteArray();
    QTest::newRow("a skin bitmap draws on a canvas, a device and a bitmap")
        << QByteArray("function Rect(L, T, R, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := R; Result.Bottom := B; end;\n"
                      "var K, T: TKsBitmap; B: TBitmap; R: TRect;\n"
                      "begin\n"
                      "  K := TKsBitmap.Create; K.SetSize(4, 4); K.Clear($FFFF0000);\n"
                      "  B := TBitmap.Create; B.Width := 12; B.Height := 12;\n"
                      "  B.Canvas.Brush.Color := clWhite; B.Canvas.FillRect(Rect(0, 0, 12, 12));\n"
                      "  K.Draw(B.Canvas, 2, 2); K.Draw(B.Canvas.Handle, Rect(8, 8, 10, 10), Rect(0, 0, 4, 4));\n"
                      "  WriteLn(B.Canvas.Pixels[3, 3] = clRed, ' ', B.Canvas.Pixels[6, 6] = clWhite, ' ', B.Canvas.Pixels[9, 9] = clRed);\n"
                      "  T := TKsBitmap.Create; T.SetSize(8, 8); T.Clear($FF00FF00); K.Draw(T, 4, 4, Rect(0, 0, 2, 2));\n"
                      "  WriteLn(T.Pixels[4, 4] = K.Pixels[0, 0], ' ', T.Pixels[6, 6] = K.Pixels[0, 0]);\n"
                      "  R := Rect(0, 0, 200, 200);\n"
                      "  WriteLn(K.DrawText('甲乙', R, $400) > 0, ' ', (R.Right > 0) and (R.Right < 200));\n"
                      "  K.SetAlpha(0); WriteLn(K.Pixels[1, 1] = $00FF0000);\n"
                      "  try K.Draw(0, 1, 1); except WriteLn(ExceptionParam); end;\n"
                      "  K.Free; T.Free; B.Free;\n"
                      "end.")
        << 0 << QByteArray("TRUE TRUE TRUE\nTRUE FALSE\nTRUE TRUE\nTRUE\nCanvas does not allow drawing\n") << QByteArray();
    QTest::newRow("a brush fills with its bitmap until the bitmap goes")
        << QByteArray("function Rect(L, T, R, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := R; Result.Bottom := B; end;\n"
                      "var B, P: TBitmap;\n"
                      "begin\n"
                      "  P := TBitmap.Create; P.Width := 2; P.Height := 2;\n"
                      "  P.Canvas.Pixels[0, 0] := clRed; P.Canvas.Pixels[1, 0] := clLime;\n"
                      "  P.Canvas.Pixels[0, 1] := clLime; P.Canvas.Pixels[1, 1] := clRed;\n"
                      "  B := TBitmap.Create; B.Width := 4; B.Height := 4;\n"
                      "  B.Canvas.Brush.Bitmap := P; B.Canvas.FillRect(Rect(0, 0, 4, 4));\n"
                      "  WriteLn(B.Canvas.Pixels[2, 2] = clRed, ' ', B.Canvas.Pixels[3, 2] = clLime, ' ', B.Canvas.Brush.Bitmap = P);\n"
                      "  P.Free; WriteLn(B.Canvas.Brush.Bitmap = nil);\n"
                      "  B.Canvas.Brush.Color := clBlue; B.Canvas.FillRect(Rect(0, 0, 4, 4)); WriteLn(B.Canvas.Pixels[3, 2] = clBlue);\n"
                      "  B.Free;\n"
                      "end.")
        << 0 << QByteArray("TRUE TRUE TRUE\nTRUE\nTRUE\n") << QByteArray();
    QTest::newRow("the application answers for actions, hints and its icon")
        << QByteArray("var A: TApplication; Act: TBasicAction; F: TForm;\n"
                      "procedure Exec(Action: TBasicAction; var Handled: Boolean);\n"
                      "begin WriteLn('handled ', Action.Name); Handled := Action.Tag = 1; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); Act := TBasicAction.Create(nil); Act.Name := 'Act1';\n"
                      "  WriteLn(A.ExecuteAction(Act));\n"
                      "  A.OnActionExecute := @Exec; A.OnActionUpdate := @Exec;\n"
                      "  WriteLn(A.ExecuteAction(Act)); Act.Tag := 1; WriteLn(A.UpdateAction(Act), ' ', A.OnActionExecute = nil);\n"
                      "  A.ShowHint := False; WriteLn(A.ShowHint, ' ', A.Icon.Empty);\n"
                      "  F := TForm.Create(nil); F.KeyPreview := True;\n"
                      "  WriteLn(TCustomForm(F).KeyPreview, ' ', TCustomForm(F).CloseQuery, ' ', F.Monitor.MonitorNum, ' ', F.Monitor.Width > 0);\n"
                      "  F.Free; Act.Free; A.Free;\n"
                      "end.")
        << 0 << QByteArray("FALSE\nhandled Act1\nFALSE\nhandled Act1\nTRUE FALSE\nFALSE TRUE\nTRUE TRUE 0 TRUE\n")
        << QByteArray();
    QTest::newRow("what no database here gives is refused in words")
        << QByteArray("var D: TClientDataSet; E: Exception;\n"
                      "begin\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  WriteLn(D.FieldByName('n').ParentField = nil, ' ', D.DataSetField = nil, ' ',\n"
                      "    D.FieldDefs.Items[0].ChildDefs.Count, ' ', D.FieldDefs.Items[0].ParentDef = nil, ' ', D.FieldDefs.ParentDef = nil);\n"
                      "  D.ObjectView := True; WriteLn(D.ObjectView, ' ', D.SparseArrays);\n"
                      "  try TADTField.Create(D); except WriteLn(ExceptionParam); end;\n"
                      "  try D.FieldDefs.Items[0].AddChild; except WriteLn(ExceptionParam); end;\n"
                      "  D.Free;\n"
                      "  try raise Exception.CreateRes(123); except WriteLn(ExceptionParam); end;\n"
                      "  E := Exception.CreateResHelp(7, 5); WriteLn(E.HelpContext); E.Free;\n"
                      "end.")
        << 0
        << QByteArray("TRUE TRUE 0 TRUE TRUE\nTRUE FALSE\n本系统的数据库没有对象、数组、嵌套表和引用字段\n"
                      "本系统的数据库没有对象、数组、嵌套表和引用字段\n字符串资源 123 不存在（本程序不带字符串资源）\n5\n")
        << QByteArray();
    QTest::newRow("skinned panel, tab control and draw grid")
        << QByteArray("var F: TForm; P: TSeSkinPanel; T: TSeSkinTabControl; G: TSeSkinDrawGrid; R: TRect;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.Width := 400; F.Height := 300;\n"
                      "  P := TSeSkinPanel.Create(F); P.Parent := F; P.Caption := '面板'; P.BorderStyle := bsSingle; P.Locked := True;\n"
                      "  WriteLn(P.Caption, ' ', P.BorderStyle = bsSingle, ' ', P.Locked, ' ', P.SkinObject = '');\n"
                      "  T := TSeSkinTabControl.Create(F); T.Parent := F; T.SetBounds(0, 0, 200, 100);\n"
                      "  T.Tabs.Add('一'); T.Tabs.Add('二'); T.TabIndex := 1; R := T.DisplayRect;\n"
                      "  WriteLn(T.Tabs.Count, ' ', T.TabIndex, ' ', (R.Top > 0) and (R.Bottom <= 100));\n"
                      "  G := TSeSkinDrawGrid.Create(F); G.Parent := F; G.ColCount := 3; G.RowCount := 4;\n"
                      "  G.DefaultColWidth := 20; G.GridLineWidth := 1; G.Row := 2; G.Col := 1;\n"
                      "  WriteLn(G.Row, ' ', G.Col, ' ', G.GridWidth, ' ', G.Selection);\n"
                      "  F.Free;\n"
                      "end.")
        << 0 << QByteArray("面板 TRUE TRUE TRUE\n2 1 TRUE\n2 1 63 2\n") << QByteArray();
    QTest::newRow("a graphic and a picture through a clipboard format")
        << QByteArray("var B: TBitmap; G: TGraphic; P: TPicture; F: Word; D: THandle; Pal: HPALETTE;\n"
                      "begin\n"
                      "  B := TBitmap.Create; B.Width := 3; B.Height := 2; G := B;\n"
                      "  G.SaveToClipboardFormat(F, D, Pal);\n"
                      "  P := TPicture.Create; P.LoadFromClipboardFormat(F, D, Pal);\n"
                      "  WriteLn(F, ' ', P.Width, ' ', P.Height, ' ', P.Graphic is TBitmap);\n"
                      "  try P.LoadFromClipboardFormat(99, 0, 0); except WriteLn(ExceptionParam); end;\n"
                      "  P.Free; B.Free;\n"
                      "end.")
        << 0 << QByteArray("2 3 2 TRUE\n不支持的剪贴板格式 99\n") << QByteArray();
    QTest::newRow("a closed media player and a dialog not shown")
        << QByteArray("var F: TForm; M: TMediaPlayer; D: TOpenDialog;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); M := TMediaPlayer.Create(F); M.Parent := F;\n"
                      "  WriteLn(Ord(M.Mode), ' ', M.Tracks, ' ', M.Length, ' ', M.Error, ' ', M.DeviceID);\n"
                      "  M.Frames := 3; WriteLn(M.Frames);\n"
                      "  try M.TimeFormat := tfFrames; except WriteLn(ExceptionParam); end;\n"
                      "  try M.Position := 5; except WriteLn(ExceptionParam); end;\n"
                      "  try WriteLn(M.TrackLength[2]); except WriteLn(ExceptionParam); end;\n"
                      "  D := TOpenDialog.Create; WriteLn(D.Handle);\n"
                      "  D.Free; F.Free;\n"
                      "end.")
        << 0
        << QByteArray("0 0 0 0 0\n3\n媒体播放器只按毫秒计时，TimeFormat 只能是 tfMilliseconds\n"
                      "媒体播放器还没有打开媒体文件，不能执行 POSITION\n媒体只有一个音轨，没有第 2 个\n0\n")
        << QByteArray();
}

// The tool installs what the program installs before its first script: the control classes a
// script makes are the program's, their formulas find the expression language's functions, a
// message goes to the terminal, and what has no counterpart here fails in words.
void tst_QivScript::scriptsMeetWhatTheProgramInstalls()
{
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const ToolRun run = runTool({}, script);
    QCOMPARE(QString::fromUtf8(run.err), QString::fromUtf8(err));
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(out));
    QCOMPARE(run.exitCode, exitCode);
}

namespace {

// An event the script API raises, as a script meets it: the handler's parameters, how the script
// makes the sender and raises the event, and what raises it again from inside its handler.
struct EventKind {
    const char *name;
    const char *vars; // the sender and its helpers
    const char *setup;
    const char *params; // the handler's parameter list
    const char *assign;
    const char *trigger;
    const char *again;
    bool nests; // raising it again from its handler runs the handler again, inside
    const char *use; // a statement on the sender
    const char *sender;
    const char *owner; // nullptr: the sender has none apart from itself
    const char *parent;
};

// F is owned by O and holds the panel Pn; controls are owned by F and shown on Pn. A runs the
// event loop (the runner's scripts have no Application of their own).
const EventKind kEventKinds[] = {
    {"edit OnChange", "E: TEdit;", "E := TEdit.Create(F); E.Parent := Pn;", "Sender: TObject", "E.OnChange := @H;",
     "E.Text := 'a';", "E.Text := E.Text + 'a';", true, "E.Text := 'b'", "E", "F", "Pn"},
    {"check box OnClick", "C: TCheckBox;", "C := TCheckBox.Create(F); C.Parent := Pn;", "Sender: TObject",
     "C.OnClick := @H;", "C.Checked := True;", "C.Checked := not C.Checked;", true, "C.Checked := False", "C", "F", "Pn"},
    {"memo OnChange during Lines.Add", "M: TMemo;", "M := TMemo.Create(F); M.Parent := Pn;", "Sender: TObject",
     "M.OnChange := @H;", "M.Lines.Add('a');", "M.Lines.Add('b');", true, "M.Lines.Add('c')", "M", "F", "Pn"},
    {"button OnClick", "B: TButton;", "B := TButton.Create(F); B.Parent := Pn;", "Sender: TObject", "B.OnClick := @H;",
     "B.Click;", "B.Click;", true, "B.Caption := 'x'", "B", "F", "Pn"},
    {"form OnResize", "", "F.Show;", "Sender: TObject", "F.OnResize := @H;", "F.Width := F.Width + 10;",
     "F.Width := F.Width + 1;", true, "F.Caption := 'x'", "F", "O", nullptr},
    // Hidden and shown again in its OnShow, the form does both once it has shown: nothing nests.
    {"form OnShow", "", "", "Sender: TObject", "F.OnShow := @H;", "F.Show;", "F.Hide; F.Show;", false,
     "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnHide", "", "F.Show;", "Sender: TObject", "F.OnHide := @H;", "F.Hide;", "F.Show; F.Hide;", true,
     "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnClose", "", "F.Show;", "Sender: TObject; var Action: TCloseAction", "F.OnClose := @H;", "F.Close;",
     "F.Close;", false, "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnCloseQuery", "", "F.Show;", "Sender: TObject; var CanClose: Boolean", "F.OnCloseQuery := @H;", "F.Close;",
     "F.Close;", false, "F.Caption := 'x'", "F", "O", nullptr},
    // A window is painted once at a time: a repaint asked for inside its paint waits until the paint
    // is over, so nothing nests.
    {"form OnPaint", "", "F.Show;", "Sender: TObject", "F.OnPaint := @H;",
     "while (not Done) and (N < 100000) do begin A.ProcessMessages; if not Done then F.Repaint; N := N + 1; end;",
     "F.Repaint;", false,
     "F.Caption := 'x'", "F", "O", nullptr},
    {"paint box OnPaint", "PB: TPaintBox;", "PB := TPaintBox.Create(F); PB.Parent := Pn; F.Show;", "Sender: TObject",
     "PB.OnPaint := @H;",
     "while (not Done) and (N < 100000) do begin A.ProcessMessages; if not Done then PB.Repaint; N := N + 1; end;",
     "PB.Repaint;", false, "PB.Width := 5", "PB", "F", "Pn"},
    {"string list OnChange during Add", "L: TStringList;", "L := TStringList.Create;", "Sender: TObject",
     "L.OnChange := @H;", "L.Add('a');", "L.Add('b');", true, "L.Add('c')", "L", nullptr, nullptr},
    {"dataset BeforePost", "D: TClientDataSet;",
     "D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet; D.Append;",
     "DataSet: TDataSet", "D.BeforePost := @H;", "D.Post;", "D.Post;", true, "D.Append", "D", "F", nullptr},
    {"dataset AfterOpen", "D: TClientDataSet;", "D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False);",
     "DataSet: TDataSet", "D.AfterOpen := @H;", "D.CreateDataSet;", "D.Close; D.CreateDataSet;", true, "D.Append", "D",
     "F", nullptr},
    {"timer OnTimer", "T: TTimer;", "T := TTimer.Create(F); T.Interval := 1;", "Sender: TObject", "T.OnTimer := @H;",
     "T.Enabled := True; while (not Done) and (N < 1000000) do begin A.ProcessMessages; N := N + 1; end;",
     "T.Enabled := False; T.Enabled := True; N := 0; while N < 1000000 do begin A.ProcessMessages; N := N + 1; end;",
     true, "T.Enabled := False", "T", "F", nullptr},
};

enum class Outcome { Freed, Nested, Failed, Refused, Moved };

} // namespace

void tst_QivScript::handlersThatFreeRecurseOrLoopEndInWords_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("nests");
    for (const EventKind &k : kEventKinds) {
        struct Action {
            const char *name;
            QByteArray statement; // empty: not for this event
            Outcome outcome;
        };
        const QList<Action> actions = {
            {"frees the sender", QByteArray(k.sender) + ".Free;", Outcome::Freed},
            {"frees its owner", k.owner ? QByteArray(k.owner) + ".Free;" : QByteArray(), Outcome::Freed},
            {"frees its parent", k.parent ? QByteArray(k.parent) + ".Free;" : QByteArray(), Outcome::Freed},
            {"raises it again", k.again, Outcome::Nested},
            {"raises an error", "raise Exception.Create('处理程序出错');", Outcome::Failed},
            {"makes a parent loop", "F.Parent := Pn;", Outcome::Refused},
            {"moves its parent", k.parent ? QByteArray(k.parent) + ".Parent := O;" : QByteArray(), Outcome::Moved},
            {"moves its form into another form", "F.Parent := O;", Outcome::Moved},
        };
        for (const Action &action : actions) {
            if (action.statement.isEmpty())
                continue;
            const QByteArray script = "var A: TApplication; O, F: TForm; Pn: TPanel; Done: Boolean; N: Integer; " + QByteArray(k.vars)
                + "\nprocedure H(" + k.params + ");\nbegin\n  Done := True;\n  " + action.statement + "\nend;\n"
                + "begin\n  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); Pn := TPanel.Create(F); Pn.Parent := F;\n  "
                + k.setup + "\n  " + k.assign + "\n  " + k.trigger + "\n  WriteLn('after');\n"
                + "  try " + k.use + "; WriteLn('alive'); except WriteLn('freed'); end;\n  O.Free;\nend.";
            QTest::addRow("%s %s", k.name, action.name) << script << int(action.outcome) << k.nests;
        }
    }
}

// Whatever a handler does to the object whose event runs it (frees it, its owner or its parent,
// raises the event again, fails, gives a control a parent inside itself, moves its parent or its
// form into another form, even while it paints), the native code that delivered the event goes
// on safely: the script ends normally, with a Chinese error where it did wrong, and an object
// freed in its own event is freed for the script that used it afterwards.
void tst_QivScript::handlersThatFreeRecurseOrLoopEndInWords()
{
    QFETCH(QByteArray, script);
    QFETCH(int, outcome);
    QFETCH(bool, nests);
    const ToolRun run = runTool({}, script);
    const QString err = QString::fromUtf8(run.err);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(run.exitCode == 0 || run.exitCode == 2, qPrintable(err + out));
    switch (Outcome(outcome)) {
    case Outcome::Freed:
        QCOMPARE(err, QString());
        QCOMPARE(out, QStringLiteral("after\nfreed\n"));
        break;
    case Outcome::Nested:
        if (!nests) {
            QCOMPARE(err, QString());
            QCOMPARE(out, QStringLiteral("after\nalive\n"));
            break;
        }
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(err.contains(QStringLiteral("事件嵌套超过")), qPrintable(err));
        break;
    case Outcome::Failed:
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(err.contains(QStringLiteral("处理程序出错")), qPrintable(err));
        break;
    case Outcome::Refused:
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(err.contains(QStringLiteral("控件不能以自身或其子控件为父控件")), qPrintable(err));
        break;
    case Outcome::Moved:
        QCOMPARE(err, QString());
        QCOMPARE(out, QStringLiteral("after\nalive\n"));
        break;
    }
}

void tst_QivScript::everyRoadToAParentRefusesALoop_data()
{
    QTest::addColumn<QByteArray>("road");
    QTest::addColumn<QString>("error");
    const QString control = QStringLiteral("控件不能以自身或其子控件为父控件：");
    QTest::newRow("Parent: a child") << QByteArray("P.Parent := Q;") << control + "P";
    QTest::newRow("HostDockSite: itself") << QByteArray("P.HostDockSite := P;") << control + "P";
    QTest::newRow("HostDockSite: a child") << QByteArray("P.HostDockSite := Q;") << control + "P";
    QTest::newRow("ParentWindow: its own handle") << QByteArray("F.Show; F.ParentWindow := F.Handle;") << control + "F";
    QTest::newRow("Dock: into a child") << QByteArray("P.Dock(Q, Rc);") << control + "P";
    QTest::newRow("ReplaceDockedControl: the control into itself")
        << QByteArray("Q.ReplaceDockedControl(P, nil, nil, alNone);") << control + "P";
    QTest::newRow("ReplaceDockedControl: docked into a child")
        << QByteArray("P.ReplaceDockedControl(B, Q, nil, alNone);") << control + "P";
    QTest::newRow("InsertControl: its parent") << QByteArray("Q.InsertControl(P);") << control + "P";
    QTest::newRow("TabSheet.PageControl: one inside the sheet")
        << QByteArray("S := TTabSheet.Create(F); S.Name := 'S'; S.Parent := P; PC := TPageControl.Create(F); PC.Parent := S;\n"
                      "  S.PageControl := PC;")
        << control + "S";
    QTest::newRow("skin form MenuBar: a bar the form lies in")
        << QByteArray("M := TSeSkinMenuBar.Create(nil); M.Name := 'M'; F.Parent := M; K := TSeSkinForm.Create(F);\n"
                      "  K.MenuBar := M;")
        << control + "M";
    QTest::newRow("InsertComponent: an owner it owns, unnamed")
        << QByteArray("C := TPanel.Create(nil); D := TPanel.Create(C); D.InsertComponent(C);")
        << QStringLiteral("组件“TPanel”不能归它自己或它拥有的组件所有");
}

// Whatever road gives a control or component a parent inside itself (the property, docking, the
// parent window, a page control, a skin form's menu bar, InsertComponent) ends in the same words
// naming it; the controls stay where they were and the script goes on.
void tst_QivScript::everyRoadToAParentRefusesALoop()
{
    QFETCH(QByteArray, road);
    QFETCH(QString, error);
    const QByteArray script = "var F: TForm; P, Q: TPanel; B: TButton; S: TTabSheet; PC: TPageControl; M: TSeSkinMenuBar;\n"
                              "  K: TSeSkinForm; C, D: TPanel; Rc: TRect;\n"
                              "begin\n"
                              "  F := TForm.Create(nil); F.Name := 'F'; P := TPanel.Create(F); P.Name := 'P'; P.Parent := F;\n"
                              "  Q := TPanel.Create(F); Q.Name := 'Q'; Q.Parent := P; B := TButton.Create(F); B.Parent := F;\n"
                              "  try\n  "
        + road + "\n  except\n    WriteLn(ExceptionParam);\n  end;\n"
                 "  WriteLn(P.Parent = F, ' ', Q.Parent = P);\n"
                 "end.";
    const ToolRun run = runTool({}, script, 20000);
    QCOMPARE(QString::fromUtf8(run.err), QString());
    QCOMPARE(QString::fromUtf8(run.out), error + QStringLiteral("\nTRUE TRUE\n"));
    QCOMPARE(run.exitCode, 0);
}

void tst_QivScript::everyModalLoopEnds_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err"); // what the tool says of a failure nobody met
    // O opens F; a timer on F or F's OnShow does what the row names while F runs ShowModal.
    QTest::newRow("freed from its own timer")
        << QByteArray("var A: TApplication; O, F: TForm; T: TTimer; R: Integer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; F.Free; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O);\n"
                      "  T := TTimer.Create(F); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R);\n"
                      "  try F.Caption := 'x'; WriteLn('alive'); except WriteLn('freed'); end;\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2\nfreed\n") << QString();
    QTest::newRow("freed by a button on it")
        << QByteArray("var A: TApplication; O, F: TForm; T: TTimer; B: TButton; R: Integer;\n"
                      "procedure Clicked(Sender: TObject); begin F.Free; end;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; B.Click; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O);\n"
                      "  B := TButton.Create(F); B.Parent := F; B.OnClick := @Clicked;\n"
                      "  T := TTimer.Create(O); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R);\n"
                      "  try B.Caption := 'x'; WriteLn('alive'); except WriteLn('freed'); end;\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2\nfreed\n") << QString();
    QTest::newRow("freed with its opener")
        << QByteArray("var A: TApplication; O, F: TForm; T: TTimer; R: Integer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; O.Free; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O);\n"
                      "  T := TTimer.Create(F); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R);\n"
                      "  try F.Caption := 'x'; WriteLn('alive'); except WriteLn('freed'); end;\n"
                      "end.")
        << QByteArray("2\nfreed\n") << QString();
    QTest::newRow("freed in its OnShow")
        << QByteArray("var A: TApplication; O, F: TForm; R: Integer;\n"
                      "procedure Shown(Sender: TObject); begin F.Free; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); F.OnShow := @Shown;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R);\n"
                      "  try F.Caption := 'x'; WriteLn('alive'); except WriteLn('freed'); end;\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2\nfreed\n") << QString();
    QTest::newRow("freed while a form it owns runs ShowModal from its OnShow")
        << QByteArray("var A: TApplication; F, G: TForm; T: TTimer; R, S: Integer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; F.Free; end;\n"
                      "procedure Shown(Sender: TObject); begin S := G.ShowModal; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); F := TForm.Create(nil); G := TForm.Create(F); F.OnShow := @Shown;\n"
                      "  T := TTimer.Create(nil); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(S, ' ', R);\n"
                      "  T.Free;\n"
                      "end.")
        << QByteArray("2 2\n") << QString();
    QTest::newRow("an open dialog freed from a timer during Execute")
        << QByteArray("var A: TApplication; D: TOpenDialog; T: TTimer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; D.Free; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); D := TOpenDialog.Create;\n"
                      "  T := TTimer.Create(nil); T.Interval := 50; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  WriteLn(D.Execute);\n"
                      "  T.Free;\n"
                      "end.")
        << QByteArray("FALSE\n") << QString();
    QTest::newRow("Close in its OnShow")
        << QByteArray("var A: TApplication; O, F: TForm; R: Integer;\n"
                      "procedure Shown(Sender: TObject); begin F.Close; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); F.OnShow := @Shown;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R, ' ', F.Visible);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2 FALSE\n") << QString();
    QTest::newRow("Hide in its OnShow")
        << QByteArray("var A: TApplication; O, F: TForm; R: Integer;\n"
                      "procedure Shown(Sender: TObject); begin F.Hide; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); F.OnShow := @Shown;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R, ' ', F.Visible);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2 FALSE\n") << QString();
    QTest::newRow("ModalResult in its OnShow")
        << QByteArray("var A: TApplication; O, F: TForm; R: Integer;\n"
                      "procedure Shown(Sender: TObject); begin F.ModalResult := mrOk; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); F.OnShow := @Shown;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R, ' ', F.Visible);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("1 FALSE\n") << QString();
    QTest::newRow("Release in its OnShow")
        << QByteArray("var A: TApplication; O, F: TForm; R: Integer;\n"
                      "procedure Shown(Sender: TObject); begin F.Release; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); F.OnShow := @Shown;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2\n") << QString();
    // A handler that fails while the form shows leaves its error for ShowModal's caller; the
    // handlers after it run whole, and one of them closes the form.
    QTest::newRow("closed by its timer after the timer's handler failed once")
        << QByteArray("var A: TApplication; O, F: TForm; T: TTimer; N, R: Integer;\n"
                      "procedure Tick(Sender: TObject);\n"
                      "begin\n"
                      "  N := N + 1; WriteLn('tick ', N);\n"
                      "  if N = 1 then raise Exception.Create('处理程序出错');\n"
                      "  T.Enabled := False; F.Close;\n"
                      "end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O);\n"
                      "  T := TTimer.Create(F); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  try R := F.ShowModal; WriteLn(R); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn(F.Visible);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("tick 1\ntick 2\n2\nFALSE\n") << QStringLiteral("qiv-script：处理程序出错 在 1.128\n");
    QTest::newRow("Terminate from its timer")
        << QByteArray("var A: TApplication; O, F: TForm; T: TTimer; R: Integer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; A.Terminate; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O);\n"
                      "  T := TTimer.Create(F); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R, ' ', F.Visible, ' ', A.Terminated);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2 FALSE TRUE\n") << QString();
    QTest::newRow("Terminate in a form opened from a modal form's OnShow")
        << QByteArray("var A: TApplication; O, F, G: TForm; T: TTimer; R, S: Integer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; A.Terminate; end;\n"
                      "procedure Shown(Sender: TObject); begin S := G.ShowModal; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); G := TForm.Create(O);\n"
                      "  F.OnShow := @Shown;\n"
                      "  T := TTimer.Create(G); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(S, ' ', R, ' ', F.Visible, ' ', G.Visible);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("2 2 FALSE FALSE\n") << QString();
    // Forms shown modally from each other's OnShow: at the nesting bound no handler could end a
    // loop, so ShowModal is refused there in words; the timer closes the others one by one.
    QTest::newRow("ShowModal at the nesting bound")
        << QByteArray("var A: TApplication; F: array[0..99] of TForm; T: TTimer; I, N: Integer; Said: Boolean;\n"
                      "procedure Shown(Sender: TObject);\nvar K: Integer;\nbegin\n"
                      "  N := N + 1; K := N;\n"
                      "  if K > 99 then Exit;\n"
                      "  try F[K].ShowModal;\n"
                      "  except if not Said then WriteLn(Pos('ShowModal 被拒绝：事件嵌套已达 64 层', ExceptionParam) > 0); Said := True; end;\n"
                      "end;\n"
                      "procedure Tick(Sender: TObject);\nvar J: Integer;\nbegin\n"
                      "  for J := 99 downto 0 do if F[J].Visible then begin F[J].ModalResult := mrOk; Exit; end;\n"
                      "end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil);\n"
                      "  for I := 0 to 99 do begin F[I] := TForm.Create(nil); F[I].OnShow := @Shown; end;\n"
                      "  T := TTimer.Create(nil); T.Interval := 1; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  WriteLn(F[0].ShowModal, ' ', N < 99);\n"
                      "  T.Free; for I := 0 to 99 do F[I].Free;\n"
                      "end.")
        << QByteArray("TRUE\n1 TRUE\n") << QString();
    // A form closed in its own OnShow whose OnClose shows it modally: the loop could end only by
    // a hide that waits for the showing under it, so ShowModal is refused there in words.
    QTest::newRow("shown modally from its OnClose inside its own showing")
        << QByteArray("var A: TApplication; F: TForm; N: Integer;\n"
                      "procedure Shown(Sender: TObject); begin if N = 0 then begin N := 1; F.Close; end; end;\n"
                      "procedure Closed(Sender: TObject; var Action: TCloseAction);\n"
                      "begin\n"
                      "  try TForm(Sender).ShowModal; except WriteLn(ExceptionParam); end;\n"
                      "end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); F := TForm.Create(nil); F.Name := 'Shown';\n"
                      "  F.OnShow := @Shown; F.OnClose := @Closed;\n"
                      "  F.Show; A.ProcessMessages;\n"
                      "  WriteLn(F.Visible);\n"
                      "  F.Free;\n"
                      "end.")
        << QByteArray("窗体正在显示，不能再以模态显示：Shown\nFALSE\n") << QString();
    QTest::newRow("a skin form's StayOnTop changed by its timer")
        << QByteArray("var A: TApplication; O, F: TForm; K: TSeSkinForm; T: TTimer; N, R: Integer;\n"
                      "procedure Tick(Sender: TObject);\nbegin\n"
                      "  N := N + 1;\n"
                      "  if N < 4 then K.StayOnTop := not K.StayOnTop else begin T.Enabled := False; F.ModalResult := mrOk; end;\n"
                      "end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); K := TSeSkinForm.Create(F);\n"
                      "  T := TTimer.Create(F); T.Interval := 10; T.OnTimer := @Tick; T.Enabled := True;\n"
                      "  R := F.ShowModal;\n"
                      "  WriteLn(R, ' ', N, ' ', F.Visible);\n"
                      "  O.Free;\n"
                      "end.")
        << QByteArray("1 4 FALSE\n") << QString();
    for (const char *dialog : {"TColorDialog.Create(O)", "TFontDialog.Create(O)", "TOpenDialog.Create"})
        QTest::addRow("a %s whose window its timer frees during Execute", QByteArray(dialog).split('.').first().constData())
            << QStringLiteral("var A: TApplication; O, F: TForm; D: %2; T: TTimer;\n"
                              "procedure Tick(Sender: TObject); begin T.Enabled := False; F.Free; end;\n"
                              "begin\n"
                              "  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); F.Show; F.SetFocus;\n"
                              "  A.ProcessMessages; D := %1;\n"
                              "  T := TTimer.Create(O); T.Interval := 50; T.OnTimer := @Tick; T.Enabled := True;\n"
                              "  WriteLn(D.Execute);\n"
                              "  try F.Caption := 'x'; WriteLn('alive'); except WriteLn('freed'); end;\n"
                              "  O.Free;\n"
                              "end.")
                   .arg(QLatin1String(dialog), QLatin1String(QByteArray(dialog).split('.').first()))
                   .toUtf8()
            << QByteArray("FALSE\nfreed\n") << QString();
}

// However a modal form is done with while its ShowModal runs (freed from its timer, a button on
// it or its opener, closed, hidden, given a result or released while it shows, the application
// terminated), ShowModal returns: the script goes on in its own words, with no hang.
void tst_QivScript::everyModalLoopEnds()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    const ToolRun run = runTool({}, script, 20000);
    QCOMPARE(QString::fromUtf8(run.err), err);
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(out));
    QCOMPARE(run.exitCode, 0);
}

namespace {

// Native operations that run a handler and go on afterwards, as scripts meet them, written in
// parts (OperationPrograms_helper.h): the fixtures' handler H acts once, and after the operation
// the program writes "after" (or "stopped: " and the error it caught) and one line on
// what the operation worked on ("open" with the dataset's state and record count, "closed",
// the tree's node count, the list's count, or "freed").
const char kDataSetFixture[] =
    "{dataset}var O, F: TForm; D: TClientDataSet; S: TDataSource; Done: Boolean; {vars}\n"
    "procedure H({params});\nbegin\n  if Done then Exit;\n  Done := True;\n  {action}\nend;\n"
    "begin\n"
    "  O := TForm.Create(nil); F := TForm.Create(O);\n"
    "  D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
    "  D.AppendRecord([1]); D.AppendRecord([2]); D.AppendRecord([3]); D.First;\n"
    "  S := TDataSource.Create(F); S.DataSet := D;\n"
    "  {setup}\n"
    "  try\n    {trigger}\n    WriteLn('after');\n  except\n    WriteLn('stopped: ', ExceptionParam);\n  end;\n"
    "  try\n"
    "    if D.Active then WriteLn('open ', Ord(D.State), ' ', D.RecordCount) else WriteLn('closed');\n"
    "  except\n    WriteLn('freed');\n  end;\n"
    "  O.Free;\nend.";
const char kTreeFixture[] =
    "{tree}var O, F: TForm; T: TTreeView; Done: Boolean; N: Integer; {vars}\n"
    "procedure H({params});\nbegin\n  if Done then Exit;\n  Done := True;\n  {action}\nend;\n"
    "begin\n"
    "  O := TForm.Create(nil); F := TForm.Create(O); T := TTreeView.Create(F); T.Parent := F;\n"
    "  T.Items.AddChild(T.Items.Add(nil, 'a'), 'a1'); T.Items.Add(nil, 'b'); T.Items.Add(nil, 'c');\n"
    "  {setup}\n"
    "  try\n    {trigger}\n    WriteLn('after');\n  except\n    WriteLn('stopped: ', ExceptionParam);\n  end;\n"
    "  try\n    N := T.Items.Count;\n    WriteLn('nodes ', N);\n  except\n    WriteLn('freed');\n  end;\n"
    "  O.Free;\nend.";
const char kListFixture[] =
    "{list}var O, F, G: TForm; L: TList; Done: Boolean; N: Integer; {vars}\n"
    "procedure H({params});\nbegin\n  if Done then Exit;\n  Done := True;\n  {action}\nend;\n"
    "begin\n"
    "  O := TForm.Create(nil); F := TForm.Create(O); L := TList.Create;\n"
    "  G := TForm.Create(nil); G.OnDestroy := @H; L.Add(G); G := nil;\n"
    "  L.Add(TForm.Create(nil)); L.Add(TForm.Create(nil));\n"
    "  {setup}\n"
    "  try\n    {trigger}\n    WriteLn('after');\n  except\n    WriteLn('stopped: ', ExceptionParam);\n  end;\n"
    "  try\n    N := L.Count;\n    WriteLn('count ', N);\n  except\n    WriteLn('freed');\n  end;\n"
    "  O.Free;\nend.";

QByteArray program(const char *operation, const QByteArray &deed)
{
    return qiv::test::operationProgram({kDataSetFixture, kTreeFixture, kListFixture}, operation, deed);
}

// A dataset operation and what the script writes when the handler does nothing (ends), fails
// (stuck), closes and cancels the dataset (a stop text the error caught holds, none when the
// operation goes on; then the last line).
struct Operation {
    const char *name;
    const char *parts;
    const char *ends;
    const char *stuck;
    const char *object; // what "frees the object" frees
    const char *linked; // the dataset or data source the object is linked with
    const char *closeText;
    const char *closeEnds;
    const char *cancelText;
    const char *cancelEnds;
};

const Operation kOperations[] = {
    {"Post in BeforePost",
     "{dataset}{params}DataSet: TDataSet{setup}D.BeforePost := @H; D.Edit; D.FieldByName('n').AsInteger := 9;{trigger}D.Post;",
     "open 1 3", "open 2 3", "D", "S", "BeforePost", "open 2 3", "状态", "open 1 3"},
    {"Post in AfterPost",
     "{dataset}{params}DataSet: TDataSet{setup}D.AfterPost := @H; D.Edit; D.FieldByName('n').AsInteger := 9;{trigger}D.Post;",
     "open 1 3", "open 1 3", "D", "S", nullptr, "closed", nullptr, "open 1 3"},
    {"Append in BeforeInsert", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeInsert := @H;{trigger}D.Append;",
     "open 3 3", "open 1 3", "D", "S", "BeforeInsert", "open 1 3", nullptr, "open 3 3"},
    {"Insert in OnNewRecord", "{dataset}{params}DataSet: TDataSet{setup}D.OnNewRecord := @H;{trigger}D.Insert;",
     "open 3 3", "open 1 3", "D", "S", "OnNewRecord", "open 1 3", "状态", "open 1 3"},
    {"Edit in BeforeEdit", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeEdit := @H;{trigger}D.Edit;",
     "open 2 3", "open 1 3", "D", "S", "BeforeEdit", "open 1 3", nullptr, "open 2 3"},
    {"Delete in BeforeDelete", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeDelete := @H; D.Edit;{trigger}D.Delete;",
     "open 1 2", "open 2 3", "D", "S", "BeforeDelete", "open 2 3", "状态", "open 1 3"},
    {"Cancel in BeforeCancel", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeCancel := @H; D.Append;{trigger}D.Cancel;",
     "open 1 3", "open 3 3", "D", "S", "BeforeCancel", "open 3 3", "状态", "open 1 3"},
    {"Next in BeforeScroll", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeScroll := @H;{trigger}D.Next;",
     "open 1 3", "open 1 3", "D", "S", "BeforeScroll", "open 1 3", nullptr, "open 1 3"},
    {"Last in BeforeScroll of an edited record",
     "{dataset}{params}DataSet: TDataSet{setup}D.BeforeScroll := @H; D.Edit;{trigger}D.Last;",
     "open 1 3", "open 1 3", "D", "S", "BeforeScroll", "open 1 3", nullptr, "open 1 3"},
    {"Locate in BeforeScroll", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeScroll := @H;{trigger}D.Locate('n', 3, []);",
     "open 1 3", "open 1 3", "D", "S", "BeforeScroll", "open 1 3", nullptr, "open 1 3"},
    {"Refresh in BeforeRefresh", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeRefresh := @H;{trigger}D.Refresh;",
     "open 1 3", "open 1 3", "D", "S", "BeforeRefresh", "open 1 3", nullptr, "open 1 3"},
    {"Close in BeforeClose", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeClose := @H;{trigger}D.Close;",
     "closed", "open 1 3", "D", "S", nullptr, "closed", nullptr, "closed"},
    {"filtering in OnFilterRecord",
     "{dataset}{params}DataSet: TDataSet; var Accept: Boolean{setup}D.OnFilterRecord := @H;{trigger}D.Filtered := True;",
     "open 1 3", "open 1 0", "D", "S", "OnFilterRecord", "open 1 0", "OnFilterRecord", "open 1 0"},
    {"Next in OnCalcFields",
     "{dataset}{vars}N, C: TField;{params}DataSet: TDataSet"
     "{setup}D.Free; D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False);"
     " N := TIntegerField.Create(D); N.FieldName := 'n'; N.DataSet := D;"
     " C := TIntegerField.Create(D); C.FieldName := 'c'; C.FieldKind := fkCalculated; C.DataSet := D;"
     " D.CreateDataSet; D.AppendRecord([1]); D.AppendRecord([2]); D.AppendRecord([3]); D.First;"
     " S.DataSet := D; D.OnCalcFields := @H;{trigger}D.Next;",
     "open 1 3", "open 1 3", "D", "S", "OnCalcFields", "open 1 3", "OnCalcFields", "open 1 3"},
    {"Edit through a data source in OnStateChange",
     "{dataset}{params}Sender: TObject{setup}S.OnStateChange := @H;{trigger}S.Edit;",
     "open 2 3", "open 2 3", "S", "D", nullptr, "closed", nullptr, "open 1 3"},
    {"Next in a data source's OnDataChange",
     "{dataset}{params}Sender: TObject; Field: TField{setup}S.OnDataChange := @H;{trigger}D.Next;",
     "open 1 3", "open 1 3", "S", "D", nullptr, "closed", nullptr, "open 1 3"},
    {"navigator's next in OnDataChange",
     "{dataset}{vars}N: TDBNavigator;{params}Sender: TObject; Field: TField"
     "{setup}N := TDBNavigator.Create(F); N.Parent := F; N.DataSource := S; S.OnDataChange := @H;"
     "{trigger}N.BtnClick(nbNext);",
     "open 1 3", "open 1 3", "N", "D", nullptr, "closed", nullptr, "open 1 3"},
    {"navigator's delete in BeforeAction",
     "{dataset}{vars}N: TDBNavigator;{params}Sender: TObject; Button: TNavigateBtn"
     "{setup}N := TDBNavigator.Create(F); N.Parent := F; N.DataSource := S; N.ConfirmDelete := False; N.BeforeAction := @H;"
     "{trigger}N.BtnClick(nbDelete);",
     "open 1 2", "open 1 3", "N", "D", nullptr, "closed", nullptr, "open 1 2"},
};

// The handler's deeds on a dataset operation; %1 is the operation's object or what it is linked with.
const char *const kDataSetDeeds[][2] = {
    {"frees the object", "{action} %1.Free;"},       {"frees its owner", "{action} F.Free;"},
    {"frees what it is linked with", "{action} %1.Free;"}, {"closes", "{action} D.Close;"},
    {"cancels", "{action} D.Cancel;"},                {"releases its form", "{action} F.Release;"},
    {"raises an error", "{action} raise Exception.Create('处理程序出错');"},
};

// Removals that run handlers: a tree's deletes and clears (OnDeletion runs while the nodes are
// still there, OnChange once they are gone) and a pointer list's releases of the forms it holds,
// the first of which runs H as its OnDestroy.
struct Removal {
    const char *name;
    const char *parts;
    const char *ends;
};

const Removal kRemovals[] = {
    {"tree Delete in OnDeletion",
     "{tree}{params}Sender: TObject; Node: TTreeNode{setup}T.OnDeletion := @H;{trigger}T.Items.Item[0].Delete;", "nodes 2"},
    {"tree Clear in OnDeletion",
     "{tree}{params}Sender: TObject; Node: TTreeNode{setup}T.OnDeletion := @H;{trigger}T.Items.Clear;", "nodes 0"},
    {"tree Delete of the selected node in OnChange",
     "{tree}{params}Sender: TObject; Node: TTreeNode{setup}T.Items.Item[3].Selected := True; T.OnChange := @H;"
     "{trigger}T.Items.Item[3].Delete;",
     "nodes 3"},
    {"list Clear in an item's OnDestroy", "{list}{params}Sender: TObject{trigger}L.Clear;", "count 0"},
    {"list Delete in an item's OnDestroy", "{list}{params}Sender: TObject{trigger}L.Delete(0);", "count 2"},
    {"list Count in an item's OnDestroy", "{list}{params}Sender: TObject{trigger}L.Count := 0;", "count 0"},
};

// What a removal's handler does: to the tree or the list, to the form the tree lies in, an error;
// the stop text the error caught holds (none: the removal goes on) and the last line (none: the
// removal's own).
struct RemovalDeed {
    const char *name;
    const char *fixture; // the mark of the fixture it is for
    const char *action;
    const char *stop;
    const char *ends;
    bool inDeletion; // only for OnDeletion
};

const RemovalDeed kRemovalDeeds[] = {
    {"frees the tree", "{tree}", "{action} T.Free;", nullptr, "freed", false},
    {"frees its form", "{tree}", "{action} F.Free;", nullptr, "freed", false},
    {"releases its form", "{tree}", "{action} F.Release;", nullptr, "freed", false},
    {"clears the tree", "{tree}", "{action} T.Items.Clear;", "OnDeletion", nullptr, true},
    {"deletes the node", "{tree}", "{action} if Node <> nil then Node.Delete;", "OnDeletion", nullptr, true},
    {"raises an error", "{tree}", "{action} raise Exception.Create('处理程序出错');", "处理程序出错", nullptr, false},
    {"clears the list", "{list}", "{action} L.Clear;", nullptr, "count 0", false},
    {"frees the list", "{list}", "{action} L.Free;", nullptr, "freed", false},
    {"raises an error", "{list}", "{action} raise Exception.Create('处理程序出错');", "处理程序出错", nullptr, false},
};

} // namespace

void tst_QivScript::operationsOutliveWhatTheirHandlersDo_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("stopText"); // empty: the operation goes on
    const auto row = [](const char *operation, const char *deed, const QByteArray &script, const QString &stop,
                        const QString &last) {
        const QString out = (stop.isEmpty() ? QStringLiteral("after\n") : QString()) + last + QLatin1Char('\n');
        QTest::addRow("%s %s", operation, deed) << script << out << stop;
    };
    for (const Operation &op : kOperations) {
        for (qsizetype d = 0; d < qsizetype(std::size(kDataSetDeeds)); ++d) {
            const QString deed = QString::fromUtf8(kDataSetDeeds[d][1]);
            const char *freed = d == 0 ? op.object : d == 2 ? op.linked : nullptr;
            // What is freed takes the dataset with it when it is the dataset or its owner.
            QString last = QString::fromLatin1(op.ends);
            QString stop;
            if (d == 1 || d == 5 || (freed && qstrcmp(freed, "D") == 0))
                last = QStringLiteral("freed");
            if (d == 3 || d == 4) {
                stop = QString::fromUtf8(d == 3 ? op.closeText : op.cancelText);
                last = QString::fromLatin1(d == 3 ? op.closeEnds : op.cancelEnds);
            }
            if (d == 6) {
                stop = QStringLiteral("处理程序出错");
                last = QString::fromLatin1(op.stuck);
            }
            const QByteArray action = (freed ? deed.arg(QLatin1String(freed)) : deed).toUtf8();
            row(op.name, kDataSetDeeds[d][0], program(op.parts, action), stop, last);
        }
    }
    for (const Removal &removal : kRemovals) {
        for (const RemovalDeed &deed : kRemovalDeeds) {
            const bool inDeletion = QByteArray(removal.name).contains("OnDeletion");
            if (!QByteArray(removal.parts).startsWith(deed.fixture) || (deed.inDeletion && !inDeletion))
                continue;
            row(removal.name, deed.name, program(removal.parts, deed.action), QString::fromUtf8(deed.stop),
                QString::fromLatin1(deed.ends ? deed.ends : removal.ends));
        }
    }
    // A script's own array is a container too: an element's OnDestroy may empty it while it is
    // shortened.
    QTest::newRow("array shortened while an element's OnDestroy empties it")
        << QByteArray("var A: array of TForm; G: TForm; Done: Boolean;\n"
                      "procedure H(Sender: TObject);\nbegin\n  if Done then Exit;\n  Done := True;\n  SetLength(A, 0);\nend;\n"
                      "begin\n"
                      "  SetLength(A, 4);\n"
                      "  A[0] := TForm.Create(nil);\n"
                      "  G := TForm.Create(nil); G.OnDestroy := @H; A[1] := G; G := nil;\n"
                      "  A[2] := TForm.Create(nil); A[3] := TForm.Create(nil);\n"
                      "  SetLength(A, 1);\n"
                      "  WriteLn('length ', Length(A));\n"
                      "end.")
        << QStringLiteral("length 0\n") << QString();
    // A copy from another list goes on with the lines it was given, whatever the handlers it runs
    // do to the list copied from.
    QTest::newRow("string list Assign from a list its OnChanging frees")
        << QByteArray("var L, M: TStringList; Done: Boolean;\n"
                      "procedure H(Sender: TObject); begin if Done then Exit; Done := True; M.Free; end;\n"
                      "begin\n"
                      "  L := TStringList.Create; M := TStringList.Create; M.Add('x'); M.Add('y'); L.OnChanging := @H;\n"
                      "  L.Assign(M); WriteLn('after ', L.Count);\n"
                      "  Done := False; M := TStringList.Create; M.Add('z'); L.AddStrings(M); WriteLn('after ', L.Count);\n"
                      "  L.Free;\n"
                      "end.")
        << QStringLiteral("after 2\nafter 3\n") << QString();
    QTest::newRow("memo lines AddStrings from a list each OnChange grows")
        << QByteArray("var F: TForm; M: TMemo; L: TStringList;\n"
                      "procedure H(Sender: TObject); begin L.Add('z'); end;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); M := TMemo.Create(F); M.Parent := F; M.OnChange := @H;\n"
                      "  L := TStringList.Create; L.Add('x'); L.Add('y');\n"
                      "  M.Lines.AddStrings(L); WriteLn('after ', M.Lines.Count);\n"
                      "  F.Free; L.Free;\n"
                      "end.")
        << QStringLiteral("after 2\n") << QString();
    QTest::newRow("tree Assign from a tree its OnDeletion frees")
        << QByteArray("var F: TForm; T, U: TTreeView; Done: Boolean;\n"
                      "procedure H(Sender: TObject; Node: TTreeNode); begin if Done then Exit; Done := True; U.Free; end;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F; U := TTreeView.Create(F); U.Parent := F;\n"
                      "  T.Items.Add(nil, 'a'); U.Items.Add(nil, 'x'); U.Items.Add(nil, 'y'); T.OnDeletion := @H;\n"
                      "  T.Items.Assign(U.Items); WriteLn('after ', T.Items.Count);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("after 2\n") << QString();
    // A dataset that goes tells its data sources; a handler of theirs that fails stops the free
    // in the script's words, however the dataset went (freed itself, with its owner, or as the
    // script's last reference to it ends).
    QTest::newRow("a data source's OnStateChange that fails as its dataset goes")
        << QByteArray("var D: TClientDataSet; S, T: TDataSource; F: TForm;\n"
                      "procedure H(Sender: TObject); begin raise Exception.Create('处理程序出错'); end;\n"
                      "procedure K(Sender: TObject); begin WriteLn('told'); end;\n"
                      "begin\n"
                      "  F := TForm.Create(nil);\n"
                      "  D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  S := TDataSource.Create(nil); S.DataSet := D; S.OnStateChange := @H;\n"
                      "  try F.Free; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  S.OnStateChange := nil; S.DataSet := D; S.OnStateChange := @H;\n"
                      "  try D.Free; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  T := TDataSource.Create(nil); T.DataSet := D; T.OnStateChange := @K;\n"
                      "  S.Free;\n"
                      "end.")
        << QStringLiteral("stopped: 处理程序出错\nstopped: 处理程序出错\ntold\n") << QString();
    // An OnDestroy run as a routine's locals go or an array is shortened fails the call or the
    // SetLength, not the statement after it.
    QTest::newRow("an OnDestroy that fails as a routine returns or an array is shortened")
        << QByteArray("procedure H(Sender: TObject); begin raise Exception.Create('处理程序出错'); end;\n"
                      "procedure P; var G: TForm; begin G := TForm.Create(nil); G.OnDestroy := @H; end;\n"
                      "var A: array of TForm;\n"
                      "begin\n"
                      "  try P; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  SetLength(A, 2); A[1] := TForm.Create(nil); A[1].OnDestroy := @H;\n"
                      "  try SetLength(A, 1); WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "end.")
        << QStringLiteral("stopped: 处理程序出错\nstopped: 处理程序出错\n") << QString();
    // An object a statement made and let go of (a discarded function result, one read on from, a
    // with's) goes as that statement ends: its OnDestroy's error is that statement's.
    QTest::newRow("an OnDestroy that fails as a statement lets go of a function's result")
        << QByteArray("procedure H(Sender: TObject); begin raise Exception.Create('处理程序出错'); end;\n"
                      "function Make: TForm; begin Result := TForm.Create(nil); Result.OnDestroy := @H; end;\n"
                      "var X: Integer;\n"
                      "begin\n"
                      "  try Make; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('next');\n"
                      "  try Make.Tag; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('next');\n"
                      "  try X := Make.Tag; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('next');\n"
                      "  try if Make.Tag = 0 then X := 1; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('next');\n"
                      "  try with Make do Tag := 2; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('end');\n"
                      "end.")
        << QStringLiteral("stopped: 处理程序出错\nnext\nstopped: 处理程序出错\nnext\nstopped: 处理程序出错\nnext\n"
                          "stopped: 处理程序出错\nnext\nstopped: 处理程序出错\nend\n")
        << QString();
    // Once the nodes are gone, OnChange may delete or clear as it likes; one that deletes every
    // node it is told of empties the tree instead of nesting.
    row("tree Delete of the selected node in OnChange", "clears the tree",
        program(kRemovals[2].parts, "T.Items.Clear;"), {}, QStringLiteral("nodes 0"));
    QTest::newRow("tree OnChange deleting each node it is told of")
        << QByteArray("var F: TForm; T: TTreeView;\n"
                      "procedure Changed(Sender: TObject; Node: TTreeNode);\nbegin\n  if Node <> nil then Node.Delete;\nend;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
                      "  T.Items.AddChild(T.Items.Add(nil, 'a'), 'a1'); T.Items.Add(nil, 'b'); T.Items.Add(nil, 'c');\n"
                      "  T.OnChange := @Changed;\n"
                      "  T.Items.Item[0].Selected := True;\n"
                      "  WriteLn('nodes ', T.Items.Count);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("nodes 0\n") << QString();
    // The application object goes before what it was given: a form of it that shows another
    // modally as it goes runs the event loop while the application is half gone.
    QTest::newRow("application freed while its form's OnDestroy shows a form modally")
        << QByteArray("var A: TApplication; F, G: TForm; T: TTimer;\n"
                      "procedure Tick(Sender: TObject); begin T.Enabled := False; G.Close; end;\n"
                      "procedure Gone(Sender: TObject);\nbegin\n"
                      "  G := TForm.Create(nil); T := TTimer.Create(G); T.Interval := 10; T.OnTimer := @Tick;\n"
                      "  WriteLn('modal ', G.ShowModal); G.Free;\nend;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil); F := TForm.Create(A); F.OnDestroy := @Gone;\n"
                      "  A.Free; WriteLn('after');\n"
                      "end.")
        << QStringLiteral("modal 2\nafter\n") << QString();
    // A skin menu item that goes tells its parent, whose handler fails: the item goes all the same
    // and the failure reaches the script's Free.
    QTest::newRow("skin item freed while its parent's OnInternalChange fails")
        << QByteArray("var P, C: TSeSkinItem;\n"
                      "procedure Changed(Sender: TObject); begin raise Exception.Create('x'); end;\n"
                      "begin\n"
                      "  P := TSeSkinItem.Create(nil); C := TSeSkinItem.Create(nil); C.Parent := P;\n"
                      "  P.OnInternalChange := @Changed;\n"
                      "  try C.Free; except WriteLn('caught'); end;\n"
                      "  WriteLn('after ', P.Count);\n"
                      "end.")
        << QStringLiteral("caught\nafter 0\n") << QString();
}

// Whatever a handler does to what the native operation that runs it works on (frees it, its owner
// or what it is linked with, closes or cancels the dataset, releases the form, clears or deletes
// from the tree or the list, fails), the operation ends in the script's own words: it goes on, or
// it stops with a Chinese error the script catches, and leaves the dataset, the tree or the list
// whole (open in a state, closed, with its count, or freed).
void tst_QivScript::operationsOutliveWhatTheirHandlersDo()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, out);
    QFETCH(QString, stopText);
    const ToolRun run = runTool({}, script);
    const QString err = QString::fromUtf8(run.err);
    const QString got = QString::fromUtf8(run.out);
    QVERIFY2(run.exitCode == 0, qPrintable(err + got));
    QCOMPARE(err, QString());
    if (stopText.isEmpty()) {
        QCOMPARE(got, out);
        return;
    }
    const QStringList lines = got.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("stopped: ")) && lines.at(0).contains(stopText), qPrintable(got));
    QCOMPARE(lines.at(1) + QLatin1Char('\n'), out);
}

void tst_QivScript::runawayScriptsStopInWords_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("out"); // what standard output holds
    QTest::addColumn<QString>("err"); // what standard error holds; empty: nothing
    // Each event makes a new node cell whose event makes the next: a road into the engine that
    // is no script's call of a handler. The event's text writes itself into the next cell's.
    QTest::newRow("node cell events that each run a new cell's event")
        << QByteArray("var C: TTableCell; E: TEvent; K, T: String;\n"
                      "begin\n"
                      "  K := 'var C: TTableCell; E: TEvent; K, T: String; N: Integer; begin K := ''@''; N := #; C := T"
                      "TableCell.Create; E := TEvent.Create(Chr(69) + IntToStr(N)); T := StringReplace(K, Chr(35), IntT"
                      "oStr(N + 1), []); E.Text := StringReplace(T, Chr(64), StringReplace(K, Chr(39), Chr(39) + Chr(39"
                      "), [rfReplaceAll]), []); C.UpdateEvent(E); C.ExecuteEvent(Chr(69) + IntToStr(N)); end.';\n"
                      "  C := TTableCell.Create; E := TEvent.Create('E0');\n"
                      "  T := StringReplace(K, Chr(35), '1', []);\n"
                      "  E.Text := StringReplace(T, Chr(64), StringReplace(K, Chr(39), Chr(39) + Chr(39), [rfReplaceAll]), []);\n"
                      "  C.UpdateEvent(E); C.ExecuteEvent('E0');\n"
                      "  WriteLn('after');\n"
                      "end.")
        << QStringLiteral("after\n") << QStringLiteral("事件嵌套超过 64 层");
    QTest::newRow("endless recursion with a large local array")
        << QByteArray("var N: Integer;\n"
                      "procedure R;\n"
                      "var A: array[0..9999] of Integer;\n"
                      "begin\n"
                      "  N := N + 1; A[N mod 10000] := N;\n"
                      "  R;\n"
                      "end;\n"
                      "begin\n"
                      "  try R; except WriteLn('stopped: ', ExceptionToString(ExceptionType, ExceptionParam)); end;\n"
                      "  WriteLn(N < 1000);\n"
                      "end.")
        << QStringLiteral("stopped: Out Of Stack Range\nTRUE\n") << QString();
    QTest::newRow("an owner chain as deep as the bound")
        << QByteArray("var T, C: TComponent; I: Integer;\n"
                      "begin\n"
                      "  T := TComponent.Create(nil); C := T;\n"
                      "  for I := 1 to 999 do C := TComponent.Create(C);\n"
                      "  T.Free;\n"
                      "  WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("freed\n") << QString();
    // Deeper than a thousand, a control is refused where its parent is set, whichever way the
    // chain is built: a new control under the deepest, or a whole chain under a new control.
    QTest::newRow("a parent chain twenty thousand deep stops at the bound")
        << QByteArray("var F: TForm; P, Q: TPanel; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
                      "  try\n"
                      "    for I := 1 to 20000 do begin Q := TPanel.Create(F); Q.Parent := P; P := Q; end;\n"
                      "  except WriteLn('stopped'); end;\n"
                      "  WriteLn(I < 1001);\n"
                      "  F.Free;\n"
                      "  WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("stopped\nTRUE\nfreed\n") << QString();
    QTest::newRow("chains put under a new control stop at the bound")
        << QByteArray("var F: TForm; P, Q: TPanel; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); P := TPanel.Create(F);\n"
                      "  try\n"
                      "    for I := 1 to 20000 do begin Q := TPanel.Create(F); P.Parent := Q; P := Q; end;\n"
                      "    P.Parent := F;\n"
                      "  except WriteLn('stopped'); end;\n"
                      "  WriteLn(I < 1001);\n"
                      "  F.Free;\n"
                      "  WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("stopped\nTRUE\nfreed\n") << QString();
    QTest::newRow("a string list given more lines than a list holds")
        << QByteArray("var L: TStringList;\n"
                      "begin\n"
                      "  L := TStringList.Create;\n"
                      "  try L.Text := StringOfChar(#10, 16777217); WriteLn(L.Count); except WriteLn(ExceptionParam); end;\n"
                      "  L.Free;\n"
                      "end.")
        << QStringLiteral("List capacity out of bounds (16777217)") << QString();
    QTest::newRow("a dataset filter a quarter million parentheses deep")
        << QByteArray("var D: TClientDataSet; S: String; I: Integer;\n"
                      "begin\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  S := '';\n"
                      "  for I := 1 to 262144 do S := S + '(';\n"
                      "  try D.Filter := S + 'n = 1'; D.Filtered := True; WriteLn('filtered'); except WriteLn(ExceptionParam); end;\n"
                      "  D.Free;\n"
                      "end.")
        << QStringLiteral("嵌套太深（最多 1000 层）") << QString();
}

// A script that runs away (events that nest on a road of their own, endless recursion, chains of
// objects too deep for the native stack, a filter nested past its bound) stops in words or
// completes, and the runner ends normally.
void tst_QivScript::runawayScriptsStopInWords()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const ToolRun run = runTool({}, script);
    const QString runErr = QString::fromUtf8(run.err);
    const QString runOut = QString::fromUtf8(run.out);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(runOut.contains(out), qPrintable(runOut + runErr));
    if (err.isEmpty())
        QCOMPARE(runErr, QString());
    else
        QVERIFY2(runErr.contains(err), qPrintable(runErr));
}

void tst_QivScript::chainsAndSizesStopAtTheirBounds_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("out"); // what standard output holds, from its start
    // Chains: each is refused where it is joined past the one depth bound, and what was built
    // before the refusal is freed whole.
    QTest::newRow("an owner chain two hundred thousand deep")
        << QByteArray("var T, C: TComponent; I: Integer;\n"
                      "begin\n"
                      "  T := TComponent.Create(nil); C := T;\n"
                      "  try for I := 1 to 200000 do C := TComponent.Create(C); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I);\n"
                      "  T.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("组件嵌套不能超过 1000 层：TComponent\n1000\nfreed\n");
    // Owners and parents are two chains that may cross: a control inside the control it owns goes
    // with it once, however the two are freed.
    QTest::newRow("a control that owns the control it lies in")
        << QByteArray("var O, P: TPanel;\n"
                      "begin\n"
                      "  O := TPanel.Create(nil); P := TPanel.Create(O); P.Parent := nil; O.Parent := P;\n"
                      "  P.Free; WriteLn('freed');\n"
                      "  O := TPanel.Create(nil); P := TPanel.Create(O); P.Parent := nil; O.Parent := P;\n"
                      "  O.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("freed\nfreed\n");
    QTest::newRow("a control whose own component holds the owner it belongs to")
        << QByteArray("var F: TForm; G: TStringGrid; N: TButton; R: TRadioButton;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TStringGrid.Create(nil); N := TButton.Create(G);\n"
                      "  R := TRadioButton.Create(N); R.Parent := F; G.Parent := R; N.Parent := F;\n"
                      "  N.Free; WriteLn(F.ControlCount);\n"
                      "  F.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("0\nfreed\n");
    QTest::newRow("a parameter put into a list it holds")
        << QByteArray("var P, Q: TParams; M: TParam;\n"
                      "begin\n"
                      "  P := TParams.Create(nil); M := TParam.Create(P); M.Name := 'm'; Q := TParams.Create(M);\n"
                      "  try Q.AddParam(M); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(P.Count, ' ', Q.Count);\n"
                      "  P.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("参数“m”不能加入它自身所含的参数列表\n1 0\nfreed\n");
    QTest::newRow("parameters in lists in parameters two hundred thousand deep")
        << QByteArray("var P, Q: TParams; M: TParam; I: Integer;\n"
                      "begin\n"
                      "  P := TParams.Create(nil); Q := P;\n"
                      "  try for I := 1 to 200000 do begin M := TParam.Create(Q); Q := TParams.Create(M); end;\n"
                      "  except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I);\n"
                      "  P.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("组件嵌套不能超过 1000 层：TParams\n500\nfreed\n");
    QTest::newRow("menu items two hundred thousand deep")
        << QByteArray("var F: TForm; M, N: TMenuItem; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); M := TMenuItem.Create(F);\n"
                      "  try for I := 1 to 200000 do begin N := TMenuItem.Create(F); M.Add(N); M := N; end;\n"
                      "  except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I);\n"
                      "  F.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("菜单嵌套不能超过 1000 层：TMenuItem\n1000\nfreed\n");
    QTest::newRow("a popup menu as deep as the bound shows")
        << QByteArray("var F: TForm; P: TPopupMenu; M, N: TMenuItem; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); P := TPopupMenu.Create(F); M := P.Items;\n"
                      "  for I := 1 to 999 do begin N := TMenuItem.Create(F); N.Caption := 'm'; M.Add(N); M := N; end;\n"
                      "  P.Popup(10, 10); WriteLn('shown');\n"
                      "  F.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("shown\nfreed\n");
    QTest::newRow("tree nodes two hundred thousand deep")
        << QByteArray("var F: TForm; T: TTreeView; N: TTreeNode; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F; N := nil;\n"
                      "  try for I := 1 to 200000 do N := T.Items.AddChild(N, 'n'); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I, ' ', T.Items.Count);\n"
                      "  F.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("树节点嵌套不能超过 1000 层：n\n1001 1000\nfreed\n");
    // The link that would close a ring of seventy datasets is found however long the ring.
    QTest::newRow("a ring of seventy master/detail links")
        << QByteArray("var D: array[0..69] of TClientDataSet; S: array[0..69] of TDataSource; I: Integer;\n"
                      "begin\n"
                      "  for I := 0 to 69 do begin\n"
                      "    D[I] := TClientDataSet.Create(nil); D[I].FieldDefs.Add('n', ftInteger, 0, False); D[I].CreateDataSet;\n"
                      "    S[I] := TDataSource.Create(nil); S[I].DataSet := D[I];\n"
                      "  end;\n"
                      "  for I := 1 to 69 do begin D[I].MasterSource := S[I - 1]; D[I].MasterFields := 'n'; end;\n"
                      "  try D[0].MasterSource := S[69]; except WriteLn(ExceptionParam); end;\n"
                      "  try S[69].DataSet := D[0]; WriteLn('kept'); except WriteLn(ExceptionParam); end;\n"
                      "  for I := 0 to 69 do D[I].Close;\n"
                      "  WriteLn('closed');\n"
                      "end.")
        << QStringLiteral("数据源不能循环引用\nkept\nclosed\n");
    QTest::newRow("two datasets whose lookup fields look into each other")
        << QByteArray("var A, B: TClientDataSet; K: TIntegerField; L: TStringField;\n"
                      "procedure Fields(D, Other: TClientDataSet);\n"
                      "begin\n"
                      "  K := TIntegerField.Create(D); K.FieldName := 'k'; K.DataSet := D;\n"
                      "  L := TStringField.Create(D); L.FieldName := 'l'; L.FieldKind := fkLookup; L.LookupDataSet := Other;\n"
                      "  L.KeyFields := 'k'; L.LookupKeyFields := 'k'; L.LookupResultField := 'l'; L.DataSet := D;\n"
                      "  D.FieldDefs.Add('k', ftInteger, 0, False); D.CreateDataSet; D.Append; D.FieldByName('k').AsInteger := 1; D.Post;\n"
                      "end;\n"
                      "begin\n"
                      "  A := TClientDataSet.Create(nil); A.Name := 'A'; B := TClientDataSet.Create(nil); B.Name := 'B';\n"
                      "  try Fields(A, B); Fields(B, A); A.First; WriteLn(A.FieldByName('l').AsString);\n"
                      "  except WriteLn(Pos('的查找字段和计算字段嵌套调用超过 64 层', ExceptionParam) > 0); end;\n"
                      "  A.Free; B.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("TRUE\nfreed\n");
    // Sizes: a call that would build past the one size bound is refused before it takes the memory.
    const QString bound = QStringLiteral("超过一次所能生成的上限 268435456 字节");
    QTest::newRow("Format past the bound")
        << QByteArray("var F: String; I: Integer;\n"
                      "begin\n"
                      "  for I := 1 to 300 do F := F + '%0:1048576s';\n"
                      "  try WriteLn(Length(Format(F, ['']))); except WriteLn(ExceptionParam); end;\n"
                      "end.")
        << QStringLiteral("字符串需要 269484032 字节，") + bound;
    QTest::newRow("StringReplace past the bound")
        << QByteArray("var S: String;\n"
                      "begin\n"
                      "  S := StringOfChar('a', 1000000);\n"
                      "  try WriteLn(Length(StringReplace(S, 'a', StringOfChar('b', 300), [rfReplaceAll])));\n"
                      "  except WriteLn(ExceptionParam); end;\n"
                      "end.")
        << QStringLiteral("字符串需要 300000000 字节，") + bound;
    // A line a control is given to show is at most four million characters (Qt lays a line out
    // whole: one of 200 million ended the program); many shorter lines are shown.
    const QString line = QStringLiteral("文本的一行有 4194305 个字符，超过控件一行所能显示的上限 4194304 个字符\n");
    QTest::newRow("a line past the bound given to a control or a message")
        << QByteArray("var F: TForm; M: TMemo; E: TEdit; L: TLabel; B: TListBox; S: String; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); M := TMemo.Create(F); M.Parent := F; E := TEdit.Create(F); E.Parent := F;\n"
                      "  L := TLabel.Create(F); L.Parent := F; B := TListBox.Create(F); B.Parent := F; F.Show;\n"
                      "  S := StringOfChar('x', 4194305);\n"
                      "  try M.Text := S; except WriteLn(ExceptionParam); end;\n"
                      "  try M.Lines.Add(S); except WriteLn(ExceptionParam); end;\n"
                      "  try M.Lines.Text := 'a' + #13#10 + S; except WriteLn(ExceptionParam); end;\n"
                      "  try E.Text := S; except WriteLn(ExceptionParam); end;\n"
                      "  try L.Caption := S; except WriteLn(ExceptionParam); end;\n"
                      "  try B.Items.Add(S); except WriteLn(ExceptionParam); end;\n"
                      "  try ShowMessage(S); except WriteLn(ExceptionParam); end;\n"
                      "  try MessageDlg(S, mtInformation, [mbOK], 0); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(Length(M.Text), ' ', M.Lines.Count, ' ', Length(E.Text), ' ', Length(L.Caption), ' ', B.Items.Count);\n"
                      "  S := '';\n"
                      "  for I := 1 to 2000 do S := S + StringOfChar('y', 999) + #10;\n"
                      "  M.Text := S + 'end'; M.Lines.Add(StringOfChar('z', 1000)); F.Repaint;\n"
                      "  WriteLn(M.Lines.Count, ' ', Length(M.Lines.Strings[2001]));\n"
                      "  F.Free;\n"
                      "end.")
        << line.repeated(8) + QStringLiteral("0 0 0 0 0\n2002 1000\n");
    QTest::newRow("a memory stream sized past the bound")
        << QByteArray("var M: TMemoryStream;\n"
                      "begin\n"
                      "  M := TMemoryStream.Create;\n"
                      "  try M.SetSize(2000000000); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(M.Size); M.Free;\n"
                      "end.")
        << QStringLiteral("流需要 2000000000 字节，") + bound + QStringLiteral("\n0\n");
    QTest::newRow("a memory stream written past the bound")
        << QByteArray("var M: TMemoryStream; S: String;\n"
                      "begin\n"
                      "  M := TMemoryStream.Create; S := 'abc';\n"
                      "  try M.Position := 2000000000; M.Write(S, 3); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(M.Size); M.Free;\n"
                      "end.")
        << QStringLiteral("流需要 2000000000 字节，") + bound + QStringLiteral("\n0\n");
    QTest::newRow("a string list given sixteen million empty lines")
        << QByteArray("var L: TStringList;\n"
                      "begin\n"
                      "  L := TStringList.Create;\n"
                      "  try L.Text := StringOfChar(#10, 16777216); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(L.Count); L.Free;\n"
                      "end.")
        << QStringLiteral("列表需要 704643072 字节，") + bound + QStringLiteral("\n0\n");
    QTest::newRow("an array lengthened past the bound")
        << QByteArray("var A: array of Integer;\n"
                      "begin\n"
                      "  try SetLength(A, 100000000); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(Length(A));\n"
                      "end.")
        << QStringLiteral("数组需要 800000000 字节，") + bound + QStringLiteral("\n0\n");
    QTest::newRow("a string grid's cell written two thousand million rows down")
        << QByteArray("var G: TStringGrid;\n"
                      "begin\n"
                      "  G := TStringGrid.Create(nil);\n"
                      "  try G.Cells[1, 2000000000] := 'a'; except WriteLn(ExceptionParam); end;\n"
                      "  try G.RowCount := 2147483647; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(G.RowCount); G.Free;\n"
                      "end.")
        << QStringLiteral("表格需要 1280000000640 字节，") + bound + QStringLiteral("\n表格需要 1374389534080 字节，") + bound
               + QStringLiteral("\n5\n");
    QTest::newRow("a data grid's row count two thousand million")
        << QByteArray("var F: TForm; G: TQivDBGrid;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TQivDBGrid.Create(F); G.Parent := F;\n"
                      "  try G.RowCount := 2147483647; except WriteLn(ExceptionParam); end;\n"
                      "  G.RowCount := 1000; WriteLn(G.RowCount); F.Free;\n"
                      "end.")
        << QStringLiteral("表格需要 549755813632 字节，") + bound + QStringLiteral("\n1000\n");
    // A control or a window is at most 32767 pixels a side, and lies at most as far either way:
    // a size or a place past that is refused in words by every road a script gives one, before
    // anything moves; sizes the program works out (a thousand panels, a label's text, a control
    // anchored to a growing parent) are held to it. A button of the largest width paints.
    const QString side = QStringLiteral("为 %1 像素，超过控件尺寸的上限 32767 像素\n");
    const QString place = QStringLiteral("为 %1 像素，超出控件位置的范围 -32767 至 32767 像素\n");
    QTest::newRow("a control grid's panels two thousand million pixels wide, far to the right")
        << QByteArray("var F: TForm; G: TDBCtrlGrid;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TDBCtrlGrid.Create(F); G.Parent := F;\n"
                      "  try G.Left := 2147483646; except WriteLn(ExceptionParam); end;\n"
                      "  try G.PanelWidth := 2147483647; except WriteLn(ExceptionParam); end;\n"
                      "  G.Left := 32767; G.PanelWidth := 32767; G.PanelHeight := 32767;\n"
                      "  WriteLn(G.Left, ' ', G.Width, ' ', G.PanelWidth);\n"
                      "  G.RowCount := 1000;\n"
                      "  WriteLn(G.Width, ' ', G.PanelWidth, ' ', G.Height, ' ', G.PanelHeight);\n"
                      "  F.Show; F.Free;\n"
                      "end.")
        << QStringLiteral("左边") + place.arg(2147483646) + QStringLiteral("面板宽度") + side.arg(2147483647)
               + QStringLiteral("32767 32767 32767\n32767 32767 32000 32\n");
    QTest::newRow("a speed button's place and size past the bound, by every road")
        << QByteArray("var F: TForm; B: TSpeedButton; M: TMemo; R: TRect;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.Width := 300; F.Height := 200;\n"
                      "  B := TSpeedButton.Create(F); B.Parent := F; B.SetBounds(1, 2, 30, 20);\n"
                      "  M := TMemo.Create(F); M.Parent := F;\n"
                      "  try B.Width := 2147483647; except WriteLn(ExceptionParam); end;\n"
                      "  try B.Height := 32768; except WriteLn(ExceptionParam); end;\n"
                      "  try B.Left := -2147483648; except WriteLn(ExceptionParam); end;\n"
                      "  try B.Top := 40000; except WriteLn(ExceptionParam); end;\n"
                      "  try B.SetBounds(0, 0, 10, 2147483647); except WriteLn(ExceptionParam); end;\n"
                      "  try B.ClientWidth := 2147483646; except WriteLn(ExceptionParam); end;\n"
                      "  try M.ClientHeight := 32767; except WriteLn(ExceptionParam); end;\n"
                      "  R.Left := 0; R.Top := 0; R.Right := 10; R.Bottom := 100000;\n"
                      "  try B.ManualFloat(R); except WriteLn(ExceptionParam); end;\n"
                      "  try F.ScaleBy(1000, 1); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(B.Left, ' ', B.Top, ' ', B.Width, ' ', B.Height, ' ', F.Width);\n"
                      "  B.Caption := 'b'; B.Width := 32767; F.Show; F.Repaint; WriteLn(B.Width);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("宽度") + side.arg(2147483647) + QStringLiteral("高度") + side.arg(32768)
               + QStringLiteral("左边") + place.arg(-2147483648LL) + QStringLiteral("顶边") + place.arg(40000)
               + QStringLiteral("高度") + side.arg(2147483647)
               + QStringLiteral("客户区宽度") + side.arg(2147483646) + QStringLiteral("高度") + side.arg(32769)
               + QStringLiteral("高度") + side.arg(100000)
               + QStringLiteral("宽度") + side.arg(300000) + QStringLiteral("1 2 30 20 300\n32767\n");
    // A border is a side of the control: a tree's border of two thousand million pixels put its
    // inner part past the bound (Qt's rectangle of it overflowed).
    QTest::newRow("borders two thousand million pixels wide")
        << QByteArray("var F: TForm; T: TTreeView; V: TListView;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
                      "  V := TListView.Create(F); V.Parent := F;\n"
                      "  try T.BorderWidth := 2147483646; except WriteLn(ExceptionParam); end;\n"
                      "  try V.BorderWidth := 40000; except WriteLn(ExceptionParam); end;\n"
                      "  T.BorderWidth := 3; F.Show; F.Repaint;\n"
                      "  WriteLn(T.BorderWidth, ' ', V.BorderWidth);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("边框宽度") + side.arg(2147483646) + QStringLiteral("边框宽度") + side.arg(40000)
               + QStringLiteral("3 0\n");
    QTest::newRow("a popup menu shown far off every screen")
        << QByteArray("var F: TForm; P: TPopupMenu; I: TMenuItem;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); P := TPopupMenu.Create(F);\n"
                      "  I := TMenuItem.Create(P); I.Caption := 'a'; P.Items.Add(I);\n"
                      "  try P.Popup(-2147483648, 0); except WriteLn(ExceptionParam); end;\n"
                      "  try P.Popup(10, 40000); except WriteLn(ExceptionParam); end;\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("弹出菜单的横坐标") + place.arg(-2147483648LL) + QStringLiteral("弹出菜单的纵坐标") + place.arg(40000);
    // Painted, the largest button and combo box show their faces where the window shows them,
    // without a picture of their whole size (4 GB each: refused by the run's gigabyte, the faces
    // stayed unpainted).
    QTest::newRow("a speed button and a combo box 32767 pixels square, painted")
        << QByteArray("var F: TForm; B: TSpeedButton; C: TComboBox; G: TBitmap;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.Width := 300; F.Height := 200;\n"
                      "  B := TSpeedButton.Create(F); B.Parent := F; B.SetBounds(-32617, -32667, 32767, 32767);\n"
                      "  C := TComboBox.Create(F); C.Parent := F; C.SetBounds(160, 110, 32767, 32767);\n"
                      "  F.Show; F.Repaint; G := F.GetFormImage;\n"
                      "  WriteLn(G.Canvas.Pixels[100, 50] <> G.Canvas.Pixels[250, 20], ' ',\n"
                      "    G.Canvas.Pixels[200, 150] <> G.Canvas.Pixels[250, 20]);\n"
                      "  G.Free; F.Free;\n"
                      "end.")
        << QStringLiteral("TRUE TRUE\n");
    QTest::newRow("sizes worked out from a text and a growing parent")
        << QByteArray("var F: TForm; L: TLabel; P, Q: TPanel;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.Width := 300; F.Height := 200;\n"
                      "  L := TLabel.Create(F); L.Parent := F; L.AutoSize := True; L.Caption := StringOfChar('m', 100000);\n"
                      "  Q := TPanel.Create(F); Q.Parent := F; Q.SetBounds(0, 0, 100, 100);\n"
                      "  P := TPanel.Create(F); P.Parent := Q; P.SetBounds(0, 0, 32000, 10); P.Anchors := [akLeft, akTop, akRight];\n"
                      "  F.Show; Q.Width := 30000; F.Repaint;\n"
                      "  WriteLn(L.Width, ' ', P.Width, ' ', Q.Width); F.Free;\n"
                      "end.")
        << QStringLiteral("32767 32767 30000\n");
    QTest::newRow("points in grids and views at the ends of the integers")
        << QByteArray("var F: TForm; G: TStringGrid; D: TQivDBGrid; S: TSeSkinStringGrid; C: TGridCoord;\n"
                      "  L: TListView; T: TTreeView; ACol, ARow: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil);\n"
                      "  G := TStringGrid.Create(F); G.Parent := F;\n"
                      "  C := G.MouseCoord(-2147483648, -2147483648); WriteLn(C.X, ' ', C.Y);\n"
                      "  C := G.MouseCoord(2147483647, 2147483647); WriteLn(C.X, ' ', C.Y);\n"
                      "  S := TSeSkinStringGrid.Create(F); S.Parent := F;\n"
                      "  S.MouseToCell(-2147483648, -2147483648, ACol, ARow); WriteLn(ACol, ' ', ARow);\n"
                      "  D := TQivDBGrid.Create(F); D.Parent := F;\n"
                      "  D.MouseToCell(-2147483648, 2147483647, ACol, ARow); WriteLn(ACol, ' ', ARow);\n"
                      "  L := TListView.Create(F); L.Parent := F;\n"
                      "  WriteLn(L.GetItemAt(-2147483648, -2147483648) = nil);\n"
                      "  T := TTreeView.Create(F); T.Parent := F;\n"
                      "  WriteLn(T.GetNodeAt(2147483647, -2147483648) = nil);\n"
                      "  F.Free;\n"
                      "end.\n")
        << QStringLiteral("-1 -1\n-1 -1\n-1 -1\n-1 -1\nTRUE\nTRUE\n");
    QTest::newRow("a picture of a window or a bitmap past the bound")
        << QByteArray("var F: TForm; B: TBitmap;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.Width := 20000; F.Height := 20000;\n"
                      "  try B := F.GetFormImage; WriteLn(B.Width); B.Free; except WriteLn(ExceptionParam); end;\n"
                      "  F.Free;\n"
                      "  B := TBitmap.Create; B.Width := 16000;\n"
                      "  try B.Height := 16000; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(B.Width, ' ', B.Height); B.Free;\n"
                      "end.")
        << QStringLiteral("图像需要 1600000000 字节，") + bound + QStringLiteral("\n图像需要 1024000000 字节，") + bound
               + QStringLiteral("\n16000 0\n");
    QTest::newRow("a window that its control grows as its picture is taken")
        << QByteArray("var F: TForm; G: TStringGrid; B: TBitmap;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TStringGrid.Create(F); G.Parent := F;\n"
                      "  G.Left := 30000; G.Top := 30000; G.ClientWidth := 30000; G.ClientHeight := 30000;\n"
                      "  try B := F.GetFormImage; WriteLn(B.Width); B.Free; except WriteLn(ExceptionParam); end;\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("图像需要 14400960016 字节，") + bound + QStringLiteral("\n");
    // What a script holds at once (strings, arrays, variants, memory blocks) has one budget: a
    // build past what is left of it is refused in words, and what is let go can be built again.
    QTest::newRow("memory blocks and a variant array past the bound")
        << QByteArray("var P: Pointer; V: Variant;\n"
                      "begin\n"
                      "  try P := AllocMem(2000000000); except WriteLn(ExceptionParam); end;\n"
                      "  try V := VarArrayCreate([0, 2000000000], varVariant); except WriteLn(ExceptionParam); end;\n"
                      "end.")
        << QStringLiteral("内存块需要 2000000000 字节，") + bound + QStringLiteral("\n变体数组需要 16000000008 字节，") + bound
               + QStringLiteral("\n");
    QTest::newRow("forty memory blocks of sixty-four megabytes")
        << QByteArray("var P: array of Pointer; I, N: Integer;\n"
                      "begin\n"
                      "  SetLength(P, 40); N := 0;\n"
                      "  try for I := 0 to 39 do begin P[I] := AllocMem(67108864); N := N + 1; end;\n"
                      "  except WriteLn(N, ' ', Pos('内存块需要 67108864 字节，脚本已持有 ', ExceptionParam) = 1, ' ',\n"
                      "    Pos('字节，超过脚本所能持有的上限 536870912 字节', ExceptionParam) > 0); end;\n"
                      "  for I := 0 to N - 1 do FreeMem(P[I]);\n"
                      "  for I := 0 to 6 do P[I] := AllocMem(67108864);\n"
                      "  WriteLn('again');\n"
                      "end.")
        << QStringLiteral("7 TRUE TRUE\nagain\n");
    QTest::newRow("strings held together past the budget")
        << QByteArray("var S: array of String; I, N: Integer;\n"
                      "begin\n"
                      "  SetLength(S, 20); N := 0;\n"
                      "  try for I := 0 to 19 do begin S[I] := StringOfChar('a', 60000000); N := N + 1; end;\n"
                      "  except WriteLn(N, ' ', Pos('字符串需要 ', ExceptionParam) = 1, ' ',\n"
                      "    Pos('字节，超过脚本所能持有的上限 536870912 字节', ExceptionParam) > 0); end;\n"
                      "  SetLength(S, 0); SetLength(S, 8);\n"
                      "  for I := 0 to 7 do S[I] := StringOfChar('b', 60000000);\n"
                      "  WriteLn(Length(S[7]));\n"
                      "end.")
        << QStringLiteral("8 TRUE TRUE\n60000000\n");
    // What a script sizes in objects counts against the same budget: taken as it grows, given back
    // as it shrinks or goes, so that what was let go can be sized again.
    QTest::newRow("memory streams held together past the budget")
        << QByteArray("var M: array of TMemoryStream; I, N: Integer;\n"
                      "begin\n"
                      "  SetLength(M, 12); N := 0;\n"
                      "  try for I := 0 to 11 do begin M[I] := TMemoryStream.Create; M[I].SetSize(200000000); N := N + 1; end;\n"
                      "  except WriteLn(N, ' ', Pos('流需要 200000000 字节，脚本已持有 ', ExceptionParam) = 1); end;\n"
                      "  for I := 0 to N do M[I].Free;\n"
                      "  M[0] := TMemoryStream.Create; M[0].SetSize(200000000); M[1] := TMemoryStream.Create; M[1].SetSize(200000000);\n"
                      "  M[0].SetSize(0); M[1].SetSize(200000000); M[2] := TMemoryStream.Create; M[2].SetSize(200000000);\n"
                      "  WriteLn(M[1].Size + M[2].Size);\n"
                      "end.")
        << QStringLiteral("2 TRUE\n400000000\n");
    QTest::newRow("bitmaps held together past the budget")
        << QByteArray("var B: array of TBitmap; I, N: Integer;\n"
                      "begin\n"
                      "  SetLength(B, 10); N := 0;\n"
                      "  try for I := 0 to 9 do begin\n"
                      "    B[I] := TBitmap.Create; B[I].Width := 8000; B[I].Height := 8000;\n"
                      "    B[I].Canvas.Brush.Color := clRed; B[I].Canvas.Rectangle(0, 0, 8000, 8000); N := N + 1;\n"
                      "  end;\n"
                      "  except WriteLn(N, ' ', Pos('图像需要 256000000 字节，脚本已持有 ', ExceptionParam) = 1, ' ', B[N].Height); end;\n"
                      "  for I := 0 to N do B[I].Free;\n"
                      "  B[0] := TBitmap.Create; B[0].Width := 8000; B[0].Height := 8000; B[0].Width := 0;\n"
                      "  for I := 1 to 2 do begin B[I] := TBitmap.Create; B[I].Width := 8000; B[I].Height := 8000; end;\n"
                      "  WriteLn(B[2].Width);\n"
                      "end.")
        << QStringLiteral("2 TRUE 0\n8000\n");
    // A script holding all but a few megabytes finds every kind of object sized there refused (a
    // string is let go before the words are read where the refused kind filled what was left).
    const QByteArray nearlyFull("var S1, S2: String; E: String;\n"
                                "procedure Refused(const Kind: String);\n"
                                "begin WriteLn(Pos(Kind + '需要 ', ExceptionParam) = 1, ' ', Pos('脚本已持有', ExceptionParam) > 0); end;\n");
    const QByteArray fill("  S1 := StringOfChar('a', 265000000); S2 := StringOfChar('b', 265000000);\n");
    const QByteArray empty("  S1 := ''; S2 := '';\n");
    QTest::newRow("string list lines past the budget")
        << nearlyFull + "var L: TStringList;\nbegin\n  L := TStringList.Create;\n" + fill
               + "  try L.Add(StringOfChar('l', 4000000)); except Refused('列表'); end;\n" + empty
               + "  L.Add(StringOfChar('l', 4000000)); L.Clear; WriteLn(L.Count); L.Free;\nend."
        << QStringLiteral("TRUE TRUE\n0\n");
    QTest::newRow("grid cells past the budget")
        << nearlyFull + "var F: TForm; G: TStringGrid;\nbegin\n  F := TForm.Create(nil); G := TStringGrid.Create(F); G.ColCount := 100;\n" + fill
               + "  try G.RowCount := 1000; except Refused('表格'); end;\n" + empty
               + "  G.RowCount := 1000; WriteLn(G.RowCount); F.Free;\nend."
        << QStringLiteral("TRUE TRUE\n1000\n");
    QTest::newRow("list view items past the budget")
        << nearlyFull + "var F: TForm; L: TListView; Items: TListItems;\nbegin\n"
               + "  F := TForm.Create(nil); L := TListView.Create(F); Items := TListItems.Create(L);\n" + fill
               + "  try Items.Count := 100000; except Refused('列表项'); end;\n" + empty
               + "  Items.Count := 100000; WriteLn(Items.Count); F.Free;\nend."
        << QStringLiteral("TRUE TRUE\n100000\n");
    QTest::newRow("tree nodes past the budget")
        << nearlyFull + "var F: TForm; T: TTreeView; I: Integer;\nbegin\n  F := TForm.Create(nil); T := TTreeView.Create(F);\n" + fill
               + "  try for I := 1 to 100000 do T.Items.Add(nil, 'n'); except S1 := ''; Refused('树节点'); end;\n"
               + "  WriteLn(I < 100000);\n" + empty + "  T.Items.Clear; for I := 1 to 100000 do T.Items.Add(nil, 'n');\n"
               + "  WriteLn(T.Items.Count); F.Free;\nend."
        << QStringLiteral("TRUE TRUE\nTRUE\n100000\n");
    QTest::newRow("dataset records past the budget")
        << nearlyFull + "var D: TClientDataSet; I: Integer;\nbegin\n  D := TClientDataSet.Create(nil);\n"
               + "  for I := 1 to 100 do D.FieldDefs.Add('f' + IntToStr(I), ftInteger, 0, False);\n  D.CreateDataSet;\n" + fill
               + "  try for I := 1 to 1000 do begin D.Append; D.FieldByName('f1').AsInteger := I; D.Post; end; except S1 := ''; Refused('数据集记录'); D.Cancel; end;\n"
               + "  WriteLn(D.RecordCount < 1000);\n" + empty
               + "  for I := 1 to 1000 do begin D.Append; D.Post; end; WriteLn(D.RecordCount > 1000); D.Free;\nend."
        << QStringLiteral("TRUE TRUE\nTRUE\nTRUE\n");
    // Refusals say what and how much.
    QTest::newRow("SetLength of two thousand million records")
        << QByteArray("type TRec = record A, B: Integer; S: String; end;\n"
                      "var R: array of TRec;\n"
                      "begin\n"
                      "  try SetLength(R, 2000000000); except WriteLn(ExceptionParam); end;\n"
                      "  try SetLength(R, -1); except WriteLn(ExceptionParam); end;\n"
                      "  SetLength(R, 2); WriteLn(Length(R));\n"
                      "end.")
        << QStringLiteral("数组需要 16000000000 字节，") + bound + QStringLiteral("\nSetLength 的长度 -1 是负数\n2\n");
    QTest::newRow("a recursion two million deep")
        << QByteArray("function Down(N: Integer): Integer;\n"
                      "begin if N = 0 then Result := 0 else Result := Down(N - 1) + 1; end;\n"
                      "begin\n"
                      "  try WriteLn(Down(2000000)); except WriteLn(Pos('过程调用嵌套 ', ExceptionParam) = 1, ' ', Pos('脚本栈', ExceptionParam) > 0); end;\n"
                      "  WriteLn(Down(1000));\n"
                      "end.")
        << QStringLiteral("TRUE TRUE\n1000\n");
    QTest::newRow("AllocMem of a negative size")
        << QByteArray("var P: Pointer; N: Integer;\n"
                      "begin\n"
                      "  N := -1;\n"
                      "  try P := AllocMem(N); except WriteLn(ExceptionParam); end;\n"
                      "end.")
        << QStringLiteral("内存块的大小 -1 是负数（作为 Cardinal 读作 4294967295 字节），不能分配\n");
    QTest::newRow("Format past what is left of the budget")
        << QByteArray("var S, T: String;\n"
                      "begin\n"
                      "  T := StringOfChar('t', 250000000); S := StringOfChar('s', 100000000);\n"
                      "  try S := Format('%s%s', [S, S]);\n"
                      "  except WriteLn(Pos('字符串需要 200000000 字节，脚本已持有 ', ExceptionParam) = 1); end;\n"
                      "  T := ''; S := Format('%s%s', [S, S]); WriteLn(Length(S));\n"
                      "end.")
        << QStringLiteral("TRUE\n200000000\n");
    QTest::newRow("a line pasted past the shown line bound")
        << QByteArray("var F: TForm; E, P: TEdit;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); E := TEdit.Create(F); E.Parent := F; P := TEdit.Create(F); P.Parent := F;\n"
                      "  E.Text := StringOfChar('c', 3000000); E.SelectAll; E.CopyToClipboard;\n"
                      "  P.PasteFromClipboard;\n"
                      "  try P.PasteFromClipboard; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(Length(P.Text)); F.Free;\n"
                      "end.")
        << QStringLiteral("文本的一行有 6000000 个字符，超过控件一行所能显示的上限 4194304 个字符\n3000000\n");
    // Sizes a script gives are asked before anything is built of them.
    QTest::newRow("FormatFloat and FormatCurr with a pattern of fifty million characters")
        << QByteArray("var F: String;\n"
                      "begin\n"
                      "  F := StringOfChar('#', 50000000);\n"
                      "  try WriteLn(Length(FormatFloat(F, 1))); except WriteLn(ExceptionParam); end;\n"
                      "  try WriteLn(Length(FormatCurr(F, 1))); except WriteLn(ExceptionParam); end;\n"
                      "end.")
        << (QStringLiteral("数字格式需要 2000000000 字节，") + bound + QStringLiteral("\n")).repeated(2);
    QTest::newRow("a title state two thousand million columns along")
        << QByteArray("var F: TForm; G: TQivDBGrid;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TQivDBGrid.Create(F); G.Parent := F;\n"
                      "  try G.TitlesState[2000000000] := True; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(G.TitlesState[2000000000]); F.Free;\n"
                      "end.")
        << QStringLiteral("标题状态需要 2000000001 字节，") + bound + QStringLiteral("\nFalse\n");
    QTest::newRow("a field a thousand million characters wide read into a buffer")
        << QByteArray("var D: TClientDataSet;\n"
                      "begin\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('s', ftString, 1000000000, False); D.CreateDataSet;\n"
                      "  D.Append; D.FieldByName('s').AsString := 'a'; D.Post;\n"
                      "  try WriteLn(D.GetFieldData(D.FieldByName('s'), nil)); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(D.FieldByName('s').AsString); D.Free;\n"
                      "end.")
        << QStringLiteral("字段缓冲区需要 1000000001 字节，") + bound + QStringLiteral("\na\n");
    QTest::newRow("an image list twenty thousand pixels square")
        << QByteArray("var L: TImageList; B: TBitmap;\n"
                      "begin\n"
                      "  L := TImageList.Create(nil); L.Width := 20000;\n"
                      "  try L.Height := 20000; except WriteLn(ExceptionParam); end;\n"
                      "  B := TBitmap.Create; B.Width := 4; B.Height := 4; L.Add(B, nil);\n"
                      "  WriteLn(L.Width, ' ', L.Height, ' ', L.Count); B.Free; L.Free;\n"
                      "end.")
        << QStringLiteral("图像需要 1600000000 字节，") + bound + QStringLiteral("\n20000 16 1\n");
    // Painted, they show what the window shows of them (the box half-way down the check box,
    // the picture's colour) without a picture of their whole size.
    QTest::newRow("a check box and a stretched picture twenty thousand pixels square, painted")
        << QByteArray("var F: TForm; C: TAdvCheckBox; I: TDBImage; B, G: TBitmap; X: Integer; Box: Boolean;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); F.Width := 300; F.Height := 200;\n"
                      "  C := TAdvCheckBox.Create(F); C.Parent := F; C.Top := -9950; C.Width := 20000; C.Height := 20000;\n"
                      "  B := TBitmap.Create; B.Width := 4; B.Height := 4;\n"
                      "  for X := 0 to 15 do B.Canvas.Pixels[X mod 4, X div 4] := clBlue;\n"
                      "  I := TDBImage.Create(F); I.Parent := F; I.Stretch := True; I.LoadPicture; I.Picture.Assign(B);\n"
                      "  I.Left := 150; I.Top := 100; I.Width := 20000; I.Height := 20000;\n"
                      "  F.Show; F.Repaint;\n"
                      "  G := F.GetFormImage; Box := False;\n"
                      "  for X := 0 to 20 do Box := Box or (G.Canvas.Pixels[X, 50] <> G.Canvas.Pixels[100, 150]);\n"
                      "  WriteLn(Box, ' ', G.Canvas.Pixels[200, 150] = clBlue, ' ', G.Canvas.Pixels[100, 150] = clBlue);\n"
                      "  B.Free; G.Free; F.Free;\n"
                      "end.")
        << QStringLiteral("TRUE TRUE FALSE\n");
    const QString shown = QStringLiteral("文本的一行有 %1 个字符，超过控件一行所能显示的上限 4194304 个字符\n");
    QTest::newRow("a tree node of thirty million characters")
        << QByteArray("var F: TForm; T: TTreeView; N: TTreeNode; S: String;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F; F.Show;\n"
                      "  S := StringOfChar('n', 30000000);\n"
                      "  try T.Items.Add(nil, S); except WriteLn(ExceptionParam); end;\n"
                      "  N := T.Items.Add(nil, 'n');\n"
                      "  try N.Text := S; except WriteLn(ExceptionParam); end;\n"
                      "  F.Repaint; WriteLn(T.Items.Count, ' ', N.Text); F.Free;\n"
                      "end.")
        << shown.arg(30000000).repeated(2) + QStringLiteral("1 n\n");
    QTest::newRow("a grid cell of thirty million characters")
        << QByteArray("var F: TForm; G: TStringGrid; S: String;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TStringGrid.Create(F); G.Parent := F; F.Show;\n"
                      "  S := StringOfChar('g', 30000000);\n"
                      "  try G.Cells[1, 1] := S; except WriteLn(ExceptionParam); end;\n"
                      "  F.Repaint; WriteLn(Length(G.Cells[1, 1])); F.Free;\n"
                      "end.")
        << shown.arg(30000000) + QStringLiteral("0\n");
    QTest::newRow("a status panel of thirty million characters")
        << QByteArray("var F: TForm; B: TStatusBar; S: String;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); B := TStatusBar.Create(F); B.Parent := F; B.Panels.Add; F.Show;\n"
                      "  S := StringOfChar('p', 30000000);\n"
                      "  try B.Panels.Items[0].Text := S; except WriteLn(ExceptionParam); end;\n"
                      "  F.Repaint; WriteLn(Length(B.Panels.Items[0].Text)); F.Free;\n"
                      "end.")
        << shown.arg(30000000) + QStringLiteral("0\n");
    QTest::newRow("a menu caption of thirty million characters")
        << QByteArray("var F: TForm; M: TMainMenu; I: TMenuItem; S: String;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); M := TMainMenu.Create(F); I := TMenuItem.Create(M); M.Items.Add(I); F.Show;\n"
                      "  S := StringOfChar('m', 30000000);\n"
                      "  try I.Caption := S; except WriteLn(ExceptionParam); end;\n"
                      "  F.Repaint; WriteLn(Length(I.Caption)); F.Free;\n"
                      "end.")
        << shown.arg(30000000) + QStringLiteral("0\n");
    QTest::newRow("a canvas given eighty million characters")
        << QByteArray("var B: TBitmap; S: String;\n"
                      "begin\n"
                      "  B := TBitmap.Create; B.Width := 10; B.Height := 10;\n"
                      "  S := StringOfChar('t', 80000000);\n"
                      "  try B.Canvas.TextOut(0, 0, S); except WriteLn(ExceptionParam); end;\n"
                      "  try WriteLn(B.Canvas.TextWidth(S)); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(B.Canvas.TextWidth('tt') > 0); B.Free;\n"
                      "end.")
        << shown.arg(80000000).repeated(2) + QStringLiteral("TRUE\n");
    // Variant arrays in variant arrays, by every road that puts one into another, and skin menu
    // items are chains too; a string builder or a list refused at the size bound changes nothing.
    QTest::newRow("variant arrays a million deep")
        << QByteArray("var V, W: Variant; A: array of Variant; I: Integer;\n"
                      "begin\n"
                      "  V := VarArrayOf([1]);\n"
                      "  try for I := 1 to 1000000 do V := VarArrayOf([V, I]); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I);\n"
                      "  W := VarArrayCreate([0, 0], varVariant);\n"
                      "  try for I := 1 to 1000000 do begin W[0] := W; end; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I);\n"
                      "  SetLength(A, 1); W := 0;\n"
                      "  try for I := 1 to 1000000 do begin A[0] := W; W := A; end; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I);\n"
                      "  V := 0; W := 0; SetLength(A, 0); WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("变体数组嵌套不能超过 1000 层\n1000\n变体数组嵌套不能超过 1000 层\n1000\n"
                          "变体数组嵌套不能超过 1000 层\n1001\nfreed\n");
    QTest::newRow("skin menu items three hundred thousand deep")
        << QByteArray("var F: TForm; M, N: TSeSkinItem; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); M := TSeSkinItem.Create(F);\n"
                      "  try for I := 1 to 300000 do begin N := TSeSkinItem.Create(F); M.Add(N); M := N; end;\n"
                      "  except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(I, ' ', M.FindItem(-1, fkCommand) = nil);\n"
                      "  F.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("菜单嵌套不能超过 1000 层：TSeSkinItem\n1000 TRUE\nfreed\n");
    QTest::newRow("three hundred thousand components given one owner")
        << QByteArray("var O, C: TComponent; I: Integer;\n"
                      "begin\n"
                      "  O := TComponent.Create(nil);\n"
                      "  for I := 1 to 300000 do begin C := TComponent.Create(O); if I mod 3 = 0 then C.Free; end;\n"
                      "  WriteLn(O.ComponentCount);\n"
                      "  O.Free; WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("200000\nfreed\n");
    QTest::newRow("Insert past the bound")
        << QByteArray("var S: String;\n"
                      "begin\n"
                      "  S := StringOfChar('a', 150000000);\n"
                      "  try Insert(S, S, 1); except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(Length(S), ' ', Copy(S, 149999999, 5));\n"
                      "end.")
        << QStringLiteral("字符串需要 300000000 字节，") + bound + QStringLiteral("\n150000000 aa\n");
    QTest::newRow("a data grid's title state at the last integer")
        << QByteArray("var F: TForm; G: TQivDBGrid;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); G := TQivDBGrid.Create(F); G.Parent := F;\n"
                      "  try G.TitlesState[2147483647] := True; except WriteLn(ExceptionParam); end;\n"
                      "  WriteLn(G.TitlesState[2147483647]); F.Free;\n"
                      "end.")
        << QStringLiteral("标题状态需要 2147483648 字节，") + bound + QStringLiteral("\nFalse\n");
    QTest::newRow("a list view's Count two thousand million")
        << QByteArray("var F: TForm; L: TListView; Items: TListItems;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); L := TListView.Create(F); L.Parent := F; Items := TListItems.Create(L);\n"
                      "  try Items.Count := 2000000000; except WriteLn(ExceptionParam); end;\n"
                      "  Items.Count := 3; Items.Item[2].Caption := 'c';\n"
                      "  WriteLn(Items.Count); F.Free;\n"
                      "end.")
        << QStringLiteral("表格需要 256000000000 字节，") + bound + QStringLiteral("\n3\n");
}

// A chain built deeper than the one depth bound (owners, parameters, menus, tree nodes,
// master/detail links, lookups that look back) and a build larger than the one size bound end in
// Chinese words that name the bound, with the memory asked for never taken: the run is held to
// a gigabyte, and the script goes on to free what it made.
void tst_QivScript::chainsAndSizesStopAtTheirBounds()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, out);
    const ToolRun run = runTool({}, script, 60000, qint64(1) << 30);
    const QString runErr = QString::fromUtf8(run.err);
    const QString runOut = QString::fromUtf8(run.out);
    QVERIFY2(run.exitCode == 0, qPrintable(runOut + runErr));
    QVERIFY2(runOut.startsWith(out), qPrintable(runOut + runErr));
    QCOMPARE(runErr, QString());
}

// ---------------------------------------------------------------- what an operation holds

namespace {

// A string list of three lines, for the operations of the fixtures above; the last line is the
// list's count and its lines.
const char kStringsFixture[] =
    "{strings}var O: TForm; L: TStringList; Done: Boolean; {vars}\n"
    "procedure H({params});\nbegin\n  if Done then Exit;\n  Done := True;\n  {action}\nend;\n"
    "begin\n"
    "  O := TForm.Create(nil); L := TStringList.Create; L.Add('a'); L.Add('b'); L.Add('c');\n"
    "  {setup}\n"
    "  try\n    {trigger}\n    WriteLn('after');\n  except\n    WriteLn('stopped: ', ExceptionParam);\n  end;\n"
    "  WriteLn(L.Count, ' ', L.CommaText);\n"
    "  L.Free; O.Free;\nend.";

QByteArray heldProgram(const char *operation, const char *deed)
{
    return qiv::test::operationProgram({kDataSetFixture, kTreeFixture, kStringsFixture}, operation, deed);
}

// An operation that has taken an index, a pointer or a walk runs a handler that changes the
// structure of what it works on; the change is refused naming the call and the handler (stop
// holds both, "|"-separated; none: nothing is refused), and the last line shows what is left.
struct HeldRoad {
    const char *name;
    const char *operation;
    const char *deed;
    const char *stop;
    const char *ends;
};

const HeldRoad kHeldRoads[] = {
    {"string list Delete after an OnChanging that empties it",
     "{strings}{params}Sender: TObject{setup}L.OnChanging := @H;{trigger}L.Delete(2);", "{action} L.Clear;",
     "Clear|OnChanging", "3 a,b,c"},
    {"string list Add after an OnChanging that empties it",
     "{strings}{params}Sender: TObject{setup}L.OnChanging := @H;{trigger}L.Add('d');", "{action} L.Clear;",
     "Clear|OnChanging", "3 a,b,c"},
    {"string list Insert after an OnChanging that deletes",
     "{strings}{params}Sender: TObject{setup}L.OnChanging := @H;{trigger}L.Insert(3, 'd');", "{action} L.Delete(0);",
     "Delete|OnChanging", "3 a,b,c"},
    {"string list Strings[i] := after an OnChanging that empties it",
     "{strings}{params}Sender: TObject{setup}L.OnChanging := @H;{trigger}L.Strings[2] := 'x';", "{action} L.Clear;",
     "Clear|OnChanging", "3 a,b,c"},
    {"string list Values[] := after an OnChanging that empties it",
     "{strings}{params}Sender: TObject{setup}L.Add('k=1'); L.OnChanging := @H;{trigger}L.Values['k'] := '2';",
     "{action} L.Clear;", "Clear|OnChanging", "4 a,b,c,k=1"},
    {"string list Move after an OnChanging that empties it",
     "{strings}{params}Sender: TObject{setup}L.OnChanging := @H;{trigger}L.Move(0, 2);", "{action} L.Clear;",
     "Clear|OnChanging", "3 a,b,c"},
    {"sorted string list Add after an OnChanging that empties it",
     "{strings}{params}Sender: TObject{setup}L.Sorted := True; L.OnChanging := @H;{trigger}L.Add('bb');",
     "{action} L.Clear;", "Clear|OnChanging", "3 a,b,c"},
    {"sorted string list Add after an OnChanging that unsorts it",
     "{strings}{params}Sender: TObject{setup}L.Sorted := True; L.OnChanging := @H;{trigger}L.Add('bb');",
     "{action} L.Sorted := False; L.Add('zz');", "Sorted|OnChanging", "3 a,b,c"},
    {"tree AlphaSort after an OnCompare that deletes a node",
     "{tree}{params}Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer"
     "{setup}T.OnCompare := @H;{trigger}T.AlphaSort;",
     "{action} Node1.Delete;", "Delete|OnCompare", "nodes 4"},
    {"tree AlphaSort after an OnCompare that clears the tree",
     "{tree}{params}Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer"
     "{setup}T.OnCompare := @H;{trigger}T.AlphaSort;",
     "{action} T.Items.Clear;", "Clear|OnCompare", "nodes 4"},
    {"node AlphaSort after an OnCompare that deletes the node sorted",
     "{tree}{params}Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer"
     "{setup}T.Items.AddChild(T.Items.Item[0], 'a0'); T.OnCompare := @H;{trigger}T.Items.Item[0].AlphaSort;",
     "{action} Node1.Parent.Delete;", "Delete|OnCompare", "nodes 5"},
    {"tree collapse after an OnCollapsing that clears the tree",
     "{tree}{params}Sender: TObject; Node: TTreeNode; var AllowCollapse: Boolean"
     "{setup}T.Items.Item[0].Expand(False); T.OnCollapsing := @H;{trigger}T.Items.Item[0].Collapse(False);",
     "{action} T.Items.Clear;", "Clear|OnCollapsing", "nodes 4"},
    {"tree Clear after an OnDeletion that adds a node",
     "{tree}{params}Sender: TObject; Node: TTreeNode{setup}T.OnDeletion := @H;{trigger}T.Items.Clear;",
     "{action} T.Items.Add(nil, 'x');", "Add|OnDeletion", "nodes 0"},
    {"SetFieldValues after an OnDataChange that closes",
     "{dataset}{params}Sender: TObject; Field: TField{setup}D.Edit; S.OnDataChange := @H;"
     "{trigger}D.FieldValues['n;n'] := VarArrayOf([5, 6]);",
     "{action} D.Close;", "Close|OnDataChange", "open 2 3"},
    {"IndexFieldNames := in OnFilterRecord",
     "{dataset}{params}DataSet: TDataSet; var Accept: Boolean{setup}D.OnFilterRecord := @H;"
     "{trigger}D.Filtered := True;",
     "{action} D.IndexFieldNames := 'n';", "IndexFieldNames|OnFilterRecord", "open 1 0"},
    {"Delete in BeforeDelete", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeDelete := @H;{trigger}D.Delete;",
     "{action} D.Delete;", "Delete|BeforeDelete", "open 1 3"},
    {"Refresh in BeforeDelete", "{dataset}{params}DataSet: TDataSet{setup}D.BeforeDelete := @H;{trigger}D.Delete;",
     "{action} D.Refresh;", "Refresh|BeforeDelete", "open 1 3"},
    // Values stay free: a field set in BeforePost, a caption, an item's text.
    {"a field and a caption set in BeforePost",
     "{dataset}{params}DataSet: TDataSet{setup}D.BeforePost := @H; D.Edit;"
     "{trigger}D.Post; WriteLn(D.FieldByName('n').AsInteger, ' ', F.Caption);",
     "{action} DataSet.FieldByName('n').AsInteger := 42; F.Caption := '已改';", nullptr, "42 已改\nafter\nopen 1 3"},
    {"a line's text set in OnChanging",
     "{strings}{params}Sender: TObject{setup}L.OnChanging := @H;{trigger}L.Add('d');", "{action} L.Strings[0] := 'z';",
     nullptr, "after\n4 z,b,c,d"},
    {"a node's text set in OnCompare",
     "{tree}{params}Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer"
     "{setup}T.OnCompare := @H;{trigger}T.AlphaSort; WriteLn(T.Items.Item[0].Text);",
     "{action} T.Items.Item[0].Text := 'z';", nullptr, "z\nafter\nnodes 4"},
};

} // namespace

void tst_QivScript::handlersCannotRestructureWhatTheirOperationHolds_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("stop"); // "call|handler" the refusal names; empty: none
    QTest::addColumn<QString>("ends"); // what follows the refusal, or the whole output
    for (const HeldRoad &road : kHeldRoads) {
        const QByteArray script = heldProgram(road.operation, road.deed);
        QVERIFY2(!script.isEmpty(), road.name);
        QTest::newRow(road.name) << script << QString::fromUtf8(road.stop) << QString::fromUtf8(road.ends);
    }
    QTest::newRow("tree Clear while every OnDeletion adds a node")
        << QByteArray("var F: TForm; T: TTreeView;\n"
                      "procedure H(Sender: TObject; Node: TTreeNode); begin T.Items.Add(nil, 'x'); end;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
                      "  T.Items.Add(nil, 'a'); T.Items.Add(nil, 'b'); T.OnDeletion := @H;\n"
                      "  try T.Items.Clear; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  T.OnDeletion := nil; WriteLn('nodes ', T.Items.Count);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("Add|OnDeletion") << QStringLiteral("nodes 0");
    QTest::newRow("tree CustomSort whose comparison clears the tree")
        << QByteArray("var F: TForm; T: TTreeView; Done: Boolean;\n"
                      "function C(A, B, Data: Integer): Integer;\nbegin\n"
                      "  if not Done then begin Done := True; T.Items.Clear; end;\n  Result := B - A;\nend;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
                      "  T.Items.Add(nil, 'a'); T.Items.Add(nil, 'b'); T.Items.Add(nil, 'c');\n"
                      "  try T.CustomSort(@C, 0); WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('nodes ', T.Items.Count);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("Clear|SortProc") << QStringLiteral("nodes 3");
    QTest::newRow("node CustomSort whose comparison deletes the node sorted")
        << QByteArray("var F: TForm; T: TTreeView; P: TTreeNode; Done: Boolean;\n"
                      "function C(A, B, Data: Integer): Integer;\nbegin\n"
                      "  if not Done then begin Done := True; P.Delete; end;\n  Result := B - A;\nend;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
                      "  P := T.Items.Add(nil, 'a'); T.Items.AddChild(P, 'x'); T.Items.AddChild(P, 'y');\n"
                      "  try P.CustomSort(@C, 0); WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('nodes ', T.Items.Count);\n"
                      "  F.Free;\n"
                      "end.")
        << QStringLiteral("Delete|SortProc") << QStringLiteral("nodes 3");
    // The second source would be told of a field of the dataset the first closed and opened again.
    QTest::newRow("a field change told to a second source after the first reopened the dataset")
        << QByteArray("var D: TClientDataSet; S, T: TDataSource; Done: Boolean;\n"
                      "procedure H(Sender: TObject; Field: TField);\nbegin\n"
                      "  if Done or (Field = nil) then Exit;\n  Done := True;\n  D.Close; D.Open;\nend;\n"
                      "procedure K(Sender: TObject; Field: TField);\nbegin\n"
                      "  if Field <> nil then WriteLn('told ', Field.FieldName);\nend;\n"
                      "begin\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  D.AppendRecord([1]); D.First;\n"
                      "  S := TDataSource.Create(nil); S.DataSet := D; T := TDataSource.Create(nil); T.DataSet := D;\n"
                      "  D.Edit; S.OnDataChange := @H; T.OnDataChange := @K;\n"
                      "  try D.FieldByName('n').AsInteger := 9; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('open ', Ord(D.State), ' ', D.RecordCount);\n"
                      "  S.Free; T.Free; D.Free;\n"
                      "end.")
        << QStringLiteral("Close|OnDataChange") << QStringLiteral("open 2 1");
    // Opening reads each cached lookup's list by walking its dataset, whose AfterScroll adds a
    // field to the dataset being opened.
    QTest::newRow("Open while a lookup dataset's AfterScroll adds a field")
        << QByteArray("var D, K: TClientDataSet; N, C, X: TField; Done: Boolean;\n"
                      "procedure H(DataSet: TDataSet);\nbegin\n"
                      "  if Done then Exit;\n  Done := True;\n"
                      "  X := TIntegerField.Create(D); X.FieldName := 'x'; X.DataSet := D;\nend;\n"
                      "begin\n"
                      "  K := TClientDataSet.Create(nil); K.FieldDefs.Add('id', ftInteger, 0, False);\n"
                      "  K.FieldDefs.Add('name', ftString, 10, False); K.CreateDataSet;\n"
                      "  K.AppendRecord([1, 'one']); K.AppendRecord([2, 'two']);\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False);\n"
                      "  N := TIntegerField.Create(D); N.FieldName := 'n'; N.DataSet := D;\n"
                      "  C := TStringField.Create(D); C.FieldName := 'c'; C.FieldKind := fkLookup; C.LookupDataSet := K;\n"
                      "  C.KeyFields := 'n'; C.LookupKeyFields := 'id'; C.LookupResultField := 'name'; C.LookupCache := True;\n"
                      "  C.DataSet := D; K.AfterScroll := @H;\n"
                      "  try D.CreateDataSet; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      "  WriteLn('fields ', D.FieldCount);\n"
                      "  D.Free; K.Free;\n"
                      "end.")
        << QStringLiteral("Fields.Add|查找数据集的事件") << QStringLiteral("fields 2");
    // Application events go to every component, the one activated last first; a handler frees one
    // further on in the line.
    QTest::newRow("application events dispatched after a handler frees a later component")
        << QByteArray("var A: TApplication; E1, E2: TApplicationEvents;\n"
                      "procedure Later(Sender: TObject); begin WriteLn('later told'); end;\n"
                      "procedure First(Sender: TObject); begin WriteLn('first told'); E1.Free; end;\n"
                      "begin\n"
                      "  A := TApplication.Create(nil);\n"
                      "  E1 := TApplicationEvents.Create(nil); E1.OnHint := @Later;\n"
                      "  E2 := TApplicationEvents.Create(nil); E2.OnHint := @First;\n"
                      "  A.Hint := 'x';\n"
                      "  WriteLn('after');\n"
                      "  E2.Free; A.Free;\n"
                      "end.")
        << QString() << QStringLiteral("first told\nafter");
    // A grid paints each row on its data link with the dataset's default fields and columns; a
    // cell's event that closes the dataset is refused (caught in the event: no script waits for it).
    for (const char *grid : {"TQivDBGrid", "TDBGridEh"}) {
        const bool eh = qstrcmp(grid, "TDBGridEh") == 0;
        QTest::addRow("%s's OnGetCellParams that closes its dataset", grid)
            << QStringLiteral("var A: TApplication; F: TForm; D: TClientDataSet; S: TDataSource; G: %1; Done: Boolean;\n"
                              "procedure H(Sender: TObject; %2; AFont: TFont; var Background: TColor; %3);\nbegin\n"
                              "  if Done then Exit;\n  Done := True;\n"
                              "  try D.Close; WriteLn('closed'); except WriteLn('stopped: ', ExceptionParam); end;\nend;\n"
                              "begin\n"
                              "  A := TApplication.Create(nil); F := TForm.Create(nil);\n"
                              "  D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                              "  D.AppendRecord([1]); D.AppendRecord([2]); D.First;\n"
                              "  S := TDataSource.Create(F); S.DataSet := D;\n"
                              "  G := %1.Create(F); G.Parent := F; G.DataSource := S; G.OnGetCellParams := @H;\n"
                              "  F.Show; A.ProcessMessages; G.Repaint; A.ProcessMessages;\n"
                              "  WriteLn('open ', Ord(D.State), ' ', D.RecordCount);\n"
                              "  F.Free;\n"
                              "end.")
                   .arg(QLatin1String(grid), QLatin1String(eh ? "Column: TColumnEh" : "Field: TField"),
                        QLatin1String(eh ? "State: TGridDrawState" : "Highlight: Boolean"))
                   .toUtf8()
            << QStringLiteral("Close|OnGetCellParams") << QStringLiteral("open 1 2");
    }
    // Sorting with a comparison that is no order, or fails: the sort stays within the nodes (forty
    // of them, 60 to 99, whose texts add up to 3180) and a failure leaves them as they were.
    for (const bool custom : {false, true}) {
        const QByteArray comparison = custom ? "function C(A, B, Data: Integer): Integer;\nbegin\n  Calls := Calls + 1;\n  %1\nend;\n"
                                             : "procedure H(Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer);\n"
                                               "begin\n  Calls := Calls + 1;\n  %1\nend;\n";
        const QByteArray program = "var F: TForm; T: TTreeView; I, Calls, Sum: Integer;\n" + comparison
            + "begin\n"
              "  F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
              "  for I := 1 to 40 do T.Items.Add(nil, IntToStr(100 - I));\n"
            + (custom ? "  try T.CustomSort(@C, 0); WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
                      : "  T.OnCompare := @H;\n"
                        "  try T.AlphaSort; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n")
            + "  for I := 0 to T.Items.Count - 1 do Sum := Sum + StrToInt(T.Items.Item[I].Text);\n"
              "  WriteLn('nodes ', T.Items.Count, ' ', Sum%2);\n"
              "  F.Free;\n"
              "end.";
        const QByteArray result = custom ? "Result" : "Compare";
        const char *how = custom ? "CustomSort" : "AlphaSort";
        QTest::addRow("tree %s whose comparison answers 1 once and then -1", how)
            << QByteArray(program).replace("%1", "if Calls = 1 then " + result + " := 1 else " + result + " := -1;").replace("%2", "")
            << QString() << QStringLiteral("after\nnodes 40 3180");
        if (custom)
            continue;
        QTest::addRow("tree %s whose comparison fails at its fiftieth call", how)
            << QByteArray(program)
                   .replace("%1", "if Calls = 50 then raise Exception.Create('处理程序出错');\n  " + result
                                      + " := StrToInt(" + (custom ? "T.Items.Item[A].Text) - StrToInt(T.Items.Item[B].Text);"
                                                                  : "Node1.Text) - StrToInt(Node2.Text);"))
                   .replace("%2", ", ' ', T.Items.Item[0].Text")
            << QStringLiteral("处理程序出错") << QStringLiteral("nodes 40 3180 99");
    }
    // A copy to the clipboard hands each row to the script's transfer procedure; a paste hands each
    // value to OnPaste; a control shows a changed value through the field's OnGetText. Each may free
    // the dataset, but not close it under the walk, the record or the field.
    const QByteArray gridProgram =
        "var A: TApplication; F: TForm; D: TClientDataSet; S: TDataSource; G: TQivDBGrid; E: TDBEdit; Done: Boolean;\n"
        "procedure Transfer(var CellsCount: Integer; var StopFlag: Boolean);\nbegin\n  if Done then Exit;\n  Done := True;\n  %1\nend;\n"
        "procedure Pasted(Sender: TObject; Field: TField; var Value: String);\nbegin\n  if Done then Exit;\n  Done := True;\n  %1\nend;\n"
        "procedure GetText(Sender: TField; var Text: String; DisplayText: Boolean);\nbegin\n  Text := IntToStr(Sender.AsInteger);\n"
        "  if Done or (Sender.AsInteger <> 9) then Exit;\n  Done := True;\n  %1\nend;\n"
        "procedure Changed(Sender: TObject; Field: TField);\nbegin\n  if Field <> nil then WriteLn('told ', Field.FieldName);\nend;\n"
        "begin\n"
        "  A := TApplication.Create(nil); F := TForm.Create(nil);\n"
        "  D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.FieldDefs.Add('m', ftInteger, 0, False);\n"
        "  D.CreateDataSet; D.AppendRecord([1, 1]); D.AppendRecord([2, 2]); D.AppendRecord([3, 3]); D.First;\n"
        "  S := TDataSource.Create(F); S.DataSet := D; G := TQivDBGrid.Create(F); G.Parent := F; G.DataSource := S;\n"
        "  try\n    %2\n    WriteLn('after');\n  except\n    WriteLn('stopped: ', ExceptionParam);\n  end;\n"
        "  try\n    if D.Active then WriteLn('open ', Ord(D.State), ' ', D.RecordCount) else WriteLn('closed');\n"
        "  except\n    WriteLn('freed');\n  end;\n"
        "  F.Free;\nend.";
    const struct {
        const char *name;
        const char *trigger;
    } gridRoads[] = {
        {"CopyToClipboard whose transfer procedure", "G.CopyToClipboard(False, False, @Transfer);"},
        {"PasteFromClipboard whose OnPaste",
         "Done := True; G.CopyToClipboard(False, False, nil); Done := False;\n"
         "    G.OnPaste := @Pasted; G.PasteFromClipboard;"},
        {"a field change whose control's OnGetText",
         "E := TDBEdit.Create(F); E.Parent := F; E.DataSource := S; E.DataField := 'n';\n"
         "    D.FieldByName('n').OnGetText := @GetText; S.OnDataChange := @Changed; D.Edit; D.FieldByName('n').AsInteger := 9;"},
    };
    for (const auto &road : gridRoads) {
        const bool field = QByteArray(road.name).startsWith("a field");
        const QByteArray script = QByteArray(gridProgram).replace("%2", road.trigger);
        QTest::addRow("%s frees the dataset", road.name)
            << QByteArray(script).replace("%1", "D.Free;") << QString() << QStringLiteral("after\nfreed");
        QTest::addRow("%s closes the dataset", road.name)
            << QByteArray(script).replace("%1", "D.Close;")
            << (field ? QStringLiteral("Close|OnDataChange") : QByteArray(road.name).startsWith("Copy")
                    ? QStringLiteral("Close|CopyToClipboard 的传送过程") : QStringLiteral("Close|OnPaste"))
            << (field ? QStringLiteral("open 2 3") : QStringLiteral("open 1 3"));
    }
}

// The operation ends in the script's words: the refusal names the call and the handler, and the
// object is left whole.
void tst_QivScript::handlersCannotRestructureWhatTheirOperationHolds()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, stop);
    QFETCH(QString, ends);
    const ToolRun run = runTool({}, script, 20000);
    const QString err = QString::fromUtf8(run.err);
    const QString got = QString::fromUtf8(run.out);
    QVERIFY2(run.exitCode == 0, qPrintable(err + got));
    QCOMPARE(err, QString());
    if (stop.isEmpty()) {
        QCOMPARE(got, ends + QLatin1Char('\n'));
        return;
    }
    const qsizetype eol = got.indexOf(QLatin1Char('\n'));
    const QString first = got.left(eol);
    QVERIFY2(first.startsWith(QStringLiteral("stopped: ")), qPrintable(got));
    for (const QString &word : stop.split(QLatin1Char('|')))
        QVERIFY2(first.contains(word), qPrintable(got));
    QCOMPARE(got.mid(eol + 1), ends + QLatin1Char('\n'));
}

// A BeforeDelete that deletes the current row through another query and reads the records again
// leaves the next row where the chosen one was: the Delete is stopped in words and deletes nothing.
void tst_QivScript::aRecordMovedUnderBeforeDeleteIsNotDeleted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray script =
        QStringLiteral(
            "var C: TADOConnection; Q, R: TADOQuery; Done: Boolean;\n"
            "procedure H(DataSet: TDataSet);\nbegin\n"
            "  if Done then Exit;\n  Done := True;\n"
            "  R.SQL.Text := 'delete from t where id = 1'; R.ExecSQL;\n"
            "  %2\nend;\n"
            "begin\n"
            "  C := TADOConnection.Create(nil); C.LoginPrompt := False;\n"
            "  C.ConnectionString := 'Provider=SQLite;Data Source=%1'; C.Connected := True;\n"
            "  R := TADOQuery.Create(nil); R.Connection := C;\n"
            "  R.SQL.Text := 'create table t (id integer primary key)'; R.ExecSQL;\n"
            "  R.SQL.Text := 'insert into t values (1), (2), (3)'; R.ExecSQL;\n"
            "  Q := TADOQuery.Create(nil); Q.Connection := C; Q.SQL.Text := 'select id from t order by id'; Q.Open;\n"
            "  Q.BeforeDelete := @H;\n"
            "  try Q.Delete; WriteLn('after'); except WriteLn('stopped: ', ExceptionParam); end;\n"
            "  R.SQL.Text := 'select id from t order by id'; R.Open;\n"
            "  while not R.Eof do begin Write(R.FieldByName('id').AsInteger, ' '); R.Next; end;\n"
            "  WriteLn;\n"
            "  Q.Free; R.Free; C.Free;\n"
            "end.")
            .arg(dir.filePath(QStringLiteral("held.db")))
            .toUtf8();
    // Read again in the handler, or (the reading refused and caught) not.
    for (const char *reread : {"Q.Refresh;", "try Q.Refresh; except WriteLn('refused'); end;"}) {
        QFile::remove(dir.filePath(QStringLiteral("held.db")));
        const ToolRun run = runTool({}, QByteArray(script).replace("%2", reread));
        const QString got = QString::fromUtf8(run.out);
        QVERIFY2(run.exitCode == 0, qPrintable(QString::fromUtf8(run.err) + got));
        QVERIFY2(got.contains(QStringLiteral("stopped: ")), qPrintable(got));
        QVERIFY2(got.endsWith(QStringLiteral("2 3 \n")), qPrintable(got));
    }
}

QTEST_GUILESS_MAIN(tst_QivScript)
#include "tst_QivScript.moc"
