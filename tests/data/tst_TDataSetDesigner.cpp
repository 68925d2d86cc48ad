// The designer of a dataset's fields, and the master/detail relations a dataset reports.
#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSetDesigner.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/data/TNumericField.h"

#include <QtTest/QTest>

namespace {

// A designer that writes down every change of its dataset.
class RecordingDesigner : public TDataSetDesigner
{
public:
    using TDataSetDesigner::TDataSetDesigner;
    QList<TDataEvent> events;
    void DataEvent(TDataEvent Event, qintptr Info) override
    {
        Q_UNUSED(Info);
        events << Event;
    }
};

class CountingLink : public TDataLink
{
public:
    int notices = 0;

protected:
    void ActiveChanged() override { ++notices; }
    void DataSetChanged() override { ++notices; }
};

std::unique_ptr<TClientDataSet> numbers(std::initializer_list<int> values)
{
    auto cds = std::make_unique<TClientDataSet>();
    cds->FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    cds->FieldDefs()->Add(QStringLiteral("owner"), ftInteger);
    cds->CreateDataSet();
    for (int v : values)
        cds->AppendRecord({v, v % 2});
    cds->First();
    return cds;
}

} // namespace

class tst_TDataSetDesigner : public QObject
{
    Q_OBJECT

private slots:
    void designerBelongsToItsDataset();
    void designClosesAndReopensWithoutEvents();
    void designKeepsAPendingEdit();
    void nestedDesignOpensOnceAtTheEnd();
    void designerHearsEveryChange();
    void detailLinkFieldsFollowTheMasterLink();
};

void tst_TDataSetDesigner::designerBelongsToItsDataset()
{
    auto cds = numbers({1});
    QVERIFY(!cds->Designer());
    auto *designer = new TDataSetDesigner(cds.get());
    QCOMPARE(cds->Designer(), designer);
    QCOMPARE(designer->DataSet(), cds.get());
    // One designer at a time; none without a dataset.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TDataSetDesigner second(cds.get()));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TDataSetDesigner none(nullptr));
    QCOMPARE(cds->Designer(), designer);
    delete designer;
    QVERIFY(!cds->Designer());
    // A designer left to its dataset goes with it.
    QPointer<TDataSetDesigner> kept = new TDataSetDesigner(cds.get());
    cds.reset();
    QVERIFY(kept.isNull());
}

// While designing, fields can be added to the closed dataset; the controls hear nothing until the
// end, and neither side runs the open and close events.
void tst_TDataSetDesigner::designClosesAndReopensWithoutEvents()
{
    auto cds = numbers({1, 2, 3});
    int events = 0;
    cds->BeforeClose = cds->AfterOpen = [&](TDataSet *) { ++events; };
    TDataSource source;
    source.SetDataSet(cds.get());
    CountingLink link;
    link.SetDataSource(&source);
    link.notices = 0;
    TDataSetDesigner designer(cds.get());
    designer.BeginDesign();
    QVERIFY(!cds->Active());
    QVERIFY(cds->ControlsDisabled());
    auto *id = new TIntegerField(cds.get());
    id->SetFieldName(QStringLiteral("id"));
    id->SetDataSet(cds.get());
    designer.EndDesign();
    QVERIFY(cds->Active());
    QVERIFY(!cds->ControlsDisabled());
    QCOMPARE(cds->FieldCount(), 1); // the persistent field replaces the default ones
    QCOMPARE(cds->RecordCount(), 3);
    QCOMPARE(id->AsInteger(), 1);
    QCOMPARE(events, 0);
    QVERIFY(link.notices > 0);
    QVERIFY(link.Active());
    // Ending again, or designing a closed dataset, opens nothing.
    designer.EndDesign();
    cds->Close();
    designer.BeginDesign();
    designer.EndDesign();
    QVERIFY(!cds->Active());
}

// A record being edited is posted before the dataset closes, as leaving the record would.
void tst_TDataSetDesigner::designKeepsAPendingEdit()
{
    auto cds = numbers({1, 2});
    cds->Edit();
    cds->FieldByName(QStringLiteral("id"))->SetAsInteger(10);
    TDataSetDesigner designer(cds.get());
    designer.BeginDesign();
    designer.EndDesign();
    QVERIFY(cds->Locate(QStringLiteral("id"), 10, {}));
    QCOMPARE(cds->RecordCount(), 2);
}

void tst_TDataSetDesigner::nestedDesignOpensOnceAtTheEnd()
{
    auto cds = numbers({1});
    TDataSetDesigner designer(cds.get());
    designer.BeginDesign();
    designer.BeginDesign();
    designer.EndDesign();
    QVERIFY(!cds->Active());
    QVERIFY(designer.designing());
    designer.EndDesign();
    QVERIFY(cds->Active());
    QVERIFY(!designer.designing());
}

void tst_TDataSetDesigner::designerHearsEveryChange()
{
    auto cds = numbers({1, 2});
    auto *designer = new RecordingDesigner(cds.get());
    cds->Next();
    cds->Edit();
    cds->FieldByName(QStringLiteral("owner"))->SetAsInteger(7);
    cds->Post();
    QVERIFY(designer->events.contains(deDataSetScroll));
    QVERIFY(designer->events.contains(deUpdateState));
    QVERIFY(designer->events.contains(deFieldChange));
}

// The master's MasterFields and the detail's fields they are matched with (its index fields for a
// client dataset with an index, else the same names); the master lists its details.
void tst_TDataSetDesigner::detailLinkFieldsFollowTheMasterLink()
{
    auto master = numbers({0, 1});
    auto detail = numbers({1, 2, 3});
    QList<TField *> from;
    QList<TField *> to;
    detail->GetDetailLinkFields(from, to);
    QVERIFY(from.isEmpty() && to.isEmpty());
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(master.get());
    detail->SetIndexFieldNames(QStringLiteral("owner"));
    detail->SetMasterSource(source.get());
    detail->SetMasterFields(QStringLiteral("id"));
    detail->GetDetailLinkFields(from, to);
    QCOMPARE(from, QList<TField *>{master->FieldByName(QStringLiteral("id"))});
    QCOMPARE(to, QList<TField *>{detail->FieldByName(QStringLiteral("owner"))});
    QCOMPARE(detail->RecordCount(), 1); // master id 0: the detail record whose owner is 0
    QList<TDataSet *> details;
    master->GetDetailDataSets(details);
    QCOMPARE(details, QList<TDataSet *>{detail.get()});
    // A master field that does not exist is named, also when the link fields are asked for.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, detail->SetMasterFields(QStringLiteral("nosuch")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, detail->GetDetailLinkFields(from, to));
    // Its master's source going away cannot follow either: the detail is told quietly.
    source.reset();
    QVERIFY(detail->Active());
}

QTEST_GUILESS_MAIN(tst_TDataSetDesigner)
#include "tst_TDataSetDesigner.moc"
