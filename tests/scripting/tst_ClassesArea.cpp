#include "ScriptTest_helper.h"

#include "scripting/FullScriptApi.h"

#include "core/TTableCell.h"
#include "core/TEvent.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// Runs a script with one host object bound to the variable of that name and class.
ScriptOutcome runWith(const QString &source, const QByteArray &name, const QByteArray &cls, QObject *object)
{
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    comp.AllowWrite = true;
    comp.OnUses = [&](TIFPSPascalCompiler &c) { c.DeclareVariable(name, cls); };
    ScriptOutcome out;
    if (!comp.Compile(qiv::text::toAnsi(source))) {
        out.report = comp.MsgToString(0);
        return out;
    }
    TIFPSExec exec;
    exec.OnWrite = [&out](const QByteArray &b) { out.output += qiv::text::fromAnsi(b); };
    out.compiled = exec.LoadProgram(comp.GetOutput(), full.importer);
    if (!out.compiled) {
        out.report = exec.ExceptionText();
        return out;
    }
    exec.SetVarToInstance(name.toUpper(), object);
    out.ran = exec.RunScript();
    if (!out.ran)
        out.report = exec.ExceptionText();
    return out;
}

} // namespace

class tst_ClassesArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void stringListsBuildSortAndSplit_data();
    void stringListsBuildSortAndSplit();
    void stringsReferenceRunsTheListsOwnOperations();
    void changeEventRunsTheScriptHandler();
    void usingAFreedObjectIsAScriptError_data();
    void usingAFreedObjectIsAScriptError();
    void eventStoredThroughAScriptWriterLoadsBack();
    void cellSeriesListsAreTheCellsOwn();
    void componentsAndOwner();
    void bitsGrowAndFindTheFirstClearBit();
    void iniFileWritesAndReadsChineseInGB18030();
    void memIniFileWritesOnlyOnUpdate();
};

void tst_ClassesArea::stringListsBuildSortAndSplit_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    QTest::newRow("add and count") << "L.Add('乙'); L.Add('甲'); L.Append('丙'); WriteLn(L.Count, L.Strings[0], L.Strings[2]);"
                                   << "3乙丙";
    QTest::newRow("text with line breaks")
        << "L.Text := 'a'#13#10'b'#10'c'; WriteLn(L.Count, L.IndexOf('B'), L.Text = 'a'#13#10'b'#13#10'c'#13#10);"
        << "31TRUE";
    QTest::newRow("comma text quotes")
        << "L.Add('a b'); L.Add('c'); L.Add('d\"e'); WriteLn(L.CommaText); L.CommaText := '\"x, y\",z'; WriteLn(L.Count, L.Strings[0]);"
        << "\"a b\",c,\"d\"\"e\"\n2x, y";
    QTest::newRow("names and values")
        << "L.Add('k=1'); L.Values['名'] := '值'; WriteLn(L.Names[1], L.Values['K'], L.IndexOfName('名')); "
           "L.Values['k'] := ''; WriteLn(L.Count);"
        << "名11\n1";
    QTest::newRow("sorted find and duplicates")
        << "L.Sorted := True; L.Add('c'); L.Add('a'); L.Add('b'); L.Add('a'); WriteLn(L.CommaText); "
           "if L.Find('b', i) then WriteLn(i); L.Duplicates := dupError; "
           "try L.Add('a') except WriteLn(ExceptionParam) end;"
        << "a,b,c\n1\nString list does not allow duplicates";
    QTest::newRow("index out of range")
        << "try WriteLn(L.Strings[3]) except WriteLn(ExceptionParam) end;" << "List index out of bounds (3)";
    QTest::newRow("exchange move delete")
        << "L.CommaText := 'a,b,c,d'; L.Exchange(0, 3); L.Move(0, 2); L.Delete(0); WriteLn(L.CommaText);"
        << "c,d,a";
}

