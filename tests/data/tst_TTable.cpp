// The dataset conformance suite on a table: every test runs on SQLite and on PostgreSQL.
#include "tests/data/DataFixture_helper.h"
#include "tests/data/OtherUser_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlRows.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TTable.h"
#include "platform/text/Codec.h"

#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <algorithm>

using qiv::test::DataFixture;

namespace {

// Records every dataset event by name, in the order they fire.
QStringList *watchEvents(TDataSet &ds, QStringList &log)
{
// The handlers append to the caller's list by reference, so a test can clear the list between
// steps and see only the events of the next step.
#define QIV_WATCH_Notify(name) ds.name = [&log](TDataSet *) { log << QStringLiteral(#name); };
// Error and filter events expand to nothing, so they don't show in the log. Their handlers take
// more than the dataset (OnPostError also gets the error and an action), and setting one could
// change how the dataset behaves.
#define QIV_WATCH_Error(name)
#define QIV_WATCH_Filter(name)
// The kind given for an event in QIV_DATASET_EVENTS is pasted onto the macro name and so picks one
// of the three definitions above.
#define QIV_WATCH(name, kind) QIV_WATCH_##kind(name)
    // This assigns a handler to each event of the Notify kind and replaces one set earlier. A test
    // that needs its own handler has to set it after calling watchEvents, and log from it itself
    // if the name should still appear.
    QIV_DATASET_EVENTS(QIV_WATCH)
#undef QIV_WATCH
#undef QIV_WATCH_Notify
#undef QIV_WATCH_Error
#undef QIV_WATCH_Filter
    return &log;
}

// Opens master on its table by id, and detail on its own, ordered by detailIndex and following the
// master's id.
void openMasterDetail(const QString &database, TTable &master, const QString &masterTable, TDataSource &source,
                      TTable &detail, const QString &detailTable, const QString &detailIndex)
{
    master.SetDatabaseName(database);
    master.SetTableName(masterTable);
    master.SetIndexFieldNames(QStringLiteral("id"));
    // The chain runs from detail through source to master. It is tied together while both tables
    // are still closed, so the detail is opened already linked.
    source.SetDataSet(&master);
    detail.SetDatabaseName(database);
    detail.SetTableName(detailTable);
    detail.SetIndexFieldNames(detailIndex);
    detail.SetMasterSource(&source);
    // The master's id is matched with the leading field of the detail's index. With detailIndex
    // "order_id;id" the detail shows the rows whose order_id equals the master's id, and the
    // second field only orders the rows within that group.
    detail.SetMasterFields(QStringLiteral("id"));
    // The master is opened first so that it stands on a record when the detail opens and needs a
    // key to follow.
    master.Open();
    detail.Open();
}

} // namespace

// Each test creates its own tables, drives a TTable over them and compares what the dataset shows
// with what plain SQL through m_db finds stored. The driver comes from a global data row, so a
// test runs once for each driver, multiplied by the rows of its own _data function if it has one.
class tst_TTable : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test reads the global data table from this function. The "driver" value fetched by init()
    // and by some tests comes from the rows added here.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void initTestCase() { qiv::test::actAsOtherUserWhenAsked(); }
    void init();
    // Qt Test runs init() and cleanup() around each data row of a test, so rows don't see each
    // other's changes to the tables.
    void cleanup() { m_db.tearDown(); }

    void emptyTableIsBofAndEof();
    void navigationMovesAndSetsBofEof();
    void openFiresOpenThenScroll();
    void editPostWritesAndFiresInOrder();
    void insertAndAppendFireInOrder();
    void cancelledInsertReturnsToRecord();
    void deleteMovesToNextRecord();
    void failedPostKeepsEditState_data();
    void failedPostKeepsEditState();
    void postErrorHandlerCanAbortOrRetry();
    void postRefusedForATakenKeySaysSo_data();
    void postRefusedForATakenKeySaysSo();
    void unmodifiedInsertIsDroppedOnScroll();
    void requiredFieldIsChecked();
    void locateFindsRecord_data();
    void locateFindsRecord();
    void lookupReturnsResultFields();
    void bookmarkSurvivesInserts();
    void filterSelectsRecords_data();
    void filterSelectsRecords();
    void badFilterIsRefused_data();
    void badFilterIsRefused();
    void onFilterRecordNarrowsFilter();
    void masterDetailFollowsMaster();
    void detailInsertedUnderANewMasterTakesItsKey();
    void detailOfAMasterDeletedElsewhereIsNotStored();
    void lazyOpenReadsOneBlock();
    void scanBeyondKeptRecordsReadsAgain();
    void chineseTextRoundTrips_data();
    void chineseTextRoundTrips();
    void blobsRoundTrip();
    void nullsRoundTrip();
    void typedValuesRoundTrip();
    void rangeAndKeysFollowIndex();
    void refreshSeesOtherWriters();
    void refreshLetsBeforeRefreshSeeThePendingEdit();
    void readOnlyTableRefusesEdits();
    void keylessTableKeepsItsColumnFacts();
    void recordsReadFromBothEndsJoin_data();
    void recordsReadFromBothEndsJoin();
    void editsNearTheEndKeepTheOrder();
    void recordsOthersDeleteInTheMiddleShowEmpty();
    void writeOverAnotherUsersChangeIsRefused_data();
    void writeOverAnotherUsersChangeIsRefused();
    void recordReadAgainIsWhatIsStoredNow();
    void changesToDifferentColumnsBothHold();
    void undoneWriteStillGuardsAgainstOthers();
    void insertTakesItsPlaceInTheOrder_data();
    void insertTakesItsPlaceInTheOrder();
    void chineseTextSortsByPinyin();

private:
    // The pointer returned belongs to m_table. It, and the fields taken from it, are good only
    // until the next call of openTable, which replaces the table.
    TTable *openTable(const QString &name, const QString &index = QString());
    // New tables heads (id, name) and rows (id, head_id, item), open as master and detail by head_id.
    void openHeadsAndRows(TTable &master, TDataSource &source, TTable &detail);
    // Drops and refills the table people. Many expected ids and counts below depend on its exact
    // rows, so a changed value here has to be checked against the locate, filter and range tests.
    void fillPeople();

    // Declared before m_table so that it is destroyed after it: members go in reverse order, and
    // the table gets its database name from this fixture.
    DataFixture m_db;
    std::unique_ptr<TTable> m_table;
};

// Runs before each data row. When the database can't be set up, QFAIL fails init() and Qt Test
// doesn't run the test body for that row.
void tst_TTable::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_db.setUp(driver, &why))
        QFAIL(qPrintable(why));
}

// Makes a fresh table for each call, so no filter, range or handler from an earlier one carries
// over. An empty index name leaves the order to the table; the "key" row of
// recordsReadFromBothEndsJoin expects key order then.
TTable *tst_TTable::openTable(const QString &name, const QString &index)
{
    m_table = std::make_unique<TTable>();
    m_table->SetDatabaseName(m_db.databaseName());
    m_table->SetTableName(name);
    m_table->SetIndexFieldNames(index);
    m_table->Open();
    return m_table.get();
}

// Five people, ids 1..5 in name order.
void tst_TTable::fillPeople()
{
    // The UNIQUE code and the NOT NULL name are there for the tests of refused posts. The columns
    // that may be empty serve the null cases of locate, filter and index order.
    m_db.recreate(QStringLiteral("people"),
                  QStringLiteral("id INTEGER PRIMARY KEY, code VARCHAR(10) UNIQUE, name VARCHAR(40) NOT NULL, "
                                 "city VARCHAR(20), age INTEGER, born DATE"));
    // The rows are chosen to collide: age 25 occurs twice, 北京 occurs twice, "Smith" and "smithers"
    // differ in case and length but share a beginning, and "b02" is the one code in lower case.
    // Record 3 has no city, record 4 has no age or date.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("北京"), 30, QStringLiteral("1994-03-01")},
        {2, QStringLiteral("A02"), QStringLiteral("李四"), QStringLiteral("上海"), 25, QStringLiteral("1999-07-15")},
        {3, QStringLiteral("B01"), QStringLiteral("王五"), QVariant(), 41, QStringLiteral("1983-11-30")},
        {4, QStringLiteral("b02"), QStringLiteral("Smith"), QStringLiteral("北京"), QVariant(), QVariant()},
        {5, QStringLiteral("C01"), QStringLiteral("smithers"), QStringLiteral("广州"), 25, QStringLiteral("1999-01-02")},
    };
    // Values are bound and not written into the SQL, so an invalid QVariant is stored as NULL and
    // the dates are passed as text to a DATE column.
    for (const QVariantList &r : rows)
        m_db.exec(QStringLiteral("INSERT INTO people (id, code, name, city, age, born) VALUES (?, ?, ?, ?, ?, ?)"), r);
}

void tst_TTable::emptyTableIsBofAndEof()
{
    m_db.recreate(QStringLiteral("empty_t"), QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(10)"));
    TTable *t = openTable(QStringLiteral("empty_t"));
    QVERIFY(t->Bof());
    QVERIFY(t->Eof());
    QVERIFY(t->IsEmpty());
    // Positions count from 1, so -1 can't be mistaken for a record.
    QCOMPARE(t->RecNo(), -1);
    QCOMPARE(t->RecordCount(), 0);
    // With no record to go to, the four moves must neither throw nor clear one of the two flags.
    t->Next();
    t->Prior();
    t->Last();
    t->First();
    QVERIFY(t->Bof() && t->Eof());
    // A field can be read without a current record and is null then, whereas deleting without one
    // is an error.
    QVERIFY(t->FieldByName(QStringLiteral("name"))->IsNull());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->Delete());
}

void tst_TTable::navigationMovesAndSetsBofEof()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    QVERIFY(t->Bof());
    QVERIFY(!t->Eof());
    // RecNo counts from 1, and opening puts the cursor on the first record.
    QCOMPARE(t->RecNo(), 1);
    QCOMPARE(t->RecordCount(), 5);
    t->Next();
    QVERIFY(!t->Bof());
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    // MoveBy returns how far the cursor really went. Here both steps are possible: from record 2
    // to record 4.
    QCOMPARE(t->MoveBy(2), 2);
    QCOMPARE(t->RecNo(), 4);
    t->Next();
    QVERIFY(!t->Eof()); // on the last record, not past it
    // This move finds nothing after record 5. Only such a failed step sets Eof; the cursor itself
    // stays on record 5, as RecNo shows.
    t->Next();
    QVERIFY(t->Eof());
    QCOMPARE(t->RecNo(), 5);
    // Already at the end, so no step is possible and the distance is 0.
    QCOMPARE(t->MoveBy(1), 0);
    // Eof was a flag and not a place behind the last record, so one step back leads from record 5
    // to record 4 and clears it.
    t->Prior();
    QVERIFY(!t->Eof());
    QCOMPARE(t->RecNo(), 4);
    // From record 4 only three steps back are possible, so -3 comes back instead of -10, and
    // running into the start sets Bof.
    QCOMPARE(t->MoveBy(-10), -3);
    QVERIFY(t->Bof());
    QCOMPARE(t->RecNo(), 1);
    // Last sets Eof at once, unlike stepping onto the last record with Next.
    t->Last();
    QVERIFY(t->Eof());
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 5);
    t->SetRecNo(3);
    QCOMPARE(t->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("王五"));
    t->First();
    QVERIFY(t->Bof());
    QCOMPARE(t->FieldByName(QStringLiteral("code"))->AsString(), QStringLiteral("A01"));
}

