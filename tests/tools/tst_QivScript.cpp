#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool on a script file (UTF-8, as scripts kept in a source tree are) with no terminal
// on standard input.
ToolRun runTool(QStringList options, const QByteArray &script)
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
    p.start(tool, options << file.fileName());
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit) {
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
    void runawayScriptsStopInWords_data();
    void runawayScriptsStopInWords();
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
    {"form OnShow", "", "", "Sender: TObject", "F.OnShow := @H;", "F.Show;", "F.Hide; F.Show;", true,
     "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnHide", "", "F.Show;", "Sender: TObject", "F.OnHide := @H;", "F.Hide;", "F.Show; F.Hide;", true,
     "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnClose", "", "F.Show;", "Sender: TObject; var Action: TCloseAction", "F.OnClose := @H;", "F.Close;",
     "F.Close;", false, "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnCloseQuery", "", "F.Show;", "Sender: TObject; var CanClose: Boolean", "F.OnCloseQuery := @H;", "F.Close;",
     "F.Close;", false, "F.Caption := 'x'", "F", "O", nullptr},
    {"form OnPaint", "", "F.Show;", "Sender: TObject", "F.OnPaint := @H;",
     "while (not Done) and (N < 100000) do begin A.ProcessMessages; if not Done then F.Repaint; N := N + 1; end;",
     "F.Repaint;", true,
     "F.Caption := 'x'", "F", "O", nullptr},
    {"paint box OnPaint", "PB: TPaintBox;", "PB := TPaintBox.Create(F); PB.Parent := Pn; F.Show;", "Sender: TObject",
     "PB.OnPaint := @H;",
     "while (not Done) and (N < 100000) do begin A.ProcessMessages; if not Done then PB.Repaint; N := N + 1; end;",
     "PB.Repaint;", true, "PB.Width := 5", "PB", "F", "Pn"},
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

enum class Outcome { Freed, Nested, Failed, Refused };

} // namespace

void tst_QivScript::handlersThatFreeRecurseOrLoopEndInWords_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("nests");
    for (const EventKind &k : kEventKinds) {
        const QList<std::pair<QByteArray, QByteArray>> actions = {
            {"frees the sender", QByteArray(k.sender) + ".Free;"},
            {"frees its owner", k.owner ? QByteArray(k.owner) + ".Free;" : QByteArray()},
            {"frees its parent", k.parent ? QByteArray(k.parent) + ".Free;" : QByteArray()},
            {"raises it again", k.again},
            {"raises an error", "raise Exception.Create('处理程序出错');"},
            {"makes a parent loop", "F.Parent := Pn;"},
        };
        for (qsizetype a = 0; a < actions.size(); ++a) {
            if (actions[a].second.isEmpty())
                continue;
            const QByteArray script = "var A: TApplication; O, F: TForm; Pn: TPanel; Done: Boolean; N: Integer; " + QByteArray(k.vars)
                + "\nprocedure H(" + k.params + ");\nbegin\n  Done := True;\n  " + actions[a].second + "\nend;\n"
                + "begin\n  A := TApplication.Create(nil); O := TForm.Create(nil); F := TForm.Create(O); Pn := TPanel.Create(F); Pn.Parent := F;\n  "
                + k.setup + "\n  " + k.assign + "\n  " + k.trigger + "\n  WriteLn('after');\n"
                + "  try " + k.use + "; WriteLn('alive'); except WriteLn('freed'); end;\n  O.Free;\nend.";
            const Outcome outcome = a <= 2 ? Outcome::Freed : a == 3 ? Outcome::Nested : a == 4 ? Outcome::Failed : Outcome::Refused;
            QTest::addRow("%s %s", k.name, actions[a].first.constData()) << script << int(outcome) << k.nests;
        }
    }
}

// Whatever a handler does to the object whose event runs it (frees it, its owner or its parent,
// raises the event again, fails, or gives a control a parent inside itself), the native code that
// delivered the event goes on safely: the script ends normally, with a Chinese error where it did
// wrong, and an object freed in its own event is freed for the script that used it afterwards.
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
    }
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
    QTest::newRow("an owner chain twenty thousand deep")
        << QByteArray("var T, C: TComponent; I: Integer;\n"
                      "begin\n"
                      "  T := TComponent.Create(nil); C := T;\n"
                      "  for I := 1 to 20000 do C := TComponent.Create(C);\n"
                      "  T.Free;\n"
                      "  WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("freed\n") << QString();
    QTest::newRow("a parent chain five thousand deep")
        << QByteArray("var F: TForm; P, Q: TPanel; I: Integer;\n"
                      "begin\n"
                      "  F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
                      "  for I := 1 to 5000 do begin Q := TPanel.Create(F); Q.Parent := P; P := Q; end;\n"
                      "  WriteLn('built');\n"
                      "  F.Free;\n"
                      "  WriteLn('freed');\n"
                      "end.")
        << QStringLiteral("built\nfreed\n") << QString();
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

QTEST_GUILESS_MAIN(tst_QivScript)
#include "tst_QivScript.moc"
