// Scripts over datasets as their designer and their master/detail relations see them: a plain
// dataset, aggregate fields, the fields' designer, detail datasets and link fields, and what a
// field keeps for its editors (accepted characters, attribute set, lookup cache).
#include "tests/scripting/ScriptTest_helper.h"

#include "platform/widgets/db/TDBEdit.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSetDesigner.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TLookupList.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TStringField.h"

#include <QtTest/QTest>

namespace {

// Keeps each event in order of arrival instead of passing it to the base class, so a test can look
// up what reached the designer.
class RecordingDesigner : public TDataSetDesigner
{
public:
    using TDataSetDesigner::TDataSetDesigner;
    QList<QPair<TDataEvent, qintptr>> events;
    void DataEvent(TDataEvent Event, qintptr Info) override { events << qMakePair(Event, Info); }
};

// Owners (id, name) and their items (owner, amount), both client datasets.
struct MasterDetail {
    // Members are destroyed in reverse order: the source goes first, then the items, and the
    // owners dataset they both refer to goes last.
    TClientDataSet owners;
    TClientDataSet items;
    TDataSource source;
    MasterDetail()
    {
        owners.FieldDefs()->Add(QStringLiteral("id"), ftInteger);
        owners.FieldDefs()->Add(QStringLiteral("name"), ftString, 10);
        owners.CreateDataSet();
        owners.AppendRecord({1, QStringLiteral("甲")});
        owners.AppendRecord({2, QStringLiteral("乙")});
        // Appending leaves the cursor on the last record. Going back to the first makes owner 1
        // current before the link is made, so the items start out limited to the single record (1,
        // 1.5).
        owners.First();
        items.FieldDefs()->Add(QStringLiteral("owner"), ftInteger);
        items.FieldDefs()->Add(QStringLiteral("amount"), ftFloat);
        items.CreateDataSet();
        items.AppendRecord({1, 1.5});
        items.AppendRecord({2, 2.5});
        items.AppendRecord({2, 3.0});
        source.SetDataSet(&owners);
        // The index field and the master field pair up: an item shows when its owner equals the id
        // of the current owners record. Owner 2 would show two items.
        items.SetIndexFieldNames(QStringLiteral("owner"));
        items.SetMasterSource(&source);
        items.SetMasterFields(QStringLiteral("id"));
    }
};

} // namespace

class tst_DbDesignAndLinks : public QObject
{
    Q_OBJECT

private slots:
    // Called once by Qt Test before the first test, since the scripts need the wiring.
    void initTestCase() { installScriptWiring(); }
    void plainDatasetHoldsFieldsAndAggregates();
    void designerClosesForFieldsAndOpensAgain();
    void designerDataEventReachesTheDesignersOwn();
    void detailDatasetsAndLinkFields();
    void validCharsAndAttributeSet();
    void validCharsStopTypingInAnEdit();
    void lookupListIsTheFieldsCache();
};

void tst_DbDesignAndLinks::plainDatasetHoldsFieldsAndAggregates()
{
    // FieldKind is set before DataSet, so the field is already an aggregate when it joins the
    // dataset. It then counts in AggFields and not in FieldCount, yet FieldByName finds it,
    // ignoring case. Open raises an error because a plain dataset has no source of data; the
    // script catches it and prints the message, and Active stays false.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var D: TDataset; F: TField;\n"
        "begin\n"
        "  D := TDataset.Create(nil);\n"
        "  F := TIntegerField.Create(D); F.FieldName := 'n'; F.DataSet := D;\n"
        "  F := TFloatField.Create(D); F.FieldName := 'total'; F.FieldKind := fkAggregate; F.DataSet := D;\n"
        "  WriteLn(D.FieldCount, ' ', D.AggFields.Count, ' ', D.AggFields.Fields[0].FieldName, ' ',\n"
        "          D.FieldByName('TOTAL') = F, ' ', D.Fields.Fields[0].FieldName);\n"
        "  try D.Open except WriteLn(ExceptionParam) end;\n"
        "  WriteLn(D.Active);\n"
        "  D.Free;\n"
        "end."));
    // The output is added to the report so that a failure also shows how far the script got.
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("1 1 total TRUE n\n数据集没有数据来源，不能打开\nFALSE\n"));
}

