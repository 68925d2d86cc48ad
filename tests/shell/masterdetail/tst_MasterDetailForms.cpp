/*
 * Drives the master/detail entry forms, the query-entry forms and their link designers end to end,
 * through real widgets over a small orders, items and notes database. A test builds a master cell,
 * writes its details as rows of the link table, registers a lambda for the modal form and then
 * calls RunForm, which blocks until that lambda closes the form. Scripts report through a shared
 * trace list, and ScriptedAnswers both supplies replies to message boxes and records which were
 * asked. Checks then compare the trace, the asked questions and the rows left in the database.
 * Host callbacks, user rights and the designer are process-wide, so setup and teardown order
 * matters.
 */
#include "tests/core/EditProbe_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/shell/FormGlobals_helper.h"

#include "shell/masterdetail/DetailCellDesignDialog.h"
#include "shell/entryform/ControlEventRoute.h"
#include "shell/masterdetail/DetailLinkFilter.h"
#include "shell/masterdetail/DetailPane.h"
#include "shell/masterdetail/MasterDetailDesigner.h"
#include "shell/masterdetail/MasterDetailLinks.h"
#include "shell/entryform/NodeFormDesignMode.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/entryform/TCellQueryForm.h"
#include "shell/masterdetail/TMasterDetailForm.h"
#include "shell/masterdetail/TQueryMDForm.h"
#include "shell/masterdetail/TfrmDesignMD.h"
#include "shell/masterdetail/TfrmDesignMasterDetail.h"
#include "shell/masterdetail/TfrmSetMD.h"

#include "scripting/api/FullScriptApi.h"

#include "design-tools/TCellDesignDlg.h"
#include "design-tools/sql/SqlDesigners.h"
#include "design-tools/sql/TQueryTableDeForm.h"

#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/InspectorEventHost.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/stage/AttachedComponents.h"
#include "designer/stage/FormDesignMode.h"
#include "designer/palette/DesignClasses.h"
#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/std/TStdCtrls.h"

#include "platform/vcl/CompressStream.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "core/QueryDialogHost.h"
#include "core/ScriptHost.h"
#include "core/SqlDesignHost.h"
#include "core/TableCellHost.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/TDatabase.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TAdvDBDateTimeEdit.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/PublishedProperties.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/widgets/skin/TSeSkinMenus.h"

#include <Qsci/qsciscintilla.h>

#include <QtCore/QBuffer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QToolButton>

using qiv::core::DesignStore;
using qiv::shell::MasterDetailLink;
using qiv::shell::MasterDetailLinks;
using qiv::ui::ScriptedAnswers;

namespace {

// Name of the connection that the fixture data, the link rows and the direct SQL checks go
// through. The dictionary table names set in init are built from it, giving aq_Columns and
// aq_Columns1.
const QString kSys = QStringLiteral("aq");

// A function-local static shared by the scripts and the checks of one test. It outlives the test,
// so init clears it; otherwise lines traced by one test would show up in the comparison of the
// next.
QStringList &trace()
{
    static QStringList lines;
    return lines;
}

// Called by the script engine for Trace. The argument arrives as ANSI bytes and is converted back,
// so that Chinese field values compare equal to the QStringLiteral texts in the checks.
void traceNative(qiv::pascal::NativeCall &c)
{
    trace() << qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(0)));
}

// Handed to the script host in init, so the event scripts attached by addEvent can call Trace. The
// cell is not needed, because the declaration is the same for each of them.
void registerAppFunctions(TCustomDBCell &, TIFPSPascalCompiler &c)
{
    c.DeclareFunction({traceNative, nullptr}, "procedure Trace(S: string);");
}

// Wraps the body into a complete program, so callers pass bare statements and separate several
// with semicolons themselves. Calling it again with the same event name puts the new body in place
// of the old, which the read-only test relies on when it switches Readonly from True to False.
void addEvent(TCustomDBCell &cell, const QString &name, const QString &body)
{
    TEvent e(name);
    e.SetText(QStringLiteral("begin\n") + body + QStringLiteral("\nend."));
    cell.UpdateEvent(e, QString());
}

// Gives the bytes a cell is stored as in a link row. Two cells with equal settings can thus be
// compared by comparing their streams.
QByteArray streamOf(TCustomDBCell &cell)
{
    QBuffer buffer;
    // The writer lives in its own scope, so that it is destroyed, and has handed over what it
    // still held, before the buffer's bytes are taken.
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        cell.Store(writer);
    }
    return buffer.data();
}

// A query-entry detail as the next start reads it from its link row.
std::unique_ptr<TQueryTableCell> storedQueryDetail(const QByteArray &stored)
{
    // ISMASTERDETAIL is set before Load, as it is for the details the tests build. The byte array
    // is declared before the buffer and the buffer before the reader, since each one refers to the
    // one above and must go first.
    auto detail = std::make_unique<TQueryTableCell>();
    detail->SetISMASTERDETAIL(true);
    QByteArray bytes = qiv::vcl::decompressBytes(stored);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    detail->Load(reader);
    return detail;
}

// Counts by walking the cursor, so the result is the rows that pass the current filter or link,
// not the rows of the table. It leaves the cursor on the first row, which callers use to read a
// field straight afterwards. On a master this would scroll its details along.
int rowsOf(TDataSet *ds)
{
    int n = 0;
    for (ds->First(); !ds->Eof(); ds->Next())
        ++n;
    ds->First();
    return n;
}

// A designer that only records being asked.
class TRecordingDesigner : public qiv::shell::NodeFormDesigner
{
public:
    // Answering true makes the form treat the design as started: its buttons and detailDesignOn
    // change, while no real design tools appear. The stage's object name tells master design
    // (DsnStage1) from detail design (DsnStage2).
    bool startDesign(TNodeForm &, TDsnStage &stage) override
    {
        calls << QStringLiteral("start ") + stage.objectName();
        return true;
    }
    void endDesign(TNodeForm &, TDsnStage &stage) override { calls << QStringLiteral("end ") + stage.objectName(); }
    // Leaves no entry, so the call lists hold nothing but starts and ends of a design.
    void toggleInspector(TNodeForm &) override {}
    // Static because the designer object itself is given away to setNodeFormDesigner, while the
    // tests read the calls after the form has closed. Being shared, it is cleared in init.
    static inline QStringList calls;
};

// A detail's cell design dialog that only records what the detail list asks of it.
class TRecordingDesignDialog : public qiv::shell::DetailCellDesignDialog
{
public:
    // Registers itself as the current design dialog for as long as it lives, which is how the
    // detail list finds it. It has to be created before the list is used and must outlive it; the
    // destructor takes the registration back.
    TRecordingDesignDialog() { qiv::shell::setCurrentDetailCellDesignDialog(this); }
    ~TRecordingDesignDialog() override { qiv::shell::setCurrentDetailCellDesignDialog(nullptr); }
    TTableCell *cell() override { return &detail; }
    // The name is recorded even when empty. Removing the last detail shows up as the entry "table
    // " with nothing after it.
    void SetTableName(const QString &AName) override { calls << QStringLiteral("table ") + AName; }
    void clearIndexFields() override { calls << QStringLiteral("index cleared"); }
    void OKClick() override { calls << QStringLiteral("ok"); }

    // The cell the dialog edits. It is a member, so the pointer returned by cell() is valid as
    // long as the dialog, and a test can fill it before opening the list.
    TTableCell detail;
    QStringList calls;
};

} // namespace

// Qt Test calls the private slots in the order declared here, with init and cleanup around each
// test and around each row of a test that has a _data slot. The functions in the plain private
// section are helpers and are not run as tests.
class tst_MasterDetailForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkRowsBindTheirValues();
    void newDetailIsDesignedUnderItsMaster_data();
    void newDetailIsDesignedUnderItsMaster();
    void newDetailIdIsTheHighestPlusOne_data();
    void newDetailIdIsTheHighestPlusOne();
    void newDetailIdRunsOutWithAMessage();

    void detailFollowsTheMasterEndToEnd();
    void defaultLinkFieldsAreTheFirstFields();
    void detailDesignIsStoredInTheLinkRow();
    void redesignWithoutDetailDesignKeepsTheLayout();
    void closingDuringDetailDesignAsksToStore_data();
    void closingDuringDetailDesignAsksToStore();
    void layoutDesignLeavesAnotherProgramsSettings();
    void noLinkBelongsToTheFormThatSetIt();
    void detailCellsGoWithTheForm();
    void masterWithoutDetailsShowsNoTabs();
    void detailStageEventsRunOnTheDetailCell();
    void inspectorLinksTheHandlerOfTheStageDesigned();
    void scriptsWrittenInDetailDesignRunOnTheDetailAfterARestart();
    void cancelledDetailDataKeepsTheDetailShown();
    void noLinkSetBeforeTheDetailShowsUnlinksIt();
    void detailCancelAfterARefusedDateCancels();

    void queryEntryFormRunsItsQuery();
    void queryReadonlyMakesTheQueryReadOnly();
    void queryLayoutResetIsAnItemWhoseQuestionsDefaultToNo();
    void queryLayoutPutBackHasItsTitle();
    void browseOnlyNodeShowsItsDetailsReadOnlyToo_data();
    void browseOnlyNodeShowsItsDetailsReadOnlyToo();
    void queryDetailFollowsTheMasterWithoutMovingIt();
    void queryDetailFilterNestedTooDeepIsRefusedInWords();
    void queryDetailEventsAreStoredInTheLinkRow();
    void queryCancelDesignStoresNoLayout();
    void queryTemplatePropertiesComeBack();
    void queryDetailDesignedAgainIsStored();
    void queryDetailWithoutDesignAddsNothing();
    void queryDetailFindSearchesTheDetail();
    void queryMenuItemsReachScripts();
    void queryDetailDesignCancelled();
    void queryDetailControlsKeepTheirNamesAcrossARestart();

    void recordingADetailReplacesOnlyItsCell();
    void detailConfirmedOverAnotherStoreAsks_data();
    void detailConfirmedOverAnotherStoreAsks();
    void fieldLinkDialogKeepsOneFieldPerList();
    void fieldLinkErrorEndsCancelled();
    void newQueryDetailIsDesignedNamedAndStored_data();
    void newQueryDetailIsDesignedNamedAndStored();
    void unconfirmedQueryDetailIsNotAdded();
    void queryDetailSavedInTheDesignerIsStored();

    void detailListRenamesOnlyWhenConfirmed_data();
    void detailListRenamesOnlyWhenConfirmed();
    void detailListRemovesOnlyWhenConfirmed_data();
    void detailListRemovesOnlyWhenConfirmed();
    void detailListHandsTheRowToTheDesignDialog();
    void removingTheLastDetailEndsTheDesignDialogWithoutOne();

private:
    TTableCell *newMaster();
    // Without index fields the cell carries no link of its own, so the form has to work out the
    // default link fields.
    static std::unique_ptr<TTableCell> detailCell(const QString &table, const QString &indexFields = QString());
    int addLink(const QString &masterName, int masterId, TCustomDBCell &detail, const QString &alias);
    TQueryTableCell *newQueryMaster();
    void makeItemsDetail(TQueryTableCell &detail);
    QString scalar(const QString &sql);

    // Holds the database. It is released after m_owner in cleanup, and being declared first it is
    // also destroyed last, so cells do not outlive the connection their datasets use.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    // Parent of the master cells made by newMaster and newQueryMaster. Resetting it deletes them,
    // so a test must not delete such a master itself.
    std::unique_ptr<QObject> m_owner;
};

// Runs once. The class registrations let forms and cells be rebuilt from their streams by class
// name, and the published-property hook lets scripts reach component properties. None of it
// depends on the database, which is made anew for each test.
void tst_MasterDetailForms::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    qiv::shell::registerNodeForms();
    // The host is filled by the shell's installer and then moved into place whole. The find test
    // later swaps a single callback of it and puts the complete host back.
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
}

