/*
 * Feeds short Pascal scripts to the script engine and compares what they print with the exact text
 * expected, covering lists, streams, filers, components, INI files, pointers and the component
 * text parser. A test hands its script to runScript, or to runWithObject when the script has to
 * work on a C++ object under a given name. The ScriptOutcome that comes back tells by compiled and
 * ran how far the script got, while output holds what it wrote and report the reason of a failure.
 * Several tests then look past the script, at the C++ object or the file it left behind.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"

#include "core/TTableCell.h"
#include "core/TEvent.h"
#include "platform/data/TDataSource.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>


// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data is no test of its own: it fills the table for the slot of the same
// name without the suffix, so the two have to be renamed together.
class tst_ClassesArea : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the first test, so the scripts of all the tests share
    // one wiring.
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
    void componentsMadeWithAnOwnerAreItsComponents_data();
    void componentsMadeWithAnOwnerAreItsComponents();
    void bitsGrowAndFindTheFirstClearBit();
    void iniFileWritesAndReadsChineseInGB18030();
    void memIniFileWritesOnlyOnUpdate();
    void pointerListKeepsObjectsInOrder();
    void pointerCastsBackToItsObject_data();
    void pointerCastsBackToItsObject();
    void collectionWrittenAndReadBack();
    void pointerListIndexErrors_data();
    void pointerListIndexErrors();
    void parserWalksComponentText();
    void parserErrorsNameTheLine();
};

// Each body works on a list L that already exists, and may use i. WriteLn puts nothing between its
// arguments, so a count of 3 followed by 乙 and 丙 reads 3乙丙. The test trims the output, so a row
// leaves out the last line break but keeps those between two WriteLn calls.
void tst_ClassesArea::stringListsBuildSortAndSplit_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    QTest::newRow("add and count") << "L.Add('乙'); L.Add('甲'); L.Append('丙'); WriteLn(L.Count, L.Strings[0], L.Strings[2]);"
                                   << "3乙丙";
    // Text splits at CR LF and at a lone LF alike, and is put together again with CR LF after each
    // line, the last included. IndexOf ignores case: 'B' finds b at index 1, which after the count
    // 3 gives 31TRUE.
    QTest::newRow("text with line breaks")
        << "L.Text := 'a'#13#10'b'#10'c'; WriteLn(L.Count, L.IndexOf('B'), L.Text = 'a'#13#10'b'#13#10'c'#13#10);"
        << "31TRUE";
    // An item with a space or a quote is written in quotes and its own quotes are doubled, so d"e
    // becomes "d""e" while c stays bare. Read back, the comma inside "x, y" belongs to the item,
    // which leaves two items and not three.
    QTest::newRow("comma text quotes")
        << "L.Add('a b'); L.Add('c'); L.Add('d\"e'); WriteLn(L.CommaText); L.CommaText := '\"x, y\",z'; WriteLn(L.Count, L.Strings[0]);"
        << "\"a b\",c,\"d\"\"e\"\n2x, y";
    // Setting a value for an unknown name adds a line, here at index 1, and names match without
    // regard to case, so K finds the 1 of k. Setting an empty value removes the line, which takes
    // the count from 2 to 1.
    QTest::newRow("names and values")
        << "L.Add('k=1'); L.Values['名'] := '值'; WriteLn(L.Names[1], L.Values['K'], L.IndexOfName('名')); "
           "L.Values['k'] := ''; WriteLn(L.Count);"
        << "名11\n1";
    // Under the default setting the second 'a' is dropped silently, leaving a,b,c with b found at
    // index 1. After dupError the same Add raises instead.
    QTest::newRow("sorted find and duplicates")
        << "L.Sorted := True; L.Add('c'); L.Add('a'); L.Add('b'); L.Add('a'); WriteLn(L.CommaText); "
           "if L.Find('b', i) then WriteLn(i); L.Duplicates := dupError; "
           "try L.Add('a') except WriteLn(ExceptionParam) end;"
        << "a,b,c\n1\nString list does not allow duplicates";
    QTest::newRow("index out of range")
        << "try WriteLn(L.Strings[3]) except WriteLn(ExceptionParam) end;" << "List index out of bounds (3)";
    // Step by step: a,b,c,d becomes d,b,c,a by Exchange, then b,c,d,a by Move, which takes the
    // item out before putting it at index 2, and c,d,a by Delete.
    QTest::newRow("exchange move delete")
        << "L.CommaText := 'a,b,c,d'; L.Exchange(0, 3); L.Move(0, 2); L.Delete(0); WriteLn(L.CommaText);"
        << "c,d,a";
}

// The body stands directly in the script's main block, so a row that expects an error has to catch
// it itself; an uncaught one would end the script before L.Free and leave ran false.
void tst_ClassesArea::stringListsBuildSortAndSplit()
{
    QFETCH(QString, body);
    QFETCH(QString, output);
    const ScriptOutcome r = runScript(QStringLiteral("var L: TStringList; i: Integer;\nbegin\n  L := TStringList.Create;\n  ")
                                      + body + QStringLiteral("\n  L.Free;\nend."));
    // Checked ahead of the output so that a script that failed shows its report, and not just a
    // mismatch of two texts.
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), output);
}

// Clear, Delete and Insert through a TStrings variable reach the list's own operations.
void tst_ClassesArea::stringsReferenceRunsTheListsOwnOperations()
{
    // Sorting turns z, m, a into a, m, z, so Delete(0) removes a and leaves m,z. S and L are the
    // same object, and the refusal of Insert shows that the sorted list's own rule applies even
    // though S is declared as the base class.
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

// N adds up Count at each call of the handler: 1 after a, 2 after b and 3 when EndUpdate closes
// the bracket, together 6. A call for the Add inside the bracket would add another 3, and one
// after OnChange is set to nil another 4.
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
    // The bracket tells its end once, when the list has three lines.
    QCOMPARE(r.output, QStringLiteral("6\n"));
}

// Each use comes after L and M have been freed. In the last row W itself is still there, but the
// stream it was made over is gone.
void tst_ClassesArea::usingAFreedObjectIsAScriptError_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("method") << "L.Add('x')";
    QTest::newRow("property") << "WriteLn(L.Count)";
    QTest::newRow("stream") << "WriteLn(M.Size)";
    QTest::newRow("filer over a freed stream") << "W.WriteInteger(1)";
}

// The use stands outside any try, so its error has to stop the script before the WriteLn that
// follows.
void tst_ClassesArea::usingAFreedObjectIsAScriptError()
{
    QFETCH(QString, use);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TStringList; M: TMemoryStream; W: TWriter;\n"
        "begin\n"
        "  L := TStringList.Create; M := TMemoryStream.Create; W := TWriter.Create(M, 4096);\n"
        "  L.Free; M.Free;\n"
        "  ") + use + QStringLiteral(";\n  WriteLn('not reached');\nend."));
    // Without this check a row with a typing mistake would pass too, since a script that does not
    // compile does not run, prints nothing and has a report as well.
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
    // M.Position goes back to 0 because writing leaves the stream at its end, where the reader
    // would find nothing. E is created with an empty name, so the name and text printed at the end
    // have to come from the stream.
    const ScriptOutcome r = runWithObject(QStringLiteral(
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

// Reaching a series list through the script gives the cell's own list, so Add changes the C++
// member from one entry to two. Assigning a list takes over its lines instead: L is freed straight
// after the assignment, and SERIESTYPE still holds x.
void tst_ClassesArea::cellSeriesListsAreTheCellsOwn()
{
    TTableCell cell;
    cell.SERIESNAME = {QStringLiteral("销量")};
    const ScriptOutcome r = runWithObject(QStringLiteral(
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
    // The owner lives on the stack and the objects made below are its Qt children, so they are
    // deleted with it when the test returns.
    TStringList root;
    root.setObjectName(QStringLiteral("Root"));
    auto *a = new TDataSource(&root);
    a->setObjectName(QStringLiteral("甲"));
    auto *b = new TDataSource(&root);
    b->setObjectName(QStringLiteral("Second"));
    // A part it keeps by pointer is none of its components.
    (new TStringList(&root))->setObjectName(QStringLiteral("Lines"));
    // The count is 2 although root has three children. FindComponent ignores case, so 'second'
    // finds Second. Setting its ComponentIndex to 0 moves it ahead of 甲, whose own index thereby
    // goes from 0 to 1.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  WriteLn(R.ComponentCount, R.Components[1].Name, R.FindComponent('second').Owner.Name);\n"
        "  R.FindComponent('Second').ComponentIndex := 0;\n"
        "  WriteLn(R.Components[0].Name, R.FindComponent('甲').ComponentIndex);\n"
        "end."), "R", "TComponent", &root);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2SecondRoot\nSecond1\n"));
}

// The first class makes the owner O, the second both children C and D. The script declares all
// three variables as TComponent, so the form and the timer are used through the base class.
void tst_ClassesArea::componentsMadeWithAnOwnerAreItsComponents_data()
{
    QTest::addColumn<QString>("ownerClass");
    QTest::addColumn<QString>("childClass");
    QTest::newRow("component of a component") << "TComponent" << "TComponent";
    QTest::newRow("component of a form") << "TForm" << "TComponent";
    QTest::newRow("timer of a component") << "TComponent" << "TTimer";
}

// A component a script makes with an owner is counted, indexed and listed among the owner's
// components, as FindComponent finds it.
void tst_ClassesArea::componentsMadeWithAnOwnerAreItsComponents()
{
    QFETCH(QString, ownerClass);
    QFETCH(QString, childClass);
    // C and D take the indexes 0 and 1 in the order they are made, and 'kid' finds the component
    // named Kid. Freeing D has to take it off its owner's list, which is why the second count is
    // 1.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var O, C, D: TComponent;\n"
        "begin\n"
        "  O := %1.Create(nil); C := %2.Create(O); C.Name := 'Kid'; D := %2.Create(O);\n"
        "  WriteLn(O.ComponentCount, ' ', C.ComponentIndex, ' ', D.ComponentIndex, ' ', O.Components[0] = C, ' ',\n"
        "          O.Components[1] = D, ' ', O.FindComponent('kid') = C, ' ', C.Owner = O);\n"
        "  D.Free; WriteLn(O.ComponentCount);\n"
        "  O.Free;\n"
        "end.").arg(ownerClass, childClass));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 0 1 TRUE TRUE TRUE TRUE\n1\n"));
}

// Setting bit 5 grows the set to a size of 6, and with bits 0 and 1 set the first clear one is 2,
// hence 62 at the start of the output. Reading does not grow it: Bits[9] raises an error.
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
    // The folder is removed with dir at the end of the test, so each run starts without a file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("设置.ini"));
    // The values are written through F and read through C, which is the same object seen as its
    // base class. Reading 'size' and 'FLAT' shows that keys ignore case, and the missing key 无
    // gives the default passed in. ReadSection lists the keys in the order they were written.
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
    // The raw bytes are compared because reading back through the same class proves nothing about
    // the encoding: a wrong one used in both directions would still return the right text.
    QVERIFY(bytes.contains(qiv::text::toAnsi(QStringLiteral("标题=进销存管理"))));
    QCOMPARE(TIniFile(file).ReadString(QStringLiteral("外观"), QStringLiteral("标题"), QString()), QStringLiteral("进销存管理"));
}

void tst_ClassesArea::memIniFileWritesOnlyOnUpdate()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mem.ini"));
    // arg puts the path in all three places of %1. FileExists gives FALSE after WriteString and
    // TRUE after UpdateFile, so the write on its own leaves the disk untouched.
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
    // A new TIniFile has to take the value from the disk, while the script's own ReadString could
    // have answered from memory.
    QCOMPARE(TIniFile(file).ReadString(QStringLiteral("节"), QStringLiteral("键"), QString()), QStringLiteral("值"));
}

// The list keeps pointers in its order; objects compare as themselves.
void tst_ClassesArea::pointerListKeepsObjectsInOrder()
{
    // After the insertion the list is C, A, B, nil, with B at index 2. Exchange(0, 2) gives B, A,
    // C, nil, so B is at 0. Pack drops the nil and leaves three entries, and Move(0, 2) then gives
    // A, C, B, printed as 012.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TList; A, B, C: TStringList;\n"
        "begin\n"
        "  L := TList.Create; A := TStringList.Create; B := TStringList.Create; C := TStringList.Create;\n"
        "  L.Add(A); L.Add(B); L.Add(nil); L.Insert(0, C);\n"
        "  WriteLn(L.Count, ' ', L.First = C, L.Items[1] = A, L.Last = nil);\n"
        "  WriteLn(L.IndexOf(B)); L.Exchange(0, 2); WriteLn(L.IndexOf(B));\n"
        "  L.Pack; WriteLn(L.Count); L.Move(0, 2);\n"
        "  WriteLn(L.IndexOf(A), L.IndexOf(C), L.IndexOf(B));\n"
        "  WriteLn(L.Remove(B), L.Count, L.IndexOf(B));\n"
        "  L.Count := 4; WriteLn(L.Items[3] = nil, L.Capacity >= 4, L.Expand = L);\n"
        "  L.Clear; WriteLn(L.Count);\n"
        "  L.Free; A.Free; B.Free; C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // In 22-1 the first 2 is the index Remove found B at, the second the count left, and -1 tells
    // that B is gone. Raising Count to 4 fills the new places with nil.
    QCOMPARE(r.output, QStringLiteral("4 TRUETRUETRUE\n2\n0\n3\n012\n22-1\nTRUETRUETRUE\n0\n"));
}

// The rows share the variables the test's script declares, of which only L is created beforehand.
// Here the output is compared untrimmed, so it ends with its line break.
void tst_ClassesArea::pointerCastsBackToItsObject_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error"); // empty: the script runs to its end
    QTest::newRow("through a list")
        << "S := TStringList.Create; S.Add('甲'); L.Add(S); P := L.Items[0]; TStringList(P).Add('乙');\n"
           "WriteLn(TStringList(P).Strings[1], TStringList(L.First).Count, TObject(P) = S, P = S, P = L.Last);"
        << "乙2TRUETRUETRUE\n" << "";
    // Once P is nil the list entry is the one reference left, and the object still has its line.
    // Extract hands the pointer back and takes it off the list, so the list counts 0 while the
    // object counts 1.
    QTest::newRow("the pointer keeps its object alive")
        << "P := TStringList.Create; TStringList(P).Add('丙'); L.Add(P); P := nil;\n"
           "WriteLn(TStringList(L.Items[0]).Strings[0]); P := L.Extract(L.Items[0]); WriteLn(L.Count, TStringList(P).Count);"
        << "丙\n01\n" << "";
    // Setting A to nil drops the array, but the record has its own reference by then, so the
    // object can still be read through R.Ptr.
    QTest::newRow("pointers in arrays and records")
        << "S := TStringList.Create; S.Add('丁'); SetLength(A, 2); A[1] := S; R.Ptr := A[1]; A := nil;\n"
           "WriteLn(TStringList(R.Ptr).Strings[0], Assigned(R.Ptr), R.Ptr <> nil);"
        << "丁TRUETRUE\n" << "";
    QTest::newRow("nil casts to nil")
        << "P := nil; WriteLn(TStringList(P) = nil, Assigned(P), P = nil);" << "TRUEFALSETRUE\n" << "";
    // The line 释放 shows that merely holding a pointer to a freed object is no error; the script
    // stops at the statement that casts and uses it.
    QTest::newRow("a freed object is a script error")
        << "S := TStringList.Create; L.Add(S); P := S; S.Free; WriteLn('释放'); WriteLn(TStringList(P).Count);"
        << "释放\n" << "Object has been freed";
    QTest::newRow("a freed object in a list")
        << "S := TStringList.Create; L.Add(S); S.Free; WriteLn(L.Count); TStringList(L.Items[0]).Add('x');"
        << "1\n" << "Object has been freed";
    // The cast to the object's real class works and prints 0, so the error that follows comes from
    // the class asked for and not from the pointer.
    QTest::newRow("another class is a script error")
        << "M := TList.Create; L.Add(M); WriteLn(TList(L.Items[0]).Count); WriteLn(TStringList(L.Items[0]).Count);"
        << "0\n" << "Invalid class typecast";
    // Memory from AllocMem is not nil and can be compared as bytes, yet even the cast to TObject
    // is refused. The script catches that error and runs on to FreeMem, so the error column stays
    // empty.
    QTest::newRow("an address is no object")
        << "P := AllocMem(8); WriteLn(P <> nil, CompareMem(P, P, 8)); try TObject(P).Free except WriteLn(ExceptionParam) end; FreeMem(P);"
        << "TRUETRUE\nInvalid class typecast\n" << "";
}

// An object kept in a Pointer is a counted reference: it casts back to its class while the
// object lives; once freed, or of another class, the cast is a script error.
void tst_ClassesArea::pointerCastsBackToItsObject()
{
    QFETCH(QString, body);
    QFETCH(QString, output);
    QFETCH(QString, error);
    const ScriptOutcome r = runScript(QStringLiteral(
        "type TPair = record Ptr: Pointer; N: Integer; end;\n"
        "var L, M: TList; S: TStringList; P: Pointer; A: array of Pointer; R: TPair;\n"
        "begin\n"
        "  L := TList.Create;\n  ") + body + QStringLiteral("\n  L.Free;\nend."));
    // Only compiling is asked for at this point, as the rows with an error stop halfway. What they
    // wrote up to then has to match all the same.
    QVERIFY2(r.compiled, qPrintable(r.report));
    QCOMPARE(r.output, output);
    if (error.isEmpty()) {
        QVERIFY2(r.ran, qPrintable(r.report));
    } else {
        QVERIFY(!r.ran);
        QVERIFY2(r.report.contains(error), qPrintable(r.report));
    }
}

// A command's parameters are written as a collection and read back into another command, whose
// own parameters they replace; something that is no collection is a clear error.
void tst_ClassesArea::collectionWrittenAndReadBack()
{
    // ReadValue has to come before ReadCollection: it takes the value type written ahead of the
    // items. B starts with a parameter 旧 that must be gone after reading, and the size 20 of the
    // second parameter shows that more than the names came across.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var A, B: TADOCommand; M: TMemoryStream; W: TWriter; R: TReader; P: TParameter;\n"
        "begin\n"
        "  A := TADOCommand.Create(nil); B := TADOCommand.Create(nil); M := TMemoryStream.Create;\n"
        "  P := A.Parameters.AddParameter; P.Name := '数量'; P.Size := 8;\n"
        "  P := A.Parameters.AddParameter; P.Name := '名称'; P.Size := 20;\n"
        "  B.Parameters.AddParameter.Name := '旧';\n"
        "  W := TWriter.Create(M, 4096); W.WriteCollection(A.Parameters); W.Free;\n"
        "  M.Position := 0; R := TReader.Create(M, 4096);\n"
        "  R.ReadValue; R.ReadCollection(B.Parameters); R.Free;\n"
        "  WriteLn(B.Parameters.FindParam('旧') = nil, ' ', B.Parameters.Items[0].Name, B.Parameters.Items[1].Name, B.Parameters.Items[1].Size);\n"
        "  W := TWriter.Create(M, 4096);\n"
        "  try W.WriteCollection(nil) except WriteLn(ExceptionParam) end;\n"
        "  W.Free; A.Free; B.Free; M.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 数量名称20\n集合为空，无法读写\n"));
}

// The list starts with one nil entry, so 0 is the only valid index. Each message carries the
// rejected number in brackets.
void tst_ClassesArea::pointerListIndexErrors_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("message");
    QTest::newRow("item past the end") << "WriteLn(L.Items[1] = nil)" << "List index out of bounds (1)";
    QTest::newRow("first of an empty list") << "L.Clear; WriteLn(L.First = nil)" << "List index out of bounds (0)";
    QTest::newRow("negative delete") << "L.Delete(-1)" << "List index out of bounds (-1)";
    // The Add makes the count 2, so a capacity of 1 would cut off an entry and is refused.
    QTest::newRow("capacity below count") << "L.Add(nil); L.Capacity := 1" << "List capacity out of bounds (1)";
    QTest::newRow("negative count") << "L.Count := -2" << "List count out of bounds (-2)";
}

// The script catches the error and so runs to its end. A use that raised nothing would print TRUE
// or nothing at all in place of the message, and fail the comparison.
void tst_ClassesArea::pointerListIndexErrors()
{
    QFETCH(QString, use);
    QFETCH(QString, message);
    const ScriptOutcome r = runScript(QStringLiteral("var L: TList;\nbegin\n  L := TList.Create; L.Add(nil);\n  try ")
                                      + use + QStringLiteral(" except WriteLn(ExceptionParam) end;\n  L.Free;\nend."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), message);
}

// Component text read token by token: symbols, strings with character codes, signed and hex
// numbers, floats with their type, binary data in braces.
void tst_ClassesArea::parserWalksComponentText()
{
    // The parser already stands on the first token after Create, so the loop prints before it
    // advances. At '{' HexToBinary takes the place of NextToken: it reads the hex digits into B
    // and leaves '}' as the current token for the next round. A NextToken in that branch as well
    // would skip the brace.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var M, B: TMemoryStream; P: TParser; T: string;\n"
        "begin\n"
        "  T := 'object Form1: TForm'#13#10'  Caption = ''订''''单''#33'#13#10"
        "'  Left = -12'#13#10'  Tag = $1F'#13#10'  Scale = 1.5c'#13#10'  Data = {0A 0B}'#13#10'end';\n"
        "  M := TMemoryStream.Create; M.WriteBuffer(T, Length(T)); M.Position := 0;\n"
        "  B := TMemoryStream.Create;\n"
        "  P := TParser.Create(M);\n"
        "  while P.Token <> #0 do begin\n"
        "    case Ord(P.Token) of\n"
        "      1: Write('S:' + P.TokenString);\n"
        "      2: Write('T:' + P.TokenString);\n"
        "      3: Write('I:', P.TokenInt);\n"
        "      4: Write('F:', P.TokenFloat, P.FloatType);\n"
        "    else Write(P.Token);\n"
        "    end;\n"
        "    Write(' ');\n"
        "    if P.Token = '{' then begin P.HexToBinary(B); Write('bytes:', B.Size, ' '); end\n"
        "    else P.NextToken;\n"
        "  end;\n"
        "  WriteLn(P.SourceLine);\n"
        "  P.Free; B.Free; M.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Two quotes in a row stand for one and #33 for an exclamation mark, so the caption is 订'单!.
    // $1F comes out as 31, 1.5c as the number 1.5 with the type c, and 0A 0B as two bytes. The
    // text has seven lines, so SourceLine ends at 7.
    QCOMPARE(r.output, QStringLiteral("S:object S:Form1 : S:TForm S:Caption = T:订'单! S:Left = I:-12 S:Tag = I:31 "
                                      "S:Scale = F:1.5c S:Data = { bytes:2 } S:end 7\n"));
}

void tst_ClassesArea::parserErrorsNameTheLine()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var M: TMemoryStream; P: TParser; T: string;\n"
        "begin\n"
        "  T := 'a'#10'b.c'#10'''open';\n"
        "  M := TMemoryStream.Create; M.WriteBuffer(T, Length(T)); M.Position := 0;\n"
        "  P := TParser.Create(M);\n"
        "  try P.CheckToken(#3) except WriteLn(ExceptionParam) end;\n"
        "  P.NextToken; WriteLn(P.TokenComponentIdent, ' ', P.TokenSymbolIs('B.C'));\n"
        "  try P.NextToken except WriteLn(ExceptionParam) end;\n"
        "  P.Free; M.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("Number expected on line 1\nb.c TRUE\nUnterminated string on line 3\n"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the meta-object to be built.
QTEST_MAIN(tst_ClassesArea)
#include "tst_ClassesArea.moc"