void tst_TTable::openFiresOpenThenScroll()
{
    fillPeople();
    TTable t;
    t.SetDatabaseName(m_db.databaseName());
    t.SetTableName(QStringLiteral("people"));
    QStringList log;
    // The watcher is set before Open, otherwise the events of opening would be missed.
    watchEvents(t, log);
    t.Open();
    // Opening arrives on a record without leaving one, so AfterScroll fires without a
    // BeforeScroll.
    QCOMPARE(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    log.clear();
    t.Next();
    QCOMPARE(log, (QStringList{"BeforeScroll", "AfterScroll"}));
    log.clear();
    t.Close();
    // Closing fires no scroll events, although the current record goes away.
    QCOMPARE(log, (QStringList{"BeforeClose", "AfterClose"}));
    QVERIFY(!t.Active());
}

void tst_TTable::editPostWritesAndFiresInOrder()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    QStringList log;
    watchEvents(*t, log);
    // Editing record 2 rather than record 1 lets the RecNo check after Post show that the cursor
    // stayed. The scroll events of this step are cleared from the log.
    t->Next();
    log.clear();
    t->Edit();
    QCOMPARE(t->State(), dsEdit);
    t->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("李四四"));
    QVERIFY(t->Modified());
    // OldValue keeps what was read from the database while the field already shows the new text.
    QCOMPARE(t->FieldByName(QStringLiteral("name"))->OldValue().toString(), QStringLiteral("李四"));
    t->Post();
    // Setting the field's value adds nothing to the log: only the changes of state are announced.
    QCOMPARE(log, (QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    QCOMPARE(t->State(), dsBrowse);
    QCOMPARE(t->RecNo(), 2);
    // Read by SQL and not through the table, since the table would show the new text even if it
    // had not been stored.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 2")).toString(), QStringLiteral("李四四"));
}

void tst_TTable::insertAndAppendFireInOrder()
{
    // autoKey() supplies the rest of the id column's definition for the driver in use, so that the
    // database gives the key.
    m_db.recreate(QStringLiteral("notes"), QStringLiteral("id %1, body VARCHAR(20)").arg(m_db.autoKey()));
    TTable *t = openTable(QStringLiteral("notes"));
    QStringList log;
    watchEvents(*t, log);
    // Replaces the handler set by watchEvents, so it has to log its own name. Setting a field here
    // shows that the new record can already be written to when OnNewRecord fires.
    t->OnNewRecord = [&log](TDataSet *ds) {
        log << QStringLiteral("OnNewRecord");
        ds->FieldByName(QStringLiteral("body"))->SetAsString(QStringLiteral("默认"));
    };
    t->Insert();
    // OnNewRecord comes between BeforeInsert and AfterInsert, so a handler of AfterInsert already
    // finds the defaults filled in.
    QCOMPARE(log, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    QCOMPARE(t->State(), dsInsert);
    QVERIFY(!t->Modified()); // what OnNewRecord writes is not an edit of the user
    t->FieldByName(QStringLiteral("body"))->SetAsString(QStringLiteral("第一"));
    log.clear();
    t->Post();
    QCOMPARE(log, (QStringList{"BeforePost", "AfterPost"}));
    QVERIFY(!t->FieldByName(QStringLiteral("id"))->IsNull()); // the key the database gave
    // OnNewRecord fills in its default here as well, and the next line overwrites it. The count by
    // text further down proves that the typed value was the one stored.
    t->Append();
    t->FieldByName(QStringLiteral("body"))->SetAsString(QStringLiteral("第二"));
    t->Post();
    QCOMPARE(t->RecordCount(), 2);
    QCOMPARE(t->RecNo(), 2);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM notes WHERE body = ?"), {QStringLiteral("第二")}).toInt(), 1);
    // The values are taken in field order: the empty one leaves id to the database, the second
    // goes to body. AppendRecord posts by itself, which the count of 3 shows without a call of
    // Post.
    t->AppendRecord({QVariant(), QStringLiteral("第三")});
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM notes")).toInt(), 3);
}

void tst_TTable::cancelledInsertReturnsToRecord()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->MoveBy(2);
    QStringList log;
    watchEvents(*t, log);
    t->Insert();
    t->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("无名"));
    // The events of the insert are dropped, so that only those of Cancel are compared.
    log.clear();
    t->Cancel();
    // Cancelling an insert fires the scroll events too, because the current record changes from
    // the new one back to the one the insert started on, id 3.
    QCOMPARE(log, (QStringList{"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    QCOMPARE(t->RecordCount(), 5);
}

void tst_TTable::deleteMovesToNextRecord()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // Moves to id 2, a record with neighbours on both sides, so that the record taking its place
    // can be told from the one before it.
    t->Next();
    QStringList log;
    watchEvents(*t, log);
    t->Delete();
    QCOMPARE(log, (QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    QCOMPARE(t->RecordCount(), 4);
    // At the end there is no next record to move to, so deleting id 5 falls back to the one before
    // it, id 4.
    t->Last();
    t->Delete();
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 3);
}

void tst_TTable::failedPostKeepsEditState_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("badValue");
    // A01 is the code of record 1, so a new record can't take it.
    QTest::newRow("insert, unique") << true << "code" << QVariant(QStringLiteral("A01"));
    // The edit starts on the first record, id 1, and B01 belongs to record 3.
    QTest::newRow("edit, unique") << false << "code" << QVariant(QStringLiteral("B01"));
    QTest::newRow("edit, not null") << false << "name" << QVariant();
}

// Makes the database refuse a post, then checks that the state, the other typed values and the
// refused value itself are all still there, so that the user can mend the record instead of typing
// it again.
void tst_TTable::failedPostKeepsEditState()
{
    QFETCH(bool, inserting);
    QFETCH(QString, column);
    QFETCH(QVariant, badValue);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // The column is not required for the dataset, so the database itself must refuse the value.
    t->FieldByName(QStringLiteral("name"))->SetRequired(false);
    if (inserting) {
        t->Append();
        // Id 9 and the name are valid, so in the insert row only the code can be the cause of the
        // refusal.
        t->FieldByName(QStringLiteral("id"))->SetAsInteger(9);
        t->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("新人"));
    } else {
        t->Edit();
    }
    // A valid change beside the bad one. It must outlive the failed post and be stored with the
    // second one.
    t->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("深圳"));
    t->FieldByName(column)->SetValue(badValue);
    try {
        t->Post();
        // QFAIL records the failure and returns, so a post that goes through ends the test here.
        QFAIL("the database accepted a value it must refuse");
    } catch (const EDatabaseError &e) {
        QVERIFY2(!e.Message.isEmpty(), "the database's own text reaches the caller");
    }
    QCOMPARE(t->State(), inserting ? dsInsert : dsEdit);
    QCOMPARE(t->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("深圳"));
    // The bad value is kept as well and is not put back to the old one, so the user sees what was
    // refused.
    QCOMPARE(t->FieldByName(column)->Value(), badValue);
    // Mending the value lets the same record post.
    t->FieldByName(column)->SetValue(column == QLatin1String("code") ? QVariant(QStringLiteral("Z99")) : QVariant(QStringLiteral("有名")));
    // Posting again from the same state has to work without another Edit or Append.
    t->Post();
    QCOMPARE(t->State(), dsBrowse);
    // The insert row wrote record 9, the edit rows wrote record 1, where the cursor stood after
    // opening.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT city FROM people WHERE id = ?"), {inserting ? 9 : 1}).toString(),
             QStringLiteral("深圳"));
}

void tst_TTable::postRefusedForATakenKeySaysSo_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("taken");
    // The test first sets id 9 and then overwrites it with this 1, the key of the first person.
    QTest::newRow("insert, primary key") << true << "id" << QVariant(1);
    QTest::newRow("insert, unique") << true << "code" << QVariant(QStringLiteral("A01"));
    QTest::newRow("edit, unique") << false << "code" << QVariant(QStringLiteral("B01"));
}

// Checks the words of the refusal, while failedPostKeepsEditState checks what becomes of the
// record.
void tst_TTable::postRefusedForATakenKeySaysSo()
{
    QFETCH(bool, inserting);
    QFETCH(QString, column);
    QFETCH(QVariant, taken);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    if (inserting) {
        t->Append();
        t->FieldByName(QStringLiteral("id"))->SetAsInteger(9);
        // Both unique columns get free values first, so that just the column of the data row
        // clashes and the message has one field to name.
        t->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("N09"));
        t->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("新人"));
    } else {
        t->Edit();
    }
    t->FieldByName(column)->SetValue(taken);
    // Stays empty if Post doesn't throw, and then the first check on its text fails.
    QString message;
    try {
        t->Post();
    } catch (const EDatabaseError &e) {
        message = e.Message;
    }
    // The user's words: which field holds a value another record has, never the database's English.
    QVERIFY2(message.contains(QStringLiteral("“%1”").arg(column)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("不能重复")), qPrintable(message));
    // The two words looked for are typical of the engines' own texts: SQLite speaks of a failed
    // UNIQUE constraint, PostgreSQL of a duplicate key value.
    QVERIFY2(!message.contains(QLatin1String("constraint"), Qt::CaseInsensitive), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1String("duplicate"), Qt::CaseInsensitive), qPrintable(message));
    QCOMPARE(t->State(), inserting ? dsInsert : dsEdit);
}