// Gives each test, and each data row, a fresh database, owner and script host. It also resets the
// globals that tests change, such as IsAdmin, so a test that turns the user into an ordinary one
// does not affect the next.
void tst_MasterDetailForms::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    qiv::core::ScriptHost host;
    // The lambdas fetch the script interface when they are called, not when the host is set.
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    host.registerAppFunctions = registerAppFunctions;
    qiv::core::setScriptHost(host);
    appDatabases().UseADO = true;
    // Tests run as administrator unless they say otherwise. As the query-form test shows, an
    // ordinary user does not even see the menu bar.
    appUser().IsAdmin = true;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    appDatabases().QueryDictTableName = kSys + QStringLiteral("_Columns1");
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(20), ref INTEGER)"));
        // In the first two orders ref equals id, and the third has a NULL ref. A detail linked by
        // ref therefore has a master record with no link value, while one linked by id has not.
        c.execCommand(QStringLiteral("INSERT INTO orders VALUES (1, '张三', 1), (2, '李四', 2), (3, '王五', NULL)"));
        c.execCommand(QStringLiteral(
            "CREATE TABLE items (item_id INTEGER PRIMARY KEY, order_id INTEGER, goods VARCHAR(20), qty INTEGER)"));
        // Order 1 has two items (qty 3 and 5), order 2 has one (qty 7) and order 3 has none. The
        // row counts 2, 1, 0 and, without a link, 3 in the tests come from here.
        c.execCommand(QStringLiteral("INSERT INTO items VALUES (1, 1, '苹果', 3), (2, 1, '香蕉', 5), (3, 2, '梨', 7)"));
        // A detail whose first field is its link, for the default link fields.
        c.execCommand(QStringLiteral("CREATE TABLE notes (order_id INTEGER, note VARCHAR(40))"));
        // One note for order 1 and two for order 2, the reverse of items. A tab showing the wrong
        // detail would thus be seen by its row count.
        c.execCommand(QStringLiteral("INSERT INTO notes VALUES (1, '加急'), (2, '送货上门'), (2, '开发票')"));
    });
    trace().clear();
    TRecordingDesigner::calls.clear();
}

// The order matters. Deletions the closed forms have posted are carried out first, while cells,
// script host and database still exist; then the cells go, then the host and designer, and the
// database last.
void tst_MasterDetailForms::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    // Deleting the owner can post further deferred deletions. No event loop would pick them up
    // between tests, so they are delivered here before the script host and the database go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::core::setScriptHost({});
    qiv::shell::setNodeFormDesigner(nullptr);
    m_fixture.reset();
    clearFormGlobals();
}

// A data-entry master. Its link rows are found by its table name and id, here "orders" and 7,
// which is why the tests pass this pair to addLink. Two masters made in one test share these rows.
TTableCell *tst_MasterDetailForms::newMaster()
{
    auto *cell = new TTableCell(m_owner.get());
    cell->SetTEMPLATE(TMasterDetailForm::templateName());
    cell->SetDataSetName(QStringLiteral("orders"));
    cell->SetCELLID(7);
    cell->SetCaption(QStringLiteral("订单"));
    return cell;
}

// The caller keeps the cell. Forms do not see this object but the copy they load from the link row
// that addLink writes.
std::unique_ptr<TTableCell> tst_MasterDetailForms::detailCell(const QString &table, const QString &indexFields)
{
    auto detail = std::make_unique<TTableCell>();
    detail->SetISMASTERDETAIL(true);
    detail->SetDataSetName(table);
    detail->SetINDEXFIELDS(indexFields);
    return detail;
}

// Stores the detail's present state as bytes and returns the id of the new row. Later changes to
// the cell leave the row alone; some tests use this to build a second, differing version of the
// same detail. The alias becomes the text of the detail's tab.
int tst_MasterDetailForms::addLink(const QString &masterName, int masterId, TCustomDBCell &detail, const QString &alias)
{
    MasterDetailLink link;
    link.masterName = masterName;
    link.masterId = masterId;
    // The link name is derived from the cell, not passed in. For a table detail it is the name
    // later used to find the row, as in firstDetailRow("items", 7).
    link.detailName = DetailPane::linkNameOf(detail);
    link.detail = streamOf(detail);
    link.alias = alias;
    return MasterDetailLinks::platform().insert(link);
}

// The items of an order as the query detail of newQueryMaster's orders, linked by its ref.
void tst_MasterDetailForms::makeItemsDetail(TQueryTableCell &detail)
{
    detail.SetISMASTERDETAIL(true);
    detail.SetMANUALSQL(true);
    detail.SetSQLText({QStringLiteral("SELECT * FROM items ORDER BY item_id")});
    // The id comes from the link table itself. With no rows yet, master 8 gets 918.
    detail.SetCELLID(MasterDetailLinks::platform().newDetailId(8));
    detail.INDEXFIELDS = QStringLiteral("order_id");
    // Linking by ref instead of id gives the third order no link value, because its ref is NULL.
    // The first two orders still find their items, since there ref equals id.
    detail.MASTERFIELDS = QStringLiteral("ref");
}

// A query-entry master. It has no table name to go by, so its link rows are stored under its id
// written as text, "8", together with the number 8. The template is the plain query form; tests
// that need details replace it with that of TQueryMDForm.
TQueryTableCell *tst_MasterDetailForms::newQueryMaster()
{
    auto *cell = new TQueryTableCell(m_owner.get());
    cell->SetTEMPLATE(TCellQueryForm::templateName());
    cell->SetMANUALSQL(true);
    cell->SetSQLText({QStringLiteral("SELECT * FROM orders ORDER BY id")});
    cell->SetCELLID(8);
    cell->SetCaption(QStringLiteral("订单查询"));
    return cell;
}

// Reads through the connection and not through a form's dataset, so it shows what has really
// reached the database.
QString tst_MasterDetailForms::scalar(const QString &sql)
{
    return qiv::core::connectionOf(kSys)->scalar(sql).toString();
}

// Link table ---------------------------------------------------------------------------------

void tst_MasterDetailForms::linkRowsBindTheirValues()
{
    MasterDetailLinks links = MasterDetailLinks::platform();
    const QString quoted = QStringLiteral("o'rders");
    // The three links are chosen to differ in one respect each. Link a and other share both names
    // but not the master id, while b shares the id of a but not its names.
    MasterDetailLink a{0, quoted, 7, QStringLiteral("it'ems"), QByteArray("A"), QStringLiteral("明细'一"), QByteArray()};
    MasterDetailLink b{0, QStringLiteral("orders"), 7, QStringLiteral("notes"), QByteArray("B"), QStringLiteral("备注"), {}};
    MasterDetailLink other{0, quoted, 8, QStringLiteral("it'ems"), QByteArray("C"), QStringLiteral("别的"), {}};
    const int idA = links.insert(a);
    links.insert(b);
    links.insert(other);
    // A quote in a name selects that name, not more and not an error.
    QCOMPARE(links.rowsOf(quoted, 7).size(), 1);
    QCOMPARE(links.rowsOf(quoted, 7).first().alias, QStringLiteral("明细'一"));
    // Were the value pasted into the SQL text, this name would close the string and turn the
    // condition into one that holds for each row. Bound as a value it is just a name that no row
    // has.
    QCOMPARE(links.rowsOf(QStringLiteral("o' or '1'='1"), 7).size(), 0);
    QCOMPARE(links.detailRows(quoted, 8, QStringLiteral("it'ems")).first().detail, QByteArray("C"));
    // This lookup goes by detail name and master id, without the master's name. It has to pick
    // link a and not other, which has the same detail name under master 8.
    std::optional<MasterDetailLink> first = links.firstDetailRow(QStringLiteral("it'ems"), 7);
    QVERIFY(first);
    QVERIFY(links.setLayout(QByteArray("layout"), *first));
    QCOMPARE(links.row(idA).layout, QByteArray("layout"));
    // Rows get consecutive ids in a new table, so idA + 2 is the link named other. Its layout must
    // still be empty, which shows that setLayout wrote to one row and not to each row with that
    // detail name.
    QCOMPARE(links.row(idA + 2).layout, QByteArray());
    QVERIFY(!links.firstDetailRow(QStringLiteral("none"), 7));
    // Read afresh after the layout was written, so that the two updates below start from the row
    // as it stands now.
    MasterDetailLink readA = links.row(idA);
    QVERIFY(links.setAlias(QStringLiteral("新别名"), readA));
    QVERIFY(links.setDetail(QByteArray("D"), readA));
    QCOMPARE(links.row(idA).alias, QStringLiteral("新别名"));
    QCOMPARE(links.row(idA).detail, QByteArray("D"));
    QVERIFY(links.remove(links.row(idA)));
    // A row that does not exist is reported as a link with id 0, not as an error.
    QCOMPARE(links.row(idA).id, 0);
    // Removing link a must leave the one with the same names under master 8.
    QCOMPARE(links.rowsOf(quoted, 8).size(), 1);
}

// Each row lists the link names present beforehand, the master asked for and the id expected. The
// test writes the existing links under master 8 whatever master is asked for.
void tst_MasterDetailForms::newDetailIdIsTheHighestPlusOne_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("masterId");
    QTest::addColumn<int>("expected");
    QTest::newRow("first detail") << QStringList() << 8 << 918;
    QTest::newRow("after the highest") << QStringList{QStringLiteral("918"), QStringLiteral("925")} << 8 << 926;
    // A row deleted before does not hand its id to the next detail.
    QTest::newRow("gap stays") << QStringList{QStringLiteral("925")} << 8 << 926;
    // A detail of a data-entry master is stored under its table's name, which is no number. It is
    // passed over, so the id is 918 as if the table were empty.
    QTest::newRow("table names do not count") << QStringList{QStringLiteral("items")} << 8 << 918;
    // The highest id is looked for over the whole link table. Master 5 gets 931 because a detail
    // of master 8 already has 930, so detail ids are not shared between masters.
    QTest::newRow("another master's details count") << QStringList{QStringLiteral("930")} << 5 << 931;
    // The starting id is normally formed from the master's id. For one this long that is not done,
    // and numbering starts at 1.
    QTest::newRow("master id too long for the first id") << QStringList() << 123456789 << 1;
}

void tst_MasterDetailForms::newDetailIdIsTheHighestPlusOne()
{
    QFETCH(QStringList, existing);
    QFETCH(int, masterId);
    QFETCH(int, expected);
    MasterDetailLinks links = MasterDetailLinks::platform();
    for (const QString &name : existing)
        links.insert({0, QStringLiteral("8"), 8, name, QByteArray(), QStringLiteral("明细"), QByteArray()});
    QCOMPARE(links.newDetailId(masterId), expected);
}

void tst_MasterDetailForms::newDetailIdRunsOutWithAMessage()
{
    MasterDetailLinks links = MasterDetailLinks::platform();
    // The one existing detail already has the largest int as its id, so highest plus one does not
    // fit. An EConvertError is expected instead of an id that has wrapped round to a negative
    // number.
    links.insert({0, QStringLiteral("8"), 8, QString::number(std::numeric_limits<int>::max()), {}, QStringLiteral("明细"), {}});
    QVERIFY_THROWS_EXCEPTION(EConvertError, links.newDetailId(8));
}

// Master/detail entry form -----------------------------------------------------------------------

