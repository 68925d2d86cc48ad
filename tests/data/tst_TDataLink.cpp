// Data sources and data links: what a control or a grid following a dataset is told, and when.
#include "platform/data/ControlsGuard.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"
#include "platform/data/TFieldDefs.h"

#include <QtTest/QTest>

namespace {

// A link that writes down every notice it gets.
class RecordingLink : public TDataLink
{
public:
    // Notices in the order they arrived. Tests clear it just before the step they examine, so what
    // attaching or preparing caused does not count.
    QStringList log;

protected:
    void ActiveChanged() override { log << QStringLiteral("active:%1").arg(Active()); }
    void DataSetChanged() override { log << QStringLiteral("changed"); }
    // The distance is signed: 1 for a step forward, -1 for a step back.
    void DataSetScrolled(int Distance) override { log << QStringLiteral("scrolled:%1").arg(Distance); }
    void EditingChanged() override { log << QStringLiteral("editing:%1").arg(Editing()); }
    void RecordChanged(TField *Field) override
    {
        // A null field means that the notice concerns the whole record, which is logged as "-".
        log << QStringLiteral("record:%1").arg(Field ? Field->FieldName() : QStringLiteral("-"));
    }
    void UpdateData() override { log << QStringLiteral("update"); }
};

} // namespace

// Checks which notices travel from a dataset through its data source to the links attached there,
// and in what order. init() opens ten records and joins m_source to them. Each test attaches a
// link or sets source handlers, changes the dataset and compares what was logged or shown. The
// tests cover plain links, links bound to one field, the source's own events and a link that shows
// several rows. The last test destroys source and dataset in turn to show that a link survives
// both.
class tst_TDataLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linkHearsOpenCloseAndMoves();
    void disableControlsSuppressesUntilEnabled();
    void controlsGuardEnablesOnException();
    void fieldChangeNamesTheField();
    void failedUpdateStillHearsFieldChanges();
    void fieldLinkWritesPendingEditBeforePost();
    void fieldLinkFollowsEditingState();
    void dataSourceTellsStateAndData();
    void disabledSourceLooksClosed();
    void gridWindowFollowsCursor();
    void destroyedSourceLeavesLinkSafe();

private:
    std::unique_ptr<TClientDataSet> m_cds;
    std::unique_ptr<TDataSource> m_source;
};

void tst_TDataLink::init()
{
    m_cds = std::make_unique<TClientDataSet>();
    m_cds->FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    m_cds->FieldDefs()->Add(QStringLiteral("name"), ftString, 10);
    m_cds->CreateDataSet();
    // Names follow the ids, n1 to n10, so an expected window of rows can be read straight from its
    // names.
    for (int i = 1; i <= 10; ++i)
        m_cds->AppendRecord({i, QStringLiteral("n%1").arg(i)});
    m_cds->First();
    m_source = std::make_unique<TDataSource>();
    m_source->SetDataSet(m_cds.get());
}

void tst_TDataLink::cleanup()
{
    // The source goes first: its handlers may hold on to a test's locals.
    m_source.reset();
    m_cds.reset();
}

void tst_TDataLink::linkHearsOpenCloseAndMoves()
{
    RecordingLink link;
    link.SetDataSource(m_source.get());
    // Attaching to a dataset that is already open reports it as active at once, so a late link
    // needs no separate start.
    QCOMPARE(link.log, (QStringList{"active:1"}));
    link.log.clear();
    m_cds->Next();
    QCOMPARE(link.log, (QStringList{"scrolled:1"}));
    link.log.clear();
    m_cds->Last();
    // A jump from record 2 to the end is told as a general change, not as a scroll by a distance.
    QCOMPARE(link.log, (QStringList{"changed"}));
    link.log.clear();
    m_cds->Close();
    QCOMPARE(link.log, (QStringList{"active:0"}));
    QVERIFY(!link.Active());
}

void tst_TDataLink::disableControlsSuppressesUntilEnabled()
{
    RecordingLink link;
    link.SetDataSource(m_source.get());
    link.log.clear();
    m_cds->DisableControls();
    // Disabling nests: two calls need two EnableControls() before notices flow again.
    m_cds->DisableControls();
    QVERIFY(m_cds->ControlsDisabled());
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next()) {
    }
    // The loop has run to the end, so this edits the last record. Neither the walk nor the edit
    // reaches the log.
    m_cds->Edit();
    m_cds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("x"));
    m_cds->Post();
    m_cds->EnableControls();
    QVERIFY(link.log.isEmpty()); // still disabled once
    m_cds->EnableControls();
    QVERIFY(!m_cds->ControlsDisabled());
    QCOMPARE(link.log, (QStringList{"changed"})); // told once that everything may have changed
    link.log.clear();
    m_cds->EnableControls(); // one too many changes nothing
    // The surplus enable must not unbalance the count. One step back from the last record is still
    // reported as a normal scroll.
    m_cds->Prior();
    QCOMPARE(link.log, (QStringList{"scrolled:-1"}));
}