// First a handler that mends the record and asks for another attempt, then one that gives up. In
// both cases the post is refused because code A02 belongs to record 2.
void tst_TTable::postErrorHandlerCanAbortOrRetry()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    int calls = 0;
    // The handler runs between two attempts. It puts a free code into the record and asks for a
    // retry, and the second attempt stores it. One call is expected, since the retry succeeds.
    t->OnPostError = [&calls](TDataSet *ds, EDatabaseError &, TDataAction &action) {
        ++calls;
        ds->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("NEW"));
        action = daRetry;
    };
    t->Edit();
    t->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("A02"));
    t->Post();
    QCOMPARE(calls, 1);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT code FROM people WHERE id = 1")).toString(), QStringLiteral("NEW"));

    // With daAbort, Post leaves by EAbort and not by the database's error, and the record stays in
    // edit state.
    t->OnPostError = [](TDataSet *, EDatabaseError &, TDataAction &action) { action = daAbort; };
    t->Edit();
    t->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("A02"));
    QVERIFY_THROWS_EXCEPTION(EAbort, t->Post());
    QCOMPARE(t->State(), dsEdit);
    // Ends the edit without another attempt to post the taken code.
    t->Cancel();
}

void tst_TTable::unmodifiedInsertIsDroppedOnScroll()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // Insert alone doesn't make the record modified, and that is what decides between dropping and
    // posting when the cursor moves.
    t->Insert();
    t->Next(); // nothing was typed: the new record goes away instead of being posted
    QCOMPARE(t->State(), dsBrowse);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 5);
    t->Edit();
    t->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("杭州"));
    // Here a field was set, so leaving the record stores it without an explicit Post.
    t->Next(); // a modified record is posted by the move
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people WHERE city = ?"), {QStringLiteral("杭州")}).toInt(), 1);
}

void tst_TTable::requiredFieldIsChecked()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // fillPeople declares name NOT NULL and city not, and the fields take over that difference
    // when the table opens.
    QVERIFY(t->FieldByName(QStringLiteral("name"))->Required());
    QVERIFY(!t->FieldByName(QStringLiteral("city"))->Required());
    t->Append();
    // The key is given so that only the missing name stands in the way of the post.
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(10);
    try {
        t->Post();
        QFAIL("a record without its required field was posted");
    } catch (const EDatabaseError &e) {
        // The message has to tell the user which field is missing.
        QVERIFY(e.Message.contains(QStringLiteral("name")));
    }
    // The refused record stays in insert state and can still be completed or cancelled.
    QCOMPARE(t->State(), dsInsert);
    t->Cancel();
}

void tst_TTable::locateFindsRecord_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expectedId"); // 0: not found

    const int none = 0;
    // The option sets are carried through the data table as plain bits and turned back with
    // fromBits in the test.
    const int ci = int(TLocateOptions{loCaseInsensitive}.bits());
    const int partial = int(TLocateOptions{loPartialKey}.bits());
    const int both = ci | partial;
    QTest::newRow("exact text") << "name" << QVariant(QStringLiteral("王五")) << none << 3;
    QTest::newRow("case differs") << "name" << QVariant(QStringLiteral("smith")) << none << 0;
    // Ignoring case alone still needs the whole text to match: "SMITH" finds Smith, record 4, and
    // not smithers.
    QTest::newRow("case insensitive") << "name" << QVariant(QStringLiteral("SMITH")) << ci << 4;
    QTest::newRow("partial needs option") << "name" << QVariant(QStringLiteral("Smi")) << none << 0;
    QTest::newRow("partial") << "name" << QVariant(QStringLiteral("Smi")) << partial << 4;
    // Both options together: "SMITHE" is a beginning of smithers when case is ignored, and of
    // nothing else.
    QTest::newRow("partial, case insensitive") << "name" << QVariant(QStringLiteral("SMITHE")) << both << 5;
    // Text is matched with a number column by its value, so "41" finds the age 41.
    QTest::newRow("number as text") << "age" << QVariant(QStringLiteral("41")) << none << 3;
    // Records 2 and 5 both have age 25. The expected one is the first in index order, although the
    // cursor starts on record 5, so the search covers the table from its beginning and not just
    // from the cursor.
    QTest::newRow("number") << "age" << QVariant(25) << none << 2;
    QTest::newRow("date") << "born" << QVariant(QDate(1999, 1, 2)) << none << 5;
    // An empty value looks for a null and finds record 3, which has no city.
    QTest::newRow("null") << "city" << QVariant() << none << 3;
    // With several fields the values come as a list in the same order, and an element may be null:
    // 北京 and no age is record 4.
    QTest::newRow("two fields") << "city;age" << QVariant(QVariantList{QStringLiteral("北京"), QVariant()}) << none << 4;
    // Each value exists, but not in one record: the two people aged 25 live in 上海 and 广州.
    QTest::newRow("two fields, second differs")
        << "age;city" << QVariant(QVariantList{25, QStringLiteral("北京")}) << none << 0;
    // A list with one value is accepted for one field, just like the bare value.
    QTest::newRow("one value in a list") << "code" << QVariant(QVariantList{QStringLiteral("C01")}) << none << 5;
}

void tst_TTable::locateFindsRecord()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    QFETCH(int, options);
    QFETCH(int, expectedId);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // Starting on the last record tells a miss that stays put (id 5) from one that jumps to the
    // start (id 1).
    t->Last();
    const bool found = t->Locate(fields, values, TLocateOptions::fromBits(std::uint32_t(options)));
    QCOMPARE(found, expectedId != 0);
    // Not found leaves the cursor where it was.
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), found ? expectedId : 5);
}

// Lookup reads fields of another record by key. The cursor is set on record 2 first, so that a
// move would show in RecNo at the end.
void tst_TTable::lookupReturnsResultFields()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->Next();
    QCOMPARE(t->Lookup(QStringLiteral("code"), QStringLiteral("B01"), QStringLiteral("name")).toString(),
             QStringLiteral("王五"));
    // Several result fields come back as a list in the order asked for, while a single one comes
    // back as the bare value.
    const QVariantList both = t->Lookup(QStringLiteral("code"), QStringLiteral("C01"), QStringLiteral("name;age")).toList();
    QCOMPARE(both.size(), 2);
    QCOMPARE(both[0].toString(), QStringLiteral("smithers"));
    QCOMPARE(both[1].toInt(), 25);
    // No match is an invalid QVariant and not an exception. An unknown field name, on the other
    // hand, is an error.
    QVERIFY(!t->Lookup(QStringLiteral("code"), QStringLiteral("none"), QStringLiteral("name")).isValid());
    QCOMPARE(t->RecNo(), 2); // Lookup does not move
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->Lookup(QStringLiteral("nosuch"), 1, QStringLiteral("name")));
}

void tst_TTable::bookmarkSurvivesInserts()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->MoveBy(2);
    // The mark is taken in both forms, as a bookmark and as text, and both must lead back to
    // record 3 later.
    const TBookmark mark = t->GetBookmark();
    const TBookmarkStr markText = t->Bookmark();
    t->First();
    t->Insert();
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(0);
    t->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("前面"));
    t->Post();
    // Written past the table, so the dataset learns of it only through Refresh. The key -1 puts it
    // before the other records.
    m_db.exec(QStringLiteral("INSERT INTO people (id, name) VALUES (-1, '更前')"));
    t->Refresh();
    QVERIFY(t->BookmarkValid(mark));
    t->GotoBookmark(mark);
    QCOMPARE(t->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("王五"));
    // Ids -1, 0, 1 and 2 now come before it, so the marked record moved from position 3 to
    // position 5. A bookmark therefore has to stand for the record and not for its position.
    QCOMPARE(t->RecNo(), 5);
    t->First();
    t->SetBookmark(markText);
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    // Once its record is deleted the mark is no longer valid, and going to it throws instead of
    // landing on a neighbour.
    t->Delete();
    QVERIFY(!t->BookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->GotoBookmark(mark));
}

// The expected ids are those of fillPeople in id order. An empty list means that the filter is
// valid but matches nothing.
void tst_TTable::filterSelectsRecords_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("options");
    QTest::addColumn<QList<int>>("ids");
    const int ci = int(TFilterOptions{foCaseInsensitive}.bits());
    const int noPartial = int(TFilterOptions{foNoPartialCompare}.bits());
    QTest::newRow("equal text") << "name='王五'" << 0 << QList<int>{3};
    QTest::newRow("double quotes") << "name = \"张三\"" << 0 << QList<int>{1};
    QTest::newRow("chinese literal") << "city = '北京'" << 0 << QList<int>{1, 4};
    // Record 3 has no city and is kept. In SQL a comparison with NULL would be neither true nor
    // false and the record would drop out.
    QTest::newRow("not equal keeps null") << "city <> '北京'" << 0 << QList<int>{2, 3, 5};
    QTest::newRow("number") << "age = 25" << 0 << QList<int>{2, 5};
    QTest::newRow("number as text") << "age >= '30'" << 0 << QList<int>{1, 3};
    // A null age is not less than 30: record 4 is left out here, although "not equal" above keeps
    // nulls.
    QTest::newRow("less than") << "age < 30" << 0 << QList<int>{2, 5};
    QTest::newRow("date") << "born > '1990-01-01'" << 0 << QList<int>{1, 2, 5};
    // A star at the end compares the beginning of the text. Case counts, so smithers doesn't
    // match.
    QTest::newRow("prefix") << "name = 'Smi*'" << 0 << QList<int>{4};
    QTest::newRow("prefix, case insensitive") << "name = 'smi*'" << ci << QList<int>{4, 5};
    // With foNoPartialCompare the star is an ordinary character, and no name contains one.
    QTest::newRow("prefix off") << "name = 'Smi*'" << noPartial << QList<int>{};
    QTest::newRow("chinese prefix") << "code = 'A*' and city = '北*'" << 0 << QList<int>{1};
    // A star on both sides matches anywhere in the text: "mit" is in Smith and in smithers.
    QTest::newRow("contains") << "name = '*mit*'" << 0 << QList<int>{4, 5};
    QTest::newRow("contains, chinese") << "city = '*京*'" << 0 << QList<int>{1, 4};
    QTest::newRow("contains, not equal keeps others") << "name <> '*mit*'" << 0 << QList<int>{1, 2, 3};
    QTest::newRow("suffix") << "name = '*ers'" << 0 << QList<int>{5};
    QTest::newRow("lone star holds every value") << "name = '*'" << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("null") << "city = null" << 0 << QList<int>{3};
    QTest::newRow("not null") << "city <> NULL" << 0 << QList<int>{1, 2, 4, 5};
    QTest::newRow("is null") << "age is null" << 0 << QList<int>{4};
    // The keywords are written in capitals here and in small letters above, and both must be
    // understood.
    QTest::newRow("is not null") << "age IS NOT NULL and age > 26" << 0 << QList<int>{1, 3};
    QTest::newRow("empty or null") << "city = null or city=''" << 0 << QList<int>{3};
    // Read as age = 25 or (city = 北京 and age = 30), which gives 2 and 5 plus 1. Were "or" to bind
    // tighter, only record 1 would be left.
    QTest::newRow("and binds tighter") << "age = 25 or city = '北京' and age = 30" << 0 << QList<int>{1, 2, 5};
    // The parentheses give 1, 2, 4 and 5, and the code A02 then takes out record 2.
    QTest::newRow("parentheses") << "(age = 25 or city = '北京') and code <> 'A02'" << 0 << QList<int>{1, 4, 5};
    // Negating the comparison keeps the record without a city too, the same result as "city <>
    // '北京'".
    QTest::newRow("not") << "not (city = '北京')" << 0 << QList<int>{2, 3, 5};
    QTest::newRow("every row passes") << "name<>'...@#$%^&'" << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("case sensitive by default") << "code = 'B02'" << 0 << QList<int>{};
    QTest::newRow("case insensitive") << "code = 'B02'" << ci << QList<int>{4};
    QTest::newRow("bracketed name") << "[name] = 'Smith'" << 0 << QList<int>{4};
    // A doubled quote stands for one quote inside the text. The filter must be accepted and match
    // nothing, instead of ending at the second quote.
    QTest::newRow("quote inside literal") << "name = 'O''Brien'" << 0 << QList<int>{};
    // A blank filter lets all records through even while Filtered is on.
    QTest::newRow("blank filter") << "   " << 0 << QList<int>{1, 2, 3, 4, 5};
    // 1000 levels are the deepest nesting that is accepted. badFilterIsRefused_data has the case
    // with 1001, so both rows change if the limit does.
    QTest::newRow("parentheses nested as deep as allowed")
        << QString(QStringLiteral("(").repeated(1000) + QStringLiteral("age = 25") + QStringLiteral(")").repeated(1000))
        << 0 << QList<int>{2, 5};
}