void tst_MasterDetailForms::detailFollowsTheMasterEndToEnd()
{
    TTableCell *master = newMaster();
    // The scripts are added before addLink, because the link row takes the cell's events as they
    // are at that moment.
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    // Traces the link field as well as the goods, to show that order_id has been filled in by the
    // time the script runs.
    addEvent(*detail, QStringLiteral("DetailTable.BeforePost"),
             QStringLiteral("Trace('BeforePost ' + DetailTable.FieldByName('goods').AsString + ' ' + "
                            "DetailTable.FieldByName('order_id').AsString);"));
    addEvent(*detail, QStringLiteral("OnDetailFormShow"), QStringLiteral("Trace('shown ' + DetailCell.DATASETNAME);"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    auto notes = detailCell(QStringLiteral("notes"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *notes, QStringLiteral("备注"));
    // No answers are prepared. The check for an empty list of asked contexts after the run then
    // also shows that no error box or question came up on the way.
    ScriptedAnswers answers;
    // Has to be registered before RunForm, which does not return until the form is closed. A
    // failed check inside the lambda returns from the lambda alone, so the checks after RunForm
    // still run.
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        DetailPane *pane = form->pane();
        // The tabs follow the order in which the link rows were added.
        QCOMPARE(pane->Tab->count(), 2);
        QCOMPARE(pane->Tab->tabText(0), QStringLiteral("订单明细"));
        TDataSet *items = pane->currentDetail()->DATASET();
        QCOMPARE(items->objectName(), QStringLiteral("DetailTable"));
        QCOMPARE(rowsOf(items), 2);
        // The detail's form page shows its fields, the grid its rows.
        QVERIFY(!pane->DsnStage2->findChildren<TDBEdit *>().isEmpty());
        // Moves the master from order 1 to order 2, and the detail goes from two rows to one
        // without being touched itself.
        form->action(TNodeForm::Next)->trigger();
        QCOMPARE(rowsOf(items), 1);
        QCOMPARE(items->FieldByName(QStringLiteral("goods"))->AsString(), QStringLiteral("梨"));
        // A new detail row takes the master's key, and the detail's script runs before it is posted.
        items->Append();
        // order_id is deliberately left unset; the value 2 read from the database afterwards can
        // have come only from the master's current record.
        items->FieldByName(QStringLiteral("goods"))->SetAsString(QStringLiteral("葡萄"));
        items->Post();
        // The second tab shows the other detail.
        QTest::mouseClick(pane->Tab, Qt::LeftButton, {}, pane->Tab->tabRect(1).center());
        QCOMPARE(pane->currentIndex(), 1);
        // The master is still on order 2, which has two notes. The second detail thus opens
        // already linked to the current record and not to the first.
        QCOMPARE(rowsOf(pane->currentDetail()->DATASET()), 2);
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(scalar(QStringLiteral("SELECT order_id FROM items WHERE goods = '葡萄'")), QStringLiteral("2"));
    // The items detail is the one with a show event, so showing the notes tab traces nothing. The
    // second line ends in 2, the key that was filled in before BeforePost ran.
    QCOMPARE(trace(), (QStringList{QStringLiteral("shown items"), QStringLiteral("BeforePost 葡萄 2")}));
}

void tst_MasterDetailForms::defaultLinkFieldsAreTheFirstFields()
{
    TTableCell *master = newMaster();
    // No index fields are given, so the form must choose both sides of the link: the first field
    // of notes (order_id) and the first of orders (id).
    auto notes = detailCell(QStringLiteral("notes"));
    addLink(QStringLiteral("orders"), 7, *notes, QStringLiteral("备注"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // The cast is needed because the index and master fields belong to the table class, not to
        // the general dataset.
        auto *table = qobject_cast<TADOTable *>(form->pane()->currentDetail()->DATASET());
        QVERIFY(table);
        QCOMPARE(table->IndexFieldNames(), QStringLiteral("order_id"));
        QCOMPARE(table->MasterFields(), QStringLiteral("id"));
        QCOMPARE(rowsOf(table), 1);
        form->action(TNodeForm::Next)->trigger();
        QCOMPARE(rowsOf(table), 2);
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::detailDesignIsStoredInTheLinkRow()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    const int row = addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        QToolButton *design = form->detailButton(TMasterDetailForm::DetailDesignButton);
        // The same button starts and ends the detail's design; its text tells which comes next.
        // Ending it is what writes the layout.
        QTest::mouseClick(design, Qt::LeftButton);
        QCOMPARE(design->text(), QStringLiteral("结束"));
        // Master design waits while the detail is designed.
        QVERIFY(!form->captionButton(TNodeForm::DesignButton)->isEnabled());
        QTest::mouseClick(design, Qt::LeftButton);
        QVERIFY(form->captionButton(TNodeForm::DesignButton)->isEnabled());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // One start and one end, both for the detail's stage. The master's stage was not put into
    // design along the way.
    QCOMPARE(TRecordingDesigner::calls, (QStringList{QStringLiteral("start DsnStage2"), QStringLiteral("end DsnStage2")}));
    // Read from the link table after the form has gone, so this is what the next run will find.
    const QByteArray stored = MasterDetailLinks::platform().row(row).layout;
    QVERIFY(stored.startsWith("PM"));
    QVERIFY(qiv::vcl::decompressBytes(stored).size() > 10);
    // The next run loads the stored layout instead of laying the detail out.
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // autoLayout tells whether the pane laid the controls out itself. False means the stored
        // layout was loaded in its place.
        QVERIFY(!form->pane()->autoLayout());
        QVERIFY(!form->pane()->DsnStage2->findChildren<TDBEdit *>().isEmpty());
        // The title over the undesigned page was stored with the layout and stands there still.
        QVERIFY(!form->pane()->titleLabel());
        const QList<TLabel *> labels = form->pane()->DsnStage2->findChildren<TLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const TLabel *label) {
            return label->text() == QStringLiteral("订单明细") && label->y() == 20 && label->isVisible();
        }));
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
}

void tst_MasterDetailForms::redesignWithoutDetailDesignKeepsTheLayout()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    const int row = addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // The first call starts the detail's design and the second ends it, which leaves a stored
        // layout for the second run to ignore.
        form->CustomItem1DetailClick();
        form->CustomItem1DetailClick();
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    const QByteArray designed = MasterDetailLinks::platform().row(row).layout;
    QVERIFY(designed.size() > 10);
    // A script asks for a fresh detail layout; no detail design follows in this form.
    addEvent(*master, QStringLiteral("OnFormShow"), QStringLiteral("ReDesign1;"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // ReDesign1 made the pane lay the detail out afresh although a layout is stored. The
        // request itself has been used up by then and does not linger for a later detail.
        QVERIFY(form->pane()->autoLayout());
        QVERIFY(!form->pane()->redesignRequested());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // The fresh layout was shown but not written. Storing takes a detail design, so the row keeps
    // the bytes of the first run.
    QCOMPARE(MasterDetailLinks::platform().row(row).layout, designed);
}

void tst_MasterDetailForms::closingDuringDetailDesignAsksToStore_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("yes stores") << int(qiv::ui::IDYES) << true;
    QTest::newRow("no keeps none") << int(qiv::ui::IDNO) << false;
}

void tst_MasterDetailForms::closingDuringDetailDesignAsksToStore()
{
    QFETCH(int, answer);
    QFETCH(bool, stored);
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    const int row = addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    // The context string identifies the question. The answer is prepared before the form opens,
    // since the box appears inside close().
    answers.answer(QStringLiteral("masterDetail.saveDetailLayout"), answer);
    bool closed = false;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // Called once, so the design is still running when the form is closed.
        form->CustomItem1DetailClick();
        QVERIFY(form->pane()->detailDesignOn());
        // The result is kept because closing could have been refused. Both answers must let the
        // form close; they differ in what is stored.
        closed = form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(closed);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("masterDetail.saveDetailLayout")});
    QCOMPARE(TRecordingDesigner::calls.last(), QStringLiteral("end DsnStage2"));
    // addLink leaves the layout empty, so a layout of more than 10 bytes can have come only from
    // this design.
    QCOMPARE(MasterDetailLinks::platform().row(row).layout.size() > 10, stored);
}

// Another program stores the detail's settings after this form read them; this form designs only the
// detail's layout: the layout is stored, and the settings it did not change are neither written nor
// asked about.
void tst_MasterDetailForms::layoutDesignLeavesAnotherProgramsSettings()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    const int row = addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    // Set after addLink has stored the detail. The link row has no filter, while the bytes taken
    // next do, so the two versions differ.
    detail->SetFILTER(QStringLiteral("qty > 4"));
    const QByteArray theirs = streamOf(*detail);
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // Done inside the form's lambda, when the form has already read the old settings. The
        // plain UPDATE goes round MasterDetailLinks, as a write by another process would.
        qiv::core::withConnectionOf(kSys, [&](qiv::data::SqlConnection &c) {
            c.execCommand(QStringLiteral("UPDATE %1 SET tblDetail = ? WHERE ID = ?").arg(MasterDetailLinks::platform().tableName()),
                          {theirs, row});
        });
        form->CustomItem1DetailClick();
        QVERIFY(form->pane()->detailDesignOn());
        form->CustomItem1DetailClick();
        QVERIFY(!form->pane()->detailDesignOn());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // The form still holds the version without the filter. Had it written its whole cell back
    // along with the layout, the filter would be gone here.
    QCOMPARE(MasterDetailLinks::platform().row(row).detail, theirs);
    QVERIFY(MasterDetailLinks::platform().row(row).layout.size() > 10);
}

void tst_MasterDetailForms::noLinkBelongsToTheFormThatSetIt()
{
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    // The event is on this master cell only. The second master made below has none, although it
    // uses the same link row.
    addEvent(*master, QStringLiteral("OnFormShow"), QStringLiteral("NoLink(True);"));
    ScriptedAnswers answers;
    // A value no count can give. If the lambda did not run, the comparison fails instead of
    // passing by chance.
    int unlinked = -1;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        unlinked = rowsOf(form->pane()->currentDetail()->DATASET());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    // All three items, since unlinked the detail no longer depends on order 1.
    QCOMPARE(unlinked, 3);
    // Another form of the same kind starts linked.
    TTableCell *second = newMaster();
    // The second master runs after the first form has closed. A flag kept globally would give 3
    // here as well, where 2 are expected.
    int linked = -1;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        QVERIFY(!form->pane()->noLink());
        linked = rowsOf(form->pane()->currentDetail()->DATASET());
        form->close();
    });
    second->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(linked, 2);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::detailCellsGoWithTheForm()
{
    TTableCell *master = newMaster();
    auto items = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *items, QStringLiteral("订单明细"));
    auto notes = detailCell(QStringLiteral("notes"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *notes, QStringLiteral("备注"));
    // QPointer turns null by itself when its object is destroyed, so the cells can be checked
    // after the form that owned them has gone.
    QList<QPointer<TCustomDBCell>> cells;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        for (int i = 0; i < form->pane()->detailCount(); ++i)
            cells << form->pane()->detail(i);
        // Rebuilding the menu frees the cells of the menu before.
        form->BuildDetailMenu();
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    // The form's deletion may only be posted when RunForm returns. Delivering it here makes the
    // check below see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(cells.size(), 2);
    for (const QPointer<TCustomDBCell> &cell : std::as_const(cells))
        QVERIFY(!cell);
}

// "设定副表" of a data-entry master opens the detail's cell design dialog for a new detail of this
// master; the detail the dialog records shows as a tab.
void tst_MasterDetailForms::newDetailIsDesignedUnderItsMaster_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("tabs");
    QTest::newRow("confirmed") << true << 1;
    QTest::newRow("cancelled") << false << 0;
}

// Replaces the detail's design dialog by a callback that notes what it was given and either fills
// in the detail or cancels. This shows what the form hands over, and that a tab appears only after
// a confirmed dialog.
void tst_MasterDetailForms::newDetailIsDesignedUnderItsMaster()
{
    QFETCH(bool, confirmed);
    QFETCH(int, tabs);
    TTableCell *master = newMaster();
    int masterSeen = -1;
    QString masterName;
    qiv::core::TableCellHost host;
    host.executeDetailCellDesignDlg = [&](TTableCell &detail, bool shown, TSeSkinEngine *) {
        // The dialog learns the master's id from this global and not from a parameter, so the form
        // has to set it before calling. The start value -1 would show that it had not.
        masterSeen = appRuntime().DetailMasterCellID;
        masterName = detail.MASTERNAME();
        if (!shown || !detail.ISMASTERDETAIL() || !confirmed)
            return false;
        detail.SetDataSetName(QStringLiteral("items"));
        detail.SetINDEXFIELDS(QStringLiteral("order_id"));
        // Writing the link row is the dialog's work. The form merely reads the links again when it
        // is told true, which is how the new tab appears.
        addLink(QStringLiteral("orders"), appRuntime().DetailMasterCellID, detail, QStringLiteral("明细"));
        return true;
    };
    qiv::core::setTableCellHost(host);
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        form->spdBtnSetDetailClick();
        QCOMPARE(form->pane()->Tab->count(), tabs);
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    // The callback refers to local variables of this test and must not stay installed after it
    // returns.
    qiv::core::setTableCellHost({});
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(masterSeen, 7);
    // The master's table name was already on the detail when the dialog got it; the detail's links
    // are stored under that name.
    QCOMPARE(masterName, QStringLiteral("orders"));
}

void tst_MasterDetailForms::masterWithoutDetailsShowsNoTabs()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TTableCell *master = newMaster();
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        QCOMPARE(form->pane()->Tab->count(), 0);
        QVERIFY(!form->pane()->currentDetail());
        // Detail design and the detail layout reset have nothing to act on.
        form->CustomItem1DetailClick();
        form->CustomItem23Click();
        QVERIFY(!form->pane()->detailDesignOn());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(TRecordingDesigner::calls, QStringList());
}