void tst_DbDesignAndLinks::designerClosesForFieldsAndOpensAgain()
{
    MasterDetail data;
    data.items.SetMasterSource(nullptr); // the owners lose their id below
    // BeginDesign closes the dataset and disables its controls, which allows a field to be added;
    // EndDesign undoes both. With one field created by hand, the reopened dataset has only that
    // field, so FieldCount drops to 1. Last had moved to 乙, but reopening starts at the first
    // record and prints 甲. A second designer for the same dataset is refused while G exists.
    const ScriptOutcome r = runScriptWith({{"C", "TClientDataSet", &data.owners}}, QStringLiteral(
        "var G: TDataSetDesigner; F: TField;\n"
        "begin\n"
        "  WriteLn(C.Designer = nil);\n"
        "  C.Last;\n"
        "  G := TDataSetDesigner.Create(C);\n"
        "  WriteLn(C.Designer = G, G.DataSet = C);\n"
        "  try TDataSetDesigner.Create(C) except WriteLn(ExceptionParam) end;\n"
        "  G.BeginDesign;\n"
        "  WriteLn(C.Active, C.ControlsDisabled);\n"
        "  F := TStringField.Create(C); F.FieldName := 'name'; F.Size := 10; F.DataSet := C;\n"
        "  G.EndDesign;\n"
        "  WriteLn(C.Active, C.ControlsDisabled, C.FieldCount, ' ', C.FieldByName('name').AsString);\n"
        "  G.Free;\n"
        "  WriteLn(C.Designer = nil);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUETRUE\n数据集已经有设计器\nFALSETRUE\nTRUEFALSE1 甲\nTRUE\n"));
    // Freeing the designer in the script must also clear the dataset's pointer to it, as seen from
    // C++.
    QVERIFY(!data.owners.Designer());
}