void tst_TTable::filterSelectsRecords()
{
    QFETCH(QString, filter);
    QFETCH(int, options);
    QFETCH(QList<int>, ids);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->SetFilterOptions(TFilterOptions::fromBits(std::uint32_t(options)));
    t->SetFilter(filter);
    t->SetFiltered(true);
    QList<int> seen;
    // Walking the table checks which records pass and in what order; the record count below has to
    // agree with the walk.
    for (t->First(); !t->Eof(); t->Next())
        seen << t->FieldByName(QStringLiteral("id"))->AsInteger();
    QCOMPARE(seen, ids);
    QCOMPARE(t->RecordCount(), int(ids.size()));
    // Turning Filtered off brings all five records back without the filter's text being cleared.
    t->SetFiltered(false);
    QCOMPARE(t->RecordCount(), 5);
}

void tst_TTable::badFilterIsRefused_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("unknown field") << "nosuch = 1";
    QTest::newRow("display label is no field name") << "姓名 = '张三'";
    QTest::newRow("unclosed quote") << "name = 'abc";
    QTest::newRow("missing operand") << "name = ";
    QTest::newRow("missing operator") << "name 'abc'";
    QTest::newRow("unbalanced parenthesis") << "(age = 1";
    QTest::newRow("number field, text value") << "age = 'abc'";
    QTest::newRow("parameter left in") << "name = :name";
    // One level more than the deepest nesting that filterSelectsRecords_data expects to be
    // accepted.
    QTest::newRow("parentheses one level too deep")
        << QString(QStringLiteral("(").repeated(1001) + QStringLiteral("age = 25") + QStringLiteral(")").repeated(1001));
    // 262144 nested operators. The refusal has to come as an EDatabaseError like the others, and a
    // parser that recursed once for each level without a limit could run out of stack first.
    QTest::newRow("a quarter million nots") << QString(QStringLiteral("not ").repeated(262144) + QStringLiteral("age = 25"));
    QTest::newRow("a quarter million open parentheses") << QStringLiteral("(").repeated(262144);
}

void tst_TTable::badFilterIsRefused()
{
    QFETCH(QString, filter);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // A good filter is in force first, so that the test can tell whether a refused one damages it.
    // It selects records 2 and 5.
    t->SetFilter(QStringLiteral("age = 25"));
    t->SetFiltered(true);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->SetFilter(filter));
    // The filter in force stays as it was.
    QCOMPARE(t->Filter(), QStringLiteral("age = 25"));
    QCOMPARE(t->RecordCount(), 2);
}

// The filter's text and the handler must both accept a record. The text drops Smith, who has no
// age; the handler drops the three names of two characters. Only smithers, record 5, passes both.
void tst_TTable::onFilterRecordNarrowsFilter()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->SetFilter(QStringLiteral("age <> null"));
    t->SetOnFilterRecord([](TDataSet *ds, bool &accept) {
        accept = ds->FieldByName(QStringLiteral("name"))->AsString().size() > 2;
    });
    t->SetFiltered(true);
    QList<int> seen;
    for (t->First(); !t->Eof(); t->Next())
        seen << t->FieldByName(QStringLiteral("id"))->AsInteger();
    QCOMPARE(seen, (QList<int>{5}));
}

// Orders 1, 2 and 3 have three lines, one line and none, so moving the master shows a long, a
// short and an empty detail in turn.
void tst_TTable::masterDetailFollowsMaster()
{
    m_db.recreate(QStringLiteral("orders"), QStringLiteral("id INTEGER PRIMARY KEY, customer VARCHAR(10)"));
    m_db.recreate(QStringLiteral("lines"),
                  QStringLiteral("id %1, order_id INTEGER, item VARCHAR(20)").arg(m_db.autoKey()));
    m_db.exec(QStringLiteral("INSERT INTO orders VALUES (1, '甲'), (2, '乙'), (3, '丙')"));
    // The fourth line belongs to order 1 again, so the rows of one order are not stored next to
    // each other and the detail has to select them.
    m_db.exec(QStringLiteral("INSERT INTO lines (order_id, item) VALUES (1, '笔'), (1, '纸'), (2, '墨'), (1, '砚')"));
    TTable master;
    TDataSource source;
    TTable detail;
    openMasterDetail(m_db.databaseName(), master, QStringLiteral("orders"), source, detail, QStringLiteral("lines"),
                     QStringLiteral("order_id;id"));
    // Walks the detail alone. The master must not move meanwhile, or the set being walked would
    // change.
    const auto items = [&detail] {
        QStringList out;
        for (detail.First(); !detail.Eof(); detail.Next())
            out << detail.FieldByName(QStringLiteral("item"))->AsString();
        return out;
    };
    QCOMPARE(items(), (QStringList{"笔", "纸", "砚"}));
    master.Next();
    QCOMPARE(items(), (QStringList{"墨"}));
    master.Next();
    QVERIFY(detail.IsEmpty());
    // A new detail record takes the master's key.
    detail.Append();
    // No order_id is typed. The SQL below finds 3 in it, the id of the order the master stands on.
    detail.FieldByName(QStringLiteral("item"))->SetAsString(QStringLiteral("印"));
    detail.Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT order_id FROM lines WHERE item = ?"), {QStringLiteral("印")}).toInt(), 3);
    QCOMPARE(items(), (QStringList{"印"}));
    master.First();
    // Moving the master back brings up the three lines of order 1 without the detail being
    // touched.
    QCOMPARE(detail.RecordCount(), 3);
    QCOMPARE(detail.DataSource(), &source);
    // A master cannot follow its own detail.
    TDataSource detailSource;
    // The detail already follows the master. Linking the master to a source over the detail would
    // close a circle in which each waits for the other's record, so it is refused when the link is
    // set.
    detailSource.SetDataSet(&detail);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, master.SetMasterSource(&detailSource));
}

// Both tables start empty and get their keys from the database, so a new master has no key to hand
// to its details until it is posted.
void tst_TTable::openHeadsAndRows(TTable &master, TDataSource &source, TTable &detail)
{
    m_db.recreate(QStringLiteral("heads"), QStringLiteral("id %1, name VARCHAR(10)").arg(m_db.autoKey()));
    m_db.recreate(QStringLiteral("rows"), QStringLiteral("id %1, head_id INTEGER, item VARCHAR(20)").arg(m_db.autoKey()));
    openMasterDetail(m_db.databaseName(), master, QStringLiteral("heads"), source, detail, QStringLiteral("rows"),
                     QStringLiteral("head_id;id"));
}

// A detail record started while its master is still being inserted: the master is posted first,
// so the detail is stored under the master's new key, not with an empty link that hides it.
void tst_TTable::detailInsertedUnderANewMasterTakesItsKey()
{
    TTable master;
    TDataSource source;
    TTable detail;
    openHeadsAndRows(master, source, detail);

    master.Append();
    master.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("甲"));
    // Starting the detail posts the master first: the master is back in browse state on the next
    // line, and its key can be read from there.
    detail.Append();
    QCOMPARE(master.State(), dsBrowse);
    const int head = master.FieldByName(QStringLiteral("id"))->AsInteger();
    QVERIFY(head > 0);
    detail.FieldByName(QStringLiteral("item"))->SetAsString(QStringLiteral("笔"));
    detail.Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT head_id FROM rows WHERE item = ?"), {QStringLiteral("笔")}).toInt(), head);
    // The new detail is also visible under its master, which it wouldn't be if it had been stored
    // with an empty head_id.
    QCOMPARE(detail.RecordCount(), 1);

    // A new master that cannot be posted refuses the detail's insert in its own words, and both stay.
    master.Append();
    // A handler that throws stands for any reason why the master can't be posted. The exception
    // passes through detail.Append to the caller.
    master.BeforePost = [](TDataSet *) { throw EDatabaseError(QStringLiteral("名称不能为空")); };
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, detail.Append());
    QCOMPARE(master.State(), dsInsert);
    // The detail's insert must not have begun, so that it isn't left without a master.
    QCOMPARE(detail.State(), dsBrowse);
    master.Cancel();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM rows")).toInt(), 1);
}

