/*
 * Opens the data-entry form on cells bound to small tables and checks it from its opening events
 * to the freeing of its cell: layout, record actions, filters, read-only data, design mode and
 * script links. Most tests queue a callback with onModal and call RunForm; the callback plays the
 * user, and results are checked once RunForm returns. Evidence comes from three logs, the events a
 * TRecordingCell was asked to run, the lines scripts wrote to trace() and the questions
 * ScriptedAnswers received, and from the database itself. init and cleanup renew the database and
 * the process-wide hosts around each test.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/shell/FormGlobals_helper.h"
#include "tests/shell/RecordingDesigner_helper.h"

#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/entryform/TCellDataForm.h"

#include "scripting/api/FullScriptApi.h"

#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "controls/grid/TQivDBGrid.h"
#include "controls/grid/ColumnFooterKind.h"
#include "controls/grid/TDBGridEh.h"
#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/widgets/db/TDataSetAction.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/ui/TSeSkinEngine.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "core/NodeRepository.h"
#include "core/QueryDialogHost.h"
#include "core/ReportHost.h"
#include "core/ScriptHost.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TTableCell.h"

#include "expr/StdLibraryState.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/EventBindings.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QInputMethodEvent>
#include <QtSql/QSqlDatabase>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using qiv::ui::ScriptedAnswers;

namespace {

// Selects the connection for the tables, the scalar queries and the node repository alike.
const QString kSys = QStringLiteral("aq");

// One list for the whole process, created on first use, which is why init clears it. It is
// returned by reference; a test that wants the state at some moment copies it, as
// entryNodeRunsEndToEnd does into atShow.
QStringList &trace()
{
    static QStringList lines;
    return lines;
}

// The script's string arrives as bytes and is decoded with fromAnsi, so the Chinese text a script
// traces can be compared with the literals in the tests.
void traceNative(qiv::pascal::NativeCall &c)
{
    trace() << qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(0)));
}

// Handed to the script host in init and gives scripts the Trace procedure. The cell is not needed,
// so one registration serves whichever cell is being compiled.
void registerAppFunctions(TCustomDBCell &, TIFPSPascalCompiler &c)
{
    c.DeclareFunction({traceNative, nullptr}, "procedure Trace(S: string);");
}

// Wraps the body as "begin ... end.", so callers pass statements only, separated by semicolons.
// The name decides what the script answers to: a form event such as "OnFormShow", an object's
// event such as "MainTable.BeforePost", or a field's change such as "name@字段值改变".
void addEvent(TCustomDBCell &cell, const QString &name, const QString &body)
{
    TEvent e(name);
    e.SetText(QStringLiteral("begin\n") + body + QStringLiteral("\nend."));
    cell.UpdateEvent(e, QString());
}

// The form events of an entry form, in the order a shown form runs them.
const QStringList kOpenOrder = {QStringLiteral("OnFormCreate"), QStringLiteral("OnAfterFormCreate"),
                                QStringLiteral("OnBeforeFormShow"), QStringLiteral("OnFormShow"),
                                QStringLiteral("OnAfterFormShow")};
// Follows kOpenOrder when a shown form is closed; the two lists joined are the seven form events
// of one complete showing.
const QStringList kCloseOrder = {QStringLiteral("OnBeforeFormClose"), QStringLiteral("OnFormClose")};

// Keeps the names that begin with "On", in order and with repeats. "MainTable.AfterOpen" and
// "Edit9.OnClick" drop out, because there the object's name comes first.
QStringList formEventsOf(const QStringList &events)
{
    QStringList out;
    for (const QString &e : events)
        if (e.startsWith(QLatin1String("On")))
            out << e;
    return out;
}

// Searches the stage only and ignores case in the field name. The result is null when no edit is
// bound to the field, and a QWidget otherwise, so tests that read the text cast it to QLineEdit.
QWidget *editorOf(TCellDataForm *form, const QString &field)
{
    for (auto *edit : form->DsnStage1->findChildren<TDBEdit *>())
        if (edit->DataField().compare(field, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

// Types the text as an input method commits it.
void typeCommitted(QWidget *w, const QString &text)
{
    // Chinese characters have no keys to click, so the text goes in as a commit. sendEvent
    // delivers at once, which lets the event live on the stack.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

// A table cell that records every event it is asked to run, then runs it.
class TRecordingCell : public TTableCell
{
    Q_OBJECT
public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, beside the plain new
    // used in newCell.
    Q_INVOKABLE explicit TRecordingCell(QObject *parent = nullptr) : TTableCell(parent) {}
    void ExecuteEvent(const QString &AName) override
    {
        // Logged before the base class runs the script, so events that the script itself sets off
        // come after their cause. An event without a script is logged too, which is what the order
        // checks build on.
        events << AName;
        TTableCell::ExecuteEvent(AName);
    }
    // Grows over the cell's whole life, showings included; tests that look at a later step clear
    // it first.
    QStringList events;
};

// Slots ending in _data supply the rows for the slot of the same name without the ending. Each row
// runs with its own init and cleanup, so no row sees the records another one changed.
class tst_TCellDataForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formEventsRunInOrder();
    void missingTableCancelsSilently();
    void gridFooterLeavesTheRecordButtonsAtTheLastRecord();
    void embeddedFormIsFreedWithoutClosing();
    void automaticLayoutShowsEveryFieldAndTitle();
    void recordActionsFollowTheDatasetState();
    void deletingTheRecordAsksFirst_data();
    void deletingTheRecordAsksFirst();
    void insertKeyAddsOnlyFromTheFormPage();
    void aFormWhoseRecordsCannotChangeSaysWhy_data();
    void aFormWhoseRecordsCannotChangeSaysWhy();
    void enteringTheGridAppliesTheColumnsEditability();
    void checkBoxFieldsAreDrawnAsCheckMarks();
    void enterMovesTheFocusOnTheFormPage();
    void filterIsExpandedAndApplied();
    void filterNestedTooDeepOpensNoForm();
    void cancelledFilterParametersOpenNoForm();
    void printingShowsTheCellsReportOverTheFormsData();
    void designModeRefusesClosingAndStoresTheLayout();
    void ordinaryUserSeesNoCaptionButtons();
    void narrowFormPutsTheCaptionButtonsUnderTheRecordButtons();
    void routingHandlersRunTheControlsEvents_data();
    void routingHandlersRunTheControlsEvents();
    void aControlFreedInItsOwnEventGoesOnceTheEventIsOver_data();
    void aControlFreedInItsOwnEventGoesOnceTheEventIsOver();
    void routedEnterRunsKeyDownBeforeTheFocusMoves();
    void designedControlsRunTheirLinkedEventsOnTheUsersActions_data();
    void designedControlsRunTheirLinkedEventsOnTheUsersActions();
    void storedLayoutRoutesItsEventsAndRoundTrips();
    void gridEventsLinkedInTheInspectorRunOnTheDesignedGrid();
    void aLinkThatFailsSaysSo();
    void anEventTheFormLinksNotForTheControlSaysSo_data();
    void anEventTheFormLinksNotForTheControlSaysSo();
    void skinEngineOfTheFormGoesToTheTargets();
    void scriptsSeeTheFormsObjects();
    void scriptsReachTheToolbarAndTheRecordActions();
    void readonlyAndRedesignFromScripts();
    void redesignIsTheRequestingNodesOwn();
    void recordLocateUsesTheShownForm();
    void shownFormsCellStaysCurrentUntilFreed();
    void entryNodeRunsEndToEnd();
    void everyOpeningStartsBrowsing();

private:
    // The name is passed on as it is, so an empty or unknown table can be asked for on purpose.
    TRecordingCell *newCell(const QString &table = QStringLiteral("goods"));
    QString scalar(const QString &sql);

    // Declared before m_owner so that, in default destruction as in cleanup, the cells go before
    // the database.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    std::unique_ptr<QObject> m_owner;
};

// Runs once. The class registry filled here is what later lets tests create controls from names
// such as "TEdit". host is moved from in the last line and must not be used after it.
void tst_TCellDataForm::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    qiv::shell::registerNodeForms();
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
}

// Each test gets a new database, an owner for its cells and a script host that knows Trace. The
// host has to be in place before a cell runs a script.
void tst_TCellDataForm::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_owner = std::make_unique<QObject>();
    qiv::core::ScriptHost host;
    // The API is fetched when the host calls the function, not while init runs.
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    host.registerAppFunctions = registerAppFunctions;
    qiv::core::setScriptHost(host);
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        // Read from the open connection, so the application's path and the tables created next
        // belong to the same database.
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)"));
        // Later numbers rest on these rows: qty 10 + 20 + 30 makes the footer's 60, and two of the
        // three exceed 15. The doubled quote is SQL's way of writing one, so the third name is
        // O'Brien梨.
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 10), (2, '香蕉', 20), (3, 'O''Brien梨', 30)"));
    });
    trace().clear();
}

// Deferred deletions are flushed before the cells go and again after, since deleting a cell can
// queue more. Only then are the script host, the designer and the database taken away, so that
// closing forms and cells still find them.
void tst_TCellDataForm::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qiv::core::setScriptHost({});
    qiv::shell::setNodeFormDesigner(nullptr);
    m_fixture.reset();
    clearFormGlobals();
}

// The cell belongs to m_owner and lives until cleanup, so its events and dataset can be read after
// RunForm has returned. Deleting it earlier is allowed, because a QObject takes itself out of its
// parent's list.
TRecordingCell *tst_TCellDataForm::newCell(const QString &table)
{
    auto *cell = new TRecordingCell(m_owner.get());
    cell->SetTEMPLATE(TCellDataForm::templateName());
    cell->SetDataSetName(table);
    cell->SetCaption(QStringLiteral("商品录入"));
    return cell;
}

// Asks the database through the connection and not through the form's dataset, so a change that
// was shown but not written does not pass. The text form lets counts be compared as strings, such
// as "2".
QString tst_TCellDataForm::scalar(const QString &sql)
{
    return qiv::core::connectionOf(kSys)->scalar(sql).toString();
}

// Takes the form events twice: a copy as soon as the callback runs, which may hold the opening
// events only, and the full log after the form was closed.
void tst_TCellDataForm::formEventsRunInOrder()
{
    TRecordingCell *cell = newCell();
    QStringList atShow;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        atShow = formEventsOf(cell->events);
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(atShow, kOpenOrder);
    QCOMPARE(formEventsOf(cell->events), kOpenOrder + kCloseOrder);
    // The dataset's own events reach the cell under the dataset's name; those of the opening wait
    // for the form's controls, which are there from OnFormShow on, and run once each just before it.
    const int show = cell->events.indexOf(QStringLiteral("OnFormShow"));
    // Compares everything after OnBeforeFormShow, so nothing else may sit between it and
    // OnFormShow: first AfterOpen, then AfterScroll, then the log from OnFormShow on.
    QCOMPARE(cell->events.mid(cell->events.indexOf(QStringLiteral("OnBeforeFormShow")) + 1),
             (QStringList{QStringLiteral("MainTable.AfterOpen"), QStringLiteral("MainTable.AfterScroll")})
                 + cell->events.mid(show));
}

// A sum needs the values of all the records, and the grid works it out while it is painted. The
// test steps through the records with such a grid on the form and checks that the buttons still
// know where the last record is.
void tst_TCellDataForm::gridFooterLeavesTheRecordButtonsAtTheLastRecord()
{
    // The function library outlives a single test, so the functions are added only when Sum is not
    // there yet.
    if (!qiv::expr::functionLibrary().FindFunction("Sum"))
        RegisterStdFunctions();
    TRecordingCell *cell = newCell();
    int moves = 0;
    // Both flags start as the opposite of what is expected, so a callback that did not run cannot
    // pass.
    bool nextAtEnd = true;
    bool lastAtEnd = true;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // A browse grid on the form page, its qty column summed in a footer row.
        auto *grid = new TDBGridEh(form->DsnStage1);
        grid->setGeometry(0, 0, 400, 200);
        // Shares the browse grid's source, so the new grid follows the same dataset as the record
        // actions.
        grid->SetDataSource(form->BrowseGrid->DataSource());
        grid->show();
        grid->SetFooterRowCount(1);
        auto *qty = qobject_cast<TQivColumn *>(grid->ColumnByField(QStringLiteral("qty")));
        // Null when there is no such column or it is of another class; the footer call below needs
        // a real one.
        QVERIFY(qty);
        qiv::controls::setFooter(qty, qiv::controls::fkSum, QStringLiteral("qty"), 0);
        TDataSetAction *next = form->dataSetAction(TNodeForm::Next);
        // ▶ until it says there is nothing further, the grid painted after each press.
        for (int i = 0; i < 8 && next->Execute(); ++i) {
            // From record 1 the loop goes to 2 and 3, and the third Execute returns false, leaving
            // moves at 2. The limit of 8 ends the loop if Execute kept on answering true.
            ++moves;
            // repaint draws at once, where update would only ask for a later paint, so the footer
            // is drawn between the steps.
            grid->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        QCOMPARE(grid->GetFooterValue(0, qty), QStringLiteral("60"));
        grid->viewport()->repaint();
        // Update works the enabled state out again; it has to come before Enabled is read.
        next->Update();
        nextAtEnd = next->Enabled();
        TDataSetAction *last = form->dataSetAction(TNodeForm::Last);
        last->Update();
        lastAtEnd = last->Enabled();
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Three records: two steps move, the third answers that there is nothing further.
    QCOMPARE(moves, 2);
    QVERIFY(!nextAtEnd);
    QVERIFY(!lastAtEnd);
}

// Covers a cell with no table and one whose table does not exist. In both the opening stops after
// OnFormCreate: RunForm answers null, the later opening events stay away and the user is asked
// nothing.
void tst_TCellDataForm::missingTableCancelsSilently()
{
    ScriptedAnswers answers;
    for (const QString &table : {QString(), QStringLiteral("no_such_table")}) {
        TRecordingCell *cell = newCell(table);
        // No callback is queued, since no form is expected to be shown.
        QCOMPARE(cell->RunForm(QStringLiteral("x"), nullptr, true), nullptr);
        const QStringList events = formEventsOf(cell->events);
        QCOMPARE(events.value(0), QStringLiteral("OnFormCreate"));
        QVERIFY(!events.contains(QStringLiteral("OnAfterFormCreate")));
        QVERIFY(!events.contains(QStringLiteral("OnBeforeFormShow")));
    }
    QCOMPARE(answers.askedContexts(), QStringList());
}

// With EmbeddingForm set and false as the last argument, RunForm hands the form back and the test
// shows it itself. Deleting it must still close the dataset, although OnFormClose does not run.
void tst_TCellDataForm::embeddedFormIsFreedWithoutClosing()
{
    // The main window frees an embedded form when another node is shown, without closing it.
    TRecordingCell *cell = newCell();
    appRuntime().EmbeddingForm = true;
    // The QPointer turns null if something else deletes the form, so the check on the next line
    // would fail instead of reading freed memory.
    QPointer<QWidget> form = cell->RunForm(QStringLiteral("商品录入"), nullptr, false);
    QVERIFY(qobject_cast<TCellDataForm *>(form));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // An embedded form has no close button of its own to offer.
    QVERIFY(!qobject_cast<TCellDataForm *>(form)->btnClose->isVisible());
    QVERIFY(cell->DATASET()->Active());
    // Stands for the main window's change of node; from here on only the cell may be used.
    delete form.data();
    QVERIFY(!cell->DATASET()->Active());
    QVERIFY(!formEventsOf(cell->events).contains(QStringLiteral("OnFormClose")));
}

// Without a stored layout the form makes one edit for each of the three fields of goods and a
// title from the cell's caption. The test then turns the pages and puts the layout back to its
// default, which has to build the same things again.
void tst_TCellDataForm::automaticLayoutShowsEveryFieldAndTitle()
{
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QVERIFY(form->autoLayout());
        QVERIFY(editorOf(form, QStringLiteral("id")));
        QVERIFY(editorOf(form, QStringLiteral("name")));
        QVERIFY(editorOf(form, QStringLiteral("qty")));
        QVERIFY(form->titleLabel());
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("商品录入"));
        QCOMPARE(qobject_cast<QLineEdit *>(editorOf(form, QStringLiteral("name")))->text(), QStringLiteral("苹果"));
        // The page buttons go one page on and back, each disabled at its end.
        QVERIFY(!form->SeSkinSpeedButton1->isEnabled());
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        QCOMPARE(form->Book->currentWidget(), form->GridPage);
        QVERIFY(!form->SeSkinSpeedButton2->isEnabled());
        // Both pages read one dataset, so the record picked in the grid is the one the form page
        // shows.
        QCOMPARE(form->BrowseGrid->DataSource()->DataSet(), cell->DATASET());
        QTest::mouseClick(form->SeSkinSpeedButton1, Qt::LeftButton);
        QCOMPARE(form->Book->currentWidget(), form->FormPage);
        // The layout put back to its default has its title again.
        ScriptedAnswers answers;
        // Queued before the click, because both questions are asked inside it. The reset is
        // confirmed with IDYES and saving it is declined with IDNO, and the check below also fixes
        // their order.
        answers.answer(QStringLiteral("nodeForm.resetLayout"), qiv::ui::IDYES);
        answers.answer(QStringLiteral("nodeForm.saveLayoutReset"), qiv::ui::IDNO);
        QTest::mouseClick(form->captionButton(TNodeForm::ResetButton), Qt::LeftButton);
        QCOMPARE(answers.askedContexts(),
                 (QStringList{QStringLiteral("nodeForm.resetLayout"), QStringLiteral("nodeForm.saveLayoutReset")}));
        // Looked up again, because the reset lays the controls out anew and earlier pointers need
        // not hold.
        QVERIFY(editorOf(form, QStringLiteral("name")));
        QVERIFY(form->titleLabel());
        QVERIFY(form->titleLabel()->isVisible());
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("商品录入"));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// Walks one record through its states by the form's actions and checks which of them are enabled
// at each stop. The database is read at the end, so the insert and the delete have to be written
// as well as shown.
void tst_TCellDataForm::recordActionsFollowTheDatasetState()
{
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDataSet *ds = cell->DATASET();
        // The form opens on the first of three records: there is nothing before it, something
        // after it, and nothing yet to post.
        QVERIFY(!form->action(TNodeForm::Prior)->isEnabled());
        QVERIFY(form->action(TNodeForm::Next)->isEnabled());
        QVERIFY(!form->action(TNodeForm::Post)->isEnabled());
        form->action(TNodeForm::Last)->trigger();
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
        form->action(TNodeForm::Insert)->trigger();
        QCOMPARE(int(ds->State()), int(dsInsert));
        QVERIFY(form->action(TNodeForm::Post)->isEnabled());
        QVERIFY(form->action(TNodeForm::Cancel)->isEnabled());
        // The record being inserted does not exist in the table yet, so there is nothing to
        // delete.
        QVERIFY(!form->action(TNodeForm::Delete)->isEnabled());
        // The key is given by hand; 4 is the first id the three rows leave free.
        ds->FieldByName(QStringLiteral("id"))->SetAsInteger(4);
        ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("葡萄"));
        form->action(TNodeForm::Post)->trigger();
        QCOMPARE(int(ds->State()), int(dsBrowse));
        form->action(TNodeForm::Edit)->trigger();
        ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("不要"));
        // Clicked as a button, while the others are triggered through their actions: it is the
        // only one of the ten the user can see. The name goes back from 不要 to the posted 葡萄.
        form->actionButton(TNodeForm::Cancel)->click();
        QCOMPARE(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("葡萄"));
        // First goes back to id 1; deleting it makes id 2 the current record.
        form->action(TNodeForm::First)->trigger();
        form->action(TNodeForm::Delete)->trigger();
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
        // Of the ten action buttons only the cancel button shows.
        for (int i = 0; i < TNodeForm::ActionCount; ++i)
            QCOMPARE(form->actionButton(TNodeForm::RecordAction(i))->isVisible(), i == TNodeForm::Cancel);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(scalar(QStringLiteral("SELECT name FROM goods WHERE id = 4")), QStringLiteral("葡萄"));
    // Counts the row with id 1, so "0" says that it is gone from the table and not only from view.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods WHERE id = 1")), QStringLiteral("0"));
}

// The road picks how the delete is started, the context is the key under which the question is
// asked, and the third column is its text, which the grid words differently from the two
// navigators.
void tst_TCellDataForm::deletingTheRecordAsksFirst_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("question");
    QTest::newRow("the toolbar's navigator") << "toolbar" << "skinnav.confirmDelete" << "Delete record?";
    QTest::newRow("a navigator placed on the form") << "placed" << "dbnavigator.confirmDelete" << "Delete record?";
    QTest::newRow("Ctrl+Delete in the form's grid") << "grid" << "grid.confirmDelete" << "删除这条记录吗？";
}

// Every road of the node form that deletes the record shown asks first, with 确定 and 取消: 取消
// keeps the record, 确定 deletes it.
void tst_TCellDataForm::deletingTheRecordAsksFirst()
{
    QFETCH(QString, road);
    QFETCH(QString, context);
    QFETCH(QString, question);
    TRecordingCell *cell = newCell();
    ScriptedAnswers answers;
    // Answers to one context are used in the order queued: the first delete is cancelled, the
    // second confirmed. That is why the same action runs twice, with 3 records left and then 2.
    answers.answer(context, qiv::ui::IDCANCEL);
    answers.answer(context, qiv::ui::IDOK);
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // Filled by one of the branches and called after it. The lambdas copy the pointers they
        // use; a reference to navigator would dangle once its branch is left.
        std::function<void()> remove;
        if (road == QLatin1String("toolbar")) {
            remove = [form] { QTest::mouseClick(form->DBNavigator1->button(TSeSkinNavigator::nbDelete), Qt::LeftButton); };
        } else if (road == QLatin1String("placed")) {
            // The stage is its parent, so it goes with the form.
            auto *navigator = new TDBNavigator(form->DsnStage1);
            navigator->SetDataSource(form->DataSource1);
            navigator->move(10, 300);
            navigator->show();
            remove = [navigator] { QTest::mouseClick(navigator->button(TDBNavigator::nbDelete), Qt::LeftButton); };
        } else {
            QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
            // The grid can take the focus only once its page is showing, and without the focus
            // Ctrl+Delete would not be its key.
            QTRY_VERIFY(form->BrowseGrid->isVisible());
            form->BrowseGrid->setFocus();
            remove = [form] { QTest::keyClick(form->BrowseGrid, Qt::Key_Delete, Qt::ControlModifier); };
        }
        remove();
        QCOMPARE(cell->DATASET()->RecordCount(), 3);
        remove();
        QCOMPARE(cell->DATASET()->RecordCount(), 2);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), (QStringList{context, context}));
    // Both times the same question with the same two buttons must have been put, 确定 first.
    for (const qiv::ui::Question &q : answers.asked()) {
        QCOMPARE(q.text, question);
        QStringList buttons;
        for (int id : qiv::ui::offeredButtons(q))
            buttons << qiv::ui::buttonCaption(q, id);
        QCOMPARE(buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    }
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods")), QStringLiteral("2"));
}

// The Insert key starts a new record while the focus is in an edit of the form page. From the
// close button and from the grid page it must leave the dataset browsing.
void tst_TCellDataForm::insertKeyAddsOnlyFromTheFormPage()
{
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDataSet *ds = cell->DATASET();
        QWidget *name = editorOf(form, QStringLiteral("name"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Insert);
        QCOMPARE(int(ds->State()), int(dsInsert));
        // Back to browsing, so the next key press shows by itself whether it starts an insert.
        ds->Cancel();
        // Outside the form page nothing is added, the grid page's grid included.
        QTest::keyClick(form->btnClose, Qt::Key_Insert);
        QCOMPARE(int(ds->State()), int(dsBrowse));
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        QCOMPARE(form->Book->currentWidget(), form->GridPage);
        form->BrowseGrid->setFocus();
        // The state alone could miss a record that was added and posted at once, so the count is
        // compared as well.
        const int records = ds->RecordCount();
        QTest::keyClick(form->BrowseGrid, Qt::Key_Insert);
        QCOMPARE(int(ds->State()), int(dsBrowse));
        QCOMPARE(ds->RecordCount(), records);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// Two ways to the same refusal: the cell is marked read-only before it runs, or its own script
// calls Readonly(True) while the form opens.
void tst_TCellDataForm::aFormWhoseRecordsCannotChangeSaysWhy_data()
{
    QTest::addColumn<bool>("browseOnly");
    QTest::newRow("a node only browsed") << true;
    QTest::newRow("made read-only by its script") << false;
}

// The navigator's "+", the Insert key on the form page, typing into the form page and into the
// grid: each says why the records cannot change instead of doing nothing. Insert on the grid page
// adds nothing and says nothing.
void tst_TCellDataForm::aFormWhoseRecordsCannotChangeSaysWhy()
{
    QFETCH(bool, browseOnly);
    TRecordingCell *cell = newCell();
    ScriptedAnswers answers;
    // One answer for each expected refusal: the "+", Insert in the edit, the letter A in the edit
    // and the letter B in the grid. The fifth action, Insert in the grid, must use none.
    for (int i = 0; i < 4; ++i)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    if (browseOnly)
        qiv::core::setCellRunReadOnly(*cell, true);
    else
        addEvent(*cell, QStringLiteral("OnFormShow"), QStringLiteral("Readonly(True);"));
    // Set at the end of the callback; if a check inside fails or the form does not open, it stays
    // false.
    bool shown = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDataSet *ds = cell->DATASET();
        QVERIFY(!ds->CanModify());
        QToolButton *plus = form->DBNavigator1->button(TSeSkinNavigator::nbInsert);
        // The button is disabled, yet a click on it still has to bring up the explanation.
        QVERIFY(!plus->isEnabled());
        QTest::mouseClick(plus, Qt::LeftButton);
        QWidget *name = editorOf(form, QStringLiteral("name"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Insert);
        QTest::keyClick(name, Qt::Key_A);
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        form->BrowseGrid->setFocus();
        QTest::keyClick(form->BrowseGrid, Qt::Key_B);
        QTest::keyClick(form->BrowseGrid, Qt::Key_Insert);
        QCOMPARE(int(ds->State()), int(dsBrowse));
        shown = true;
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(shown);
    // Exactly four: a refusal that stayed silent gives fewer, a message for Insert in the grid
    // gives more.
    QCOMPARE(answers.askedContexts().size(), 4);
    for (const auto &question : answers.asked())
        QCOMPARE(question.text, QStringLiteral("不能修改只读数据集"));
}

// A field the cell marks not editable cannot be edited on the grid page, from the moment the
// grid is entered, not only once the user moves to another column.
void tst_TCellDataForm::enteringTheGridAppliesTheColumnsEditability()
{
    // The column is selected while the grid is without the focus, the field is made writable by
    // hand, and then the grid is entered. Only the entering is left to make the field read-only
    // again.
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TFieldProp *prop = cell->FIELDPROPS()->IndexOf(QStringLiteral("name"));
        QVERIFY(prop);
        // Changed on the open form, so nothing done at the opening can account for the result.
        prop->SetEDITABLE(false);
        TField *name = cell->DATASET()->FieldByName(QStringLiteral("name"));
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        QCOMPARE(form->Book->currentWidget(), form->GridPage);
        // Found by field name, because the position of a column is up to the layout; -1 stays when
        // it is missing.
        int column = -1;
        for (int i = 0; i < form->BrowseGrid->Columns()->Count(); ++i)
            if (form->BrowseGrid->Columns()->Items(i)->FieldName() == QLatin1String("name"))
                column = i;
        QVERIFY(column >= 0);
        // The focus has to be elsewhere first, or setFocus on the grid below would not be an
        // entry.
        form->btnClose->setFocus();
        form->BrowseGrid->SetSelectedIndex(column);
        name->SetReadOnly(false); // as the field was before the column was last entered
        form->BrowseGrid->setFocus(Qt::MouseFocusReason);
        // Waits for the focus, as the field's flag is set when it arrives.
        QTRY_VERIFY(form->BrowseGrid->hasFocus());
        QVERIFY(name->ReadOnly());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

namespace {

// The dark pixels of a grid cell, inside a margin that keeps the grid lines out.
int darkPixels(const QImage &image, const QRect &cell)
{
    // Starts 2 pixels in and stops 2 short of the far edge. A cell of 10 by 10 at the origin has
    // bottom() 9, so y runs from 2 to 7. A pixel counts as dark when its grey value is under 128.
    int dark = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

// A field edited by a check box shows a check mark for true and nothing for false, not its value
// as text.
void tst_TCellDataForm::checkBoxFieldsAreDrawnAsCheckMarks()
{
    // Row 1 holds a true value and row 2 a false one, so the two drawings can be compared in one
    // column.
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, done INTEGER)"));
        c.execCommand(QStringLiteral("INSERT INTO tasks VALUES (1, 1), (2, 0)"));
    });
    // The tables made by init do not matter here; the cell reads tasks.
    TRecordingCell *cell = newCell(QStringLiteral("tasks"));
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QTest::mouseClick(form->SeSkinSpeedButton2, Qt::LeftButton);
        TQivDBGrid *grid = form->BrowseGrid;
        int column = -1;
        // CellRect counts the grid's own leading columns too, so the index among the fields is
        // moved on by IndicatorOffset.
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->Items(i)->FieldName() == QLatin1String("done"))
                column = i + grid->IndicatorOffset();
        QVERIFY(column >= 0);
        // The grid has no focus in either picture, so a focus mark cannot add to the pixel counts.
        form->btnClose->setFocus();
        // TitleOffset is the first row below the titles and therefore record 1; one further is
        // record 2.
        const QRect first = grid->CellRect(column, grid->TitleOffset());
        const QRect second = grid->CellRect(column, grid->TitleOffset() + 1);
        const QImage asText = grid->viewport()->grab().toImage();
        QVERIFY(darkPixels(asText, second) > 0); // the "0" as text
        // The tag of 1 is what turns the field into a check box field. It is set between the two
        // pictures, and nothing else changes.
        cell->DATASET()->FieldByName(QStringLiteral("done"))->SetTag(1);
        grid->viewport()->repaint();
        const QImage asMarks = grid->viewport()->grab().toImage();
        // The check mark has to be darker than the "1" it replaces, and the cell of the false
        // value must come out with no dark pixel at all.
        QVERIFY(darkPixels(asMarks, first) > darkPixels(asText, first));
        QCOMPARE(darkPixels(asMarks, second), 0);
        form->close();
    });
    cell->RunForm(QStringLiteral("任务"), nullptr, true);
}

// Enter goes to another control and Shift+Enter comes back to the one it left.
void tst_TCellDataForm::enterMovesTheFocusOnTheFormPage()
{
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QWidget *id = editorOf(form, QStringLiteral("id"));
        id->setFocus();
        // The focus arrives with the window's activation, so it is waited for before the first
        // key.
        QTRY_COMPARE(QApplication::focusWidget(), id);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Which control comes second is left to the layout; the test asks only that it is not the
        // first.
        QWidget *second = QApplication::focusWidget();
        QVERIFY(second != id);
        QTest::keyClick(second, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), id);
        // The Enter never reached the edit as text.
        QCOMPARE(qobject_cast<QLineEdit *>(id)->text(), QStringLiteral("1"));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// The text in braces is an expression worked out before the filter is used: {10+5} becomes 15 and
// the outer blanks go, which leaves "qty > 15". The rows with 20 and 30 pass it.
void tst_TCellDataForm::filterIsExpandedAndApplied()
{
    TRecordingCell *cell = newCell();
    cell->SetFILTER(QStringLiteral("  qty > {10+5}  "));
    // -1 tells a form that was not opened from one that shows no records.
    int records = -1;
    QString filter;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        records = cell->DATASET()->RecordCount();
        filter = form->filterText();
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(filter, QStringLiteral("qty > 15"));
    QCOMPARE(records, 2);
}

// A node's filter nested past the filter's bound stops the form from opening in words, instead of
// exhausting the stack while it is read.
void tst_TCellDataForm::filterNestedTooDeepOpensNoForm()
{
    TRecordingCell *cell = newCell();
    // The condition itself is a simple one; only the 262144 pairs of brackets around it pass the
    // bound of 1000 levels that the message names.
    cell->SetFILTER(QStringLiteral("(").repeated(262144) + QStringLiteral("qty > 1") + QStringLiteral(")").repeated(262144));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Deletes at once a form that was built but not shown, so that it does not outlast the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers.asked().size(), 1);
    // The last 200 characters are enough for the report if the wording does not match.
    QVERIFY2(answers.asked().first().text.contains(QStringLiteral("嵌套太深（最多 1000 层）")),
             qPrintable(answers.asked().first().text.right(200)));
    QVERIFY(!formEventsOf(cell->events).contains(QStringLiteral("OnFormShow")));
}

// A filter with :name needs a value from the user before the dataset can be opened. Turning the
// dialog down leaves the dataset closed and the form unshown, without a further message.
void tst_TCellDataForm::cancelledFilterParametersOpenNoForm()
{
    TRecordingCell *cell = newCell();
    cell->SetFILTER(QStringLiteral("name=:name"));
    // Waits for a plain QDialog, because it is the parameter dialog and not the entry form that
    // opens first.
    qiv::test::onModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    ScriptedAnswers answers;
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!formEventsOf(cell->events).contains(QStringLiteral("OnFormShow")));
    QVERIFY(!cell->DATASET()->Active());
    QCOMPARE(answers.askedContexts(), QStringList());
}

// The print button hands the cell's report file and the form's own dataset to the report host. The
// host here only notes what it is given, so no report program is involved.
void tst_TCellDataForm::printingShowsTheCellsReportOverTheFormsData()
{
    TRecordingCell *cell = newCell();
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("商品.fr3"));
    QFile file(layout);
    // The file stays empty; what counts is that it exists at the path the cell names.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    cell->SetREPORTFILE(layout);
    QStringList shown;
    TDataSet *formData = nullptr;
    qiv::core::ReportHost host;
    // Writes into the two locals by reference, so the host must not outlive this function.
    host.showReport = [&shown, &formData](const QString &caption, TDataSet *dataSet, const QString &fileName) -> QWidget * {
        shown << caption + QLatin1Char('|') + fileName;
        formData = dataSet;
        return nullptr;
    };
    qiv::core::setReportHost(std::move(host));
    // Takes the host down on each way out, a failed QCOMPARE included. It is declared after shown
    // and formData and is therefore destroyed before them.
    const auto restore = qScopeGuard([] { qiv::core::setReportHost({}); });
    ScriptedAnswers answers;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QTest::mouseClick(form->btnSetReport, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(shown, QStringList{cell->Caption() + QLatin1Char('|') + layout});
    // The same object as the cell's dataset, so the report sees the records as the form has them,
    // filter and position included.
    QCOMPARE(formData, cell->DATASET());
    QCOMPARE(answers.askedContexts(), QStringList());
}

// The first showing enters design mode, tries to close and then ends the design, which stores the
// layout in the cell. The second showing has to open from that layout.
void tst_TCellDataForm::designModeRefusesClosingAndStoresTheLayout()
{
    // The recording designer stands in for the real one and notes "start" and "end". Its list is
    // static and keeps the calls of earlier tests, hence the clear.
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TRecordingDesigner::calls.clear();
    TRecordingCell *cell = newCell();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("nodeForm.endDesignFirst"), qiv::ui::IDOK);
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QToolButton *design = form->captionButton(TNodeForm::DesignButton);
        QTest::mouseClick(design, Qt::LeftButton);
        QCOMPARE(design->text(), QStringLiteral("结束"));
        QVERIFY(cell->ISDESIGN());
        // close() answers false and the form stays open; the one question queued above is asked
        // here.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        // The second click ends the design, and only then does the close below go through.
        QTest::mouseClick(design, Qt::LeftButton);
        QCOMPARE(design->text(), QStringLiteral("设计"));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(TRecordingDesigner::calls, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("nodeForm.endDesignFirst")});
    // The automatic layout, stored as the node's layout, comes back as a designed one.
    QVERIFY(cell->DESIGNSTREAM().size() > 10);
    cell->events.clear();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QVERIFY(!form->autoLayout());
        // True while a form with a designed layout is shown, and false again once RunForm has
        // returned.
        QVERIFY(cell->DESIGNING());
        QCOMPARE(qobject_cast<QLineEdit *>(editorOf(form, QStringLiteral("name")))->text(), QStringLiteral("苹果"));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(!cell->DESIGNING());
}

// The caption buttons share the record buttons' row while there is room and move below it when
// there is not. The test makes the form narrow and then wide again, and checks the place of the
// row and that no two buttons overlap.
void tst_TCellDataForm::narrowFormPutsTheCaptionButtonsUnderTheRecordButtons()
{
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        const auto buttons = [form] {
            // The record buttons, the navigator as a whole and the caption buttons.
            QList<QRect> rects;
            for (QFrame *row : {form->PanelToolBar, form->Captionbtn}) {
                // Direct children only, so the navigator counts as one block; its inner buttons
                // would overlap the navigator that holds them.
                for (QWidget *b : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    // A hidden button keeps its old rectangle and would be reported as an overlap
                    // nobody sees.
                    if (b->isVisible())
                        rects << QRect(b->mapTo(form, QPoint(0, 0)), b->size());
                }
            }
            return rects;
        };
        const auto overlapping = [&] {
            const QList<QRect> rects = buttons();
            // Compares each pair once, as j starts after i. The rectangles are in the form's
            // coordinates, so buttons of both rows can be compared.
            for (qsizetype i = 0; i < rects.size(); ++i)
                for (qsizetype j = i + 1; j < rects.size(); ++j)
                    if (rects.at(i).intersects(rects.at(j)))
                        return true;
            return false;
        };
        // Measured while the form is wide; the tops being equal shows that both rows start out
        // side by side.
        const QPoint captionsAt = form->Captionbtn->mapTo(form, QPoint(0, 0));
        const QPoint barAt = form->PanelToolBar->mapTo(form, QPoint(0, 0));
        QCOMPARE(captionsAt.y(), barAt.y());
        // As the window placement lets a form narrower than its layout on a small screen.
        form->setMinimumSize(1, 1);
        // Room for the record buttons and 20 pixels more, too little for the caption buttons
        // beside them.
        form->resize(form->PanelToolBar->sizeHint().width() + 20, form->height());
        // The layouts settle over a few rounds of events, nested as they are.
        QTRY_VERIFY(form->Captionbtn->mapTo(form, QPoint(0, 0)).y() >= barAt.y() + form->PanelToolBar->height());
        QVERIFY(form->Captionbtn->isVisible());
        QTRY_VERIFY(!overlapping());
        form->resize(1600, form->height());
        // Both places are measured anew, since the bar need not be where it was before the
        // resizing.
        QTRY_COMPARE(form->Captionbtn->mapTo(form, QPoint(0, 0)).y(), form->PanelToolBar->mapTo(form, QPoint(0, 0)).y());
        QTRY_VERIFY(!overlapping());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// The ordinary user's form hides the caption buttons, and calling their handlers directly must
// change nothing either: no design started, no question asked, the stored layout untouched. The
// same cell is then shown to an administrator, who does see them.
void tst_TCellDataForm::ordinaryUserSeesNoCaptionButtons()
{
    appUser().IsAdmin = false;
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TRecordingDesigner::calls.clear();
    TRecordingCell *cell = newCell();
    // Ten bytes that the size check below looks for again: a handler that saved or reset the
    // layout would change the count.
    cell->SetDESIGNSTREAM(QByteArray(10, '\x01'));
    ScriptedAnswers answers;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QVERIFY(!form->Captionbtn->isVisible());
        // The handlers refuse an ordinary user themselves, whoever calls them.
        form->StartClick();
        form->CustomItem2Click();
        form->CustomItem1Click();
        form->SpeedButton1Click();
        form->CaptionbtnButtons4Click();
        QVERIFY(!form->designMode());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Neither "start" nor "end" reached the designer.
    QCOMPARE(TRecordingDesigner::calls, QStringList());
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!cell->ISDESIGN());
    QCOMPARE(cell->DESIGNSTREAM().size(), 10);
    appUser().IsAdmin = true;
    // Emptied, so the administrator's showing does not depend on the bytes used above.
    cell->SetDESIGNSTREAM(QByteArray());
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QVERIFY(form->Captionbtn->isVisible());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// An empty third column means that the link must be refused: once because the handler belongs to
// another kind of event, and once because the form has no handler of that name.
void tst_TCellDataForm::routingHandlersRunTheControlsEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("expected");
    QTest::newRow("change") << "OnChange" << "AOnChange" << "Edit9.OnChange";
    QTest::newRow("click") << "OnClick" << "AOnClick" << "Edit9.OnClick";
    QTest::newRow("key down, only Enter") << "OnKeyDown" << "AOnKeyDown" << "Edit9.OnKeyDown";
    QTest::newRow("key press, only Enter") << "OnKeyPress" << "AOnKeyPress" << "Edit9.OnKeyPress";
    QTest::newRow("handler of another signature") << "OnKeyDown" << "AOnClick" << "";
    QTest::newRow("no such handler") << "OnChange" << "Missing" << "";
}

// Links a plain edit to one of the form's handlers and then types, clicks and presses Enter. The
// form is built and shown directly, without RunForm, so the test function keeps control and can
// use its checks in the open.
void tst_TCellDataForm::routingHandlersRunTheControlsEvents()
{
    QFETCH(QString, event);
    QFETCH(QString, handler);
    QFETCH(QString, expected);
    TRecordingCell *cell = newCell();
    auto *form = new TCellDataForm(nullptr, cell);
    std::unique_ptr<TCellDataForm> owned(form);
    auto *edit = new QLineEdit(form->DsnStage1);
    // The blanks around the name are deliberate: the events have to arrive as "Edit9.", without
    // them.
    edit->setObjectName(QStringLiteral(" Edit9 "));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The return value tells whether the link was made, and has to agree with the row's
    // expectation.
    QCOMPARE(form->routeControlEvent(edit, event, handler), !expected.isEmpty());
    // Drops what was logged while the form was shown, so that only the user's actions are left.
    cell->events.clear();
    edit->setFocus();
    // Plain typing runs only the change event; Enter runs the key events; a click the click event.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QStringList routed = cell->events.filter(QStringLiteral("Edit9."));
    // Typing "ab" changes the text twice, so OnChange may be logged twice; here only the kind of
    // event counts.
    routed.removeDuplicates();
    // Letters and a click must have run no key event. The Enter that follows must run it once, so
    // this time repeats are not removed.
    if (event.startsWith(QLatin1String("OnKey"))) {
        QVERIFY(routed.isEmpty());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        routed = cell->events.filter(QStringLiteral("Edit9."));
    }
    QCOMPARE(routed, expected.isEmpty() ? QStringList() : QStringList{expected});
}

// Covers edits, a memo, whose viewport receives the mouse, a check box, and a key event beside the
// clicks.
void tst_TCellDataForm::aControlFreedInItsOwnEventGoesOnceTheEventIsOver_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("event");
    QTest::newRow("edit clicked") << "TEdit" << "OnClick";
    QTest::newRow("field edit clicked") << "TNewDBEdit" << "OnClick";
    QTest::newRow("memo clicked") << "TMemo" << "OnClick";
    QTest::newRow("check box clicked") << "TCheckBox" << "OnClick";
    QTest::newRow("Enter in an edit") << "TEdit" << "OnKeyDown";
}

// A script that frees the control whose event runs it: Qt is still delivering that event to the
// control (and to the control's other filters), so the control is deleted only from the event
// loop, and the form goes on working.
void tst_TCellDataForm::aControlFreedInItsOwnEventGoesOnceTheEventIsOver()
{
    QFETCH(QString, className);
    QFETCH(QString, event);
    TRecordingCell *cell = newCell();
    // The Trace after Free shows that the script carries on to its end although its own control
    // has been freed.
    addEvent(*cell, QStringLiteral("Control1.") + event, QStringLiteral("Control1.Free;\nTrace('freed');"));
    ScriptedAnswers answers;
    // Turns null at the moment the control is really deleted, which is how the test sees when that
    // happens.
    QPointer<QWidget> watched;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // The control is made through the class registry, by name, with the stage as its parent.
        const qiv::vcl::ClassRegistry::Entry *entry = qiv::vcl::ClassRegistry::global().FindClass(className);
        QVERIFY(entry);
        auto *control = qobject_cast<QWidget *>(entry->factory(form->DsnStage1));
        QVERIFY(control);
        control->setObjectName(QStringLiteral("Control1"));
        control->setGeometry(10, 10, 160, 60);
        control->show();
        watched = control;
        // The form's handlers are named after the event with an A in front: "OnClick" gives
        // "AOnClick".
        QVERIFY(form->routeControlEvent(control, event, QLatin1Char('A') + event));
        form->activateWindow();
        control->setFocus();
        // A scrolling control takes the mouse through its viewport.
        auto *area = qobject_cast<QAbstractScrollArea *>(control);
        QWidget *target = area ? area->viewport() : control;
        if (event == QLatin1String("OnKeyDown"))
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
        // Only the one line: the script ran once, and to its end.
        QCOMPARE(trace(), QStringList{QStringLiteral("freed")});
        // Freed for scripts, deleted once the event is over.
        QVERIFY(watched);
        // The wait runs the event loop, and that is where the deletion takes place.
        QTRY_VERIFY(!watched);
        // The control covered x from 10 to 170 and y from 10 to 70, so (80, 35) lies where it
        // stood. The click now meets the bare stage and must do no harm.
        QTest::mouseClick(form->DsnStage1, Qt::LeftButton, {}, QPoint(80, 35));
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
}

// The action names one of the ways the test knows to handle a control. A combo box and a list
// appear with both mouse and keyboard, because each way has to lead to the same event.
void tst_TCellDataForm::designedControlsRunTheirLinkedEventsOnTheUsersActions_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("action");
    const QString click = QStringLiteral("OnClick");
    const QString change = QStringLiteral("OnChange");
    for (const char *combo : {"TComboBox", "TSeSkinComboBox", "TSeSkinDBComboBox"}) {
        // addRow builds the row's name from the class name, so each class in the loop is reported
        // under its own name.
        QTest::addRow("%s picked from its list", combo) << combo << click << "pick from the list";
        QTest::addRow("%s picked by key", combo) << combo << click << "Down key";
        QTest::addRow("%s changed by a pick", combo) << combo << change << "pick from the list";
    }
    for (const char *list : {"TListBox", "TCheckListBox"}) {
        QTest::addRow("%s item clicked", list) << list << click << "click the second item";
        QTest::addRow("%s moved by key", list) << list << click << "Down key";
    }
    QTest::newRow("radio group button chosen") << "TRadioGroup" << click << "click the second item";
    QTest::newRow("radio group moved by key") << "TRadioGroup" << click << "Down key";
    for (const char *box : {"TCheckBox", "TSeSkinCheckBox", "TDBCheckBox", "TAdvDBCheckBox", "TRadioButton"})
        QTest::addRow("%s clicked", box) << box << click << "click";
    for (const char *edit : {"TEdit", "TSeSkinEdit", "TMemo"})
        QTest::addRow("%s typed into", edit) << edit << change << "type";
    QTest::newRow("memo clicked") << "TMemo" << click << "click";
    QTest::newRow("grid clicked") << "TQivDBGrid" << click << "click";
    QTest::newRow("date edit typed into") << "TAdvDateTimeEdit" << change << "type";
}

// Creates the control by class name, fills it if it holds items, links one event and then acts as
// the user would. Whatever the control is inside, the log must hold that event and no other of the
// control.
void tst_TCellDataForm::designedControlsRunTheirLinkedEventsOnTheUsersActions()
{
    QFETCH(QString, className);
    QFETCH(QString, event);
    QFETCH(QString, action);
    TRecordingCell *cell = newCell();
    auto *form = new TCellDataForm(nullptr, cell);
    std::unique_ptr<TCellDataForm> owned(form);
    const qiv::vcl::ClassRegistry::Entry *entry = qiv::vcl::ClassRegistry::global().FindClass(className);
    QVERIFY(entry);
    auto *control = qobject_cast<QWidget *>(entry->factory(form->DsnStage1));
    QVERIFY(control);
    control->setObjectName(QStringLiteral("Control1"));
    control->setGeometry(10, 10, 160, 120);
    const QStringList items{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    // Controls with a published Items property get their entries through it. The casts below fill
    // those that still have none; the check for an empty list keeps the three entries from being
    // added twice.
    if (const std::optional<qiv::vcl::PublishedProperty> p = qiv::vcl::findPublishedProperty(control, u"Items", true))
        p->write(control, items);
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->count() == 0)
        combo->addItems(items);
    if (auto *list = qobject_cast<QListWidget *>(control); list && list->count() == 0)
        list->addItems(items);
    // Starts with the first button checked, so choosing the second is a real change.
    if (auto *radios = control->findChild<QButtonGroup *>(); radios && radios->buttons().size() > 1)
        radios->buttons().constFirst()->setChecked(true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QString handler = QLatin1Char('A') + event;
    QVERIFY(form->routeControlEvent(control, event, handler));
    // Forgets the events of the setting up, so that only the user's action can satisfy the checks.
    cell->events.clear();
    form->activateWindow();
    control->setFocus();
    if (action == QLatin1String("pick from the list")) {
        auto *combo = qobject_cast<QComboBox *>(control);
        QVERIFY(combo);
        // On the arrow: an editable box takes a click on its text as a place for the caret.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        QAbstractItemView *view = combo->view();
        // Keys sent before the list is open would not reach it.
        QTRY_VERIFY(view->isVisible());
        // The second entry chosen in the open list with the arrow key and Enter.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        // Down from entry 0 and Enter give entry 1; this confirms the pick before its event is
        // looked for.
        QCOMPARE(combo->currentIndex(), 1);
    } else if (action == QLatin1String("Down key")) {
        // Some of these controls pass the focus to a child, so either place counts.
        QTRY_VERIFY(control->hasFocus() || control->focusWidget());
        QWidget *target = control->focusWidget() ? control->focusWidget() : control;
        // In a group it is the checked button that answers the arrow key, not the frame around it.
        if (auto *radios = control->findChild<QButtonGroup *>()) {
            target = radios->buttons().constFirst();
            target->setFocus();
        }
        QTest::keyClick(target, Qt::Key_Down);
    } else if (action == QLatin1String("click the second item")) {
        if (auto *list = qobject_cast<QListWidget *>(control)) {
            // A list receives the mouse in its viewport, and the item's rectangle is given in the
            // viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        } else {
            auto *radios = control->findChild<QButtonGroup *>();
            QVERIFY(radios);
            // On its round box: a radio button answers a click on its box or its text only.
            QAbstractButton *second = radios->buttons().at(1);
            QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
        }
    } else if (action == QLatin1String("click")) {
        // Same reason as for the lists: memo and grid scroll, so the click must go to the
        // viewport. Close to the left edge it also meets the box of a check box or radio button.
        auto *area = qobject_cast<QAbstractScrollArea *>(control);
        QWidget *target = area ? area->viewport() : control;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    } else {
        // A composed edit hands the keyboard to an inner one through its focus proxy. The digits
        // "12" can be typed into the plain edits and the date edit alike.
        QWidget *target = control->focusProxy() ? control->focusProxy() : control;
        QTest::keyClicks(target, QStringLiteral("12"));
    }
    QStringList routed = cell->events.filter(QStringLiteral("Control1."));
    // Checked apart from the comparison below, so that a missing event is reported with the class
    // and event concerned.
    QVERIFY2(!routed.isEmpty(), qPrintable(className + QLatin1Char(' ') + event));
    // An action may raise the event more than once, as two typed digits do with OnChange. With the
    // repeats gone, a single name has to remain.
    routed.removeDuplicates();
    QCOMPARE(routed, QStringList{QStringLiteral("Control1.") + event});
}

// One Enter runs both key events of the edit, OnKeyDown before OnKeyPress, and then moves the
// focus on without leaving text behind.
void tst_TCellDataForm::routedEnterRunsKeyDownBeforeTheFocusMoves()
{
    TRecordingCell *cell = newCell();
    auto *form = new TCellDataForm(nullptr, cell);
    std::unique_ptr<TCellDataForm> owned(form);
    auto *first = new QLineEdit(form->DsnStage1);
    first->setObjectName(QStringLiteral("First"));
    auto *second = new QLineEdit(form->DsnStage1);
    second->setObjectName(QStringLiteral("Second"));
    second->move(0, 40);
    // OnKeyPress is linked first on purpose: the order of the events must come from the key and
    // not from the order of linking.
    QVERIFY(form->routeControlEvent(first, QStringLiteral("OnKeyPress"), QStringLiteral("AOnKeyPress")));
    // Written in lower case, yet logged as "First.OnKeyDown": the names are matched without regard
    // to case and reported in the form's own spelling.
    QVERIFY(form->routeControlEvent(first, QStringLiteral("onkeydown"), QStringLiteral("aonkeydown")));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    first->setFocus();
    // The key has to meet a control that holds the focus, or the check that the focus has moved
    // would prove nothing.
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(cell->events.filter(QStringLiteral("First.")),
             (QStringList{QStringLiteral("First.OnKeyDown"), QStringLiteral("First.OnKeyPress")}));
    QVERIFY(first->text().isEmpty());
    QVERIFY(QApplication::focusWidget() != first);
}

// A layout keeps the handlers its controls' event properties name: read back, the button's click
// runs its script, a handler the form does not have runs nothing, and the layout written again is
// the same bytes.
void tst_TCellDataForm::storedLayoutRoutesItsEventsAndRoundTrips()
{
    TRecordingCell *cell = newCell();
    QByteArray layout;
    {
        // A form that only produces the layout; it is gone at the end of the block, before the
        // cell is run with the result.
        TCellDataForm maker(nullptr, cell);
        auto *button = new TButton(maker.DsnStage1);
        button->setObjectName(QStringLiteral("Button1"));
        button->setText(QStringLiteral("确定"));
        QVERIFY(maker.routeControlEvent(button, QStringLiteral("onclick"), QStringLiteral("AOnClick")));
        auto *other = new TButton(maker.DsnStage1);
        other->setObjectName(QStringLiteral("Button2"));
        other->move(0, 40);
        // Set directly on the control, because the form has no Button2Click and could not make the
        // link itself. The name must still be kept in the layout.
        qiv::vcl::setEventBinding(other, QStringLiteral("OnClick"), QStringLiteral("Button2Click"));
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        maker.DsnStage1->SaveToStream(buffer);
    }
    // All three names have to be in the bytes, or the showing below would prove nothing about
    // reading them back.
    QVERIFY(layout.contains("OnClick") && layout.contains("AOnClick") && layout.contains("Button2Click"));
    cell->SetDESIGNSTREAM(layout);
    cell->events.clear();
    // Clicks must run their scripts for an ordinary user as well, without the caption buttons in
    // view.
    appUser().IsAdmin = false;
    QByteArray written;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *button = form->findChild<TButton *>(QStringLiteral("Button1"));
        auto *other = form->findChild<TButton *>(QStringLiteral("Button2"));
        QVERIFY(button && other);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(other, Qt::LeftButton);
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        // Written while the form is open and after both clicks, from the controls that were read
        // back.
        form->DsnStage1->SaveToStream(buffer);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // The filter would let both buttons through, so the single entry also shows that the second
    // click ran nothing.
    QCOMPARE(cell->events.filter(QStringLiteral("Button")), QStringList{QStringLiteral("Button1.OnClick")});
    QCOMPARE(written, layout);
}

namespace {

// Runs the inspector's "..." action of an event, as a double-click on the events page does.
void linkInInspector(const qiv::designer::InspectorButtonActions &actions, QObject *target, const QString &event)
{
    // Made of the object's name and the event, such as "DBGridEh1.OnDblClick". The call only
    // points to it, so it must stay alive until run returns.
    QString value = target->objectName() + QLatin1Char('.') + event;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {target};
    call.propName = event;
    call.value = &value;
    actions.run(call);
}

} // namespace

// A grid placed in design mode gets its double click, column entry and cell drawing from the
// events page: the double click runs the grid's own script, entering a column applies the
// field's editability, and the layout keeps the links.
void tst_TCellDataForm::gridEventsLinkedInTheInspectorRunOnTheDesignedGrid()
{
    // Links three events of a grid as the events page does, tries two of them on the open form,
    // saves the layout and shows the cell again from it.
    TRecordingCell *cell = newCell();
    ScriptedAnswers answers;
    QByteArray layout;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *grid = new TQivDBGrid(form->DsnStage1);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->setGeometry(0, 0, 400, 200);
        grid->SetDataSource(form->BrowseGrid->DataSource());
        grid->show();
        // Uses the profile of this very form, so the handler names are the ones the inspector
        // would apply here.
        const auto actions = qiv::shell::inspectorActionsFor(*form, qiv::shell::inspectorProfileOf(*form));
        for (const char *event : {"OnDblClick", "OnColEnter", "OnDrawColumnCell"})
            linkInInspector(actions, grid, QLatin1String(event));
        cell->events.clear();
        // IndicatorOffset and TitleOffset skip the leading column and the title row; the double
        // click meets the first cell that holds data.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->CellRect(grid->IndicatorOffset(), grid->TitleOffset()).center());
        QCOMPARE(cell->events.filter(QStringLiteral("DBGridEh1.")), QStringList{QStringLiteral("DBGridEh1.OnDblClick")});
        cell->FIELDPROPS()->IndexOf(QStringLiteral("qty"))->SetEDITABLE(false);
        TField *qty = cell->DATASET()->FieldByName(QStringLiteral("qty"));
        // Made writable by hand after the property was set to not editable, so only the entry into
        // the column can turn it read-only again.
        qty->SetReadOnly(false);
        // Selecting the column from code counts as entering it and has to run the linked handler.
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->Items(i)->FieldName() == QLatin1String("qty"))
                grid->SetSelectedIndex(i);
        QVERIFY(qty->ReadOnly());
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        form->DsnStage1->SaveToStream(buffer);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // The layout stores the form's handler names, not the event names. On failure the message is
    // the name that is missing.
    for (const char *handler : {"BrowseGridDblClick", "BrowseGridColEnter", "BrowseGridDrawColumnCell"})
        QVERIFY2(layout.contains(handler), handler);
    // Read back, the grid runs its script again.
    cell->SetDESIGNSTREAM(layout);
    cell->events.clear();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        auto *grid = form->findChild<TQivDBGrid *>(QStringLiteral("DBGridEh1"));
        QVERIFY(grid);
        // The source is assigned again in the new form, so that the grid has rows to click on.
        grid->SetDataSource(form->BrowseGrid->DataSource());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->CellRect(grid->IndicatorOffset(), grid->TitleOffset()).center());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(cell->events.filter(QStringLiteral("DBGridEh1.")), QStringList{QStringLiteral("DBGridEh1.OnDblClick")});
}

// A link the form cannot make is reported, so nobody writes a script that never runs.
void tst_TCellDataForm::aLinkThatFailsSaysSo()
{
    // The profile is a copy whose handler for OnDblClick names something the form does not have,
    // so the link has to fail. The form is not shown; only the inspector's action is run.
    TRecordingCell *cell = newCell();
    TCellDataForm form(nullptr, cell);
    auto *grid = new TQivDBGrid(form.DsnStage1);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    qiv::designer::InspectorFormProfile profile = qiv::designer::InspectorFormProfile::dataEntry();
    profile.handlers.insert(QStringLiteral("OnDblClick"), QStringLiteral("GoneDblClick"));
    const auto actions = qiv::shell::inspectorActionsFor(form, profile);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("inspector.linkFailed"), qiv::ui::IDOK);
    // Must put the question queued above; its text has to name the control and say that the script
    // will not run.
    linkInInspector(actions, grid, QStringLiteral("OnDblClick"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.linkFailed")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("DBGridEh1")));
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("不会运行")));
}

// The last column says whether the inspector makes the link. A TEdit's OnChange is false here
// although routeControlEvent accepts it in the tests above, so the refusal lies in the inspector's
// action and not in the routing.
void tst_TCellDataForm::anEventTheFormLinksNotForTheControlSaysSo_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("linked");
    QTest::newRow("edit OnChange") << "TEdit" << "OnChange" << false;
    QTest::newRow("field edit OnChange") << "TNewDBEdit" << "OnChange" << false;
    QTest::newRow("button OnDblClick") << "TButton" << "OnDblClick" << false;
    QTest::newRow("combo box OnChange") << "TComboBox" << "OnChange" << true;
    QTest::newRow("edit OnClick") << "TEdit" << "OnClick" << true;
}

// The events page offers every control the same events, but the form links some of them only for
// some kinds of control: a control of another kind is told about, as a failed link is.
void tst_TCellDataForm::anEventTheFormLinksNotForTheControlSaysSo()
{
    QFETCH(QString, className);
    QFETCH(QString, event);
    QFETCH(bool, linked);
    TRecordingCell *cell = newCell();
    TCellDataForm form(nullptr, cell);
    const qiv::vcl::ClassRegistry::Entry *entry = qiv::vcl::ClassRegistry::global().FindClass(className);
    QVERIFY(entry);
    auto *control = qobject_cast<QWidget *>(entry->factory(form.DsnStage1));
    QVERIFY(control);
    control->setObjectName(QStringLiteral("Control1"));
    // The stock data-entry profile, so the rows describe how this kind of form behaves.
    const auto actions = qiv::shell::inspectorActionsFor(form, qiv::designer::InspectorFormProfile::dataEntry());
    ScriptedAnswers answers;
    // Queued for both outcomes. When the link is made it stays unused, and askedContexts shows
    // that no question came.
    answers.answer(QStringLiteral("inspector.linkFailed"), qiv::ui::IDOK);
    linkInInspector(actions, control, event);
    if (linked) {
        QCOMPARE(answers.askedContexts(), QStringList());
    } else {
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("inspector.linkFailed")});
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("Control1")));
        // The message has to name the event as well as the control, since several events may be
        // linked in turn.
        QVERIFY(answers.asked().first().text.contains(event));
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("不会运行")));
    }
}

// "..." on SkinEngine hands the selected controls the engine the form runs with, on the forms
// whose dialogs are skinned; the data-entry form has no such action.
void tst_TCellDataForm::skinEngineOfTheFormGoesToTheTargets()
{
    TRecordingCell *cell = newCell();
    TCellDataForm form(nullptr, cell);
    TSeSkinEngine engine;
    // The engine to be handed on is the one given to the form, not one chosen in the call.
    form.SetSKINENGINE(&engine);
    auto *first = new TSeSkinNavigator(form.DsnStage1);
    first->setObjectName(QStringLiteral("SeSkinNavigator1"));
    auto *second = new TSeSkinNavigator(form.DsnStage1);
    second->setObjectName(QStringLiteral("SeSkinNavigator2"));
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    // Two controls, as in a multiple selection; both have to receive the engine from a single
    // call.
    call.targets = {first, second};
    call.propName = QStringLiteral("SkinEngine");
    call.value = &value;
    // The same call is run under two profiles. With dataEntry the controls stay without an engine;
    // with queryEntry they get it, so the difference comes from the profile alone.
    qiv::shell::inspectorActionsFor(form, qiv::designer::InspectorFormProfile::dataEntry()).run(call);
    QCOMPARE(first->SkinEngine(), nullptr);
    qiv::shell::inspectorActionsFor(form, qiv::designer::InspectorFormProfile::queryEntry()).run(call);
    QCOMPARE(first->SkinEngine(), &engine);
    QCOMPARE(second->SkinEngine(), &engine);
}

// A script reaches the cell, the dataset, the grid and the form by the names Cell, MainTable,
// BrowseGrid and Self. The four traced lines come back in the order written, and an empty question
// list says that the script compiled and ran without an error.
void tst_TCellDataForm::scriptsSeeTheFormsObjects()
{
    TRecordingCell *cell = newCell();
    addEvent(*cell, QStringLiteral("OnFormShow"),
             QStringLiteral("Trace(Cell.DATASETNAME);\n"
                            "Trace(MainTable.FieldByName('name').AsString);\n"
                            "Trace(BrowseGrid.Name);\n"
                            "Trace(Self.Name);"));
    ScriptedAnswers answers;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) { form->close(); });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(trace(), (QStringList{QStringLiteral("goods"), QStringLiteral("苹果"), QStringLiteral("BrowseGrid"),
                                   QStringLiteral("CellDataForm")}));
}

void tst_TCellDataForm::scriptsReachTheToolbarAndTheRecordActions()
{
    TRecordingCell *cell = newCell();
    // Runs while the form opens on record 1. Prior has nowhere to go and traces "no prior"; Next
    // moves to record 2 and traces 香蕉. The caption is traced before it is replaced, so the old
    // text is logged and the new one is seen on the button.
    addEvent(*cell, QStringLiteral("OnFormShow"),
             QStringLiteral("Trace(btnFind.Caption + ' ' + btnFind.Hint);\n"
                            "btnFind.Caption := '找';\n"
                            "btnClose.Hint := '关闭窗体';\n"
                            "if DataSetPrior1.Execute then Trace('prior') else Trace('no prior');\n"
                            "if DataSetNext1.Execute then Trace(MainTable.FieldByName('name').AsString);\n"
                            "Trace(DataSetNext1.Name);\n"
                            "aNext.Visible := True;\n"
                            "btnSetDefault.Action := DataSetLast1;"));
    ScriptedAnswers answers;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        TDataSet *ds = cell->DATASET();
        QCOMPARE(form->btnFind->text(), QStringLiteral("找"));
        QCOMPARE(form->btnClose->toolTip(), QStringLiteral("关闭窗体"));
        // Hidden by default like most record buttons; the script's aNext.Visible is what brings it
        // up.
        QVERIFY(form->actionButton(TNodeForm::Next)->isVisible());
        // The script's move shows on the form: the previous record can be reached now.
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
        QVERIFY(form->action(TNodeForm::Prior)->isEnabled());
        // A button given an action by a script runs it.
        QTest::mouseClick(form->btnSetDefault, Qt::LeftButton);
        // The button now runs the Last action: from id 2, where the script left the dataset, to id
        // 3.
        QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
        // The action and the button drawn for it must agree that there is nothing further.
        QVERIFY(!form->action(TNodeForm::Next)->isEnabled());
        QVERIFY(!form->actionButton(TNodeForm::Next)->isEnabled());
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // Four lines, although the script has five Trace calls: the two in the if statement exclude
    // each other.
    QCOMPARE(trace(), (QStringList{QStringLiteral("查找 查找定位记录"), QStringLiteral("no prior"), QStringLiteral("香蕉"),
                                   QStringLiteral("DataSetNext1")}));
}

// Both procedures are called from the form's own events. ReDesign in OnBeforeFormShow comes early
// enough to count for this showing, and Readonly in OnFormShow leaves the dataset unable to
// change.
void tst_TCellDataForm::readonlyAndRedesignFromScripts()
{
    TRecordingCell *cell = newCell();
    // A stored layout that a script asks to lay out afresh is dropped at this show.
    QByteArray stale(40, '\x01');
    cell->SetDESIGNSTREAM(stale);
    addEvent(*cell, QStringLiteral("OnBeforeFormShow"), QStringLiteral("ReDesign;"));
    addEvent(*cell, QStringLiteral("OnFormShow"), QStringLiteral("Readonly(True);"));
    ScriptedAnswers answers;
    // Starts as true, so a callback that did not run cannot look like a read-only dataset.
    bool canModify = true;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QVERIFY(form->autoLayout());
        QVERIFY(editorOf(form, QStringLiteral("name")));
        canModify = cell->DATASET()->CanModify();
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!canModify);
    // The old bytes are dropped, the cell is marked as designed, and the request is used up, so
    // the next showing will not lay the form out again.
    QVERIFY(cell->DESIGNSTREAM().isEmpty());
    QVERIFY(cell->ISDESIGN());
    QVERIFY(!TNodeForm::redesignRequested(cell));
}

void tst_TCellDataForm::redesignIsTheRequestingNodesOwn()
{
    // A request to lay out afresh belongs to the cell whose script made it. Another cell shown in
    // between must load its own layout and leave the request alone; the asking cell then uses it
    // up at its next showing.
    TRecordingCell *asking = newCell();
    // Asked after this showing has looked for a request: it waits for the node's next showing.
    addEvent(*asking, QStringLiteral("OnFormShow"), QStringLiteral("ReDesign;"));
    QByteArray layout;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QBuffer buffer(&layout);
        buffer.open(QIODevice::WriteOnly);
        form->DsnStage1->SaveToStream(buffer);
        form->close();
    });
    asking->RunForm(QStringLiteral("商品录入"), nullptr, true);
    // Still waiting after the showing in which it was made.
    QVERIFY(TNodeForm::redesignRequested(asking));

    TRecordingCell *other = newCell();
    other->SetDESIGNSTREAM(layout);
    bool otherLoaded = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        otherLoaded = !form->autoLayout();
        form->close();
    });
    other->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(otherLoaded);
    // The other cell's layout has to come through byte for byte, not merely be loaded.
    QCOMPARE(other->DESIGNSTREAM(), layout);
    QVERIFY(TNodeForm::redesignRequested(asking));

    // Given a good layout, which would be loaded if the request were forgotten. ISDESIGN is set to
    // false, so that finding it true afterwards means something.
    asking->SetDESIGNSTREAM(layout);
    asking->SetISDESIGN(false);
    bool askingLaidOut = false;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        askingLaidOut = form->autoLayout();
        form->close();
    });
    asking->RunForm(QStringLiteral("商品录入"), nullptr, true);
    QVERIFY(askingLaidOut);
    QVERIFY(asking->DESIGNSTREAM().isEmpty());
    QVERIFY(asking->ISDESIGN());
}

// The expression library moves the record of the dataset that the open form shows. The form's cell
// has to be the current one first, which the callback checks before it searches.
void tst_TCellDataForm::recordLocateUsesTheShownForm()
{
    TRecordingCell *cell = newCell();
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        QCOMPARE(qiv::core::currentCell().cell(), static_cast<TCustomDBCell *>(cell));
        qiv::expr::stdLibraryState().locateRecord(cell->DATASET(), QStringLiteral("name"), QStringLiteral("香蕉"));
        // 香蕉 is the row with id 2, so the record has moved on from the first.
        QCOMPARE(cell->DATASET()->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
        form->close();
    });
    cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
}

// Follows the current cell through three showings, the closing of the forms and the deletion of a
// cell, and collects each change that is announced.
void tst_TCellDataForm::shownFormsCellStaysCurrentUntilFreed()
{
    TRecordingCell *first = newCell();
    TRecordingCell *second = newCell();
    QList<TCustomDBCell *> heard;
    const QMetaObject::Connection listening = connect(&qiv::core::currentCell(), &qiv::core::CurrentCell::changed,
                                                      [&](TCustomDBCell *cell) { heard << cell; });
    // The second cell comes twice in a row: three showings, but only two changes are to be heard.
    for (TRecordingCell *cell : {first, second, second}) {
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            QCOMPARE(qiv::core::currentCell().cell(), static_cast<TCustomDBCell *>(cell));
            QTest::mouseClick(form->btnClose, Qt::LeftButton);
        });
        // A form that was shown and closed still gives a result that is not null, unlike one that
        // could not open.
        QVERIFY(cell->RunForm(QStringLiteral("商品录入"), nullptr, true));
    }
    // Showing the current cell's form again tells nobody anything new.
    QCOMPARE(heard, (QList<TCustomDBCell *>{first, second}));
    // A closed form's cell stays current for the scripts that run after it ...
    QCOMPARE(qiv::core::currentCell().cell(), static_cast<TCustomDBCell *>(second));
    // ... until the cell goes; then nothing is current and the script procedure Readonly acts on nothing.
    delete second;
    // The deletion is announced too, as a change to null.
    QCOMPARE(qiv::core::currentCell().cell(), nullptr);
    QCOMPARE(heard.last(), nullptr);
    // Only has to return: with no current cell there is nothing to make read-only.
    TNodeForm::SetCurrentReadOnly(true);
    // The listener writes into heard, so it is cut off before that list goes out of scope.
    disconnect(listening);
}

// Takes the whole way: a cell with scripts is saved to the node table, the tree opens its node,
// the user changes a name, posts and closes. Scripts, order of events and stored values are then
// checked together.
void tst_TCellDataForm::entryNodeRunsEndToEnd()
{
    // The node as the administrator left it: a table cell with scripts, stored in its row.
    TTableCell stored;
    stored.SetTEMPLATE(TCellDataForm::templateName());
    stored.SetDataSetName(QStringLiteral("goods"));
    // Each form event traces its own name, so trace() can be compared directly with the two order
    // lists.
    for (const QString &e : kOpenOrder + kCloseOrder)
        addEvent(stored, e, QStringLiteral("Trace('%1');").arg(e));
    addEvent(stored, QStringLiteral("name@字段值改变"),
             QStringLiteral("Trace('改为' + MainTable.FieldByName('name').AsString);"));
    // Sets qty to 99 while the record is being posted. The value has to reach the table in the
    // same post, as the last check asks.
    addEvent(stored, QStringLiteral("MainTable.BeforePost"),
             QStringLiteral("Trace('BeforePost'); MainTable.FieldByName('qty').AsInteger := 99;"));
    addEvent(stored, QStringLiteral("MainTable.AfterPost"), QStringLiteral("Trace('AfterPost');"));
    qiv::core::NodeRow row;
    row.id = 5;
    row.parentId = 0;
    row.display = QStringLiteral("商品录入");
    row.type = 1;
    qiv::core::NodeRepository repo(kSys, QStringLiteral("aq_Cells"));
    repo.saveRow(row);
    // The cell is stored under 5, the id of the row saved just before and the one looked up in the
    // tree.
    repo.saveCell(5, stored);

    TAdvDBTreeView tree;
    tree.SetDisplayFile(true);
    tree.SetDataSource(&m_fixture->source);
    // Opened after the row was saved, so that the tree finds it.
    m_fixture->table.Open();
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    TAdvDBNode *node = tree.FindNode(5);
    QVERIFY(node);
    ScriptedAnswers answers;
    QStringList atShow;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        // A copy, since trace() goes on growing while the form is used.
        atShow = trace();
        QWidget *name = editorOf(form, QStringLiteral("name"));
        QVERIFY(name);
        QTest::mouseClick(name, Qt::LeftButton);
        // With the old text selected, the committed text replaces 苹果 instead of being added to it.
        qobject_cast<QLineEdit *>(name)->selectAll();
        typeCommitted(name, QStringLiteral("王五"));
        // Leaving the editor hands its text to the field.
        QTest::keyClick(name, Qt::Key_Return);
        form->action(TNodeForm::Post)->trigger();
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    // The tree runs the node from its stored row. It is not the local cell that runs, so the
    // results are read from trace() and the database.
    tree.RunNodeModal(node, false);
    QCOMPARE(answers.askedContexts(), QStringList());
    QCOMPARE(atShow, kOpenOrder);
    const QStringList edited = {QStringLiteral("改为王五"), QStringLiteral("BeforePost"), QStringLiteral("AfterPost")};
    // Five opening events, then the field's change, BeforePost and AfterPost, then the two closing
    // events, with nothing in between.
    QCOMPARE(trace(), kOpenOrder + edited + kCloseOrder);
    QCOMPARE(scalar(QStringLiteral("SELECT name FROM goods WHERE id = 1")), QStringLiteral("王五"));
    QCOMPARE(scalar(QStringLiteral("SELECT qty FROM goods WHERE id = 1")), QStringLiteral("99"));
}

void tst_TCellDataForm::everyOpeningStartsBrowsing()
{
    // The columns cover a memo text with a line break, a boolean, a date and a number, and the
    // second row has nulls. An editor that changed its field merely by showing it would put the
    // dataset into editing.
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE stock (id INTEGER PRIMARY KEY, name VARCHAR(20), note TEXT, ok BOOLEAN, "
                                     "made DATE, price REAL)"));
        c.execCommand(QStringLiteral("INSERT INTO stock VALUES (1, '苹果', '一行\n两行', 1, '2024-05-06', 2.5), "
                                     "(2, '香蕉', NULL, 0, NULL, NULL)"));
    });
    TRecordingCell *cell = newCell(QStringLiteral("stock"));
    QList<int> states;
    QList<bool> postEnabled;
    // The same cell is shown three times, so a state left over from one showing would be seen in
    // the next.
    for (int opening = 0; opening < 3; ++opening) {
        qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCoreApplication::processEvents();
            // Read after the pending events were handled, when the editors have taken over their
            // values. The states are collected and compared after the loop, so one look shows
            // which opening differs.
            states << int(cell->DATASET()->State());
            postEnabled << form->action(TNodeForm::Post)->isEnabled();
            // Looked at, moved on and left, as a user does.
            auto *name = qobject_cast<QLineEdit *>(editorOf(form, QStringLiteral("name")));
            QVERIFY(name);
            QTest::mouseClick(name, Qt::LeftButton);
            // Clicks into the edit and leaves it without typing; that must not count as a change.
            QTest::keyClick(name, Qt::Key_Return);
            form->action(TNodeForm::Next)->trigger();
            QTest::mouseClick(form->btnClose, Qt::LeftButton);
        });
        cell->RunForm(QStringLiteral("商品录入"), nullptr, true);
    }
    // One entry per opening, so a callback that did not run would show as a shorter list.
    QCOMPARE(states, (QList<int>{int(dsBrowse), int(dsBrowse), int(dsBrowse)}));
    QCOMPARE(postEnabled, (QList<bool>{false, false, false}));
}

// Supplies main with a QApplication. The moc file included below serves both Q_OBJECT classes of
// this source file, the recording cell and the test class.
QTEST_MAIN(tst_TCellDataForm)
#include "tst_TCellDataForm.moc"