void tst_ClassesArea::stringListsBuildSortAndSplit()
{
    QFETCH(QString, body);
    QFETCH(QString, output);
    const ScriptOutcome r = runScript(QStringLiteral("var L: TStringList; i: Integer;\nbegin\n  L := TStringList.Create;\n  ")
                                      + body + QStringLiteral("\n  L.Free;\nend."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), output);
}

// Clear, Delete and Insert through a TStrings variable reach the list's own operations.
void tst_ClassesArea::stringsReferenceRunsTheListsOwnOperations()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TStringList; S: TStrings;\n"
        "begin\n"
        "  L := TStringList.Create; L.Sorted := True; S := L;\n"
        "  S.Add('z'); S.Add('m'); S.Add('a');\n"
        "  S.Delete(0); WriteLn(S.CommaText);\n"
        "  try S.Insert(0, 'q') except WriteLn(ExceptionParam) end;\n"
        "  S.Clear; WriteLn(S.Count);\n"
        "  L.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("m,z\nOperation not allowed on sorted list\n0\n"));
}

void tst_ClassesArea::changeEventRunsTheScriptHandler()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TStringList; N: Integer;\n"
        "procedure Changed(Sender: TObject); begin N := N + TStringList(Sender).Count; end;\n"
        "begin\n"
        "  L := TStringList.Create; L.OnChange := @Changed;\n"
        "  L.Add('a'); L.Add('b');\n"
        "  L.BeginUpdate; L.Add('c'); L.EndUpdate;\n"
        "  L.OnChange := nil; L.Add('d');\n"
        "  WriteLn(N); L.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3\n"));
}

void tst_ClassesArea::usingAFreedObjectIsAScriptError_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("method") << "L.Add('x')";
    QTest::newRow("property") << "WriteLn(L.Count)";
    QTest::newRow("stream") << "WriteLn(M.Size)";
    QTest::newRow("filer over a freed stream") << "W.WriteInteger(1)";
}

void tst_ClassesArea::usingAFreedObjectIsAScriptError()
{
    QFETCH(QString, use);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TStringList; M: TMemoryStream; W: TWriter;\n"
        "begin\n"
        "  L := TStringList.Create; M := TMemoryStream.Create; W := TWriter.Create(M, 4096);\n"
        "  L.Free; M.Free;\n"
        "  ") + use + QStringLiteral(";\n  WriteLn('not reached');\nend."));
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY(!r.output.contains(QLatin1String("not reached")));
    QVERIFY(!r.report.isEmpty());
}

// An event list's script is stored into a memory stream with a script-made writer and read back
// into a new event with a reader: Store and Load of the cell classes bind to the script's filers.
void tst_ClassesArea::eventStoredThroughAScriptWriterLoadsBack()
{
    TEvent event(QStringLiteral("OnFormShow"));
    event.SetText(QStringLiteral("begin ShowMessage('你好') end."));
    const ScriptOutcome r = runWith(QStringLiteral(
        "var M: TMemoryStream; W: TWriter; R: TReader; E: TEvent;\n"
        "begin\n"
        "  M := TMemoryStream.Create;\n"
        "  W := TWriter.Create(M, 4096); Ev.Store(W); W.Free;\n"
        "  WriteLn(M.Size > 10);\n"
        "  M.Position := 0;\n"
        "  R := TReader.Create(M, 4096);\n"
        "  E := TEvent.Create(''); E.Load(R); WriteLn(E.Name, ' ', E.Text); R.Free;\n"
        "  E.Free; M.Free;\n"
        "end."), "Ev", "TEvent", &event);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\nOnFormShow begin ShowMessage('你好') end.\n"));
}