// Another program deletes the master between the master's post and its detail's: the detail is
// refused in words and stored nowhere, and what the user typed stays in the insert. Under a master
// still there details post as before, one after another.
void tst_TTable::detailOfAMasterDeletedElsewhereIsNotStored()
{
    QFETCH_GLOBAL(QString, driver);
    TTable master;
    TDataSource source;
    TTable detail;
    openHeadsAndRows(master, source, detail);
    // Fetched once and used throughout, which is fine because detail stays open. Opening again
    // makes new field objects.
    TField *item = detail.FieldByName(QStringLiteral("item"));
    // Returns the new master's key. It can be read here because detail.Append() has already posted
    // the master; the detail itself is left unposted with its text typed in.
    const auto newMasterAndDetail = [&](const QString &name, const QString &typed) {
        master.Append();
        master.FieldByName(QStringLiteral("name"))->SetAsString(name);
        detail.Append();
        item->SetAsString(typed);
        return master.FieldByName(QStringLiteral("id"))->AsInteger();
    };
    const auto rowsUnder = [&](int head) {
        return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM rows WHERE head_id = ?"), {head}).toInt();
    };

    // The ordinary case first: two details under a master that is still there, the second started
    // right after the first was posted.
    const int kept = newMasterAndDetail(QStringLiteral("甲"), QStringLiteral("笔"));
    detail.Post();
    detail.Append();
    item->SetAsString(QStringLiteral("墨"));
    detail.Post();
    QCOMPARE(rowsUnder(kept), 2);
    QCOMPARE(detail.RecordCount(), 2);

    const int gone = newMasterAndDetail(QStringLiteral("乙"), QStringLiteral("纸"));
    // The description names the table, the key column, the key and then a column with its new
    // value. Leaving the last two empty makes the other user delete the record.
    const QString failure = qiv::test::runOtherUser(driver, m_db, {QStringLiteral("heads"), QStringLiteral("id"), gone, {}, {}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM heads WHERE id = ?"), {gone}).toInt(), 0);
    // If Post didn't throw, this would stay empty and the comparison of the text would fail.
    QString refusal;
    try {
        detail.Post();
    } catch (const EDatabaseError &e) {
        refusal = e.Message;
    }
    QCOMPARE(refusal, QStringLiteral("主表记录已被其他用户删除或修改，副表记录没有保存，请刷新主表后再试。"));
    // The two rows under the first master are still the only ones.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM rows")).toInt(), 2);
    QCOMPARE(detail.State(), dsInsert);
    QCOMPARE(item->AsString(), QStringLiteral("纸"));
    // The insert still carries the key of the deleted master, so the link the user worked with is
    // not silently changed or emptied.
    QCOMPARE(detail.FieldByName(QStringLiteral("head_id"))->AsInteger(), gone);
    // Leaves the refused insert, so that the next master and detail start from a clean browse
    // state.
    detail.Cancel();

    if (!m_db.isPostgres())
        return; // SQLite's write transaction keeps every other writer out while the detail is written
    // The master stays held while the detail's write is open: a delete from elsewhere has to wait.
    const int held = newMasterAndDetail(QStringLiteral("丙"), QStringLiteral("砚"));
    const QString name = QStringLiteral("heldMaster");
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase is called. Qt requires that: a connection still in use when its name is
        // removed leaves its queries unusable.
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        other.setHostName(env.value(QStringLiteral("QIV_PG_HOST")));
        other.setPort(env.value(QStringLiteral("QIV_PG_PORT")).toInt());
        other.setDatabaseName(env.value(QStringLiteral("QIV_PG_DB")));
        other.setUserName(env.value(QStringLiteral("QIV_PG_USER")));
        other.setPassword(env.value(QStringLiteral("QIV_PG_PASSWORD")));
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        QSqlQuery q(other);
        // The fixture's tables live in a schema of their own, so the second connection has to look
        // there for the unqualified name heads.
        QVERIFY(q.exec(QStringLiteral("SET search_path TO \"%1\"").arg(m_db.location())));
        // Without a limit the delete below would wait for a transaction that this same thread
        // commits only afterwards, and the test would hang. After 300 ms the server gives the
        // statement up with an error.
        QVERIFY(q.exec(QStringLiteral("SET lock_timeout = '300ms'")));
        // An outer transaction keeps the detail's write open after Post, which leaves time to try
        // the delete from the second connection.
        m_db.sql().begin();
        detail.Post();
        QVERIFY(q.prepare(QStringLiteral("DELETE FROM heads WHERE id = ?")));
        q.addBindValue(held);
        QVERIFY(!q.exec());
        // The reason matters as much as the failure: a mistyped table name would make the delete
        // fail too.
        QVERIFY2(q.lastError().text().contains(QStringLiteral("lock")), qPrintable(q.lastError().text()));
        // Committing lets go of the master, and the detail is stored under it.
        m_db.sql().commit();
        QCOMPARE(rowsUnder(held), 1);
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Counts the rows fetched to show that opening, counting and jumping to the end don't read the
// whole table.
void tst_TTable::lazyOpenReadsOneBlock()
{
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    // Row i holds i and i * 2, so a value tells which record it was read from.
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i * 2"), 5000);
    TTable *t = openTable(QStringLiteral("big"), QStringLiteral("id"));
    const qint64 afterOpen = t->fetchedRowCount();
    QVERIFY2(afterOpen > 0 && afterOpen <= 256, qPrintable(QString::number(afterOpen)));
    QCOMPARE(t->RecordCount(), 5000);
    QCOMPARE(t->fetchedRowCount(), afterOpen); // counting asks the database, it reads no rows
    // From record 1 to record 301, whose v is 602. Reaching it may read more rows, but not the
    // whole table.
    t->MoveBy(300);
    QVERIFY(t->fetchedRowCount() < 5000);
    QCOMPARE(t->FieldByName(QStringLiteral("v"))->AsInteger(), 602);
    // The last record is read from the end, not after every record before it.
    t->Last();
    // Were the rows in between read as well, the number would be 5000.
    QVERIFY2(t->fetchedRowCount() < 1000, qPrintable(QString::number(t->fetchedRowCount())));
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 5000);
    // The position is right although most of the records before it were not read.
    QCOMPARE(t->RecNo(), 5000);
    QVERIFY(t->Eof());
}

void tst_TTable::scanBeyondKeptRecordsReadsAgain()
{
    // More records than the store keeps in memory: going back reads them again, by key.
    const int n = 40000;
    m_db.recreate(QStringLiteral("scan"), QStringLiteral("id INTEGER PRIMARY KEY, v VARCHAR(10)"));
    m_db.fillSequence(QStringLiteral("scan"), QStringLiteral("id, v"), QStringLiteral("i, 'v' || i"), n);
    TTable *t = openTable(QStringLiteral("scan"), QStringLiteral("id"));
    TField *v = t->FieldByName(QStringLiteral("v"));
    int count = 0;
    // Goes through all the records, after which the first ones are no longer expected to be in
    // memory.
    for (t->First(); !t->Eof(); t->Next())
        ++count;
    QCOMPARE(count, n);
    // Position 7 holds id 7 and so "v7", because the ids run from 1 without gaps.
    t->SetRecNo(7);
    QCOMPARE(v->AsString(), QStringLiteral("v7"));
    // valueAt counts from 0, unlike RecNo: index 123 is record 124. It reads the value without
    // making that record current.
    QCOMPARE(t->valueAt(123, v).toString(), QStringLiteral("v124"));
    t->Edit();
    v->SetAsString(QStringLiteral("改"));
    t->Post();
    // Leaves the changed record far behind and comes back to it. It has to show the new text,
    // whether it was kept or read again.
    t->Last();
    t->SetRecNo(7);
    QCOMPARE(v->AsString(), QStringLiteral("改"));
}

void tst_TTable::chineseTextRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("gb2312") << QStringLiteral("主副表浏览编辑");
    QTest::newRow("mixed") << QStringLiteral("编号123abc，。");
    // The second character lies outside Unicode's basic plane and takes two UTF-16 units, so it
    // would be damaged by code that handles the text unit by unit.
    QTest::newRow("beyond gbk") << QStringLiteral("€𠀀");
    // These characters have a meaning in SQL: quotes end a literal, ":name" looks like a parameter
    // and "--" starts a comment. As data they must pass through unchanged.
    QTest::newRow("quotes and colon") << QStringLiteral("它's \"引号\" :name; --");
    QTest::newRow("empty text is not null") << QString(QLatin1String(""));
}

// Takes each text through a VARCHAR and a TEXT column and back, reading it after a new Open so
// that it comes from the database.
void tst_TTable::chineseTextRoundTrips()
{
    QFETCH(QString, text);
    m_db.recreate(QStringLiteral("texts"), QStringLiteral("id INTEGER PRIMARY KEY, t VARCHAR(40), m TEXT"));
    TTable *t = openTable(QStringLiteral("texts"));
    t->Append();
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(1);
    t->FieldByName(QStringLiteral("t"))->SetAsString(text);
    t->FieldByName(QStringLiteral("m"))->SetAsString(text + text);
    t->Post();
    t->Close();
    t->Open();
    QCOMPARE(t->FieldByName(QStringLiteral("t"))->AsString(), text);
    QVERIFY(!t->FieldByName(QStringLiteral("t"))->IsNull());
    QCOMPARE(t->FieldByName(QStringLiteral("m"))->AsString(), text + text);
    // The column declared TEXT becomes a memo field, the VARCHAR one does not get that type here.
    QCOMPARE(t->FieldByName(QStringLiteral("m"))->DataType(), ftMemo);
    // The stored text must also be found when it is used as a search value, including the row with
    // quotes and a colon.
    QVERIFY(t->Locate(QStringLiteral("t"), text, {}));
}

// Stores one blob from a file and one from text, reopens the table and compares the bytes, then
// writes the first one back to a file.
void tst_TTable::blobsRoundTrip()
{
    m_db.recreate(QStringLiteral("files"), QStringLiteral("id INTEGER PRIMARY KEY, data %1").arg(m_db.blobType()));
    QByteArray bytes;
    // 7 and 256 have no common factor, so each run of 256 bytes contains every byte value once,
    // zero included. Code that treated the data as text or stopped at a zero byte would be
    // noticed.
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i * 7 % 256));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.bin"));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    {
        // The file object lives in its own block, so that it is closed and its contents written
        // out before LoadFromFile reads the file.
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TTable *t = openTable(QStringLiteral("files"));
    // The cast checks that the driver's blob column really gave a TBlobField.
    auto *blob = qobject_cast<TBlobField *>(t->FieldByName(QStringLiteral("data")));
    QVERIFY(blob);
    QVERIFY(blob->IsBlob());
    t->Append();
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(1);
    blob->LoadFromFile(in);
    QVERIFY(blob->Modified());
    t->Post();
    t->Append();
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(2);
    blob->SetAsString(QStringLiteral("中文"));
    t->Post();
    t->Close();
    t->Open();
    // Opening again makes the fields anew.
    blob = qobject_cast<TBlobField *>(t->FieldByName(QStringLiteral("data")));
    QVERIFY(blob);
    QCOMPARE(blob->BlobSize(), int(bytes.size()));
    QCOMPARE(blob->AsBytes(), bytes);
    QCOMPARE(blob->DisplayText(), QStringLiteral("(BLOB)"));
    blob->SaveToFile(out);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    // The same field object follows the cursor and now shows the blob of record 2.
    t->Next();
    // Text put into a blob is stored in the ANSI encoding of qiv::text::toAnsi, and AsString
    // decodes it the same way.
    QCOMPARE(blob->AsBytes(), qiv::text::toAnsi(QStringLiteral("中文")));
    QCOMPARE(blob->AsString(), QStringLiteral("中文"));
    QVERIFY_THROWS_EXCEPTION(EFOpenError, blob->LoadFromFile(dir.filePath(QStringLiteral("missing"))));
}