// A control of the detail's layout runs its event on the detail, one of the master's on the
// master, each with its own record.
void tst_MasterDetailForms::detailStageEventsRunOnTheDetailCell()
{
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    // Both scripts read a field of their own dataset. A handler run on the wrong cell would trace
    // the other text or find no such dataset.
    addEvent(*master, QStringLiteral("Button1.OnClick"),
             QStringLiteral("Trace('主表 ' + MainTable.FieldByName('customer').AsString);"));
    addEvent(*detail, QStringLiteral("Button2.OnClick"),
             QStringLiteral("Trace('副表 ' + DetailTable.FieldByName('goods').AsString);"));
    QByteArray layout;
    {
        // This form is not run. It is built only to get a real detail stage on which a button can
        // be placed and saved; the layout bytes are kept and the form is gone before the link is
        // added.
        TMasterDetailForm maker(nullptr, master);
        auto *button = new TButton(maker.pane()->DsnStage2);
        button->setObjectName(QStringLiteral("Button2"));
        button->setText(QStringLiteral("明细"));
        // The handler name is given in lower case on purpose. It is accepted, and the saved layout
        // below contains it in its proper spelling, AOnClick1.
        QVERIFY(maker.routeControlEvent(button, QStringLiteral("OnClick"), QStringLiteral("aonclick1")));
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        maker.pane()->DsnStage2->SaveToStream(buffer);
    }
    QVERIFY(layout.contains("AOnClick1"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    // The row was added just before, so the lookup is known to find one and can be dereferenced
    // directly.
    MasterDetailLink first = *MasterDetailLinks::platform().firstDetailRow(QStringLiteral("items"), 7);
    // Layouts are kept compressed in the link row, so the raw stage stream is packed before it is
    // stored.
    QVERIFY(MasterDetailLinks::platform().setLayout(qiv::vcl::compressBytes(layout), first));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // Finding the button by name shows that it came from the stored layout, as this form did
        // not create it.
        auto *detailButton = form->pane()->DsnStage2->findChild<TButton *>(QStringLiteral("Button2"));
        QVERIFY(detailButton);
        auto *masterButton = new TButton(form->DsnStage1);
        masterButton->setObjectName(QStringLiteral("Button1"));
        masterButton->show();
        // For OnClick, the handler ending in 2 belongs to the master's stage and the one ending in
        // 1 to the detail's. The name decides which cell the event runs on.
        QVERIFY(form->routeControlEvent(masterButton, QStringLiteral("OnClick"), QStringLiteral("AOnClick2")));
        // The plain entry-form handler stays the master's; a name of no stage is none.
        QVERIFY(!form->routeControlEvent(masterButton, QStringLiteral("OnClick"), QStringLiteral("AOnClick3")));
        QTest::mouseClick(masterButton, Qt::LeftButton);
        QTest::mouseClick(detailButton, Qt::LeftButton);
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // The master is on order 1 and the detail on its first item, so each script has read its own
    // current record.
    QCOMPARE(trace(), (QStringList{QStringLiteral("主表 张三"), QStringLiteral("副表 苹果")}));
}

void tst_MasterDetailForms::inspectorLinksTheHandlerOfTheStageDesigned()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // Fetched once and used throughout. Which stage's handler a link gets is decided when
        // linkEvent is called, not when the actions are made.
        const qiv::designer::InspectorButtonActions actions = qiv::shell::inspectorActionsFor(*form);
        auto *masterEdit = new QLineEdit(form->DsnStage1);
        auto *detailEdit = new QLineEdit(form->pane()->DsnStage2);
        // Linked while no detail design is on, so the unnumbered name is to become the master's
        // handler.
        QVERIFY(actions.linkEvent(masterEdit, QStringLiteral("OnMouseMove"), QStringLiteral("AOnMouseMove")));
        form->CustomItem1DetailClick();
        QVERIFY(form->pane()->detailDesignOn());
        QVERIFY(actions.linkEvent(detailEdit, QStringLiteral("OnMouseMove"), QStringLiteral("AOnMouseMove")));
        QVERIFY(actions.linkEvent(detailEdit, QStringLiteral("OnClick"), QStringLiteral("AOnClick")));
        // A grid of the detail stage gets the detail grid's handlers.
        auto *detailGrid = new TQivDBGrid(form->pane()->DsnStage2);
        QVERIFY(actions.linkEvent(detailGrid, QStringLiteral("OnDblClick"), QStringLiteral("BrowseGridDblClick")));
        QVERIFY(actions.linkEvent(detailGrid, QStringLiteral("OnColEnter"), QStringLiteral("BrowseGridColEnter")));
        QVERIFY(actions.linkEvent(detailGrid, QStringLiteral("OnDrawColumnCell"), QStringLiteral("BrowseGridDrawColumnCell")));
        QCOMPARE(ControlEventRoute::find(detailGrid)->handlerName(QStringLiteral("OnDblClick")), QStringLiteral("DBGrid1DblClick"));
        QCOMPARE(ControlEventRoute::find(detailGrid)->handlerName(QStringLiteral("OnColEnter")), QStringLiteral("DBGrid1ColEnter"));
        QCOMPARE(ControlEventRoute::find(detailGrid)->handlerName(QStringLiteral("OnDrawColumnCell")),
                 QStringLiteral("DBGrid1DrawColumnCell"));
        form->CustomItem1DetailClick();
        // The numbering differs by event. For OnMouseMove the master has 1 and the detail 2, while
        // the detail's OnClick is AOnClick1, so the suffix alone does not tell the stage.
        QCOMPARE(ControlEventRoute::find(masterEdit)->handlerName(QStringLiteral("OnMouseMove")), QStringLiteral("AOnMouseMove1"));
        QCOMPARE(ControlEventRoute::find(detailEdit)->handlerName(QStringLiteral("OnMouseMove")), QStringLiteral("AOnMouseMove2"));
        QCOMPARE(ControlEventRoute::find(detailEdit)->handlerName(QStringLiteral("OnClick")), QStringLiteral("AOnClick1"));
        // With the detail's design ended, the same name is left as it is. During that design it
        // had become DBGrid1DblClick.
        QCOMPARE(form->stageHandlerName(QStringLiteral("BrowseGridDblClick")), QStringLiteral("BrowseGridDblClick"));
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::scriptsWrittenInDetailDesignRunOnTheDetailAfterARestart()
{
    // The program's designer and inspector.
    qiv::shell::setNodeFormDesigner(std::make_unique<qiv::shell::NodeFormDesignMode>());
    // Installs a process-wide inspector factory and event host, which the end of this test takes
    // out again.
    qiv::shell::installFormInspector();
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    const int row = addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        QTest::mouseClick(form->detailButton(TMasterDetailForm::DetailDesignButton), Qt::LeftButton);
        QVERIFY(form->pane()->detailDesignOn());
        auto *inspector = qobject_cast<TDsnInspector *>(qiv::designer::formInspectorOf(form));
        QVERIFY(inspector);
        // The inspector works for the detail: what its events page writes is the detail's.
        QCOMPARE(inspector->Cell(), form->pane()->currentDetail());
        // Placed as the palette would place it: on the detail's stage, with the name that the
        // event is stored under. The name joins the layout, which holds the button, to the script,
        // which is held by the cell.
        auto *button = new TButton(form->pane()->DsnStage2);
        button->setObjectName(QStringLiteral("Button2"));
        button->setText(QStringLiteral("明细"));
        button->setGeometry(300, 60, 80, 24);
        button->show();
        const qiv::designer::InspectorButtonActions actions = qiv::shell::inspectorActionsFor(*form);
        QVERIFY(actions.linkEvent(button, QStringLiteral("OnClick"), QStringLiteral("AOnClick")));
        // The script goes to whatever cell the inspector is working for. That this is the detail
        // has just been checked, and after the run the master must have no such event.
        addEvent(*inspector->Cell(), QStringLiteral("Button2.OnClick"),
                 QStringLiteral("Trace('副表 ' + DetailTable.FieldByName('goods').AsString);"));
        // Ending the design stores the layout with the button, and the detail cell with its new
        // script, in the link row.
        QTest::mouseClick(form->detailButton(TMasterDetailForm::DetailDesignButton), Qt::LeftButton);
        QVERIFY(!form->pane()->detailDesignOn());
        // Master design hands the inspector the master again.
        QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        QCOMPARE(inspector->Cell(), form->CELL());
        QTest::mouseClick(form->captionButton(TNodeForm::DesignButton), Qt::LeftButton);
        form->close();
    });
    // From here on nothing is left of the first form; what the second run shows has been read from
    // the database.
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QVERIFY(!master->EVENTS() || !master->EVENTS()->FindEvent(QStringLiteral("Button2.OnClick")));
    QVERIFY(MasterDetailLinks::platform().row(row).layout.size() > 10);
    // Next time the detail is read from its link row: its button runs its script on the detail.
    TTableCell *again = newMaster();
    // A different master cell is used, so nothing held in memory by the first one can make the
    // script run.
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        auto *button = form->pane()->DsnStage2->findChild<TButton *>(QStringLiteral("Button2"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        form->close();
    });
    again->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(trace(), QStringList{QStringLiteral("副表 苹果")});
    // Neither setting is touched by cleanup, so they are removed here to keep later tests without
    // an inspector.
    qiv::designer::setInspectorFactory({});
    qiv::designer::setInspectorEventHost(nullptr);
}

