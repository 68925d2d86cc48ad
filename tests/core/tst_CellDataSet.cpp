/*
 * Runs datasets that belong to a cell through opening, editing, posting, deleting and freeing, and
 * checks which event scripts run, in what order, and when a script's error ends an operation. A
 * typical test builds one of three dataset kinds with makeDataset, attaches small scripts with
 * addEvent, works on the dataset, then compares the trace list, the pending-error fields of the
 * runtime and the table as a second connection sees it. The trace and the pending error are
 * program-wide state, so init clears them before each test. Scripts are attached before the
 * dataset opens, because some tests depend on events that the opening itself raises.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TCellTable.h"
#include "core/TEvent.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <optional>

using qiv::test::program;
using qiv::test::trace;
using qiv::ui::ScriptedAnswers;

namespace {

// Tests count on these two rows: record 1 is current after opening and still reads 'one' when
// nothing was saved, id 3 is free for an append, and deleting one row leaves a count of 1.
const QStringList kSchema{QStringLiteral("create table t (id integer primary key, name text, n integer)"),
                          QStringLiteral("insert into t values (1, 'one', 10)"),
                          QStringLiteral("insert into t values (2, 'two', 20)")};

// Travels through the test data columns as an int and is cast back with Kind(kind), so it needs no
// metatype declaration.
enum Kind { AdoTable, EngineTable, EngineQuery };

// Stores a one-script event in the cell. The name is the full key the dataset looks up: object
// name plus event ("MainTable.BeforePost"), or field name plus suffix for a field change.
void addEvent(TCustomDBCell &cell, const QString &name, const QString &statements)
{
    TEvent e(name);
    e.SetText(program(statements));
    cell.UpdateEvent(e, QString());
}

// Runs "edit", "insert", "delete" or "next" on the dataset; the text of the database error that
// ended it, none when it went through.
std::optional<QString> runOperation(TDataSet &ds, const QString &operation)
{
    // An exception that is no EDatabaseError passes through the helper, so it ends the test
    // instead of being taken for a script error.
    try {
        // Any word other than the three compared here means a move to the next record.
        if (operation == QLatin1String("edit"))
            ds.Edit();
        else if (operation == QLatin1String("insert"))
            ds.Insert();
        else if (operation == QLatin1String("delete"))
            ds.Delete();
        else
            ds.Next();
    } catch (const EDatabaseError &e) {
        // The message is the text the script gave to SetFRaise, which lets callers compare it
        // directly.
        return e.Message;
    }
    // No value means success, which differs from an error with empty text. Callers that expect an
    // error use value_or(QString()), so a success shows up there as a mismatch with the expected
    // text.
    return std::nullopt;
}

} // namespace

// QtTest runs the private slots as tests, feeding each one from the slot of the same name ending
// in _data where there is one, and calls init and cleanup around every data row.
class tst_CellDataSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newRecordPostsInEventOrder_data();
    void newRecordPostsInEventOrder();
    void editedRecordPostsWithoutNewEvents();
    void beforePostErrorKeepsRecordInEdit_data();
    void beforePostErrorKeepsRecordInEdit();
    void scriptErrorPolicy_data();
    void scriptErrorPolicy();
    void deferredErrorEndsTheNextOperation_data();
    void deferredErrorEndsTheNextOperation();
    void cellFreedWithADeferredErrorCloses();
    void formFreedWithADeferredErrorClosesTheDataset_data();
    void formFreedWithADeferredErrorClosesTheDataset();
    void guardEndingWhileUnwindingTellsTheErrorOnce();
    void fieldChangeFiresOncePerChange_data();
    void fieldChangeFiresOncePerChange();
    void freeDatasetTakesCurrentCellWhenOpened();
    void engineQueryReloadsCellDatasetAfterDelete();

private:
    TDataSet *makeDataset(Kind kind, TFixDBCell &cell);
    QString tableValue(int id);

    // Outlives the cells, which are locals of the tests: they are destroyed when the test function
    // returns, and cleanup drops the databases after that.
    std::unique_ptr<qiv::test::SqliteDatabases> m_dbs;
    // Path of the SQLite file, for the ADO connection string and for the separate connection in
    // tableValue.
    QString m_file;
};

void tst_CellDataSet::init()
{
    // A failed check returns from its test at once and can leave a trace or a waiting error
    // behind. Without this reset the next test would meet that error at its first data event.
    trace().clear();
    appRuntime().PendingScriptError = false;
    appRuntime().PendingScriptErrorText.clear();
    appRuntime().EventEditMode = false;
    m_dbs = std::make_unique<qiv::test::SqliteDatabases>();
    TDatabase *db = m_dbs->add(QStringLiteral("celldb"), QStringLiteral("cells.db"), kSchema);
    // The first parameter line has the form NAME=path. Taking everything from the first '=' on
    // keeps a path whole even if it contains another '='.
    m_file = db->Params().value(0).section(QLatin1Char('='), 1);
}

void tst_CellDataSet::cleanup()
{
    m_dbs.reset();
}

// Builds a dataset of the wanted kind on table t, ties it to the cell and makes the cell hand it
// out as its own. The tests use the returned pointer but do not delete it.
TDataSet *tst_CellDataSet::makeDataset(Kind kind, TFixDBCell &cell)
{
    // Gives the scripts their test functions, such as Trace and SetFRaise; a script using them
    // cannot compile before this is set. The reference to the cell stays valid because the cell
    // itself holds the handler.
    cell.ONIMPORTUSERVAR = [&cell](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    TDataSet *ds = nullptr;
    switch (kind) {
    case AdoTable: {
        auto *t = new TADOCellTable(&cell);
        // The ADO table reaches the file by its path, whereas the two engine kinds below find it
        // through the database name "celldb" registered in init.
        t->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
        t->SetTableName(QStringLiteral("t"));
        t->SetOwnerCell(&cell);
        ds = t;
        break;
    }
    case EngineTable: {
        auto *t = new TCellTable(&cell);
        t->SetDatabaseName(QStringLiteral("celldb"));
        t->SetTableName(QStringLiteral("t"));
        t->SetOwnerCell(&cell);
        ds = t;
        break;
    }
    case EngineQuery: {
        auto *q = new TCellQuery(&cell);
        q->SetDatabaseName(QStringLiteral("celldb"));
        // Ordered by id so that the record current after opening is number 1, as with the tables.
        q->SetSQL({QStringLiteral("select * from t order by id")});
        // A live result is what allows Edit, Insert and Delete on a query.
        q->SetRequestLive(true);
        q->SetOwnerCell(&cell);
        ds = q;
        break;
    }
    }
    // Event keys start with this name, so "MainTable.BeforePost" would not be found under another
    // one.
    ds->setObjectName(QStringLiteral("MainTable"));
    // Returns the dataset already built, so that cell.DATASET() and the test work on the same
    // object.
    cell.makeDataset = [ds] { return ds; };
    return ds;
}

// Reads a name through a connection of its own, so the result shows what reached the file and not
// what the dataset holds in memory. A row that does not exist gives an empty string.
QString tst_CellDataSet::tableValue(int id)
{
    const QString name = QStringLiteral("check");
    QString value;
    {
        // The block ends the lives of the query and the database handle before removeDatabase; Qt
        // warns and invalidates queries when a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("select name from t where id = %1").arg(id));
        if (q.next())
            value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

void tst_CellDataSet::newRecordPostsInEventOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("ado table") << int(AdoTable);
    QTest::newRow("engine table") << int(EngineTable);
    QTest::newRow("engine query") << int(EngineQuery);
}

// Each script traces its own event name, so the trace list is the order of the events. A new
// record gets the New pair around the ordinary pair: BeforePostNew, BeforePost, AfterPost,
// AfterPostNew.
void tst_CellDataSet::newRecordPostsInEventOrder()
{
    QFETCH(int, kind);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    for (const char *e : {".BeforePostNew", ".BeforePost", ".AfterPost", ".AfterPostNew"})
        addEvent(cell, QStringLiteral("MainTable") + QLatin1String(e), QStringLiteral("Trace('%1');").arg(QLatin1String(e)));
    ds->Open();
    // Append puts the dataset into insert state, which is what makes Post raise the New events;
    // after Edit they stay silent, as the next test shows.
    ds->Append();
    ds->FieldByName(QStringLiteral("id"))->SetAsInteger(3);
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("三"));
    ds->Post();
    QCOMPARE(trace(), (QStringList{QStringLiteral(".BeforePostNew"), QStringLiteral(".BeforePost"), QStringLiteral(".AfterPost"),
                                   QStringLiteral(".AfterPostNew")}));
    QCOMPARE(tableValue(3), QStringLiteral("三"));
}

// Counterpart of the test above: posting an edited record must raise neither the New scripts nor
// the New handler set in code, so both ways are watched.
void tst_CellDataSet::editedRecordPostsWithoutNewEvents()
{
    TFixDBCell cell;
    // The cast holds because AdoTable makes a TADOCellTable; the handler member is reached through
    // that type.
    auto *ds = static_cast<TADOCellTable *>(makeDataset(AdoTable, cell));
    QStringList handlers;
    ds->BEFOREPOSTNEW = [&](TDataSet *) { handlers << QStringLiteral("before new"); };
    for (const char *e : {".BeforePostNew", ".BeforePost", ".AfterPost", ".AfterPostNew"})
        addEvent(cell, QStringLiteral("MainTable") + QLatin1String(e), QStringLiteral("Trace('%1');").arg(QLatin1String(e)));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("壹"));
    ds->Post();
    QCOMPARE(trace(), (QStringList{QStringLiteral(".BeforePost"), QStringLiteral(".AfterPost")}));
    QVERIFY(handlers.isEmpty());
    QCOMPARE(tableValue(1), QStringLiteral("壹"));
}

void tst_CellDataSet::beforePostErrorKeepsRecordInEdit_data()
{
    // The rows are the same three dataset kinds.
    newRecordPostsInEventOrder_data();
}

// An error from BeforePost does not wait for a later event. Post itself shows it and ends with
// EAbort, leaving the user's input in the record so that it can be corrected.
void tst_CellDataSet::beforePostErrorKeepsRecordInEdit()
{
    QFETCH(int, kind);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    addEvent(cell, QStringLiteral("MainTable.BeforePost"), QStringLiteral("SetFRaise('不能保存');"));
    addEvent(cell, QStringLiteral("MainTable.AfterPost"), QStringLiteral("Trace('after');"));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    ScriptedAnswers answers;
    // Shown under the context "exception", unlike the deferred errors below, which use
    // "cell.scriptError". The answer has to be registered before Post asks for it.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QVERIFY_THROWS_EXCEPTION(EAbort, ds->Post());
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("不能保存"));
    // Still in edit with the typed text, while the file keeps 'one': the post was stopped before
    // anything was written.
    QCOMPARE(ds->State(), dsEdit);
    QCOMPARE(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("改"));
    QCOMPARE(tableValue(1), QStringLiteral("one"));
    QVERIFY(trace().isEmpty());
    // The error was used up by this Post, so it must not end a later operation a second time.
    QVERIFY(!appRuntime().PendingScriptError);
    QVERIFY(appRuntime().PendingScriptErrorText.isEmpty());
}

void tst_CellDataSet::scriptErrorPolicy_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("aborts");
    const struct {
        const char *row;
        Kind kind;
        const char *event;
        const char *operation;
        // True when the error ends the very operation whose event set it, false when the operation
        // succeeds and the error is left waiting. AfterEdit, for instance, has no further data
        // event within Edit to deliver the error, whereas BeforeInsert is followed by others
        // within Insert.
        bool aborts;
    } rows[] = {
        {"ado before edit", AdoTable, ".BeforeEdit", "edit", true},
        {"ado before delete", AdoTable, ".BeforeDelete", "delete", true},
        // A plain event's error waits for the next data event, which the insert itself raises.
        {"ado before insert, at the insert's next data event", AdoTable, ".BeforeInsert", "insert", true},
        {"ado new record", AdoTable, ".OnNewRecord", "insert", true},
        {"ado after edit waits", AdoTable, ".AfterEdit", "edit", false},
        {"engine table before insert, at the next data event", EngineTable, ".BeforeInsert", "insert", true},
        {"engine query before insert", EngineQuery, ".BeforeInsert", "insert", true},
        {"engine query new record, at the next data event", EngineQuery, ".OnNewRecord", "insert", true},
        {"engine query after insert waits", EngineQuery, ".AfterInsert", "insert", false},
        {"engine query before delete", EngineQuery, ".BeforeDelete", "delete", true},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << int(r.kind) << QString::fromLatin1(r.event) << QString::fromLatin1(r.operation) << r.aborts;
}

void tst_CellDataSet::scriptErrorPolicy()
{
    QFETCH(int, kind);
    QFETCH(QString, event);
    QFETCH(QString, operation);
    QFETCH(bool, aborts);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    addEvent(cell, QStringLiteral("MainTable") + event, QStringLiteral("SetFRaise('停');"));
    ds->Open();
    ScriptedAnswers answers;
    // Only aborting rows register an answer. In the waiting rows no box may appear at all, which
    // the empty asked list confirms.
    if (aborts)
        answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
    const std::optional<QString> error = runOperation(*ds, operation);
    if (aborts) {
        // A run without an error turns into an empty string here and so fails the comparison.
        QCOMPARE(error.value_or(QString()), QStringLiteral("停"));
        QCOMPARE(answers.asked().size(), 1);
        QCOMPARE(answers.asked().first().text, QStringLiteral("停"));
        QVERIFY(!appRuntime().PendingScriptError);
        // The operation was cancelled, not left half done.
        QCOMPARE(ds->State(), dsBrowse);
    } else {
        QVERIFY(!error);
        QVERIFY(answers.asked().isEmpty());
        // Flag and text both stay set for whichever data event comes next; init clears them before
        // the following row.
        QVERIFY(appRuntime().PendingScriptError);
        QCOMPARE(appRuntime().PendingScriptErrorText, QStringLiteral("停"));
    }
}

// A script defers its error to the next step: an error set in a plain event ends the next
// operation at its first data event, shown once, before anything of that operation happened.
void tst_CellDataSet::deferredErrorEndsTheNextOperation_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("operation");
    // QtTest stores a plain character literal in a QString column as a QString, so no conversion
    // is needed here.
    QTest::newRow("ado table, edit") << int(AdoTable) << "edit";
    QTest::newRow("engine table, insert") << int(EngineTable) << "insert";
    QTest::newRow("engine query, delete") << int(EngineQuery) << "delete";
    QTest::newRow("ado table, move") << int(AdoTable) << "next";
}

void tst_CellDataSet::deferredErrorEndsTheNextOperation()
{
    QFETCH(int, kind);
    QFETCH(QString, operation);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    // Opening has no data event after AfterOpen that would deliver the error, so Open succeeds and
    // leaves it waiting.
    addEvent(cell, QStringLiteral("MainTable.AfterOpen"), QStringLiteral("SetFRaise('稍后');"));
    // These scripts should stay silent. If one of them traced, the waiting error would have come
    // too late, after the operation's own script had run.
    for (const char *e : {".BeforeEdit", ".BeforeInsert", ".BeforeDelete"})
        addEvent(cell, QStringLiteral("MainTable") + QLatin1String(e), QStringLiteral("Trace('%1');").arg(QLatin1String(e)));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
    ds->Open();
    QVERIFY(answers.asked().isEmpty());
    QVERIFY(appRuntime().PendingScriptError);
    QCOMPARE(runOperation(*ds, operation).value_or(QString()), QStringLiteral("稍后"));
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("稍后"));
    QVERIFY(!appRuntime().PendingScriptError);
    QVERIFY(appRuntime().PendingScriptErrorText.isEmpty());
    // Nothing of the operation took place: no script ran, the state is browse, record 1 is still
    // current (for the move as well) and the row is unchanged.
    QVERIFY(trace().isEmpty());
    QCOMPARE(ds->State(), dsBrowse);
    QCOMPARE(ds->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    QCOMPARE(tableValue(1), QStringLiteral("one"));
    // Told once: the operation after it runs.
    ds->Edit();
    QCOMPARE(ds->State(), dsEdit);
}

// A cell freed while a deferred error waits closes its dataset without taking the program down.
void tst_CellDataSet::cellFreedWithADeferredErrorCloses()
{
    // Held by pointer so that the test can free the cell in the middle and look at what is left.
    auto cell = std::make_unique<TFixDBCell>();
    TDataSet *ds = makeDataset(AdoTable, *cell);
    // Makes sure the dataset closed by the cell's destruction is the one built here.
    QCOMPARE(cell->DATASET(), ds);
    // Opening positions the dataset on its first record and so raises AfterScroll, which leaves
    // the error waiting as soon as Open returns.
    addEvent(*cell, QStringLiteral("MainTable.AfterScroll"), QStringLiteral("SetFRaise('关闭');"));
    ds->Open();
    QVERIFY(appRuntime().PendingScriptError);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
    // From here on the dataset pointer is not used, since the dataset belongs with the cell; the
    // checks look at the answers and the runtime flag instead.
    cell.reset();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.scriptError")});
    QVERIFY(!appRuntime().PendingScriptError);
}

// With AfterPost the error is already waiting when the form is deleted. With BeforeClose it comes
// into being during the deletion, while the form's destructor closes the dataset.
void tst_CellDataSet::formFreedWithADeferredErrorClosesTheDataset_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("event");
    QTest::newRow("ado table, after post") << int(AdoTable) << QStringLiteral("MainTable.AfterPost");
    QTest::newRow("engine table, before close") << int(EngineTable) << QStringLiteral("MainTable.BeforeClose");
    QTest::newRow("engine query, after post") << int(EngineQuery) << QStringLiteral("MainTable.AfterPost");
}

// The run form goes (its destructor closes the cell's dataset) while a deferred error waits, or a
// closing script sets one: the program goes on, the error is told once and the dataset is closed.
void tst_CellDataSet::formFreedWithADeferredErrorClosesTheDataset()
{
    QFETCH(int, kind);
    QFETCH(QString, event);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    addEvent(cell, event, QStringLiteral("SetFRaise('请先保存再关闭');"));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    // Saves the record in all rows. In the AfterPost rows its script also leaves the error
    // waiting, and the form is then built and deleted with that error still pending.
    ds->Post();
    QCOMPARE(tableValue(1), QStringLiteral("改"));
    auto *form = new TFixForm(nullptr, &cell);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
    delete form;
    // Comparing the whole list of contexts checks two things at once: the right box was shown, and
    // it was shown once.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.scriptError")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("请先保存再关闭"));
    QVERIFY(!appRuntime().PendingScriptError);
    QVERIFY(!ds->Active());
    // The dataset opens again as usual.
    cell.RemoveEvent(event);
    ds->Open();
    QCOMPARE(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("改"));
}

// A guard that lets the controls catch up while an exception unwinds meets the deferred error: it
// is told once, and the exception that was unwinding is the one the caller gets.
void tst_CellDataSet::guardEndingWhileUnwindingTellsTheErrorOnce()
{
    TFixDBCell cell;
    TDataSet *ds = makeDataset(AdoTable, cell);
    addEvent(cell, QStringLiteral("MainTable.AfterScroll"), QStringLiteral("SetFRaise('稍后');"));
    ds->Open();
    QVERIFY(appRuntime().PendingScriptError);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
    QString caught;
    try {
        // Ends the disabled state from a destructor. Destructors are noexcept by default, so an
        // exception leaving this one would terminate the program, even more so while another
        // exception is unwinding.
        struct Ending
        {
            TDataSet *ds;
            ~Ending()
            {
                // Not a guard that catches: the policy itself must not raise here.
                ds->EnableControls();
            }
        };
        // Disabled before the guard exists, so its EnableControls has exactly one call to undo.
        ds->DisableControls();
        Ending ending{ds};
        throw EDatabaseError(QStringLiteral("外面的错误"));
    } catch (const EDatabaseError &e) {
        caught = e.Message;
    }
    // The outer error arrives unchanged, not replaced by the script's text.
    QCOMPARE(caught, QStringLiteral("外面的错误"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.scriptError")});
    QVERIFY(!appRuntime().PendingScriptError);
}

// Field-change events are keyed by field name plus a suffix, not by dataset name, and the query
// kind has a suffix of its own.
void tst_CellDataSet::fieldChangeFiresOncePerChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("ado table") << int(AdoTable) << QStringLiteral("@字段值改变");
    QTest::newRow("engine query") << int(EngineQuery) << QStringLiteral("@字段值改变(Query)");
}

void tst_CellDataSet::fieldChangeFiresOncePerChange()
{
    QFETCH(int, kind);
    QFETCH(QString, suffix);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    addEvent(cell, QStringLiteral("name") + suffix, QStringLiteral("Trace('changed');"));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("a"));
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("b"));
    ds->FieldByName(QStringLiteral("n"))->SetAsInteger(1);
    // Two assignments to name ('one' to 'a', then to 'b') give two entries. The change of n adds
    // none, because the script is bound to name.
    QCOMPARE(trace(), (QStringList{QStringLiteral("changed"), QStringLiteral("changed")}));
}

// A dataset created without an owner adopts the current cell when it opens, and that cell's
// scripts then serve it.
void tst_CellDataSet::freeDatasetTakesCurrentCellWhenOpened()
{
    TFixDBCell cell;
    cell.ONIMPORTUSERVAR = [&cell](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    // The key starts with the dot because the free table has no object name to put before it.
    addEvent(cell, QStringLiteral(".BeforeOpen"), QStringLiteral("Trace('open');"));
    TCellTable free;
    free.SetDatabaseName(QStringLiteral("celldb"));
    free.SetTableName(QStringLiteral("t"));
    // Must be set before Open, which is when the table takes its owner. It is cleared again before
    // the checks, so a failing check cannot leave the global pointing at a local cell.
    qiv::core::currentCell().setCell(&cell);
    free.Open();
    qiv::core::currentCell().setCell(nullptr);
    QCOMPARE(free.OwnerCell(), &cell);
    QCOMPARE(trace(), QStringList{QStringLiteral("open")});
}

// Deleting through one dataset of a cell must refresh the cell's main dataset too, although the
// two reach the file in different ways.
void tst_CellDataSet::engineQueryReloadsCellDatasetAfterDelete()
{
    TFixDBCell cell;
    auto *main = static_cast<TADOCellTable *>(makeDataset(AdoTable, cell));
    main->Open();
    // Moves to id 2, the record that survives, since the query below deletes id 1.
    main->Last();
    TCellQuery free;
    free.SetDatabaseName(QStringLiteral("celldb"));
    free.SetSQL({QStringLiteral("select * from t where id = 1")});
    free.SetRequestLive(true);
    free.SetOwnerCell(&cell);
    free.Open();
    free.Delete();
    QVERIFY(main->Active());
    // Two rows less the deleted one. A main table that had not been reloaded would still count 2.
    QCOMPARE(main->RecordCount(), 1);
    QCOMPARE(main->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
}

// Supplies main(). The moc output is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(tst_CellDataSet)
#include "tst_CellDataSet.moc"