void tst_TTable::nullsRoundTrip()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    TField *age = t->FieldByName(QStringLiteral("age"));
    t->Edit();
    // Clear() and an invalid QVariant are two ways to empty a field, and both are used on record
    // 1.
    age->Clear();
    t->FieldByName(QStringLiteral("city"))->SetValue(QVariant());
    t->Post();
    QVERIFY(m_db.scalar(QStringLiteral("SELECT age FROM people WHERE id = 1")).isNull());
    t->Refresh();
    // The field pointer is still good after Refresh, unlike after Close and Open, and now shows
    // what was read from the database.
    QVERIFY(age->IsNull());
    // A null reads as 0 or as empty text through the typed getters. Only IsNull() or Value() tells
    // it from a stored 0.
    QCOMPARE(age->AsInteger(), 0);
    QCOMPARE(age->AsString(), QString());
    QVERIFY(!age->Value().isValid());
    t->Edit();
    age->SetAsString(QStringLiteral("  ")); // blank text empties a number field
    QVERIFY(age->IsNull());
    age->SetAsInteger(33);
    t->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT age FROM people WHERE id = 1")).toInt(), 33);
}

// Checks which field type each SQL column type gets, stores one value of each and reads them back
// after a new Open.
void tst_TTable::typedValuesRoundTrip()
{
    m_db.recreate(QStringLiteral("typed"),
                  QStringLiteral("id INTEGER PRIMARY KEY, d DATE, ts TIMESTAMP, f DOUBLE PRECISION, b BOOLEAN, "
                                 "n NUMERIC(12,2), big BIGINT, s SMALLINT"));
    TTable *t = openTable(QStringLiteral("typed"));
    QCOMPARE(t->FieldByName(QStringLiteral("d"))->DataType(), ftDate);
    QCOMPARE(t->FieldByName(QStringLiteral("ts"))->DataType(), ftDateTime);
    QCOMPARE(t->FieldByName(QStringLiteral("f"))->DataType(), ftFloat);
    QCOMPARE(t->FieldByName(QStringLiteral("b"))->DataType(), ftBoolean);
    QCOMPARE(t->FieldByName(QStringLiteral("n"))->DataType(), ftBCD);
    QCOMPARE(t->FieldByName(QStringLiteral("big"))->DataType(), ftLargeint);
    QCOMPARE(t->FieldByName(QStringLiteral("s"))->DataType(), ftSmallint);
    // A leap day one second before 23:59:59, so that a date or time shifted in storage shows in
    // the comparison.
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58));
    t->Append();
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(1);
    t->FieldByName(QStringLiteral("d"))->SetAsString(QStringLiteral("2024-03-01"));
    t->FieldByName(QStringLiteral("ts"))->SetAsDateTime(stamp);
    t->FieldByName(QStringLiteral("f"))->SetAsFloat(3.25);
    t->FieldByName(QStringLiteral("b"))->SetAsBoolean(true);
    t->FieldByName(QStringLiteral("n"))->SetAsString(QStringLiteral("1234.5"));
    // 9000000000 doesn't fit into 32 bits, whose largest signed value is 2147483647, so a
    // conversion through int would damage it.
    t->FieldByName(QStringLiteral("big"))->SetValue(qlonglong(9000000000LL));
    t->FieldByName(QStringLiteral("s"))->SetAsInteger(-7);
    // A SMALLINT ends at 32767. The value is refused when it is set and not at Post, and the -7
    // from the line before stays in the field.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->FieldByName(QStringLiteral("s"))->SetAsInteger(40000));
    // Text that is no date is refused the same way, and the date set earlier is the one stored.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->FieldByName(QStringLiteral("d"))->SetAsString(QStringLiteral("明天")));
    t->Post();
    t->Close();
    t->Open();
    QCOMPARE(t->FieldByName(QStringLiteral("d"))->Value().toDate(), QDate(2024, 3, 1));
    QCOMPARE(t->FieldByName(QStringLiteral("ts"))->AsDateTime(), stamp);
    QCOMPARE(t->FieldByName(QStringLiteral("f"))->AsFloat(), 3.25);
    QCOMPARE(t->FieldByName(QStringLiteral("b"))->AsBoolean(), true);
    // A boolean as text is "True", the same for both drivers, however the column is stored.
    QCOMPARE(t->FieldByName(QStringLiteral("b"))->AsString(), QStringLiteral("True"));
    // NUMERIC(12,2) keeps 1234.50, which as a number equals the 1234.5 typed.
    QCOMPARE(t->FieldByName(QStringLiteral("n"))->AsFloat(), 1234.5);
    QCOMPARE(t->FieldByName(QStringLiteral("big"))->Value().toLongLong(), 9000000000LL);
    QCOMPARE(t->FieldByName(QStringLiteral("s"))->AsInteger(), -7);
    QCOMPARE(t->FieldByName(QStringLiteral("d"))->AsString(), QStringLiteral("2024-03-01"));
}

// The index "age;id" gives the rows as null (4), 25 (2), 25 (5), 30 (1) and 41 (3). The ranges and
// key searches below all work on that order.
void tst_TTable::rangeAndKeysFollowIndex()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("age;id"));
    const auto ids = [t] {
        QList<int> out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(QStringLiteral("id"))->AsInteger();
        return out;
    };
    QCOMPARE(ids(), (QList<int>{4, 2, 5, 1, 3})); // nulls first
    // One value for each end applies to the leading index field, and both ends are included: ages
    // 25 to 30 are records 2, 5 and 1.
    t->SetRange({25}, {30});
    QCOMPARE(ids(), (QList<int>{2, 5, 1}));
    QCOMPARE(t->RecordCount(), 3);
    t->CancelRange();
    QCOMPARE(t->RecordCount(), 5);
    // The range buffers outlive CancelRange: the end set before still holds until it is set anew.
    t->SetRangeStart();
    t->FieldByName(QStringLiteral("age"))->SetAsInteger(25);
    // Exclusive applies to the end being set, the start here. Ages above 25, up to the 30 kept
    // from SetRange, leave record 1.
    t->SetKeyExclusive(true);
    t->ApplyRange();
    QCOMPARE(ids(), (QList<int>{1}));
    t->SetRangeEnd(); // an end without values: no upper bound
    t->ApplyRange();
    // The exclusive start of 25 still holds, so the open upper end adds only record 3 with age 41.
    QCOMPARE(ids(), (QList<int>{1, 3}));
    t->CancelRange();
    // A key may be given for just the leading fields of the index: age alone, without id.
    QVERIFY(t->FindKey({41}));
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    // There is no age 26. FindKey reports that and leaves the cursor on record 3.
    QVERIFY(!t->FindKey({26}));
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    // FindNearest goes to the first record at or after the key instead: after 26 comes age 30,
    // record 1.
    t->FindNearest({26});
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    QCOMPARE(t->IndexFieldCount(), 2);
    QCOMPARE(t->IndexFields(0)->FieldName(), QStringLiteral("age"));
}

void tst_TTable::refreshSeesOtherWriters()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    // Stands on id 2, the record that is then changed from outside while the one before it is
    // deleted.
    t->MoveBy(1);
    m_db.exec(QStringLiteral("UPDATE people SET name = '已改' WHERE id = 2"));
    m_db.exec(QStringLiteral("DELETE FROM people WHERE id = 1"));
    QStringList log;
    watchEvents(*t, log);
    t->Refresh();
    // Refresh fires no scroll events here, because the record the cursor stands on stays the same.
    QCOMPARE(log, (QStringList{"BeforeRefresh", "AfterRefresh"}));
    QCOMPARE(t->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("已改"));
    // The cursor followed the record and not the position: id 2 was second and is now first.
    QCOMPARE(t->RecNo(), 1);
    QCOMPARE(t->RecordCount(), 4);
}

void tst_TTable::refreshLetsBeforeRefreshSeeThePendingEdit()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->Edit();
    t->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("新名"));
    QStringList log;
    watchEvents(*t, log);
    // Starts with a value that the handler wouldn't find on an open table, so a handler that
    // didn't run would be noticed.
    TDataSetState stateSeen = dsInactive;
    // Set after watchEvents, whose handler it replaces, and therefore logs the name itself.
    t->BeforeRefresh = [&](TDataSet *ds) {
        log << QStringLiteral("BeforeRefresh");
        stateSeen = ds->State();
    };
    t->Refresh();
    QCOMPARE(stateSeen, dsEdit);
    // The pending edit is posted inside Refresh, after BeforeRefresh. A handler therefore still
    // finds the edit open and could act on it before it is stored.
    QCOMPARE(log, (QStringList{"BeforeRefresh", "BeforePost", "AfterPost", "AfterRefresh"}));
    QCOMPARE(t->State(), dsBrowse);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 1")).toString(), QStringLiteral("新名"));
}

void tst_TTable::readOnlyTableRefusesEdits()
{
    fillPeople();
    // Built by hand because openTable opens the table at once, and read-only has to be set before
    // that.
    m_table = std::make_unique<TTable>();
    m_table->SetDatabaseName(m_db.databaseName());
    m_table->SetTableName(QStringLiteral("people"));
    m_table->SetReadOnly(true);
    m_table->Open();
    QVERIFY(!m_table->CanModify());
    // The fields report the restriction too, so a control bound to one can tell without trying an
    // edit.
    QVERIFY(!m_table->FieldByName(QStringLiteral("name"))->CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_table->Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_table->Append());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_table->Delete());
    // The three refused calls must not leave a half-begun edit or insert behind.
    QCOMPARE(m_table->State(), dsBrowse);
}

// A table without a key is read as a query, but its fields still tell what the table declares.
void tst_TTable::keylessTableKeepsItsColumnFacts()
{
    m_db.recreate(QStringLiteral("goods"), QStringLiteral("id INTEGER, name VARCHAR(20) NOT NULL"));
    TTable *t = openTable(QStringLiteral("goods"));
    QVERIFY(t->FieldByName(QStringLiteral("name"))->Required());
    QVERIFY(!t->FieldByName(QStringLiteral("id"))->Required());
    // The size comes from the declared VARCHAR(20), and not from the data, since the table is
    // empty.
    QCOMPARE(t->FieldByName(QStringLiteral("name"))->Size(), 20);
    t->Close();
    // The definitions can be read while the table is closed, and they must tell of the NOT NULL
    // column as the open table does.
    t->FieldDefs()->Update();
    QVERIFY(t->FieldDefs()->Find(QStringLiteral("name"))->Required());
}