void tst_MasterDetailForms::cancelledDetailDataKeepsTheDetailShown()
{
    qiv::designtools::installCellDesignDialogs();
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        TDataSet *items = form->pane()->currentDetail()->DATASET();
        QCOMPARE(rowsOf(items), 2);
        // Registered from within the outer lambda and before the click, since the click does not
        // return until the nested dialog has been closed.
        qiv::test::onModal<TCellDesignDlg>([&](TCellDesignDlg *dialog) { qiv::test::click(dialog, QStringLiteral("取消")); }, form);
        QTest::mouseClick(form->detailButton(TMasterDetailForm::DetailDataButton), Qt::LeftButton);
        // Nothing was changed: the detail shows what it showed before.
        TCustomDBCell *shown = form->pane()->currentDetail();
        QVERIFY(shown && shown->DATASET()->Active());
        QCOMPARE(rowsOf(shown->DATASET()), 2);
        QCOMPARE(form->pane()->DBGrid1->DataSource()->DataSet(), shown->DATASET());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    // Takes out the design dialogs installed at the start, so that later tests begin without them.
    qiv::core::setTableCellHost({});
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::detailCancelAfterARefusedDateCancels()
{
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        // A table of its own, as none of the shared ones has a date field. Its single visit
        // belongs to order 1, the record the master opens on.
        c.execCommand(QStringLiteral("CREATE TABLE visits (visit_id INTEGER PRIMARY KEY, order_id INTEGER, visited DATE)"));
        c.execCommand(QStringLiteral("INSERT INTO visits VALUES (1, 1, '2024-01-05')"));
    });
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("visits"), QStringLiteral("order_id"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("回访"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // A second answer is prepared although one box is expected. Should cancelling raise the error
    // again, the box is answered and the count of asked contexts fails, instead of a dialog being
    // left open.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QString before;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        DetailPane *pane = form->pane();
        TDataSet *visits = pane->currentDetail()->DATASET();
        before = visits->FieldByName(QStringLiteral("visited"))->AsString();
        TAdvDBDateTimeEdit *date = nullptr;
        // Finds the editor by the field it shows, since the names of automatically laid out
        // controls are not fixed. Field names are compared without regard to case.
        for (TAdvDBDateTimeEdit *edit : pane->DsnStage2->findChildren<TAdvDBDateTimeEdit *>())
            if (edit->DataField().compare(QStringLiteral("visited"), Qt::CaseInsensitive) == 0)
                date = edit;
        QVERIFY(date);
        QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
        QVERIFY(date->hasFocus());
        date->selectAll();
        // There is no month 13. The text is typed key by key, so that it goes through the editor
        // as a user's input does, and leaving the field with Tab makes it try to store the value.
        QTest::keyClicks(date, QStringLiteral("2024-13-45"));
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
        // The refused value leaves the record in edit mode, which is what makes the cancel button
        // available.
        QCOMPARE(visits->State(), dsEdit);
        TSeSkinNavButton *cancel = nullptr;
        for (TSeSkinNavButton *button : pane->DBNavigator2->findChildren<TSeSkinNavButton *>())
            if (button->Index() == TSeSkinNavigator::nbCancel)
                cancel = button;
        QVERIFY(cancel && cancel->isEnabled());
        // Embedded in the main window the form lies in a scroll box that takes the focus by click.
        form->setFocusPolicy(Qt::ClickFocus);
        QTest::mouseMove(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Still the one question from before: cancelling did not test the date a second time.
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
        QCOMPARE(visits->State(), dsBrowse);
        QCOMPARE(visits->FieldByName(QStringLiteral("visited"))->AsString(), before);
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    // Guards the comparison inside the lambda, which would also hold for two empty strings.
    QVERIFY(!before.isEmpty());
}

void tst_MasterDetailForms::noLinkSetBeforeTheDetailShowsUnlinksIt()
{
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    // This event belongs to the detail and runs before it is shown. In the test with OnFormShow
    // the detail is unlinked by the master's script instead.
    addEvent(*detail, QStringLiteral("OnBeforeDetailFormShow"), QStringLiteral("NoLink(True);"));
    addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    int shown = -1;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        // Read straight from the pane, so the setting made before the showing has not been reset
        // by it.
        QVERIFY(form->pane()->noLink());
        shown = rowsOf(form->pane()->currentDetail()->DATASET());
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // The detail being shown already shows all its rows.
    QCOMPARE(shown, 3);
}

// Query-entry forms --------------------------------------------------------------------------------

void tst_MasterDetailForms::queryEntryFormRunsItsQuery()
{
    TQueryTableCell *cell = newQueryMaster();
    // The refresh button's menu is scripts' to reach, as every component of the form.
    addEvent(*cell, QStringLiteral("OnFormShow"),
             QStringLiteral("Trace(ButRefresh.Caption + ' ' + ItemAuto.Caption + ' ' + btnParam.Caption);\n"
                            "btnParam.Caption := '参数';\n"
                            "btnFind.Caption := '找';"));
    ScriptedAnswers answers;
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        QCOMPARE(rowsOf(cell->DATASET()), 3);
        QVERIFY(form->SeSkinMenuBar1->isVisible());
        QVERIFY(!form->Captionbtn->isVisible());
        // The SQL has no parameters, and the button is disabled. A script can still change its
        // caption.
        QVERIFY(!form->btnParam->Enabled());
        QCOMPARE(form->btnParam->Caption(), QStringLiteral("参数"));
        QCOMPARE(form->btnFind->text(), QStringLiteral("找"));
        QVERIFY(form->autoLayout());
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(trace(), QStringList{QStringLiteral("刷新 自动提交 改变参数")});
    // The cell outlives the form, but its query is closed with it, so a second RunForm has to open
    // it again.
    QVERIFY(!cell->DATASET()->Active());
    // An ordinary user sees no menu bar.
    appUser().IsAdmin = false;
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        QVERIFY(!form->SeSkinMenuBar1->isVisible());
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
}

void tst_MasterDetailForms::queryReadonlyMakesTheQueryReadOnly()
{
    TQueryTableCell *cell = newQueryMaster();
    addEvent(*cell, QStringLiteral("OnFormShow"), QStringLiteral("Readonly(True);"));
    ScriptedAnswers answers;
    // Starts as the opposite of what is expected, so the check fails if the lambda does not run.
    bool canModify = true;
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        canModify = cell->DATASET()->CanModify();
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!canModify);
    // Replaces the event of the first run. The same cell and dataset are used, which shows that
    // the script's setting can be taken back and does not stick to the dataset.
    addEvent(*cell, QStringLiteral("OnFormShow"), QStringLiteral("Readonly(False);"));
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        canModify = cell->DATASET()->CanModify();
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QVERIFY(canModify);
}

// A detail's own filter (MDFILTER) nested past the filter's bound is refused in words when the
// master moves, instead of exhausting the stack while it is read; the form goes on.
void tst_MasterDetailForms::queryDetailFilterNestedTooDeepIsRefusedInWords()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    makeItemsDetail(detail);
    addLink(QStringLiteral("8"), 8, detail, QStringLiteral("明细"));
    ScriptedAnswers answers;
    // One answer for one expected error box. The text of that box is examined inside the lambda.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        TDataSet *orders = master->DATASET();
        // MDFILTER belongs to the query cell class, so the general detail cell has to be cast
        // first.
        auto *shown = qobject_cast<TQueryTableCell *>(form->pane()->currentDetail());
        QVERIFY(shown);
        // 262144 nested brackets round a valid condition, far beyond the limit of 1000 named in
        // the message. The filter is set on the cell the form is showing, so it is read when the
        // master next moves.
        shown->MDFILTER = QStringLiteral("(").repeated(262144) + QStringLiteral("order_id = 1") + QStringLiteral(")").repeated(262144);
        orders->Next();
        // The master has moved although the detail's filter was refused, so the error did not undo
        // or stop the scrolling.
        QCOMPARE(orders->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
        QCOMPARE(answers.asked().size(), 1);
        // Only the end of the text is printed on failure, as it may contain the very long filter.
        QVERIFY2(answers.asked().first().text.contains(QStringLiteral("嵌套太深（最多 1000 层）")),
                 qPrintable(answers.asked().first().text.right(200)));
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
}

void tst_MasterDetailForms::queryDetailFollowsTheMasterWithoutMovingIt()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    makeItemsDetail(detail);
    // Traced without values; the one line expected at the end shows that the single Post ran the
    // script once.
    addEvent(detail, QStringLiteral("DetailTable.BeforePost"), QStringLiteral("Trace('BeforePost');"));
    addLink(QStringLiteral("8"), 8, detail, QStringLiteral("明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        TDataSet *orders = master->DATASET();
        TDataSet *items = form->pane()->currentDetail()->DATASET();
        QCOMPARE(form->pane()->Tab->count(), 1);
        // Showing the detail neither moves the master nor changes it.
        QCOMPARE(orders->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
        QCOMPARE(int(orders->State()), int(dsBrowse));
        // The link is written out as a filter: the detail's index field, and the value of ref in
        // the master's current record, which is 1 for order 1.
        QCOMPARE(items->Filter(), QStringLiteral("order_id=1"));
        QCOMPARE(rowsOf(items), 2);
        orders->Next();
        QCOMPARE(rowsOf(items), 1);
        items->Append();
        // The link value is already in the new record after Append, before anything is typed. It
        // is 2, the ref of the order the master has moved to.
        QCOMPARE(items->FieldByName(QStringLiteral("order_id"))->AsInteger(), 2);
        items->FieldByName(QStringLiteral("goods"))->SetAsString(QStringLiteral("葡萄"));
        items->Post();
        // A master without a link value shows no detail rows, and says nothing.
        orders->Next();
        QCOMPARE(orders->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
        QCOMPARE(rowsOf(items), 0);
        // A detail that is not browsing gets the filter no row passes while the master moves.
        items->Close();
        orders->First();
        QCOMPARE(items->Filter(), qiv::shell::noDetailRowsFilter());
        QCOMPARE(orders->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(trace(), QStringList{QStringLiteral("BeforePost")});
    QCOMPARE(scalar(QStringLiteral("SELECT order_id FROM items WHERE goods = '葡萄'")), QStringLiteral("2"));
    // The master query outlives the form and no longer calls back into it.
    QVERIFY(!master->DATASET()->AfterScroll);
}

void tst_MasterDetailForms::browseOnlyNodeShowsItsDetailsReadOnlyToo_data()
{
    QTest::addColumn<bool>("queryForm");
    QTest::addColumn<bool>("browseOnly");
    QTest::addColumn<QStringList>("writable");
    const QStringList both{QStringLiteral("master"), QStringLiteral("detail")};
    // Both kinds of form are run with and without the restriction. An empty list means that
    // neither dataset takes an edit; the full-rights rows show that the refusal comes from the
    // rights and not from the data.
    QTest::newRow("data entry, browse-only") << false << true << QStringList();
    QTest::newRow("data entry, full rights") << false << false << both;
    QTest::newRow("query entry, browse-only") << true << true << QStringList();
    QTest::newRow("query entry, full rights") << true << false << both;
}

void tst_MasterDetailForms::browseOnlyNodeShowsItsDetailsReadOnlyToo()
{
    QFETCH(bool, queryForm);
    QFETCH(bool, browseOnly);
    QFETCH(QStringList, writable);
    TCustomDBCell *master = nullptr;
    TQueryTableCell queryDetail;
    if (queryForm) {
        TQueryTableCell *cell = newQueryMaster();
        cell->SetTEMPLATE(TQueryMDForm::templateName());
        queryDetail.SetISMASTERDETAIL(true);
        queryDetail.SetMANUALSQL(true);
        queryDetail.SetSQLText({QStringLiteral("SELECT * FROM items ORDER BY item_id")});
        // With no links yet the id is 918. It is also the name the link row is stored under.
        queryDetail.SetCELLID(MasterDetailLinks::platform().newDetailId(8));
        queryDetail.INDEXFIELDS = QStringLiteral("order_id");
        queryDetail.MASTERFIELDS = QStringLiteral("ref");
        addLink(QStringLiteral("8"), 8, queryDetail, QStringLiteral("明细"));
        master = cell;
    } else {
        master = newMaster();
        auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
        addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    }
    // Rights are tested for an ordinary user. The hidden-node list is set, but empty, so nothing
    // is hidden.
    appUser().IsAdmin = false;
    appUser().HiddenNodes = QStringList();
    if (browseOnly)
        appUser().BrowseOnlyNodes = QStringList{QString::number(master->GetCellID())};
    // Run as every node view runs a node.
    QVERIFY(qiv::core::prepareCellRun(*master, master->GetCellID(), QStringLiteral("订单"), false, kSys,
                                      nullptr, QStringLiteral("test.noRunForm")));
    QStringList seen;
    // A generic lambda, since the two form classes are handled alike but the helper needs the
    // exact class to wait for.
    const auto inspect = [&](auto *form) {
        TCustomDBCell *detail = form->pane()->currentDetail();
        QVERIFY(detail);
        // Makes sure there is a record to edit. An empty dataset might refuse for that reason and
        // be taken for read-only.
        QCOMPARE(detail->DATASET()->RecordCount() > 0, true);
        if (qiv::test::takesAnEdit(form->CELL()->DATASET()))
            seen << QStringLiteral("master");
        if (qiv::test::takesAnEdit(detail->DATASET()))
            seen << QStringLiteral("detail");
        form->close();
    };
    ScriptedAnswers answers;
    if (queryForm)
        qiv::test::onModal<TQueryMDForm>(inspect);
    else
        qiv::test::onModal<TMasterDetailForm>(inspect);
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(seen, writable);
    // The rights are global, so they are put back here. The hidden-node list goes back to not
    // being set, which is different from the empty list used above.
    appUser().IsAdmin = true;
    appUser().HiddenNodes.reset();
    appUser().BrowseOnlyNodes.clear();
}

void tst_MasterDetailForms::queryDetailEventsAreStoredInTheLinkRow()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    detail.SetISMASTERDETAIL(true);
    detail.SetMANUALSQL(true);
    detail.SetSQLText({QStringLiteral("SELECT * FROM items")});
    detail.SetCELLID(918);
    detail.INDEXFIELDS = QStringLiteral("order_id");
    detail.MASTERFIELDS = QStringLiteral("id");
    const int row = addLink(QStringLiteral("8"), 8, detail, QStringLiteral("明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        TCustomDBCell *shown = form->pane()->currentDetail();
        // Added to the cell the form has loaded, not to the local detail, whose bytes went into
        // the link row earlier.
        addEvent(*shown, QStringLiteral("DetailTable.AfterPost"), QStringLiteral("Trace('saved');"));
        // Writes the shown cell back to the row it was read from. The checks after the run read
        // this row again instead of trusting the object in memory.
        QVERIFY(form->pane()->storeDetailCell(*shown));
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    const std::unique_ptr<TQueryTableCell> reread = storedQueryDetail(MasterDetailLinks::platform().row(row).detail);
    QVERIFY(reread->EVENTS() && reread->EVENTS()->FindEvent(QStringLiteral("DetailTable.AfterPost")));
    // The link fields must still be there: storing a new event rewrites the whole cell and must
    // not lose the rest.
    QCOMPARE(reread->INDEXFIELDS, QStringLiteral("order_id"));
}

void tst_MasterDetailForms::queryCancelDesignStoresNoLayout()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TQueryTableCell *cell = newQueryMaster();
    ScriptedAnswers answers;
    // Closed in design mode the layout is stored; design cancelled first, nothing is.
    for (const bool cancel : {false, true}) {
        // Cleared for each pass, or the layout stored in the first would be taken for one stored
        // in the second.
        cell->SetDESIGNSTREAM(QByteArray());
        qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
            QVERIFY(!form->Cancel->Enabled());
            // The start item changes to its ending caption and enables Cancel. In the first pass
            // the form is then closed in this state, which stores the layout without asking.
            form->start->Click();
            QCOMPARE(form->start->Caption(), QStringLiteral("结束设计"));
            QVERIFY(form->Cancel->Enabled());
            if (cancel) {
                form->Cancel->Click();
                QVERIFY(!form->designMode());
                QCOMPARE(form->start->Caption(), QStringLiteral("开始设计"));
                QVERIFY(!form->Cancel->Enabled());
            }
            form->close();
        });
        cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
        // Expected true for the pass that closes in design mode and false for the one that cancels
        // first.
        QCOMPARE(cell->DESIGNSTREAM().size() > 10, !cancel);
    }
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::queryTemplatePropertiesComeBack()
{
    TQueryTableCell *cell = newQueryMaster();
    {
        // Serves to own the component while it is stored; it is not shown, and it is gone before
        // the cell is run.
        TCellQueryForm maker(nullptr, cell);
        auto *source = new TDataSource(&maker);
        source->setObjectName(QStringLiteral("DataSource9"));
        // The tag marks the component as attached by design. The form also owns data sources of
        // its own, and this one has to be told apart from them.
        qiv::vcl::setComponentTag(source, qiv::designer::kAttachedTag);
        QVERIFY(qiv::designer::storeAttachedComponents(cell, &maker));
    }
    // TPF0 is the signature at the start of a binary VCL component stream, so the component was
    // written as a stream and not as text.
    QVERIFY(cell->TemplateProps().startsWith("TPF0"));
    ScriptedAnswers answers;
    bool found = false;
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        // The name is one the maker form gave, so finding it in a new form shows that it was
        // created again from the cell.
        found = form->findChild<TDataSource *>(QStringLiteral("DataSource9")) != nullptr;
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QVERIFY(found);
    QCOMPARE(answers.askedContexts(), QStringList());
}

namespace {

// A query master "8" with one detail over items, linked order_id = id.
TQueryTableCell *queryDetailOf(TQueryTableCell &detail)
{
    detail.SetISMASTERDETAIL(true);
    detail.SetMANUALSQL(true);
    detail.SetSQLText({QStringLiteral("SELECT * FROM items")});
    // The id is fixed here instead of being taken from the link table, and the dataset name is the
    // same number as text. The caller keeps the cell; the pointer is returned so that the call can
    // stand inside addLink.
    detail.SetCELLID(918);
    detail.SetDataSetName(QStringLiteral("918"));
    detail.INDEXFIELDS = QStringLiteral("order_id");
    detail.MASTERFIELDS = QStringLiteral("id");
    return &detail;
}

// Replaces the query designer for the life of the object.
class TQueryDesignerReplacement
{
public:
    // Keeps the host in force and installs a copy with one callback changed. The destructor
    // restores it also when a failed check leaves the test early. The callback's result tells how
    // the designer ended; the tests use 1 for a confirmed design.
    explicit TQueryDesignerReplacement(std::function<int(TQueryCell &, TSeSkinEngine *, bool)> designer)
        : m_before(qiv::core::sqlDesignHost())
    {
        qiv::core::SqlDesignHost host = m_before;
        host.executeQueryTableDesigner = std::move(designer);
        qiv::core::setSqlDesignHost(std::move(host));
    }
    ~TQueryDesignerReplacement() { qiv::core::setSqlDesignHost(m_before); }

private:
    qiv::core::SqlDesignHost m_before;
};

} // namespace

void tst_MasterDetailForms::queryDetailDesignedAgainIsStored()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    const int row = addLink(QStringLiteral("8"), 8, *queryDetailOf(detail), QStringLiteral("明细"));
    QStringList designed;
    // Takes the place of the real designer: it notes which cell it was given, changes its SQL and
    // confirms. The bool prints as 1, so designing the detail gives "918 1".
    TQueryDesignerReplacement designer([&](TQueryCell &cell, TSeSkinEngine *, bool isDetail) {
        designed << QStringLiteral("%1 %2").arg(cell.GetDataSetName()).arg(isDetail);
        cell.SetSQLText({QStringLiteral("SELECT * FROM items WHERE qty > 4")});
        return 1;
    });
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        QCOMPARE(rowsOf(form->pane()->currentDetail()->DATASET()), 2);
        // A command of scripts, not of the menu.
        QVERIFY(!form->CustomItem12->Visible());
        // Clicked in code although hidden, as a script would do it.
        form->CustomItem12->Click();
        // Opened again with the new query, still following the master's first record.
        TDataSet *items = form->pane()->currentDetail()->DATASET();
        QVERIFY(items->Active());
        // Of the first order's items, qty 3 and 5, the new condition leaves the one with 5.
        // Without the link there would be two rows, because the item with qty 7 of order 2 passes
        // as well.
        QCOMPARE(rowsOf(items), 1);
        QCOMPARE(items->FieldByName(QStringLiteral("goods"))->AsString(), QStringLiteral("香蕉"));
        // The data source must follow the detail's dataset after it is opened again, or the
        // controls would show a dataset no longer in use.
        QCOMPARE(form->pane()->DataSource2->DataSet(), items);
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(designed, QStringList{QStringLiteral("918 1")});
    QVERIFY(MasterDetailLinks::platform().row(row).detail.contains("qty > 4"));
}

void tst_MasterDetailForms::queryDetailWithoutDesignAddsNothing()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    // The result 0 means that nothing was designed, so no cell may be added, no alias asked for
    // and no link row written.
    TQueryDesignerReplacement designer([](TQueryCell &, TSeSkinEngine *, bool) { return 0; });
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        QVERIFY(!form->pane()->currentDetail());
        form->spdBtnSetDetailClick();
        QVERIFY(!form->pane()->currentDetail());
        QCOMPARE(form->pane()->Tab->count(), 0);
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(MasterDetailLinks::platform().rowsOf(QStringLiteral("8"), 8).size(), 0);
}

void tst_MasterDetailForms::queryDetailFindSearchesTheDetail()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    addLink(QStringLiteral("8"), 8, *queryDetailOf(detail), QStringLiteral("明细"));
    const qiv::core::QueryDialogHost before = qiv::core::queryDialogHost();
    // A copy with just the find callback exchanged; the other dialogs remain. The complete host is
    // put back after the run, because the callback refers to local variables.
    qiv::core::QueryDialogHost host = before;
    TDataSet *searched = nullptr;
    int mode = -1;
    host.showFindDialog = [&](TDataSet *ds, int m, TSeSkinEngine *) {
        searched = ds;
        mode = m;
    };
    qiv::core::setQueryDialogHost(host);
    TDataSet *items = nullptr;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        items = form->pane()->currentDetail()->DATASET();
        QCOMPARE(form->pane()->SeSkinSpeedButton6->text(), QStringLiteral("查找"));
        QTest::mouseClick(form->pane()->SeSkinSpeedButton6, Qt::LeftButton);
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    qiv::core::setQueryDialogHost(before);
    QVERIFY(items);
    QCOMPARE(searched, items);
    QCOMPARE(mode, 1);
}

void tst_MasterDetailForms::queryLayoutResetIsAnItemWhoseQuestionsDefaultToNo()
{
    TQueryTableCell *cell = newQueryMaster();
    ScriptedAnswers answers;
    // No is answered to both questions. The second one comes up although the reset was declined in
    // the first.
    answers.answer(QStringLiteral("nodeForm.resetLayout"), qiv::ui::IDNO);
    answers.answer(QStringLiteral("nodeForm.saveLayoutReset"), qiv::ui::IDNO);
    bool wasItem = false;
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        for (QAction *a : form->SeSkinMenuBar1->actions())
            if (a->text() == QStringLiteral("恢复窗体布局")) {
                // An entry without a submenu is a command of its own that can be triggered
                // straight from the bar.
                wasItem = !a->menu();
                a->trigger();
            }
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QVERIFY(wasItem);
    QCOMPARE(answers.askedContexts(),
             (QStringList{QStringLiteral("nodeForm.resetLayout"), QStringLiteral("nodeForm.saveLayoutReset")}));
    // The default button is the one a stray Enter would press. Both questions must have No there,
    // as the reset throws away a layout.
    for (const qiv::ui::Question &q : answers.asked())
        QCOMPARE(q.defaultButton, int(qiv::ui::IDNO));
}

void tst_MasterDetailForms::queryLayoutPutBackHasItsTitle()
{
    TQueryTableCell *cell = newQueryMaster();
    ScriptedAnswers answers;
    // This time the reset is carried out but not stored, so the title is looked for on the layout
    // the form has just made again.
    answers.answer(QStringLiteral("nodeForm.resetLayout"), qiv::ui::IDYES);
    answers.answer(QStringLiteral("nodeForm.saveLayoutReset"), qiv::ui::IDNO);
    QString title;
    bool shown = false;
    qiv::test::onModal<TCellQueryForm>([&](TCellQueryForm *form) {
        for (QAction *a : form->SeSkinMenuBar1->actions())
            if (a->text() == QStringLiteral("恢复窗体布局"))
                a->trigger();
        // The texts are copied while the form is open. If there is no title label, title stays
        // empty and the check after the run fails.
        if (QLabel *label = form->titleLabel()) {
            title = label->text();
            shown = label->isVisible();
        }
        form->close();
    });
    cell->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(),
             (QStringList{QStringLiteral("nodeForm.resetLayout"), QStringLiteral("nodeForm.saveLayoutReset")}));
    QCOMPARE(title, QStringLiteral("订单查询"));
    QVERIFY(shown);
}

