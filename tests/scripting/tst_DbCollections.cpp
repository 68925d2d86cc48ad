/*
 * Runs short Pascal scripts on parameters, index and field definitions and status bar panels,
 * mostly through the general collection type. Nearly every test builds its objects in C++, hands
 * them to runScriptWith as a script name, a type name and a pointer, and then compares the
 * script's printed output or the state left in those same objects. The last test lets the script
 * create its own collection instead. Where a script should succeed, its ran flag is checked before
 * its output, with the report as the failure message.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TParams.h"

#include <QtTest/QTest>

// Scripts reach every collection of the program as a TCollection of TCollectionItems.
class tst_DbCollections : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before the first test, so the wiring is in place for every
    // script run here.
    void initTestCase() { installScriptWiring(); }
    void parametersAreAddedInsertedMovedAndDeleted();
    void itemsKnowTheirCollectionIdAndNamePath();
    void assignCopiesItemsOfTheSameKind();
    void statusPanelsMoveOnTheBar();
    void badIndexesAndForeignItemsAreRefused_data();
    void badIndexesAndForeignItemsAreRefused();
    void namedItemsTakeTheirNameAndDisplayName();
    void scriptMadeDefinitionsAreCollections();
};

namespace {

// Reads the names in item order, so one comparison with a list checks count, order and names
// together.
QStringList paramNames(const TParams &params)
{
    QStringList names;
    for (int i = 0; i < params.Count(); ++i)
        names << params.Items(i)->Name();
    return names;
}

} // namespace

void tst_DbCollections::parametersAreAddedInsertedMovedAndDeleted()
{
    TParams params;
    // Two Adds give b, d and Insert(0) makes it a, b, d. Creating an item with C as its collection
    // appends it, giving a, b, d, c. Setting index 3 to 2 yields a, b, c, d, hence the printed "4
    // c"; Delete(3) then drops d.
    const ScriptOutcome r = runScriptWith({{"P", "TParams", &params}}, QStringLiteral(
        "var C: TCollection;\n"
        "begin\n"
        "  C := P;\n"
        "  TParam(C.Add).Name := 'b';\n"
        "  TParam(C.Add).Name := 'd';\n"
        "  TParam(C.Insert(0)).Name := 'a';\n"
        "  TParam(TCollectionItem.Create(C)).Name := 'c';\n"
        "  C.Items[3].Index := 2;\n"
        "  WriteLn(C.Count, ' ', C.Items[2].DisplayName);\n"
        "  C.BeginUpdate;\n"
        "  C.Delete(3);\n"
        "  C.EndUpdate;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("4 c\n"));
    QCOMPARE(paramNames(params), (QStringList{"a", "b", "c"}));

    // params outlives the first script, so Clear starts from the three items that script left.
    QVERIFY(runScriptWith({{"P", "TParams", &params}}, QStringLiteral("begin TCollection(P).Clear; end.")).ran);
    QCOMPARE(params.Count(), 0);
}

void tst_DbCollections::itemsKnowTheirCollectionIdAndNamePath()
{
    QObject query;
    // The owner's object name becomes the first part of the path, as in Query1.Params[1].
    query.setObjectName(QStringLiteral("Query1"));
    auto *params = new TParams(&query);
    params->CreateParam(ftString, QStringLiteral("x"), ptInput);
    params->CreateParam(ftString, QStringLiteral("y"), ptInput);
    const ScriptOutcome r = runScriptWith({{"P", "TParams", params}}, QStringLiteral(
        "var C: TCollection; I: TCollectionItem;\n"
        "begin\n"
        "  C := P;\n"
        "  I := C.Items[1];\n"
        "  WriteLn(I.Collection = C, ' ', C.Owner <> nil, ' ', I.GetNamePath, ' ', C.GetNamePath);\n"
        "  WriteLn(C.Items[0].ID, ' ', I.ID);\n"
        "  C.Delete(0);\n"
        "  WriteLn(C.Add.ID, ' ', C.FindItemID(1) = I, ' ', C.FindItemID(0) = nil);\n"
        "  I.Collection := C;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE Query1.Params[1] Query1.Params\n0 1\n2 TRUE TRUE\n"));

    // A collection nobody owns goes by its class name.
    TParams loose;
    loose.CreateParam(ftString, QStringLiteral("x"), ptInput);
    const ScriptOutcome l = runScriptWith({{"P", "TParams", &loose}}, QStringLiteral(
        "begin WriteLn(TCollection(P).Items[0].GetNamePath, ' ', TCollection(P).Owner = nil); end."));
    QVERIFY2(l.ran, qPrintable(l.report));
    QCOMPARE(l.output, QStringLiteral("TParams[0] TRUE\n"));
}

void tst_DbCollections::assignCopiesItemsOfTheSameKind()
{
    TParams source, target;
    // The two items differ in type, name and value, so the checks below can tell which one was
    // copied.
    source.CreateParam(ftInteger, QStringLiteral("n"), ptInput)->SetAsInteger(7);
    source.CreateParam(ftString, QStringLiteral("s"), ptInput)->SetAsString(QStringLiteral("值"));
    target.CreateParam(ftString, QStringLiteral("old"), ptInput);
    // Assign replaces the old contents: "old" goes and the target holds n, s. Assigning to
    // Items[0] then overwrites the n item with a copy of s, which leaves s, s.
    const ScriptOutcome r = runScriptWith({{"S", "TParams", &source}, {"T", "TParams", &target}}, QStringLiteral(
        "begin\n"
        "  TCollection(T).Assign(S);\n"
        "  TCollection(T).Items[0] := TCollection(S).Items[1];\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(paramNames(target), (QStringList{"s", "s"}));
    QCOMPARE(target.Items(0)->AsString(), QStringLiteral("值"));
    QCOMPARE(target.Items(1)->AsString(), QStringLiteral("值"));
    // Both assignments copy, so the source must still have its two items.
    QCOMPARE(source.Count(), 2);
}

void tst_DbCollections::statusPanelsMoveOnTheBar()
{
    TStatusBar bar;
    bar.setObjectName(QStringLiteral("StatusBar1"));
    // Insert(1) puts 中 between 一 and 二. Index 5 lies beyond the three panels, yet the move is
    // accepted and 一 goes last, giving 中, 二, 一. Items[1] is therefore 二, with its new position in
    // the path.
    const ScriptOutcome r = runScriptWith({{"B", "TStatusBar", &bar}}, QStringLiteral(
        "var C: TCollection;\n"
        "begin\n"
        "  C := B.Panels;\n"
        "  B.Panels.Add.Text := '一';\n"
        "  B.Panels.Add.Text := '二';\n"
        "  TStatusPanel(C.Insert(1)).Text := '中';\n"
        "  C.Items[0].Index := 5;\n"
        "  WriteLn(C.Items[1].DisplayName, ' ', C.Items[1].GetNamePath);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("二 StatusBar1.Panels[1]\n"));
    QStringList texts;
    for (int i = 0; i < bar.Panels()->Count(); ++i)
        texts << bar.Panels()->Items(i)->Text();
    QCOMPARE(texts, (QStringList{"中", "二", "一"}));
}

void tst_DbCollections::badIndexesAndForeignItemsAreRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("error");
    // Each statement runs on a collection of two items, so the valid item indexes are 0 and 1.
    QTest::newRow("item past the end") << QStringLiteral("C.Items[2]") << QStringLiteral("List index out of bounds (2)");
    QTest::newRow("insert past the end") << QStringLiteral("C.Insert(3)") << QStringLiteral("List index out of bounds (3)");
    QTest::newRow("delete before the start") << QStringLiteral("C.Delete(-1)")
                                             << QStringLiteral("List index out of bounds (-1)");
    QTest::newRow("assign another kind") << QStringLiteral("C.Assign(TCollection(D))")
                                         << QStringLiteral("不能把 TIndexDefs 赋给 TParams");
    // Item 0 exists, so the error can come only from the move itself.
    QTest::newRow("move to another collection") << QStringLiteral("C.Items[0].Collection := TCollection(D)")
                                                << QStringLiteral("集合项目不能移到另一个集合");
}

void tst_DbCollections::badIndexesAndForeignItemsAreRefused()
{
    QFETCH(QString, statement);
    QFETCH(QString, error);
    TParams params;
    params.CreateParam(ftString, QStringLiteral("a"), ptInput);
    params.CreateParam(ftString, QStringLiteral("b"), ptInput);
    TIndexDefs indexes(nullptr);
    // The row's statement replaces %1, so it runs after C has been set to the parameters.
    const ScriptOutcome r = runScriptWith({{"P", "TParams", &params}, {"D", "TIndexDefs", &indexes}},
                                          QStringLiteral("var C: TCollection;\nbegin\n  C := P;\n  %1;\nend.").arg(statement));
    // The statement must compile and fail only when run; a compile error would leave ran false too
    // and hide a typing mistake in a row.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(error), qPrintable(r.report));
    // A refused operation must leave both items as they were.
    QCOMPARE(paramNames(params), (QStringList{"a", "b"}));
}

void tst_DbCollections::namedItemsTakeTheirNameAndDisplayName()
{
    TFieldDefs defs(nullptr);
    defs.Add(QStringLiteral("name"), ftString, 20);
    TIndexDefs indexes(nullptr);
    indexes.Add(QStringLiteral("ix"), QStringLiteral("name"), {});
    // The name is read and written through the named item type for the field and through
    // DisplayName for the index. Setting DisplayName to ix2 changes the index's Name, as the check
    // from C++ shows.
    const ScriptOutcome r = runScriptWith({{"F", "TFieldDefs", &defs}, {"X", "TIndexDefs", &indexes}}, QStringLiteral(
        "begin\n"
        "  WriteLn(TNamedItem(F.Items[0]).Name, ' ', TCollection(X).Items[0].DisplayName);\n"
        "  TNamedItem(F.Items[0]).Name := '姓名';\n"
        "  TCollection(X).Items[0].DisplayName := 'ix2';\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("name ix\n"));
    QCOMPARE(defs.Items(0)->Name(), QStringLiteral("姓名"));
    QCOMPARE(indexes.Items(0)->Name(), QStringLiteral("ix2"));
}

void tst_DbCollections::scriptMadeDefinitionsAreCollections()
{
    // Insert(0) puts 名称 ahead of 编号, so IndexOf('编号') gives 1. Created with nil, the collection
    // has no dataset and its path is just the class name. The script made it, so the script frees
    // it.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var D: TFieldDefs; C: TCollection;\n"
        "begin\n"
        "  D := TFieldDefs.Create(nil);\n"
        "  D.Add('编号', ftInteger, 0, True);\n"
        "  C := D;\n"
        "  TFieldDef(C.Insert(0)).Name := '名称';\n"
        "  WriteLn(C.Count, ' ', TNamedItem(C.Items[0]).Name, ' ', C.Items[1].DisplayName, ' ', C.GetNamePath,\n"
        "          ' ', TDefCollection(D).IndexOf('编号'), ' ', TDefCollection(D).DataSet = nil);\n"
        "  D.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 名称 编号 TFieldDefs 1 TRUE\n"));
}

QTEST_MAIN(tst_DbCollections)
#include "tst_DbCollections.moc"