// Last reads the last records from the end; the records between the first ones read and the
// last ones are read when they are reached, from either side, and join without gaps or repeats
// in the table's order, nulls first.
void tst_TTable::recordsReadFromBothEndsJoin_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("order"); // the same order in SQL
    QTest::addColumn<QString>("filter");
    QTest::newRow("key") << QString() << QStringLiteral("id") << QString();
    // "grp IS NOT NULL" is false for nulls, and false sorts before true, so nulls come first on
    // both databases; by default PostgreSQL puts them last in ascending order. The id breaks ties,
    // because many records share one grp.
    QTest::newRow("column with nulls and ties") << QStringLiteral("grp") << QStringLiteral("grp IS NOT NULL, grp, id")
                                               << QString();
    QTest::newRow("two columns") << QStringLiteral("grp;name") << QStringLiteral("grp IS NOT NULL, grp, name IS NOT NULL, name, id")
                                 << QString();
    // The filter leaves 2900 of the 3000 records, so positions, count and both reading directions
    // have to go by the filtered set.
    QTest::newRow("filtered") << QStringLiteral("grp") << QStringLiteral("grp IS NOT NULL, grp, id")
                              << QStringLiteral("id > 100");
}

// The expected ids come from a plain SELECT in the same order. Three freshly opened tables are
// then read forward after a jump to the end, backward from the end, and by jumps into the middle.
void tst_TTable::recordsReadFromBothEndsJoin()
{
    QFETCH(QString, index);
    QFETCH(QString, order);
    QFETCH(QString, filter);
    const int n = 3000;
    m_db.recreate(QStringLiteral("walk"), QStringLiteral("id INTEGER PRIMARY KEY, grp INTEGER, name VARCHAR(10)"));
    // Both columns get nulls and ties on different cycles. Row 15 has grp 2 and no name, row 22
    // has no grp and the name n5, and row 55 has neither.
    m_db.fillSequence(QStringLiteral("walk"), QStringLiteral("id, grp, name"),
                      QStringLiteral("i, CASE WHEN i % 11 = 0 THEN NULL ELSE i % 13 END, "
                                     "CASE WHEN i % 5 = 0 THEN NULL ELSE 'n' || (i % 17) END"),
                      n);
    QList<int> expected;
    qiv::data::SqlRows rows = m_db.sql().select(QStringLiteral("SELECT id FROM walk%1 ORDER BY %2")
                                                    .arg(filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter, order));
    while (rows.next())
        expected << rows.value(0).toInt();
    // Each call replaces the table in m_table, so the id field has to be fetched again after it.
    const auto open = [&] {
        TTable *t = openTable(QStringLiteral("walk"), index);
        if (!filter.isEmpty()) {
            t->SetFilter(filter);
            t->SetFiltered(true);
        }
        return t;
    };
    // Forward after a jump to the end: the head reads on into the gap and meets the tail.
    TTable *t = open();
    TField *id = t->FieldByName(QStringLiteral("id"));
    // Reads a little at the start first, so that the jump to the end leaves a gap between two
    // parts already read.
    t->MoveBy(10);
    t->Last();
    QCOMPARE(t->RecNo(), int(expected.size()));
    QCOMPARE(id->AsInteger(), expected.last());
    // Shows that the gap is really there. If all the rows had been read by now, the walks below
    // would not test the joining.
    QVERIFY(t->fetchedRowCount() < expected.size());
    QList<int> forward;
    for (t->First(); !t->Eof(); t->Next())
        forward << id->AsInteger();
    QCOMPARE(forward, expected);
    // Back from the end: the tail reads back and meets the head.
    t = open();
    id = t->FieldByName(QStringLiteral("id"));
    t->MoveBy(10);
    QList<int> back;
    // Walks towards the start and puts each id in front, so the list can be compared with the
    // ascending one directly.
    for (t->Last(); !t->Bof(); t->Prior())
        back.prepend(id->AsInteger());
    QCOMPARE(back, expected);
    // A jump into the middle reads from the nearer end.
    t = open();
    id = t->FieldByName(QStringLiteral("id"));
    t->Last();
    // Position 2250 of 3000, or 2175 of 2900 with the filter. Positions count from 1 and the list
    // from 0, hence the - 1 in the index below.
    t->SetRecNo(int(expected.size()) * 3 / 4);
    QCOMPARE(id->AsInteger(), expected[expected.size() * 3 / 4 - 1]);
    t->SetRecNo(5);
    QCOMPARE(id->AsInteger(), expected[4]);
}

// Inserts, edits and deletes among the records read from the end keep every record at its place.
void tst_TTable::editsNearTheEndKeepTheOrder()
{
    const int n = 2000;
    m_db.recreate(QStringLiteral("walk"), QStringLiteral("id INTEGER PRIMARY KEY, v VARCHAR(10)"));
    m_db.fillSequence(QStringLiteral("walk"), QStringLiteral("id, v"), QStringLiteral("i, 'v' || i"), n);
    TTable *t = openTable(QStringLiteral("walk"), QStringLiteral("id"));
    TField *id = t->FieldByName(QStringLiteral("id"));
    TField *v = t->FieldByName(QStringLiteral("v"));
    // Only the two ends of the table are expected to be in memory now, and the changes below are
    // made among the records read from the end.
    t->Last();
    t->Append();
    id->SetAsInteger(n + 1);
    v->SetAsString(QStringLiteral("新"));
    t->Post();
    QCOMPARE(t->RecNo(), n + 1);
    // From position 2001 three steps back to id 1998, which is n - 2. After its delete the cursor
    // stands on id 1999, and that record is edited.
    t->MoveBy(-3);
    QCOMPARE(id->AsInteger(), n - 2);
    t->Delete();
    QCOMPARE(id->AsInteger(), n - 1);
    t->Edit();
    v->SetAsString(QStringLiteral("改"));
    t->Post();
    QList<int> ids;
    for (t->First(); !t->Eof(); t->Next())
        ids << id->AsInteger();
    QList<int> expected;
    // Ids 1 to 2001 without the deleted 1998. One was added and one removed, so the count is n
    // again.
    for (int i = 1; i <= n + 1; ++i)
        if (i != n - 2)
            expected << i;
    QCOMPARE(ids, expected);
    QCOMPARE(t->RecordCount(), n);
    QVERIFY(t->Locate(QStringLiteral("v"), QStringLiteral("改"), {}));
    QCOMPARE(id->AsInteger(), n - 1);
}