void tst_MasterDetailForms::queryMenuItemsReachScripts()
{
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    addEvent(*master, QStringLiteral("OnFormShow"),
             QStringLiteral("Trace(CustomItem7.Caption);\n"
                            "Trace(CustomItem22.Caption);\n"
                            "Trace(start.Caption);\n"
                            "CustomItem9.Caption := '附表事件';\n"
                            "CustomItem12.Visible := True;"));
    trace().clear();
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        QCOMPARE(form->CustomItem9->Caption(), QStringLiteral("附表事件"));
        QStringList menu;
        for (QAction *a : form->SeSkinMenuBar1->actions())
            menu << a->text();
        // Checks the menu bar's own action and not just the item object, so the change has reached
        // what the user sees.
        QVERIFY(menu.contains(QStringLiteral("附表事件")));
        // CustomItem12 is hidden unless a script shows it; here it appears because OnFormShow has
        // set Visible.
        QVERIFY(menu.contains(QStringLiteral("编辑附表")));
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(trace(), (QStringList{QStringLiteral("开始附表设计"), QStringLiteral("恢复主表窗体布局"), QStringLiteral("开始设计")}));
}

void tst_MasterDetailForms::queryDetailDesignCancelled()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    const int row = addLink(QStringLiteral("8"), 8, *queryDetailOf(detail), QStringLiteral("明细"));
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        // Cancelling is possible only during a detail design. Meanwhile the master's own design
        // item is disabled, and both go back to their former state when the design ends.
        QVERIFY(!form->CustomItem8->Enabled());
        form->CustomItem7->Click();
        QCOMPARE(form->CustomItem7->Caption(), QStringLiteral("结束附表设计"));
        QVERIFY(form->CustomItem8->Enabled());
        QVERIFY(!form->start->Enabled());
        form->CustomItem8->Click();
        QVERIFY(!form->pane()->detailDesignOn());
        QCOMPARE(form->CustomItem7->Caption(), QStringLiteral("开始附表设计"));
        QVERIFY(!form->CustomItem8->Enabled());
        QVERIFY(form->start->Enabled());
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    // Closing asked nothing: the cancelled design is over and its layout is not kept.
    QCOMPARE(answers.askedContexts(), QStringList());
    // The designer is told of the end for a cancelled design as well, so it is not left working on
    // a stage that is no longer designed.
    QCOMPARE(TRecordingDesigner::calls, (QStringList{QStringLiteral("start DsnStage2"), QStringLiteral("end DsnStage2")}));
    QVERIFY(MasterDetailLinks::platform().row(row).layout.isEmpty());
}

void tst_MasterDetailForms::queryDetailControlsKeepTheirNamesAcrossARestart()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TQueryTableCell *master = newQueryMaster();
    master->SetTEMPLATE(TQueryMDForm::templateName());
    TQueryTableCell detail;
    const int row = addLink(QStringLiteral("8"), 8, *queryDetailOf(detail), QStringLiteral("明细"));
    ScriptedAnswers answers;
    QStringList detailNames;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        // Names are collected in lower case because component names are not case-sensitive in
        // Pascal scripts: two that differ in case alone would still clash.
        QStringList masterNames;
        for (const QWidget *w : form->DsnStage1->childControls())
            masterNames << w->objectName().toLower();
        for (const QWidget *w : form->pane()->DsnStage2->childControls())
            if (!w->objectName().isEmpty())
                detailNames << w->objectName();
        QVERIFY(!detailNames.isEmpty());
        // The scripts of both stages find controls by name, so a detail control must not have the
        // name of one of the master's.
        for (const QString &name : std::as_const(detailNames))
            QVERIFY2(!masterNames.contains(name.toLower()), qPrintable(name));
        // The detail's layout is designed and stored as it stands.
        form->CustomItem7->Click();
        form->CustomItem7->Click();
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    QVERIFY(MasterDetailLinks::platform().row(row).layout.size() > 10);
    // Read back next time, the detail's controls keep the names its scripts know them by.
    QStringList loaded;
    qiv::test::onModal<TQueryMDForm>([&](TQueryMDForm *form) {
        QVERIFY(!form->pane()->autoLayout());
        for (const QWidget *w : form->pane()->DsnStage2->childControls())
            if (!w->objectName().isEmpty())
                loaded << w->objectName();
        form->close();
    });
    master->RunForm(QStringLiteral("订单查询"), nullptr, true);
    // The lists are compared whole, so besides the names also the number of controls and their
    // order must survive being stored.
    QCOMPARE(loaded, detailNames);
    QCOMPARE(answers.askedContexts(), QStringList());
}

// Link designers of query-entry masters ------------------------------------------------------------