void tst_TDataLink::controlsGuardEnablesOnException()
{
    RecordingLink link;
    link.SetDataSource(m_source.get());
    link.log.clear();
    try {
        // The guard lives inside the try block, so its destructor runs while the exception unwinds
        // and enables the controls before the checks below.
        qiv::data::ControlsGuard quiet(*m_cds);
        m_cds->Last();
        QVERIFY(m_cds->ControlsDisabled());
        throw EDatabaseError(QStringLiteral("中途出错"));
    } catch (const EDatabaseError &) {
    }
    QVERIFY(!m_cds->ControlsDisabled());
    QCOMPARE(link.log, (QStringList{"changed"}));
}

void tst_TDataLink::fieldChangeNamesTheField()
{
    RecordingLink link;
    link.SetDataSource(m_source.get());
    m_cds->Edit();
    // Entering edit state sends notices of its own. They are dropped here so that only the field
    // write is compared.
    link.log.clear();
    m_cds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    QCOMPARE(link.log, (QStringList{"record:name"}));
}

void tst_TDataLink::failedUpdateStillHearsFieldChanges()
{
    // While a link writes its edit it does not hear its own writes; after a failed write it hears
    // field changes again.
    struct FailingLink : RecordingLink {
        void UpdateData() override { throw EDatabaseError(QStringLiteral("写入失败")); }
    } link;
    link.SetDataSource(m_source.get());
    m_cds->Edit();
    // UpdateRecord() calls UpdateData(), and the exception passes through to the caller. If the
    // link stayed deaf after that, the log below would be empty.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, link.UpdateRecord());
    link.log.clear();
    m_cds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    QCOMPARE(link.log, (QStringList{"record:name"}));
}