// Records someone else deletes between the first records read and the last ones show empty
// until the dataset is refreshed: no record moves to another position meanwhile, none is missed
// or shown twice.
void tst_TTable::recordsOthersDeleteInTheMiddleShowEmpty()
{
    const int n = 2000;
    m_db.recreate(QStringLiteral("walk"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("walk"), QStringLiteral("id, v"), QStringLiteral("i, i"), n);
    TTable *t = openTable(QStringLiteral("walk"), QStringLiteral("id"));
    TField *id = t->FieldByName(QStringLiteral("id"));
    t->Last();
    // 50 records far from both ends, deleted after the last ones were read and before the middle
    // was.
    m_db.exec(QStringLiteral("DELETE FROM walk WHERE id BETWEEN 900 AND 949"));
    QList<int> back;
    int empty = 0;
    for (t->Last(); !t->Bof(); t->Prior()) {
        // id is the primary key, so a null in it can only mean a record that is no longer there.
        if (id->IsNull())
            ++empty;
        else
            back.prepend(id->AsInteger());
    }
    // Counting back from position 2000 ends exactly at 1 because the deleted records still take up
    // their 50 positions.
    QCOMPARE(t->RecNo(), 1);
    QCOMPARE(empty, 50);
    QList<int> expected;
    for (int i = 1; i <= n; ++i)
        if (i < 900 || i > 949)
            expected << i;
    QCOMPARE(back, expected);
    // Refresh closes the gap: 1950 records are left.
    t->Refresh();
    QCOMPARE(t->RecordCount(), n - 50);
}

// Two users, one record: the second write of a record the first changed or deleted since the
// second read it is refused in words, and the second user's edit stays in the record.
void tst_TTable::writeOverAnotherUsersChangeIsRefused_data()
{
    QTest::addColumn<bool>("mineDeletes");
    QTest::addColumn<QString>("otherField"); // empty: the other user deletes the record
    // The data rows combine two kinds of write of mine with two kinds of write by the other user,
    // and all four must give the same refusal.
    QTest::newRow("edit after an edit") << false << QStringLiteral("name");
    QTest::newRow("edit after a delete") << false << QString();
    QTest::newRow("delete after an edit") << true << QStringLiteral("city");
    QTest::newRow("delete after a delete") << true << QString();
}

void tst_TTable::writeOverAnotherUsersChangeIsRefused()
{
    QFETCH_GLOBAL(QString, driver);
    QFETCH(bool, mineDeletes);
    QFETCH(QString, otherField);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->MoveBy(1);
    TField *name = t->FieldByName(QStringLiteral("name"));
    // An edit is begun before the other user writes. A delete needs no preparation, since the
    // record was read when the table was opened.
    if (!mineDeletes) {
        t->Edit();
        name->SetAsString(QStringLiteral("我的改动"));
    }
    const QString failure = qiv::test::runOtherUser(
        driver, m_db, {QStringLiteral("people"), QStringLiteral("id"), 2, otherField, QStringLiteral("别人的改动")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QString refusal;
    try {
        if (mineDeletes)
            t->Delete();
        else
            t->Post();
    } catch (const EDatabaseError &e) {
        refusal = e.Message;
    }
    QCOMPARE(refusal, QStringLiteral("记录已被其他用户修改，请刷新后再试。"));
    // Nothing of the other user's write is undone, nothing of mine is lost.
    const QString stored = QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 2 AND %1 = '别人的改动'").arg(otherField);
    // The other user's write must still be there: no record 2 if it was deleted, otherwise one
    // with the foreign text in the changed column. The query with the column name is used only
    // when there is a column.
    QCOMPARE(m_db.scalar(otherField.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 2") : stored)
                 .toInt(),
             otherField.isEmpty() ? 0 : 1);
    if (mineDeletes) {
        // A refused delete opens no edit, so there is nothing to cancel and the table goes on
        // browsing.
        QCOMPARE(t->State(), dsBrowse);
        return;
    }
    QCOMPARE(t->State(), dsEdit);
    QCOMPARE(name->AsString(), QStringLiteral("我的改动"));
    // After a foreign delete there is no record left to write again, so the second part applies
    // only to a foreign edit.
    if (otherField.isEmpty())
        return;
    // Seen the other user's change, the user writes again and the write holds.
    t->Cancel();
    // Refresh reads the other user's text. The next edit starts from that, so its post no longer
    // goes over an unseen change.
    t->Refresh();
    QCOMPARE(name->AsString(), QStringLiteral("别人的改动"));
    t->Edit();
    name->SetAsString(QStringLiteral("我的改动"));
    t->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 2")).toString(), QStringLiteral("我的改动"));
}

// A record read again is what another user stored since: an edit keeps what was set in it and
// then writes over that change on purpose, or drops what was set and writes nothing; a record
// another user deleted is not read again.
void tst_TTable::recordReadAgainIsWhatIsStoredNow()
{
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->MoveBy(1);
    TField *name = t->FieldByName(QStringLiteral("name"));
    TField *city = t->FieldByName(QStringLiteral("city"));
    const auto storedName = [&] { return m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 2")).toString(); };
    t->Edit();
    name->SetAsString(QStringLiteral("我的改动"));
    m_db.exec(QStringLiteral("UPDATE people SET name = '别人的改动', city = '杭州' WHERE id = 2"));
    // The record was changed but still exists, which is all that is asked here.
    QVERIFY(t->RecordStillStored());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->Post());
    // With true the values set in the edit stay and the rest is read anew: name keeps my text, its
    // OldValue becomes the other user's, and the untouched city shows 杭州.
    QVERIFY(t->ReadRecordAgain(true));
    QCOMPARE(t->State(), dsEdit);
    QCOMPARE(name->AsString(), QStringLiteral("我的改动"));
    QCOMPARE(name->OldValue().toString(), QStringLiteral("别人的改动"));
    QCOMPARE(city->AsString(), QStringLiteral("杭州"));
    // The same post that was refused above goes through, because the record now knows the other
    // user's text as the old value.
    t->Post();
    QCOMPARE(storedName(), QStringLiteral("我的改动"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT city FROM people WHERE id = 2")).toString(), QStringLiteral("杭州"));

    t->Edit();
    name->SetAsString(QStringLiteral("又一次"));
    m_db.exec(QStringLiteral("UPDATE people SET name = '第三个' WHERE id = 2"));
    // With false the text typed is dropped in favour of what is stored, and the edit remains open
    // with nothing to write.
    QVERIFY(t->ReadRecordAgain(false));
    QCOMPARE(name->AsString(), QStringLiteral("第三个"));
    t->Post();
    QCOMPARE(storedName(), QStringLiteral("第三个"));

    // Browsing, the record shows what is stored, and a delete goes over it.
    m_db.exec(QStringLiteral("UPDATE people SET age = 99 WHERE id = 2"));
    QVERIFY(t->ReadRecordAgain(false));
    QCOMPARE(t->FieldByName(QStringLiteral("age"))->AsInteger(), 99);
    // The record was read again after the change of age, so the delete isn't refused as out of
    // date.
    t->Delete();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 2")).toInt(), 0);

    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    // The delete above moved the cursor to id 3, which now vanishes behind the table's back.
    m_db.exec(QStringLiteral("DELETE FROM people WHERE id = 3"));
    QVERIFY(!t->RecordStillStored());
    QVERIFY(!t->ReadRecordAgain(true));
    // When there is nothing to read, the record shown stays as it was and is not emptied.
    QCOMPARE(t->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("王五"));
}

// Two users change different columns of record 1. A post that wrote back all the columns as they
// were read would reset the age from 31 to 30, and one that compared all of them would be refused.
void tst_TTable::changesToDifferentColumnsBothHold()
{
    QFETCH_GLOBAL(QString, driver);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    t->Edit();
    t->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("深圳"));
    const QString failure = qiv::test::runOtherUser(
        driver, m_db, {QStringLiteral("people"), QStringLiteral("id"), 1, QStringLiteral("age"), 31});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    t->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT city FROM people WHERE id = 1")).toString(), QStringLiteral("深圳"));
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT age FROM people WHERE id = 1")).toInt(), 31);
}

// A write that a rollback undid leaves the record showing it; the next write of the record goes
// through when nobody else changed it (the rollback test of TDatabase), and is refused when
// someone did.
void tst_TTable::undoneWriteStillGuardsAgainstOthers()
{
    QFETCH_GLOBAL(QString, driver);
    fillPeople();
    TTable *t = openTable(QStringLiteral("people"), QStringLiteral("id"));
    TField *name = t->FieldByName(QStringLiteral("name"));
    // The outer transaction makes it possible to undo a post that the table already took for done.
    m_db.sql().begin();
    t->Edit();
    name->SetAsString(QStringLiteral("临时"));
    t->Post();
    // The database holds 张三 again while the record still shows 临时. What the table believes to be
    // stored is now wrong.
    m_db.sql().rollback();
    // Run after the rollback, when the transaction no longer holds the record against other
    // writers.
    const QString failure = qiv::test::runOtherUser(
        driver, m_db, {QStringLiteral("people"), QStringLiteral("id"), 1, QStringLiteral("name"), QStringLiteral("别人的")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    t->Edit();
    name->SetAsString(QStringLiteral("我的"));
    // The stored text is neither the one first read nor the one that was undone, so the write must
    // be refused and the other user's text must stay.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->Post());
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 1")).toString(), QStringLiteral("别人的"));
}


// A record inserted, wherever the cursor was and however much of the table was read, takes its
// place in the table's order, and a delete leaves the others in it: inserting 50 on record 30 of
// 10..40 and deleting 40 shows 10, 20, 30, 50, never 10, 20, 50, 30.
void tst_TTable::insertTakesItsPlaceInTheOrder_data()
{
    QTest::addColumn<int>("rows");       // ids 10, 20, ... rows * 10
    QTest::addColumn<bool>("fromTheEnd"); // the last records read first (a jump to the end)
    QTest::addColumn<int>("cursor");     // the record the insert starts on
    QTest::addColumn<int>("newId");
    QTest::newRow("after the cursor") << 4 << false << 30 << 50;
    QTest::newRow("before the cursor") << 4 << false << 40 << 15;
    // Ids go in tens, so 645 belongs between records 64 and 65 and lands at position 65.
    QTest::newRow("right after the records read") << 2000 << false << 10 << 645;
    QTest::newRow("among the records not read") << 2000 << false << 10 << 15005;
    // The new id is larger than the last one, 20000, while the cursor is still at the start of the
    // table.
    QTest::newRow("at the end of a table read from the start") << 2000 << false << 10 << 20005;
    QTest::newRow("in the middle of a table read from the end") << 2000 << true << 19990 << 10005;
    // 19985 belongs between 19980 and 19990, right before the record the insert starts on.
    QTest::newRow("among the last records") << 2000 << true << 19990 << 19985;
}

void tst_TTable::insertTakesItsPlaceInTheOrder()
{
    QFETCH(int, rows);
    QFETCH(bool, fromTheEnd);
    QFETCH(int, cursor);
    QFETCH(int, newId);
    m_db.recreate(QStringLiteral("walk"), QStringLiteral("id INTEGER PRIMARY KEY, v VARCHAR(10)"));
    m_db.fillSequence(QStringLiteral("walk"), QStringLiteral("id, v"), QStringLiteral("i * 10, 'v' || i"), rows);
    TTable *t = openTable(QStringLiteral("walk"), QStringLiteral("id"));
    TField *id = t->FieldByName(QStringLiteral("id"));
    if (fromTheEnd)
        t->Last();
    // Sets the record the insert starts on; where the new record ends up must not depend on it.
    QVERIFY(t->Locate(QStringLiteral("id"), cursor, {}));
    t->Insert();
    id->SetAsInteger(newId);
    t->FieldByName(QStringLiteral("v"))->SetAsString(QStringLiteral("新"));
    t->Post();
    QList<int> expected;
    for (int i = 1; i <= rows; ++i)
        expected << i * 10;
    expected << newId;
    // Sorting the list of ids gives the expected order without relying on the table's.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(id->AsInteger(), newId);
    // For 10..40 and the new id 50 the index is 4 and the position 5; for 15 it is index 1 and
    // position 2.
    QCOMPARE(t->RecNo(), int(expected.indexOf(newId)) + 1);
    // The record before it goes.
    const int gone = expected[expected.indexOf(newId) - 1];
    t->Prior();
    QCOMPARE(id->AsInteger(), gone);
    // After a delete the next record becomes current, which here is the inserted one. The check
    // below would fail if it stood anywhere else.
    t->Delete();
    expected.removeOne(gone);
    QCOMPARE(id->AsInteger(), newId);
    // Reads the whole table after both changes, so that a record missed, repeated or out of order
    // would be noticed in parts not read before.
    QList<int> ids;
    for (t->First(); !t->Eof(); t->Next())
        ids << id->AsInteger();
    QCOMPARE(ids, expected);
    QCOMPARE(t->RecordCount(), int(expected.size()));
}

// Chinese text orders by pinyin, as GB2312 text does: 北京 (bei) before 广州 (guang), 杭州 (hang)
// and 上海 (shang); a record whose text changes moves to its new place and stays current.
void tst_TTable::chineseTextSortsByPinyin()
{
    m_db.recreate(QStringLiteral("cities"), QStringLiteral("id INTEGER PRIMARY KEY, city VARCHAR(20)"));
    // Inserted in an order that is not the pinyin order, so that a table read by id would fail the
    // first comparison.
    const QStringList cities = {QStringLiteral("上海"), QStringLiteral("北京"), QStringLiteral("广州"), QStringLiteral("杭州")};
    for (int i = 0; i < cities.size(); ++i)
        m_db.exec(QStringLiteral("INSERT INTO cities (id, city) VALUES (?, ?)"), {i + 1, cities[i]});
    TTable *t = openTable(QStringLiteral("cities"), QStringLiteral("city"));
    TField *city = t->FieldByName(QStringLiteral("city"));
    const auto walk = [&] {
        QStringList seen;
        for (t->First(); !t->Eof(); t->Next())
            seen << city->AsString();
        return seen;
    };
    QCOMPARE(walk(), (QStringList{"北京", "广州", "杭州", "上海"}));
    // The first record in pinyin order is 北京, and this is the one renamed.
    t->First();
    t->Edit();
    city->SetAsString(QStringLiteral("南京")); // nan: after hang, before shang
    t->Post();
    QCOMPARE(city->AsString(), QStringLiteral("南京"));
    // After 广州 and 杭州 comes 南京 at position 3. The cursor moved there with the record from position
    // 1.
    QCOMPARE(t->RecNo(), 3);
    QCOMPARE(walk(), (QStringList{"广州", "杭州", "南京", "上海"}));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TTable)
#include "tst_TTable.moc"