void tst_MasterDetailForms::recordingADetailReplacesOnlyItsCell()
{
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    // Called without a form here, so the test itself sets the master's name under which the link
    // row is stored.
    detail->SetMASTERNAME(QStringLiteral("orders"));
    ScriptedAnswers answers;
    // A new detail is named by the user; a cancelled box names it after its table.
    answers.answerInput(QStringLiteral("masterDetail.alias"), std::nullopt);
    ShowMasterDetailDesigner(detail.get(), 7, QStringLiteral("items"));
    QList<MasterDetailLink> rows = MasterDetailLinks::platform().rowsOf(QStringLiteral("orders"), 7);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().alias, QStringLiteral("items"));
    // Gives the row an alias and a layout that recording the cell alone would not produce. If they
    // are still there after the second recording, the row was updated and not written anew.
    QVERIFY(MasterDetailLinks::platform().setAlias(QStringLiteral("明细"), rows.first()));
    QVERIFY(MasterDetailLinks::platform().setLayout(QByteArray("layout-bytes"), rows.first()));
    // Recording it again replaces its cell and nothing else, and asks nothing.
    addEvent(*detail, QStringLiteral("DetailTable.AfterPost"), QStringLiteral("Trace('x');"));
    ShowMasterDetailDesigner(detail.get(), 7, QStringLiteral("items"));
    rows = MasterDetailLinks::platform().rowsOf(QStringLiteral("orders"), 7);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().alias, QStringLiteral("明细"));
    QCOMPARE(rows.first().layout, QByteArray("layout-bytes"));
    QCOMPARE(rows.first().detail, streamOf(*detail));
    // Without a table name or a master nothing is recorded.
    ShowMasterDetailDesigner(detail.get(), -1, QStringLiteral("notes"));
    ShowMasterDetailDesigner(detail.get(), 7, QString());
    QCOMPARE(MasterDetailLinks::platform().rowsOf(QStringLiteral("orders"), 7).size(), 1);
    // Four calls and a single question: the alias is asked for when a row is made, not when it is
    // updated.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("masterDetail.alias")});
    // The alias box is the one-value path box: 确定 and 放弃.
    QCOMPARE(answers.asked().first().okCaption, QStringLiteral("确定"));
    QCOMPARE(answers.asked().first().cancelCaption, QStringLiteral("放弃"));
}

// The three replies differ in what is stored and in whether the dialog goes on. Reloading keeps
// the other program's settings and still counts as finished; going back to editing stores nothing
// and reports not confirmed.
void tst_MasterDetailForms::detailConfirmedOverAnotherStoreAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("mineStored");
    QTest::addColumn<bool>("goesOnEditing");
    QTest::newRow("重新载入") << int(DesignStore::Reload) << false << false;
    QTest::newRow("覆盖") << int(DesignStore::Overwrite) << true << false;
    QTest::newRow("取消") << int(DesignStore::BackToEdit) << false << true;
}

// The form read its detail; another program stores the detail's settings; this one's cell dialog
// of the detail confirms it afterwards: it asks instead of writing over the other's settings.
void tst_MasterDetailForms::detailConfirmedOverAnotherStoreAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, mineStored);
    QFETCH(bool, goesOnEditing);
    TTableCell *master = newMaster();
    auto detail = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    const int row = addLink(QStringLiteral("orders"), 7, *detail, QStringLiteral("订单明细"));
    // Changed after addLink, so these bytes are a third state: the row starts without a filter,
    // the other program writes qty > 4 and this form later qty > 1.
    detail->SetFILTER(QStringLiteral("qty > 4"));
    const QByteArray theirs = streamOf(*detail);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    QByteArray mine;
    bool confirmed = true;
    qiv::test::onModal<TMasterDetailForm>([&](TMasterDetailForm *form) {
        auto *shown = qobject_cast<TTableCell *>(form->pane()->currentDetail());
        QVERIFY(shown);
        // Written while the form is open and behind its back. The form's copy still dates from
        // before, which is how the later confirmation can notice the change.
        qiv::core::withConnectionOf(kSys, [&](qiv::data::SqlConnection &c) {
            c.execCommand(QStringLiteral("UPDATE %1 SET tblDetail = ? WHERE ID = ?").arg(MasterDetailLinks::platform().tableName()),
                          {theirs, row});
        });
        // As the form's 数据 hands it to the dialog.
        shown->SetMASTERNAME(QStringLiteral("orders"));
        shown->SetFILTER(QStringLiteral("qty > 1"));
        // Taken just before the dialog is confirmed, to be compared with the row if the user
        // chooses to overwrite. Reloading may change the shown cell, so it cannot be read
        // afterwards.
        mine = streamOf(*shown);
        confirmed = ShowMasterDetailDesigner(shown, 7, QStringLiteral("items"), form);
        form->close();
    });
    master->RunForm(QStringLiteral("订单"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("design.changedElsewhere")});
    QCOMPARE(MasterDetailLinks::platform().row(row).detail, mineStored ? mine : theirs);
    QCOMPARE(confirmed, !goesOnEditing);
}

void tst_MasterDetailForms::fieldLinkDialogKeepsOneFieldPerList()
{
    TQueryTableCell *master = newQueryMaster();
    TQueryTableCell detail;
    detail.SetISMASTERDETAIL(true);
    detail.SetMANUALSQL(true);
    detail.SetSQLText({QStringLiteral("SELECT * FROM items")});
    detail.SetCELLID(918);
    // Only the master's side of the link is preset, so both ways of choosing the starting field
    // are seen in one dialog.
    detail.MASTERFIELDS = QStringLiteral("customer");
    TfrmSetMD dialog(master, &detail);
    QCOMPARE(dialog.StatusBar1->currentMessage(), QStringLiteral("当前主表 [8]  ->  当前副表 [918]"));
    // The stored master field is checked; the detail, without one, starts at its first field.
    QCOMPARE(dialog.masterIndex(), 1);
    QCOMPARE(dialog.ChkListBoxMaster->item(1)->checkState(), Qt::Checked);
    QCOMPARE(dialog.detailIndex(), 0);
    // Clearing the chosen field checks it again; choosing another clears the one before.
    dialog.ChkListBoxMaster->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(dialog.ChkListBoxMaster->item(1)->checkState(), Qt::Checked);
    dialog.ChkListBoxMaster->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.ChkListBoxMaster->item(1)->checkState(), Qt::Unchecked);
    // The second field of items is order_id. Together with ref, the third field of orders, it is
    // what OK writes into the detail below.
    dialog.ChkListBoxDetail->item(1)->setCheckState(Qt::Checked);
    // Queued before exec, which blocks; the click is delivered once the dialog's own event loop
    // runs.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(detail.INDEXFIELDS, QStringLiteral("order_id"));
    QCOMPARE(detail.MASTERFIELDS, QStringLiteral("ref"));
}

void tst_MasterDetailForms::fieldLinkErrorEndsCancelled()
{
    // Held by a unique_ptr and not by m_owner, so that the test can destroy it at a chosen moment.
    auto master = std::make_unique<TQueryTableCell>();
    master->SetMANUALSQL(true);
    master->SetSQLText({QStringLiteral("SELECT * FROM orders")});
    TQueryTableCell detail;
    detail.SetMANUALSQL(true);
    detail.SetSQLText({QStringLiteral("SELECT * FROM items")});
    detail.INDEXFIELDS = QStringLiteral("qty");
    TfrmSetMD dialog(master.get(), &detail);
    // The master goes while the dialog is open: its field cannot be taken.
    master.reset();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("setMD.linkError"), qiv::ui::IDOK);
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton); });
    // The dialog ends as cancelled after the error, so the caller does not take a half-made link
    // for a confirmed one. The detail keeps qty, the field it had before.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("setMD.linkError")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("字段关联错误！"));
    QCOMPARE(detail.INDEXFIELDS, QStringLiteral("qty"));
}

void tst_MasterDetailForms::newQueryDetailIsDesignedNamedAndStored_data()
{
    // An answer without a value stands for a cancelled box. The second column is the alias
    // expected in the list.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("alias");
    QTest::newRow("named") << std::optional<QString>(QStringLiteral("新明细")) << QStringLiteral("新明细");
    // The detail designed is kept, never as a blank tab and menu item.
    QTest::newRow("alias box cancelled: named after its id") << std::optional<QString>() << QStringLiteral("926");
}

void tst_MasterDetailForms::newQueryDetailIsDesignedNamedAndStored()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, alias);
    qiv::core::SqlDesignHost host = qiv::core::sqlDesignHost();
    host.executeQueryTableDesigner = [](TQueryCell &cell, TSeSkinEngine *, bool detail) {
        // Makes the test fail if the designer is asked for something other than a detail, as
        // nothing would then be added.
        if (!detail)
            return 0;
        cell.SetMANUALSQL(true);
        cell.SetSQLText({QStringLiteral("SELECT * FROM items")});
        return 1;
    };
    const qiv::core::SqlDesignHost before = qiv::core::sqlDesignHost();
    qiv::core::setSqlDesignHost(host);
    TQueryTableCell *master = newQueryMaster();
    // An earlier detail with the id 925 makes the new one 926, and not 918 as in an empty table.
    MasterDetailLinks::platform().insert({0, QStringLiteral("8"), 8, QStringLiteral("925"), {}, QStringLiteral("旧"), {}});
    ScriptedAnswers answers;
    // Prepared before the click, because the alias box opens while the insert is still running.
    answers.answerInput(QStringLiteral("masterDetail.alias"), answer);
    {
        TfrmDesignMD dialog(master, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
        QCOMPARE(dialog.DBGrid1->topLevelItemCount(), 2);
        QCOMPARE(dialog.DBGrid1->topLevelItem(1)->text(0), QStringLiteral("926"));
        QCOMPARE(dialog.DBGrid1->topLevelItem(1)->text(1), alias);
        // The new row becomes the current one, so the commands that follow act on the detail just
        // added.
        QCOMPARE(dialog.currentRow(), 1);
        // Loaded from the row and not taken from the designer's cell, which shows that the id and
        // the SQL were stored.
        TQueryTableCell *added = dialog.loadSelectedDetail();
        QCOMPARE(added->GetCellID(), 926);
        QVERIFY(added->SQLText().contains(QStringLiteral("items")));
        // Removing asks first.
        answers.answer(QStringLiteral("masterDetail.removeLink"), qiv::ui::IDNO);
        QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
        QCOMPARE(dialog.DBGrid1->topLevelItemCount(), 2);
    }
    // The dialog's scope has ended by now, so it does not see the host change while it is open.
    qiv::core::setSqlDesignHost(before);
    QCOMPARE(answers.askedContexts(),
             (QStringList{QStringLiteral("masterDetail.alias"), QStringLiteral("masterDetail.removeLink")}));
}

void tst_MasterDetailForms::unconfirmedQueryDetailIsNotAdded()
{
    TQueryTableCell *master = newQueryMaster();
    ScriptedAnswers answers;
    // The designer is left without confirming.
    TQueryDesignerReplacement designer([](TQueryCell &, TSeSkinEngine *, bool) { return 2; });
    TfrmDesignMD dialog(master, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Without a confirmed design there is no detail to add, and nothing is asked.
    QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
    QCOMPARE(dialog.DBGrid1->topLevelItemCount(), 0);
    // With an empty list there is no row to design, so the button is disabled.
    QVERIFY(!dialog.spdBtnSetDetail->isEnabled());
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::queryDetailSavedInTheDesignerIsStored()
{
    // The program's query-entry designer, over the platform database.
    qiv::designtools::installSqlDesigners();
    DBRecord platform;
    platform.Database = qiv::data::DatabaseRegistry::global().find(kSys);
    QVERIFY(platform.Database);
    platform.SectionName = QStringLiteral("数据库");
    // The list holds a pointer to the local record, so it has to be emptied before this function
    // returns.
    appDatabases().DatabaseList = {&platform};
    TQueryTableCell *master = newQueryMaster();
    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("masterDetail.alias"), QStringLiteral("新明细"));
    // Does by keyboard and mouse what a user would do in the designer. It is shared by the first
    // design and the second, which differ in the SQL alone.
    const auto typeSql = [](TQueryTableDeForm *designer, const QString &sql) {
        QTabBar *tabs = designer->ModeBook->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TQueryDesignerBase::SqlPage).center());
        designer->SQLSyntax->setFocus();
        // The whole text is selected and deleted first. On the second design the editor already
        // holds the stored SQL, and typing would otherwise add to it.
        designer->SQLSyntax->selectAll();
        QTest::keyClick(designer->SQLSyntax, Qt::Key_Delete);
        QTest::keyClicks(designer->SQLSyntax, sql);
        // "保存", then "关闭": nothing is left to ask about.
        QTest::mouseClick(designer->btnSave, Qt::LeftButton);
        QTest::mouseClick(designer->btnClose, Qt::LeftButton);
    };
    {
        TfrmDesignMD dialog(master, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The designer is modal and opens during the click on insert, so the lambda that works it
        // is registered before the click.
        qiv::test::onModal<TQueryTableDeForm>([&](TQueryTableDeForm *designer) { typeSql(designer, QStringLiteral("SELECT * FROM items")); },
                                              &dialog);
        QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
        QCOMPARE(dialog.DBGrid1->topLevelItemCount(), 1);
        // "设定副表" designs it again: saved the same way, stored the same way.
        qiv::test::onModal<TQueryTableDeForm>(
            [&](TQueryTableDeForm *designer) { typeSql(designer, QStringLiteral("SELECT * FROM items WHERE qty > 4")); }, &dialog);
        QTest::mouseClick(dialog.spdBtnSetDetail, Qt::LeftButton);
    }
    appDatabases().DatabaseList.clear();
    // Takes the real designers out again, so that they do not stay installed for later tests.
    qiv::core::setSqlDesignHost({});
    // Asked for once: designing the detail again keeps the alias it was given.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("masterDetail.alias")});
    // Read back from its link row, as the next start reads it.
    const QList<MasterDetailLink> rows = MasterDetailLinks::platform().rowsOf(QStringLiteral("8"), 8);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().alias, QStringLiteral("新明细"));
    const std::unique_ptr<TQueryTableCell> reread = storedQueryDetail(rows.first().detail);
    QVERIFY(reread->MANUALSQL());
    // Trimmed, because the text may carry a line end that was not typed.
    QCOMPARE(reread->SQLText().trimmed(), QStringLiteral("SELECT * FROM items WHERE qty > 4"));
}