void tst_TDataLink::fieldLinkWritesPendingEditBeforePost()
{
    TFieldDataLink link;
    QObject control;
    QString shown;
    QString typed;
    link.SetControl(&control);
    // A change can be reported while no field is bound, so the field is checked before it is read.
    link.OnDataChange = [&](QObject *) { shown = link.Field() ? link.Field()->AsString() : QString(); };
    link.OnUpdateData = [&](QObject *) { link.Field()->SetAsString(typed); };
    // The handlers are in place before the link is connected, so the first value, n1, reaches the
    // control without any move of the cursor.
    link.SetDataSource(m_source.get());
    link.SetFieldName(QStringLiteral("name"));
    QCOMPARE(shown, QStringLiteral("n1"));
    // The control edits: it starts editing through the link and marks its change.
    QVERIFY(link.Edit());
    typed = QStringLiteral("新名");
    // Marks the typed text as pending. Nothing is in the field yet: Post() asks the link to write
    // first, which runs OnUpdateData and copies typed into the field.
    link.Modified();
    m_cds->Post();
    QCOMPARE(m_cds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("新名"));
    QVERIFY(!link.IsModified());
    m_cds->Next();
    QCOMPARE(shown, QStringLiteral("n2"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, link.SetFieldName(QStringLiteral("nosuch")));
    // The failed binding does not keep the old field, so after the exception the link points at
    // none.
    QVERIFY(!link.Field());
}

void tst_TDataLink::fieldLinkFollowsEditingState()
{
    TFieldDataLink link;
    QStringList log;
    link.OnEditingChange = [&](QObject *) { log << (link.Editing() ? QStringLiteral("on") : QStringLiteral("off")); };
    link.SetDataSource(m_source.get());
    link.SetFieldName(QStringLiteral("id"));
    m_cds->Edit();
    m_cds->Cancel();
    QCOMPARE(log, (QStringList{"on", "off"}));
    link.SetReadOnly(true);
    QVERIFY(!link.CanModify());
    // A read-only link refuses by returning false, not by throwing, and it does not put the
    // dataset into edit state.
    QVERIFY(!link.Edit());
    QCOMPARE(m_cds->State(), dsBrowse);
}

void tst_TDataLink::dataSourceTellsStateAndData()
{
    QStringList log;
    m_source->OnStateChange = [&](QObject *) { log << QStringLiteral("state:%1").arg(int(m_source->State())); };
    m_source->OnDataChange = [&](QObject *, TField *f) { log << QStringLiteral("data:%1").arg(f ? f->FieldName() : "-"); };
    m_source->OnUpdateData = [&](QObject *) { log << QStringLiteral("update"); };
    m_source->Edit();
    QCOMPARE(m_cds->State(), dsEdit);
    m_cds->FieldByName(QStringLiteral("id"))->SetAsInteger(99);
    m_cds->Post();
    // Starting the edit gives "state:2" and a change without a field, and the write names id.
    // Post() first asks for pending data, then reports browse state and a whole-record change.
    QCOMPARE(log, (QStringList{"state:2", "data:-", "data:id", "update", "state:1", "data:-"}));
    m_source->SetAutoEdit(false);
    // With AutoEdit off the source's Edit() does nothing, so the dataset stays in browse state.
    // The dataset's own Edit() is not involved.
    m_source->Edit();
    QCOMPARE(m_cds->State(), dsBrowse);
}

void tst_TDataLink::disabledSourceLooksClosed()
{
    RecordingLink link;
    link.SetDataSource(m_source.get());
    link.log.clear();
    m_source->SetEnabled(false);
    QCOMPARE(link.log, (QStringList{"active:0"}));
    QCOMPARE(m_source->State(), dsInactive);
    m_cds->Next();
    // The dataset itself stays open and moves, but a disabled source passes nothing on, so the log
    // still holds only "active:0".
    QCOMPARE(link.log.size(), 1);
    m_source->SetEnabled(true);
    QVERIFY(link.Active());
}

void tst_TDataLink::gridWindowFollowsCursor()
{
    RecordingLink grid;
    // The link shows a window of three records. ActiveRecord() is the cursor's position within it,
    // counted from 0.
    grid.SetBufferCount(3);
    grid.SetDataSource(m_source.get());
    QCOMPARE(grid.RecordCount(), 3);
    QCOMPARE(grid.ActiveRecord(), 0);
    const TField *name = m_cds->FieldByName(QStringLiteral("name"));
    // Reads the window row by row: making a row active lets the same field object return that
    // row's value. The original position must be put back, or fields would go on reading the last
    // row shown.
    const auto rows = [&] {
        QStringList out;
        const int active = grid.ActiveRecord();
        for (int i = 0; i < grid.RecordCount(); ++i) {
            grid.SetActiveRecord(i);
            out << name->AsString();
        }
        grid.SetActiveRecord(active);
        return out;
    };
    QCOMPARE(rows(), (QStringList{"n1", "n2", "n3"}));
    // Record 3 is still inside the window, so only the active row changes, to 2, the bottom one.
    m_cds->MoveBy(2);
    QCOMPARE(grid.ActiveRecord(), 2);
    grid.log.clear();
    m_cds->Next(); // the window moves one row down
    QCOMPARE(grid.log, (QStringList{"scrolled:1"}));
    QCOMPARE(rows(), (QStringList{"n2", "n3", "n4"}));
    QCOMPARE(name->AsString(), QStringLiteral("n4")); // presenting rows leaves the current record
    m_cds->Edit();
    m_cds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    QCOMPARE(rows(), (QStringList{"n2", "n3", "改"})); // the edited record shows its new value
    m_cds->Cancel();
    // The cancelled edit leaves n4 unchanged. At the end the window stays full, showing the last
    // three records with the cursor on the bottom row.
    m_cds->Last();
    QCOMPARE(rows(), (QStringList{"n8", "n9", "n10"}));
}

void tst_TDataLink::destroyedSourceLeavesLinkSafe()
{
    RecordingLink link;
    link.SetDataSource(m_source.get());
    m_source.reset();
    QVERIFY(!link.Active());
    // The source detaches its links when it is destroyed, so the link reports no source instead of
    // keeping a dangling pointer.
    QVERIFY(!link.DataSource());
    m_cds->Next(); // nothing is told any more, nothing breaks
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(m_cds.get());
    link.SetDataSource(source.get());
    m_cds.reset(); // the dataset goes first this time
    QVERIFY(!link.Active());
    // The source outlives its dataset here. It lets go of it and reports itself inactive.
    QCOMPARE(source->State(), dsInactive);
}

QTEST_GUILESS_MAIN(tst_TDataLink)
#include "tst_TDataLink.moc"