// DataEvent is bound by its slot: a designer of the program's own hears what the script sends.
void tst_DbDesignAndLinks::designerDataEventReachesTheDesignersOwn()
{
    MasterDetail data;
    auto *designer = new RecordingDesigner(&data.owners);
    // C.Designer returns the recorder made above, so the sent event lands in its list with the
    // info value 7. Next then makes the dataset itself send a scroll event with the value 1.
    const ScriptOutcome r = runScriptWith({{"C", "TDataset", &data.owners}}, QStringLiteral(
        "begin\n"
        "  C.Designer.DataEvent(deLayoutChange, 7);\n"
        "  C.Next;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // Checking with contains leaves room for other events the dataset may send in between.
    QVERIFY(designer->events.contains(qMakePair(deLayoutChange, qintptr(7))));
    QVERIFY(designer->events.contains(qMakePair(deDataSetScroll, qintptr(1))));
}

void tst_DbDesignAndLinks::detailDatasetsAndLinkFields()
{
    MasterDetail data;
    // The nil added first shows that GetDetailDataSets empties the list before filling it: the
    // count is 1, not 2. The link fields come back as matching entries, id in the master list and
    // owner in the detail list. The owners dataset has no master, so asking it clears both lists,
    // and the items dataset has no details, so its list ends empty. A nil list raises an error.
    const ScriptOutcome r = runScriptWith({{"M", "TDataset", &data.owners}, {"D", "TDataset", &data.items}},
                                          QStringLiteral(
        "var LM, LD: TList;\n"
        "begin\n"
        "  LM := TList.Create; LD := TList.Create;\n"
        "  LM.Add(nil);\n"
        "  M.GetDetailDataSets(LM);\n"
        "  WriteLn(LM.Count, ' ', TDataset(LM.Items[0]) = D, ' ', D.RecordCount);\n"
        "  D.GetDetailLinkFields(LM, LD);\n"
        "  WriteLn(LM.Count, LD.Count, ' ', TField(LM.Items[0]).FieldName, ' ', TField(LD.Items[0]).FieldName);\n"
        "  M.GetDetailLinkFields(LM, LD);\n"
        "  WriteLn(LM.Count, LD.Count);\n"
        "  D.GetDetailDataSets(LD);\n"
        "  WriteLn(LD.Count);\n"
        "  try D.GetDetailLinkFields(LM, nil) except WriteLn(ExceptionParam) end;\n"
        "  LM.Free; LD.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("1 TRUE 1\n11 id owner\n00\n0\n主字段和明细字段的列表都必须是 TList\n"));
}

void tst_DbDesignAndLinks::validCharsAndAttributeSet()
{
    MasterDetail data;
    // Reading ValidChars gives a single character, '+' for the integer field, although '1' is
    // accepted too. Writing 'x' makes x valid and 1 invalid, and writing #0 brings back the
    // field's own set. The string field reads as 0 from the start. #200 is refused because it is
    // not a complete character.
    const ScriptOutcome r = runScriptWith({{"C", "TDataset", &data.owners}}, QStringLiteral(
        "var F: TField;\n"
        "begin\n"
        "  F := C.FieldByName('id');\n"
        "  WriteLn(F.ValidChars, ' ', F.IsValidChar('x'), F.IsValidChar('1'));\n"
        "  F.ValidChars := 'x';\n"
        "  WriteLn(F.ValidChars, ' ', F.IsValidChar('x'), F.IsValidChar('1'));\n"
        "  F.ValidChars := #0;\n"
        "  WriteLn(F.ValidChars, ' ', F.IsValidChar('x'), F.IsValidChar('1'));\n"
        "  WriteLn(Ord(C.FieldByName('name').ValidChars));\n"
        "  try F.ValidChars := #200 except WriteLn(ExceptionParam) end;\n"
        "  F.AttributeSet := '金额';\n"
        "  WriteLn(F.AttributeSet, '|', C.FieldByName('name').AttributeSet, '|');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("+ FALSETRUE\nx TRUEFALSE\n+ FALSETRUE\n0\n"
                                      "#200 不是一个完整的字符，不能作为字段接受的字符\n金额||\n"));
    // The attribute set is stored on the field itself, so C++ reads the same value, while the name
    // field's stays empty.
    QCOMPARE(data.owners.FieldByName(QStringLiteral("id"))->AttributeSet(), QStringLiteral("金额"));
}

// The characters a script allows are all an edit of the field lets the user type.
void tst_DbDesignAndLinks::validCharsStopTypingInAnEdit()
{
    MasterDetail data;
    TDBEdit edit;
    edit.SetDataSource(&data.source);
    edit.SetDataField(QStringLiteral("name"));
    edit.show();
    // Key events are sent only after the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    const ScriptOutcome r = runScriptWith({{"C", "TDataset", &data.owners}}, QStringLiteral(
        "begin C.FieldByName('name').ValidChars := 'z'; end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // Selecting the text first lets the first accepted key replace the current name 甲. Of "az1z"
    // only the two z characters get through, leaving zz.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("az1z"));
    QCOMPARE(edit.text(), QStringLiteral("zz"));
}

// The cache a lookup field reads: filled from the lookup dataset when the dataset opens, and what
// a script adds to it is what the field shows.
void tst_DbDesignAndLinks::lookupListIsTheFieldsCache()
{
    MasterDetail data;
    // Declared after data, so it is destroyed before the owners dataset its lookup field refers
    // to.
    TClientDataSet rows;
    auto *owner = new TIntegerField(&rows);
    owner->SetFieldName(QStringLiteral("owner"));
    owner->SetDataSet(&rows);
    auto *ownerName = new TStringField(&rows);
    ownerName->SetFieldName(QStringLiteral("owner_name"));
    // The field takes its value from another dataset: the owner value of a row is matched against
    // id in owners, and name is the result. With owner 2 it gives 乙.
    ownerName->SetFieldKind(fkLookup);
    ownerName->SetLookupDataSet(&data.owners);
    ownerName->SetKeyFields(QStringLiteral("owner"));
    ownerName->SetLookupKeyFields(QStringLiteral("id"));
    ownerName->SetLookupResultField(QStringLiteral("name"));
    ownerName->SetLookupCache(true);
    ownerName->SetDataSet(&rows);
    // Only owner gets a field definition, because the lookup field's value is found and not stored
    // in the rows.
    rows.FieldDefs()->Add(QStringLiteral("owner"), ftInteger);
    rows.CreateDataSet();
    // Key 3 is missing from owners, so its value is Null until the script adds it to the cache;
    // the appended row then shows 丙. RefreshLookupList refills the cache from owners and so loses
    // key 3, and after Refresh the field is Null. A field that is no lookup, such as owner, still
    // has a list, but key 1 finds nothing in it.
    const ScriptOutcome r = runScriptWith({{"R", "TDataset", &rows}}, QStringLiteral(
        "var F: TField;\n"
        "begin\n"
        "  F := R.FieldByName('owner_name');\n"
        "  WriteLn(F.LookupList.ValueOfKey(2), ' ', VarGetType(F.LookupList.ValueOfKey(3)) = varNull);\n"
        "  F.LookupList.Add(3, '丙');\n"
        "  R.AppendRecord([3]);\n"
        "  WriteLn(F.AsString);\n"
        "  F.RefreshLookupList;\n"
        "  R.Refresh;\n"
        "  WriteLn(F.IsNull, ' ', VarGetType(R.FieldByName('owner').LookupList.ValueOfKey(1)) = varNull);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("乙 TRUE\n丙\nTRUE TRUE\n"));
}

// Provides main; the moc file included after it is needed because the Q_OBJECT class is declared
// in this source file and not in a header.
QTEST_MAIN(tst_DbDesignAndLinks)
#include "tst_DbDesignAndLinks.moc"