// Link list of data-entry masters ---------------------------------------------------------------------

void tst_MasterDetailForms::detailListRenamesOnlyWhenConfirmed_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    // An alias is its detail's tab and menu item in the master's form: one that is blank or shows
    // as another's is said (reason) and asked again, showing what was typed without what shows
    // nothing, and answered with second.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("askedAgainWith");
    QTest::addColumn<std::optional<QString>>("second");
    QTest::addColumn<QString>("alias"); // stored at the end
    // An optional without a value means the box was cancelled. It serves as the first answer in
    // one row and as the second answer where the user gives up after a refusal.
    const std::optional<QString> cancelled;
    const std::optional<QString> good(QStringLiteral("送货备注"));
    // An empty reason marks the rows in which the first answer is accepted or cancelled. The test
    // then expects a single box, and the column for the second answer is not used.
    QTest::newRow("OK stores") << good << QString() << QString() << cancelled << QStringLiteral("送货备注");
    QTest::newRow("Cancel changes nothing") << cancelled << QString() << QString() << cancelled << QStringLiteral("备注");
    // Returns the row by reference, so that each caller can stream the remaining columns onto it.
    // These rows have an answer with a value, which the test later dereferences.
    const auto refused = [&](const char *name, const QString &typed) -> QTestData & {
        return QTest::newRow(name) << std::optional<QString>(typed);
    };
    // U+202E reverses the direction of the text after it, so an alias could look like another one.
    // The reason names the character, and the box comes back with it taken out.
    refused("direction override, then a good one", QStringLiteral("备注\u202E单订"))
        << QStringLiteral("U+202E") << QStringLiteral("备注单订") << good << QStringLiteral("送货备注");
    refused("zero-width space, then cancelled", QStringLiteral("订单\u200B明细"))
        << QStringLiteral("U+200B") << QStringLiteral("订单明细") << cancelled << QStringLiteral("备注");
    // This character is a letter to Unicode but shows as blank. With it taken out nothing is left,
    // so the box is asked again empty.
    refused("Hangul filler", QStringLiteral("\u3164")) << QStringLiteral("U+3164") << QString() << good << QStringLiteral("送货备注");
    refused("line break", QStringLiteral("送货\n备注")) << QStringLiteral("U+000A") << QStringLiteral("送货备注") << good
                                                  << QStringLiteral("送货备注");
    refused("empty", QString()) << QStringLiteral("不能为空") << QString() << cancelled << QStringLiteral("备注");
    // Spaces are refused like an empty text, but the box shows them again as typed, whereas the
    // invisible characters above are removed.
    refused("only spaces", QStringLiteral("   ")) << QStringLiteral("不能为空") << QStringLiteral("   ") << good
                                              << QStringLiteral("送货备注");
}

void tst_MasterDetailForms::detailListRenamesOnlyWhenConfirmed()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, reason);
    QFETCH(QString, askedAgainWith);
    QFETCH(std::optional<QString>, second);
    QFETCH(QString, alias);
    auto items = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    // The list takes the master's name from the detail it is given and shows that master's links.
    items->SetMASTERNAME(QStringLiteral("orders"));
    addLink(QStringLiteral("orders"), 7, *items, QStringLiteral("订单明细"));
    auto notes = detailCell(QStringLiteral("notes"));
    const int row = addLink(QStringLiteral("orders"), 7, *notes, QStringLiteral("备注"));
    // The link table refuses what the box refuses, whatever road brings it.
    if (!reason.isEmpty()) {
        // The rule is checked directly at the table first, without the dialog. Since setAlias
        // throws, the row still has its old alias when the list opens.
        MasterDetailLink read = MasterDetailLinks::platform().row(row);
        QVERIFY_THROWS_EXCEPTION(Exception, MasterDetailLinks::platform().setAlias(*answer, read));
    }
    ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("masterDetail.alias"), answer);
    // A refused answer makes three boxes: the input, the message with the reason and the input
    // again. Otherwise there is just the first.
    QStringList asked{QStringLiteral("masterDetail.alias")};
    if (!reason.isEmpty()) {
        answers.answer(QStringLiteral("masterDetail.badAlias"), qiv::ui::IDOK);
        answers.answerInput(QStringLiteral("masterDetail.alias"), second);
        asked << QStringLiteral("masterDetail.badAlias") << QStringLiteral("masterDetail.alias");
    }
    qiv::test::onModal<TfrmDesignMasterDetail>([&](TfrmDesignMasterDetail *list) {
        QCOMPARE(list->windowTitle(), QStringLiteral("查看已存在的副表"));
        QCOMPARE(list->DBGrid1->topLevelItemCount(), 2);
        // The detail the design dialog holds is the red one.
        QCOMPARE(list->DBGrid1->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
        QVERIFY(list->DBGrid1->topLevelItem(1)->foreground(0).color() != QColor(Qt::red));
        QTest::mouseClick(list->btnLast, Qt::LeftButton);
        QCOMPARE(list->currentRow(), 1);
        QTreeWidgetItem *item = list->DBGrid1->topLevelItem(1);
        // A point inside the second column of the row: four pixels to the right of where the
        // column begins, and half way down the row. The alias is edited in this column, so the
        // click must not land in the first.
        const QPoint at(list->DBGrid1->header()->sectionViewportPosition(1) + 4, list->DBGrid1->visualItemRect(item).center().y());
        QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        // The plain click before it selects the cell; the double click opens the alias box, which
        // the prepared answers close again.
        QTest::mouseDClick(list->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(list->DBGrid1->topLevelItem(1)->text(1), alias);
        QTest::mouseClick(list->SpeedButton1, Qt::LeftButton);
    });
    // This overload opens the list of existing details and blocks until it is closed, so the
    // lambda had to be registered before.
    ShowMasterDetailDesigner(items.get(), 7, true, nullptr);
    QCOMPARE(answers.askedContexts(), asked);
    QCOMPARE(answers.asked().first().text, QStringLiteral("请为子表输入一个别名"));
    if (!reason.isEmpty()) {
        QVERIFY2(answers.asked()[1].text.contains(reason), qPrintable(answers.asked()[1].text));
        // asked()[2] is the second alias box, and its value is the text it opened with.
        QCOMPARE(answers.asked()[2].value, askedAgainWith);
    }
    QCOMPARE(MasterDetailLinks::platform().row(row).alias, alias);
}

void tst_MasterDetailForms::detailListRemovesOnlyWhenConfirmed_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("yes removes") << int(qiv::ui::IDYES) << 1;
    QTest::newRow("no keeps") << int(qiv::ui::IDNO) << 2;
}

void tst_MasterDetailForms::detailListRemovesOnlyWhenConfirmed()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    auto items = detailCell(QStringLiteral("items"), QStringLiteral("order_id"));
    items->SetMASTERNAME(QStringLiteral("orders"));
    addLink(QStringLiteral("orders"), 7, *items, QStringLiteral("订单明细"));
    auto notes = detailCell(QStringLiteral("notes"));
    addLink(QStringLiteral("orders"), 7, *notes, QStringLiteral("备注"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("masterDetail.removeLink"), answer);
    // Opened without a parent form and without a current design dialog, so what removing does to
    // the list can be seen by itself.
    TfrmDesignMasterDetail list(items.get(), 7, nullptr);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Moves from items to notes. The question checked below has to name the row that is current,
    // not the detail the list was opened with.
    QTest::mouseClick(list.btnNext, Qt::LeftButton);
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    QCOMPARE(answers.asked().first().text, QStringLiteral("你确定要去掉子表“notes”和主表“orders”的关联吗？"));
    QCOMPARE(list.DBGrid1->topLevelItemCount(), left);
    QCOMPARE(MasterDetailLinks::platform().rowsOf(QStringLiteral("orders"), 7).size(), left);
    // Without a design dialog nothing else happens: the list stays.
    QVERIFY(list.isVisible());
    QVERIFY(list.spdBtnSetDetail->isEnabled());
}

void tst_MasterDetailForms::detailListHandsTheRowToTheDesignDialog()
{
    TRecordingDesignDialog dialog;
    dialog.detail.SetISMASTERDETAIL(true);
    dialog.detail.SetDataSetName(QStringLiteral("items"));
    dialog.detail.SetMASTERNAME(QStringLiteral("orders"));
    // The two details have differently named events, so it can be told afterwards whether the
    // cell's events were replaced or merged.
    addEvent(dialog.detail, QStringLiteral("DetailTable.AfterPost"), QStringLiteral("Trace('items');"));
    addLink(QStringLiteral("orders"), 7, dialog.detail, QStringLiteral("订单明细"));
    auto notes = detailCell(QStringLiteral("notes"), QStringLiteral("order_id"));
    addEvent(*notes, QStringLiteral("DetailTable.BeforePost"), QStringLiteral("Trace('notes');"));
    addLink(QStringLiteral("orders"), 7, *notes, QStringLiteral("备注"));
    ScriptedAnswers answers;
    {
        // The row the dialog already holds only closes the list.
        TfrmDesignMasterDetail list(&dialog.detail, 7, nullptr);
        list.show();
        // The list starts on the row of the detail it was given. As the dialog already holds it,
        // no call reaches the dialog, and its settings are left as they are.
        QTest::mouseClick(list.spdBtnSetDetail, Qt::LeftButton);
        QVERIFY(!list.isVisible());
        QCOMPARE(dialog.calls, QStringList());
    }
    // A second list is needed, because the first one closed itself when the row was chosen.
    TfrmDesignMasterDetail list(&dialog.detail, 7, nullptr);
    list.show();
    QTest::mouseClick(list.btnLast, Qt::LeftButton);
    QTest::mouseClick(list.spdBtnSetDetail, Qt::LeftButton);
    QVERIFY(!list.isVisible());
    // The index fields are cleared before the table changes, as they belong to the old one. OK
    // comes last, when the dialog has its new table.
    QCOMPARE(dialog.calls, (QStringList{QStringLiteral("index cleared"), QStringLiteral("table notes"), QStringLiteral("ok")}));
    // The dialog's detail is now the row's, with only the row's events.
    QCOMPARE(dialog.detail.GetDataSetName(), QStringLiteral("notes"));
    // The row's own index field is in the cell although clearing was asked for, so it comes from
    // the stored detail.
    QCOMPARE(dialog.detail.INDEXFIELDS(), QStringLiteral("order_id"));
    QVERIFY(dialog.detail.EVENTS()->FindEvent(QStringLiteral("DetailTable.BeforePost")));
    QVERIFY(!dialog.detail.EVENTS()->FindEvent(QStringLiteral("DetailTable.AfterPost")));
    QCOMPARE(answers.askedContexts(), QStringList());
}

void tst_MasterDetailForms::removingTheLastDetailEndsTheDesignDialogWithoutOne()
{
    TRecordingDesignDialog dialog;
    dialog.detail.SetISMASTERDETAIL(true);
    dialog.detail.SetDataSetName(QStringLiteral("items"));
    dialog.detail.SetMASTERNAME(QStringLiteral("orders"));
    addLink(QStringLiteral("orders"), 7, dialog.detail, QStringLiteral("订单明细"));
    ScriptedAnswers answers;
    // With this the single link is removed, and the list has no row left.
    answers.answer(QStringLiteral("masterDetail.removeLink"), qiv::ui::IDYES);
    TfrmDesignMasterDetail list(&dialog.detail, 7, nullptr);
    list.show();
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    QVERIFY(!list.isVisible());
    QVERIFY(!list.spdBtnSetDetail->isEnabled());
    // The table name passed is empty: the dialog is told that it no longer has a detail, and is
    // then ended with OK instead of being left open on a link that is gone.
    QCOMPARE(dialog.calls, (QStringList{QStringLiteral("table "), QStringLiteral("ok")}));
    QVERIFY(MasterDetailLinks::platform().rowsOf(QStringLiteral("orders"), 7).isEmpty());
}

// Supplies main with the application object the widgets need. The class is declared in this source
// with Q_OBJECT, so its generated moc code has to be included after it.
QTEST_MAIN(tst_MasterDetailForms)
#include "tst_MasterDetailForms.moc"