void tst_ClassesArea::cellSeriesListsAreTheCellsOwn()
{
    TTableCell cell;
    cell.SERIESNAME = {QStringLiteral("销量")};
    const ScriptOutcome r = runWith(QStringLiteral(
        "var L: TStringList;\n"
        "begin\n"
        "  C.SERIESNAME.Add('利润'); WriteLn(C.SERIESNAME.Count);\n"
        "  L := TStringList.Create; L.Add('x'); C.SERIESTYPE := L; L.Free;\n"
        "end."), "C", "TCustomDBCell", &cell);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2\n"));
    QCOMPARE(cell.SERIESNAME, QStringList({QStringLiteral("销量"), QStringLiteral("利润")}));
    QCOMPARE(cell.SERIESTYPE, QStringList({QStringLiteral("x")}));
}

void tst_ClassesArea::componentsAndOwner()
{
    TStringList root;
    root.setObjectName(QStringLiteral("Root"));
    auto *a = new TStringList(&root);
    a->setObjectName(QStringLiteral("甲"));
    auto *b = new TStringList(&root);
    b->setObjectName(QStringLiteral("Second"));
    const ScriptOutcome r = runWith(QStringLiteral(
        "begin\n"
        "  WriteLn(R.ComponentCount, R.Components[1].Name, R.FindComponent('second').Owner.Name);\n"
        "  R.FindComponent('Second').ComponentIndex := 0;\n"
        "  WriteLn(R.Components[0].Name, R.FindComponent('甲').ComponentIndex);\n"
        "end."), "R", "TComponent", &root);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2SecondRoot\nSecond1\n"));
}

void tst_ClassesArea::bitsGrowAndFindTheFirstClearBit()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var B: TBits;\n"
        "begin\n"
        "  B := TBits.Create; B.Bits[0] := True; B.Bits[1] := True; B.Bits[5] := True;\n"
        "  WriteLn(B.Size, B.OpenBit, B.Bits[5], B.Bits[4]);\n"
        "  try WriteLn(B.Bits[9]) except WriteLn(ExceptionParam) end;\n"
        "  B.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("62TRUEFALSE\nBits index out of range\n"));
}

void tst_ClassesArea::iniFileWritesAndReadsChineseInGB18030()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("设置.ini"));
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TIniFile; C: TCustomIniFile; L: TStringList;\n"
        "begin\n"
        "  F := TIniFile.Create('%1');\n"
        "  F.WriteString('外观', '标题', '进销存管理');\n"
        "  F.WriteInteger('外观', 'Size', 12); F.WriteBool('外观', 'Flat', True);\n"
        "  C := F;\n"
        "  WriteLn(C.ReadString('外观', '标题', ''), C.ReadInteger('外观', 'size', 0), C.ReadBool('外观', 'FLAT', False));\n"
        "  WriteLn(C.ReadString('外观', '无', '缺省'), C.SectionExists('外观'), C.ValueExists('外观', '无'));\n"
        "  L := TStringList.Create; F.ReadSection('外观', L); WriteLn(L.CommaText); L.Free;\n"
        "  F.Free;\n"
        "end.").arg(file));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("进销存管理12TRUE\n缺省TRUEFALSE\n标题,Size,Flat\n"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.contains(qiv::text::toAnsi(QStringLiteral("标题=进销存管理"))));
    QCOMPARE(TIniFile(file).ReadString(QStringLiteral("外观"), QStringLiteral("标题"), QString()), QStringLiteral("进销存管理"));
}

void tst_ClassesArea::memIniFileWritesOnlyOnUpdate()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mem.ini"));
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TMemIniFile;\n"
        "begin\n"
        "  F := TMemIniFile.Create('%1');\n"
        "  F.WriteString('节', '键', '值'); WriteLn(FileExists('%1'));\n"
        "  F.UpdateFile; WriteLn(FileExists('%1'), F.ReadString('节', '键', ''));\n"
        "  F.Free;\n"
        "end.").arg(file));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSE\nTRUE值\n"));
    QCOMPARE(TIniFile(file).ReadString(QStringLiteral("节"), QStringLiteral("键"), QString()), QStringLiteral("值"));
}

QTEST_MAIN(tst_ClassesArea)
#include "tst_ClassesArea.moc"
