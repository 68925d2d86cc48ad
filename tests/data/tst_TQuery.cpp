// Queries on both roads (engine and ADO), on SQLite and on PostgreSQL: parameters, write-back of
// single-table queries, read-only joins, statements.
#include "tests/data/DataFixture_helper.h"
#include "tests/data/OtherUser_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlRows.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>

#include <algorithm>

using qiv::test::DataFixture;

// Runs its test functions once for each driver row that initTestCase_data adds. Before each run
// init sets up the fixture database for that driver and prepares an ADO connection to it; cleanup
// takes both away again. A test creates its tables through m_db, builds a query with adoQuery or
// engineQuery, drives it as a dataset, and then checks the stored rows with statements sent
// through m_db, so the query is not its own witness. Paging tests compare walk, which goes through
// the dataset, with idsOf, which runs the same text directly.
class tst_TQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void initTestCase() { qiv::test::actAsOtherUserWhenAsked(); }
    void init();
    void cleanup();

    void singleTableQueryWritesBack_data();
    void singleTableQueryWritesBack();
    void joinQueryIsReadOnly_data();
    void joinQueryIsReadOnly();
    void engineQueryIsReadOnlyUnlessLive();
    void parameterValuesStayValues_data();
    void parameterValuesStayValues();
    void parameterUsedTwiceIsBoundTwice();
    void adoParametersBindByName();
    void queryFollowsDataSourceParameters();
    void execSqlReportsRowsAffected();
    void severalStatementsAreRefused();
    void statementWithoutRecordsCannotOpen();
    void databaseErrorCarriesDatabaseText();
    void largeQueryIsReadInPages();
    void queryPagesJoinWithoutGapsOrRepeats_data();
    void queryPagesJoinWithoutGapsOrRepeats();
    void queryPagingKeepsEveryRowAfterEdits_data();
    void queryPagingKeepsEveryRowAfterEdits();
    void lastRecordsAreReadFromTheEnd_data();
    void lastRecordsAreReadFromTheEnd();
    void queryIsReadFromOneStatement();
    void queryReadsWhatOnlyItsConnectionSees_data();
    void queryReadsWhatOnlyItsConnectionSees();
    void anotherProgramWritesWhileAQueryIsHalfRead();
    void queryWriteOverAnotherUsersChangeIsRefused();
    void queryDetailOfAMasterDeletedElsewhereIsNotStored();

private:
    void fillPeople();
    // The ids a statement gives, in its order.
    QList<int> idsOf(const QString &sql);
    // The ids of the dataset's records from the first to the last.
    static QList<int> walk(TDataSet *data);
    std::unique_ptr<TADOQuery> adoQuery(const QString &sql);
    std::unique_ptr<TQuery> engineQuery(const QString &sql);

    // Shared by all tests of the class and set up anew by init. It is declared before
    // m_connection, so it is also destroyed after it.
    DataFixture m_db;
    // Owns the connection; queries from adoQuery hold only the plain pointer. They have to be gone
    // before cleanup resets it, which holds as long as they stay local to a test function.
    std::unique_ptr<TADOConnection> m_connection;
};

void tst_TQuery::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    // QFAIL returns from init here, so no connection is built on a database that did not come up,
    // and QtTest does not run the test function.
    if (!m_db.setUp(driver, &why))
        QFAIL(qPrintable(why));
    m_connection = std::make_unique<TADOConnection>();
    // The tests run without a GUI, so nobody could answer a login dialog.
    m_connection->SetLoginPrompt(false);
    m_connection->SetConnectionString(m_db.connectionString());
}

void tst_TQuery::cleanup()
{
    // The connection goes first, so that it no longer holds the database when the fixture is torn
    // down.
    m_connection.reset();
    m_db.tearDown();
}

// Fixed data that the expected numbers in the tests are worked out from: dept 1 holds ids 1 and 4
// (salaries 100 and 400), dept 2 holds ids 2 and 3 (200 and 300). The doubled quotes make the name
// of id 3 read x' OR '1'='1. Changing a row here changes results in many tests.
void tst_TQuery::fillPeople()
{
    m_db.recreate(QStringLiteral("people"),
                  QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(40), dept INTEGER, salary DOUBLE PRECISION"));
    m_db.recreate(QStringLiteral("depts"), QStringLiteral("id INTEGER PRIMARY KEY, title VARCHAR(20)"));
    m_db.exec(QStringLiteral("INSERT INTO depts VALUES (1, '财务'), (2, '销售')"));
    m_db.exec(QStringLiteral("INSERT INTO people VALUES (1, '张三', 1, 100), (2, '李四', 2, 200), "
                             "(3, 'x'' OR ''1''=''1', 2, 300), (4, '王五', 1, 400)"));
}

// Returns the query closed with its text set, so a test can still give parameters or a data source
// before Open. The connection is borrowed from m_connection, not owned.
std::unique_ptr<TADOQuery> tst_TQuery::adoQuery(const QString &sql)
{
    auto q = std::make_unique<TADOQuery>();
    q->SetConnection(m_connection.get());
    q->SetSQL({sql});
    return q;
}

// Reaches the database by name instead of through a connection object. RequestLive is left
// untouched, so a test that wants to write has to set it.
std::unique_ptr<TQuery> tst_TQuery::engineQuery(const QString &sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(m_db.databaseName());
    q->SetSQL({sql});
    return q;
}

void tst_TQuery::singleTableQueryWritesBack_data()
{
    QTest::addColumn<QString>("sql");
    // All three statements read one table, include its key id and give ids 2 and 3 in that order,
    // so one test body fits them all.
    QTest::newRow("star") << "SELECT * FROM people WHERE dept = 2 ORDER BY id";
    QTest::newRow("some columns, alias") << "select p.id, p.name from people p where p.dept = 2 order by p.id";
    QTest::newRow("expression column") << "SELECT id, name, salary * 2 AS doubled FROM people WHERE dept = 2 ORDER BY id";
}

void tst_TQuery::singleTableQueryWritesBack()
{
    QFETCH(QString, sql);
    fillPeople();
    auto q = adoQuery(sql);
    q->Open();
    QVERIFY(q->CanModify());
    // The rows of dept 2 are ids 2 and 3; Open stands on the first, so the edit below changes id
    // 2.
    QCOMPARE(q->RecordCount(), 2);
    q->Edit();
    q->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("李四改"));
    q->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 2")).toString(), QStringLiteral("李四改"));
    // Only the third statement has this column; for the others FindField gives null and the block
    // is skipped.
    if (TField *doubled = q->FindField(QStringLiteral("doubled"))) {
        QVERIFY(doubled->ReadOnly()); // a computed column has no column to go back to
        q->Edit();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, doubled->SetAsFloat(1));
        // Leaves the edit state that the refused assignment was made in, so the Append below
        // starts with nothing pending.
        q->Cancel();
    }
    q->Append();
    q->FieldByName(QStringLiteral("id"))->SetAsInteger(10);
    q->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("新来的"));
    q->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 10")).toString(), QStringLiteral("新来的"));
    // The new row was given no dept, so the query's own condition would not select it. It still
    // has to be the dataset's last record: the count of id 10 falls to 0 only if Delete hits
    // exactly that row.
    q->Last();
    q->Delete();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people WHERE id = 10")).toInt(), 0);
}

void tst_TQuery::joinQueryIsReadOnly_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("join") << "SELECT p.name, d.title FROM people p JOIN depts d ON d.id = p.dept";
    QTest::newRow("two tables") << "SELECT people.name, depts.title FROM people, depts WHERE depts.id = people.dept";
    // This statement and the next two read a single table, yet a result row does not stand for one
    // row of it: dept 1, for example, groups ids 1 and 4. There is no one row an edit could go
    // back to.
    QTest::newRow("group by") << "SELECT dept, COUNT(*) AS n FROM people GROUP BY dept";
    QTest::newRow("aggregate") << "SELECT MAX(salary) AS top FROM people";
    QTest::newRow("distinct") << "SELECT DISTINCT dept FROM people";
}

void tst_TQuery::joinQueryIsReadOnly()
{
    QFETCH(QString, sql);
    fillPeople();
    auto q = adoQuery(sql);
    q->Open();
    QVERIFY(!q->IsEmpty());
    QVERIFY(!q->CanModify());
    // Caught by hand rather than with the macro, because the message text is checked too. If Edit
    // does not throw, QFAIL ends the test.
    try {
        q->Edit();
        QFAIL("a query over several tables went into edit state");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.Message, QStringLiteral("不能修改只读数据集"));
    }
    // A refused Edit must not leave the dataset half way into edit state.
    QCOMPARE(q->State(), dsBrowse);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Delete());
}

void tst_TQuery::engineQueryIsReadOnlyUnlessLive()
{
    fillPeople();
    auto q = engineQuery(QStringLiteral("SELECT * FROM people ORDER BY id"));
    q->Open();
    QVERIFY(!q->CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Edit());
    // RequestLive is changed while the query is closed, and the next Open gives a dataset that can
    // be modified.
    q->Close();
    q->SetRequestLive(true);
    q->Open();
    QVERIFY(q->CanModify());
    q->Edit();
    // The first record in id order is id 1, whose salary goes from 100 to 111.
    q->FieldByName(QStringLiteral("salary"))->SetAsFloat(111);
    q->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT salary FROM people WHERE id = 1")).toDouble(), 111.0);
}

void tst_TQuery::parameterValuesStayValues_data()
{
    QTest::addColumn<QString>("value");
    // How many of the four people have exactly this text as their name. A value that leaked into
    // the statement as SQL would give another count.
    QTest::addColumn<int>("matches");
    QTest::newRow("plain") << QStringLiteral("张三") << 1;
    QTest::newRow("injection") << QStringLiteral("x' OR '1'='1") << 1; // the row whose name is exactly that
    QTest::newRow("injection, no such name") << QStringLiteral("' OR 1=1 --") << 0;
    QTest::newRow("statement separator") << QStringLiteral("a'; DELETE FROM people; --") << 0;
    // A value spelled like the parameter itself must not be taken for a parameter again; nobody
    // has that name, so nothing matches.
    QTest::newRow("colon name") << QStringLiteral(":name") << 0;
}

void tst_TQuery::parameterValuesStayValues()
{
    QFETCH(QString, value);
    QFETCH(int, matches);
    fillPeople();
    auto q = engineQuery(QStringLiteral("SELECT * FROM people WHERE name = :name"));
    // The parameter list comes from setting the text; the query has not been opened yet.
    QCOMPARE(q->ParamCount(), 1);
    q->ParamByName(QStringLiteral("name"))->SetAsString(value);
    // The lookup ignores case, and SetAsString has also set the parameter's type.
    QCOMPARE(q->ParamByName(QStringLiteral("NAME"))->DataType(), ftString);
    q->Open();
    QCOMPARE(q->RecordCount(), matches);
    // All four rows are still there, so the DELETE inside one of the values was compared as text
    // and not run.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 4);
    // An unknown name and an empty one both throw, so a caller never gets a null parameter from
    // them.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->ParamByName(QStringLiteral("nosuch")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->ParamByName(QString()));
}

void tst_TQuery::parameterUsedTwiceIsBoundTwice()
{
    fillPeople();
    auto q = engineQuery(QStringLiteral("SELECT id FROM people WHERE dept = :d OR id = :d ORDER BY id"));
    // The name occurs twice in the text but makes one parameter, whose single value has to reach
    // both places.
    QCOMPARE(q->ParamCount(), 1);
    q->ParamByName(QStringLiteral("d"))->SetAsInteger(1);
    q->Open();
    QList<int> ids;
    for (; !q->Eof(); q->Next())
        ids << q->FieldByName(QStringLiteral("id"))->AsInteger();
    // With d = 1 the dept condition gives ids 1 and 4 and the id condition gives 1 again; a row
    // that meets both comes once.
    QCOMPARE(ids, (QList<int>{1, 4}));
}

void tst_TQuery::adoParametersBindByName()
{
    fillPeople();
    auto q = adoQuery(QStringLiteral("SELECT name FROM people WHERE dept = :dept AND salary > :min ORDER BY id"));
    QCOMPARE(q->Parameters()->Count(), 2);
    q->Parameters()->ParamByName(QStringLiteral("dept"))->SetValue(2);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Parameters()->ParamByName(QString()));
    // Of the two people in dept 2, id 2 earns 200 and falls out, id 3 earns 300 and stays.
    q->Parameters()->SetParamValues(QStringLiteral("min"), 250);
    q->Open();
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("x' OR '1'='1"));
    // New text keeps the values of parameters that keep their names.
    q->SetSQL({QStringLiteral("SELECT name FROM people WHERE dept = :dept ORDER BY id")});
    QCOMPARE(q->Parameters()->Count(), 1);
    q->Open();
    // dept still holds 2 although it was not set again, so ids 2 and 3 come back now that the
    // salary condition is gone.
    QCOMPARE(q->RecordCount(), 2);
}

// The parameter id is never set here; it is filled from the field of the same name in the master's
// current record. q is declared after depts and source, so it is destroyed before the objects it
// refers to.
void tst_TQuery::queryFollowsDataSourceParameters()
{
    fillPeople();
    TTable depts;
    depts.SetDatabaseName(m_db.databaseName());
    depts.SetTableName(QStringLiteral("depts"));
    // Fixes the master's order, so Open stands on dept 1 and Next goes to dept 2.
    depts.SetIndexFieldNames(QStringLiteral("id"));
    TDataSource source;
    source.SetDataSet(&depts);
    auto q = engineQuery(QStringLiteral("SELECT name FROM people WHERE dept = :id ORDER BY id"));
    q->SetDataSource(&source);
    depts.Open();
    q->Open();
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("张三"));
    // Moving the master is enough: the query is not reopened by hand, yet its first record changes
    // from id 1 (dept 1) to id 2 (dept 2).
    depts.Next();
    QCOMPARE(q->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("李四"));
    // The master fields are those the parameters name; the parameters take their values, so the
    // query itself has no detail fields. Called through the base class, as scripts do.
    QList<TField *> masters;
    // Starts with an entry on purpose, so that the empty list checked below shows the call clears
    // what the caller passed in.
    QList<TField *> details{q->FieldByName(QStringLiteral("name"))};
    static_cast<TDataSet *>(q.get())->GetDetailLinkFields(masters, details);
    QCOMPARE(masters, QList<TField *>{depts.FieldByName(QStringLiteral("id"))});
    QVERIFY(details.isEmpty());
}

// The two roads report the count differently: the engine query keeps it in RowsAffected after
// ExecSQL, while the ADO query returns it from ExecSQL itself.
void tst_TQuery::execSqlReportsRowsAffected()
{
    fillPeople();
    auto q = engineQuery(QStringLiteral("UPDATE people SET salary = salary + :raise WHERE dept = :d"));
    q->ParamByName(QStringLiteral("raise"))->SetAsFloat(1.5);
    q->ParamByName(QStringLiteral("d"))->SetAsInteger(2);
    q->ExecSQL();
    QCOMPARE(q->RowsAffected(), 2);
    // Both rows of dept 2 are raised by 1.5; id 2 goes from 200 to 201.5.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT salary FROM people WHERE id = 2")).toDouble(), 201.5);
    auto a = adoQuery(QStringLiteral("DELETE FROM people WHERE id > :id"));
    a->Parameters()->ParamByName(QStringLiteral("id"))->SetValue(2);
    // Ids 3 and 4 are above 2, hence two rows.
    QCOMPARE(a->ExecSQL(), 2);
}

void tst_TQuery::severalStatementsAreRefused()
{
    fillPeople();
    auto q = engineQuery(QStringLiteral("DELETE FROM people WHERE id = 1; DELETE FROM people"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->ExecSQL());
    // The text is refused as a whole: had the first DELETE run before the refusal, three rows
    // would be left.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM people")).toInt(), 4);
    // A semicolon inside a text or a trailing one is no second statement.
    auto ok = engineQuery(QStringLiteral("UPDATE people SET name = 'a;b' WHERE id = 1;"));
    ok->ExecSQL();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 1")).toString(), QStringLiteral("a;b"));
}

void tst_TQuery::statementWithoutRecordsCannotOpen()
{
    fillPeople();
    auto q = engineQuery(QStringLiteral("UPDATE people SET name = name WHERE id = 0"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Open());
    // A failed Open leaves the query closed, not active without records.
    QVERIFY(!q->Active());
    // Text of blanks alone holds no statement and is refused at Open as well.
    auto empty = engineQuery(QStringLiteral("  "));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, empty->Open());
}

void tst_TQuery::databaseErrorCarriesDatabaseText()
{
    fillPeople();
    auto q = engineQuery(QStringLiteral("SELECT nosuchcolumn FROM people"));
    try {
        q->Open();
        QFAIL("a bad query opened");
    } catch (const EDatabaseError &e) {
        // SQLite and PostgreSQL word this error differently, so only the column name, which both
        // mention, is looked for.
        QVERIFY2(e.Message.contains(QStringLiteral("nosuchcolumn")), qPrintable(e.Message));
    }
}

void tst_TQuery::largeQueryIsReadInPages()
{
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i % 7"), 3000);
    auto q = adoQuery(QStringLiteral("SELECT b.id, b.v FROM big b JOIN big c ON c.id = b.id WHERE b.v = :v ORDER BY b.id"));
    q->Parameters()->ParamByName(QStringLiteral("v"))->SetValue(3);
    q->Open();
    // Open has read one page at most, not the whole result.
    QVERIFY(q->fetchedRowCount() <= 256);
    // The ids with i % 7 = 3 are 3, 10, 17 and so on up to 2999, that is 3 + 7 * 428, so 429 rows.
    // The count covers the whole result, although no more than 256 rows had been fetched just
    // before.
    QCOMPARE(q->RecordCount(), 429);
    int count = 0;
    int last = 0;
    for (; !q->Eof(); q->Next()) {
        const int id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        // Ids that strictly grow rule out a repeated row at a page boundary; the count after the
        // loop rules out a missing one.
        QVERIFY(id > last);
        last = id;
        ++count;
    }
    QCOMPARE(count, 429);
    // Goes back from the end to a record by position, counted from 1: the fifth id is 3 + 7 * 4 =
    // 31.
    q->SetRecNo(5);
    QCOMPARE(q->FieldByName(QStringLiteral("id"))->AsInteger(), 31);
}

// The reference that walk is compared with: it runs the text in one go through the fixture. Only
// column 0 is read, so the statement must name id first.
QList<int> tst_TQuery::idsOf(const QString &sql)
{
    QList<int> ids;
    qiv::data::SqlRows rows = m_db.sql().select(sql);
    while (rows.next())
        ids << rows.value(0).toInt();
    return ids;
}

// Needs a field called id. It moves the dataset's own cursor and leaves it at the end, having made
// a paged query read all its rows.
QList<int> tst_TQuery::walk(TDataSet *data)
{
    QList<int> ids;
    for (data->First(); !data->Eof(); data->Next())
        ids << data->FieldByName(QStringLiteral("id"))->AsInteger();
    return ids;
}

// A query of a few thousand rows is read page after page (each larger than the last); the
// records join at every page boundary in the query's order, none missing and none twice.
void tst_TQuery::queryPagesJoinWithoutGapsOrRepeats_data()
{
    // Every order below ends in the unique id. Without that, rows with equal v could come in a
    // different order on each run, and comparing the lists would mean nothing.
    QTest::addColumn<QString>("sql");
    QTest::newRow("by key") << "SELECT id, v FROM big ORDER BY id";
    // 2100 rows share seven values of v, 300 each, so page boundaries can fall inside a run of
    // equal values, where only id tells the rows apart.
    QTest::newRow("by a column with ties") << "SELECT id, v FROM big ORDER BY v DESC, id";
    QTest::newRow("read-only join") << "SELECT b.id, c.v FROM big b JOIN big c ON c.id = b.id ORDER BY c.v, b.id";
}

void tst_TQuery::queryPagesJoinWithoutGapsOrRepeats()
{
    QFETCH(QString, sql);
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i % 7"), 2100);
    auto q = adoQuery(sql);
    q->Open();
    QCOMPARE(walk(q.get()), idsOf(sql));
    // Backwards over the boundaries and by position.
    QList<int> back;
    // Bof turns true only when Prior finds nothing before the first record, so the first record is
    // collected too. Prepending turns the backward walk into forward order.
    for (q->Last(); !q->Bof(); q->Prior())
        back.prepend(q->FieldByName(QStringLiteral("id"))->AsInteger());
    QCOMPARE(back, idsOf(sql));
    q->SetRecNo(1500);
    // Record numbers start at 1 and list positions at 0, so record 1500 is position 1499.
    QCOMPARE(q->FieldByName(QStringLiteral("id"))->AsInteger(), idsOf(sql).at(1499));
}

// Writes between two pages, through the query and around it, leave every row of the result
// exactly once; the rows not read yet come in the query's order.
void tst_TQuery::queryPagingKeepsEveryRowAfterEdits_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("by key") << "SELECT id, v FROM big ORDER BY id";
    QTest::newRow("by a column") << "SELECT id, v FROM big ORDER BY v, id";
}

void tst_TQuery::queryPagingKeepsEveryRowAfterEdits()
{
    QFETCH(QString, sql);
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i % 7"), 1000);
    auto q = adoQuery(sql);
    q->Open();
    q->SetRecNo(200); // two pages read
    // The rows read so far are the first ones of the query's order.
    const int read = int(q->fetchedRowCount());
    // The test needs rows on both sides: some already read when the writes happen and some still
    // to come.
    QVERIFY(read >= 200 && read < 1000);
    // Has to be taken before the writes below; afterwards the same statement gives other rows at
    // the front.
    const QList<int> seen = idsOf(sql).mid(0, read);
    // Through the query: a deleted row, a changed one that moves in the order, and (below) a new one.
    q->SetRecNo(10);
    const int deleted = q->FieldByName(QStringLiteral("id"))->AsInteger();
    q->Delete();
    q->SetRecNo(20);
    q->Edit();
    // 6 is the highest value i % 7 gives, so in the order by v this row now belongs among the last
    // ones, though it was already read near the front. It must not turn up a second time.
    q->FieldByName(QStringLiteral("v"))->SetAsInteger(6);
    q->Post();
    // Around it, on the same database: a row before the read ones and one after, and a deletion.
    m_db.exec(QStringLiteral("INSERT INTO big (id, v) VALUES (0, 0), (4000, 6)"));
    // Before the writes id 900 is far behind record 200 in either order: at place 900 by id, and
    // at place 700 by v and id.
    m_db.exec(QStringLiteral("DELETE FROM big WHERE id = 900"));
    // Appending goes to the end, reading the rest of the rows first.
    q->Append();
    q->FieldByName(QStringLiteral("id"))->SetAsInteger(5000);
    q->FieldByName(QStringLiteral("v"))->SetAsInteger(3);
    q->Post();
    const QList<int> all = walk(q.get());
    // After the edits the dataset need not be in the query's order as a whole, so completeness is
    // checked on a sorted copy. Being equal to the table's ids means no row is missing and none
    // comes twice.
    QList<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, idsOf(QStringLiteral("SELECT id FROM big ORDER BY id")));
    QVERIFY(!all.contains(deleted));
    QVERIFY(!all.contains(900));
    // The rows first read after the writes follow the query's order.
    QList<int> unread;
    // Rows in seen keep the places they were read at, the moved one included, and 5000 was
    // appended at the end, so neither can be held against the query's order. Ids 0 and 4000 do
    // count as unread.
    for (int id : all)
        if (!seen.contains(id) && id != 5000)
            unread << id;
    QList<int> ordered = idsOf(sql);
    // The order is asked for again after the writes and reduced to the unread rows, which leaves
    // the sequence they should have come in.
    ordered.removeIf([&](int id) { return !unread.contains(id); });
    QCOMPARE(unread, ordered);
}

// Last reads the query's last page, not every row before it; the rows between join those read
// first and those read last, going forward or back.
void tst_TQuery::lastRecordsAreReadFromTheEnd_data()
{
    // Shares the three statements of the paging test, so a row added there runs here too.
    queryPagesJoinWithoutGapsOrRepeats_data();
}

void tst_TQuery::lastRecordsAreReadFromTheEnd()
{
    QFETCH(QString, sql);
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i % 7"), 2100);
    const QList<int> expected = idsOf(sql);
    auto q = adoQuery(sql);
    q->Open();
    // Stands on record 6, so rows from the front are already held when Last jumps to the end.
    q->MoveBy(5);
    q->Last();
    QCOMPARE(q->RecNo(), 2100);
    QCOMPARE(q->FieldByName(QStringLiteral("id"))->AsInteger(), expected.last());
    // The record number is right at 2100 although fewer than 1000 rows were fetched, so the rows
    // between have not been read yet.
    QVERIFY2(q->fetchedRowCount() < 1000, qPrintable(QString::number(q->fetchedRowCount())));
    QList<int> back;
    // Goes from the rows read last, through the unread middle, into those read first; a gap or
    // overlap at either join changes the list.
    for (; !q->Bof(); q->Prior())
        back.prepend(q->FieldByName(QStringLiteral("id"))->AsInteger());
    QCOMPARE(back, expected);
    // Second round on a fresh result: Last comes straight after Open, and the middle is then read
    // going forward.
    q->Close();
    q->Open();
    q->Last();
    QCOMPARE(walk(q.get()), expected);
}

// A query is read forward from one statement that stays open, also while other statements run
// between its pages, instead of page after page from its start.
void tst_TQuery::queryIsReadFromOneStatement()
{
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i"), 20000);
    m_db.recreate(QStringLiteral("other"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.exec(QStringLiteral("INSERT INTO other VALUES (1, 1)"));
    auto q = engineQuery(QStringLiteral("SELECT * FROM big ORDER BY id"));
    q->Open();
    // Taken after Open, so the statement that opened the query is not counted.
    const qint64 before = m_db.sql().statementCount();
    int count = 0;
    for (; !q->Eof(); q->Next()) {
        // Half way through, a read and a write on another table run between two pages of the
        // query.
        if (++count == 10000) {
            QCOMPARE(m_db.scalar(QStringLiteral("SELECT v FROM other WHERE id = 1")).toInt(), 1);
            m_db.exec(QStringLiteral("UPDATE other SET v = 2 WHERE id = 1"));
        }
        QCOMPARE(q->FieldByName(QStringLiteral("id"))->AsInteger(), count);
    }
    QCOMPARE(count, 20000);
    // The read, the update, and at most one statement more for SQLite, whose kept statement a
    // write on its connection ends (the rest is found past the keys read).
    const qint64 statements = m_db.sql().statementCount() - before;
    QVERIFY2(statements <= 4, qPrintable(QString::number(statements)));
}

// What only the query's own connection sees is read to the end: rows written in a transaction
// not committed yet, a temporary table.
void tst_TQuery::queryReadsWhatOnlyItsConnectionSees_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("uncommitted rows") << true;
    QTest::newRow("temporary table") << false;
}

void tst_TQuery::queryReadsWhatOnlyItsConnectionSees()
{
    QFETCH(bool, inTransaction);
    const QString table = inTransaction ? QStringLiteral("big") : QStringLiteral("scratch");
    if (inTransaction) {
        m_db.recreate(table, QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
        // Begun before the rows are written and not committed, so other connections cannot see
        // them. A query that read its later pages through another connection would find the table
        // empty.
        m_db.sql().begin();
    } else {
        // A temporary table exists only for the connection that created it.
        m_db.exec(QStringLiteral("CREATE TEMPORARY TABLE scratch (id INTEGER PRIMARY KEY, v INTEGER)"));
    }
    m_db.fillSequence(table, QStringLiteral("id, v"), QStringLiteral("i, i"), 3000);
    auto q = engineQuery(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    q->Open();
    QList<int> expected;
    for (int i = 1; i <= 3000; ++i)
        expected << i;
    QCOMPARE(walk(q.get()), expected);
    // Closed before the rollback takes away the rows it was reading.
    q->Close();
    if (inTransaction)
        m_db.sql().rollback();
}

// A grid holding a query it has read only in part keeps no lock that stops another program from
// writing: the other program's write goes through at once, and the query reads on to its end.
void tst_TQuery::anotherProgramWritesWhileAQueryIsHalfRead()
{
    QFETCH_GLOBAL(QString, driver);
    m_db.recreate(QStringLiteral("big"), QStringLiteral("id INTEGER PRIMARY KEY, v INTEGER"));
    m_db.fillSequence(QStringLiteral("big"), QStringLiteral("id, v"), QStringLiteral("i, i"), 5000);
    auto q = engineQuery(QStringLiteral("SELECT * FROM big ORDER BY id"));
    q->Open();
    q->MoveBy(200);
    QVERIFY(q->fetchedRowCount() < 5000);
    // The values are table, key column, key, column and new value: the other user sets v to -1
    // where id is 4000. An empty answer means the write went through.
    const QString failure = qiv::test::runOtherUser(
        driver, m_db, {QStringLiteral("big"), QStringLiteral("id"), 4000, QStringLiteral("v"), -1});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // MoveBy(200) from the first record stands on record 201, which counts as visited; the loop
    // adds the rest.
    int count = 201;
    int last = q->FieldByName(QStringLiteral("id"))->AsInteger();
    for (q->Next(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        QCOMPARE(id, last + 1);
        last = id;
        ++count;
    }
    QCOMPARE(count, 5000);
    // Shows that the other program's value was stored. What the half-read query itself shows for
    // this row is not checked.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT v FROM big WHERE id = 4000")).toInt(), -1);
}

void tst_TQuery::queryWriteOverAnotherUsersChangeIsRefused()
{
    QFETCH_GLOBAL(QString, driver);
    fillPeople();
    auto q = adoQuery(QStringLiteral("SELECT id, name, salary FROM people ORDER BY id"));
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("salary"))->SetAsFloat(150);
    // The other user writes 120 while the edit here, from 100 to 150, is still pending.
    const QString failure = qiv::test::runOtherUser(
        driver, m_db, {QStringLiteral("people"), QStringLiteral("id"), 1, QStringLiteral("salary"), 120});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Post());
    // The refused Post keeps the edit open with the typed 150, and the other user's 120 stays in
    // the table.
    QCOMPARE(q->State(), dsEdit);
    QCOMPARE(q->FieldByName(QStringLiteral("salary"))->AsFloat(), 150.0);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT salary FROM people WHERE id = 1")).toDouble(), 120.0);
    // A column the other user left alone is written.
    q->Cancel();
    q->Edit();
    q->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("张三丰"));
    // Since Cancel dropped the 150, name is the only changed column, and the other user's change
    // to salary does not stand in its way.
    q->Post();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT name FROM people WHERE id = 1")).toString(), QStringLiteral("张三丰"));
}

// A query detail that follows its master through parameters, its link filled as a new row starts
// (as the query master/detail form fills it): under a master another program deleted meanwhile
// the row is refused in words and stored nowhere, and stays typed; a row left without the link
// names no master and is stored as before.
void tst_TQuery::queryDetailOfAMasterDeletedElsewhereIsNotStored()
{
    QFETCH_GLOBAL(QString, driver);
    m_db.recreate(QStringLiteral("heads"), QStringLiteral("id %1, name VARCHAR(10)").arg(m_db.autoKey()));
    m_db.recreate(QStringLiteral("rows"), QStringLiteral("id %1, head_id INTEGER, item VARCHAR(20)").arg(m_db.autoKey()));
    m_db.exec(QStringLiteral("INSERT INTO heads (name) VALUES ('甲'), ('乙')"));
    auto master = adoQuery(QStringLiteral("SELECT id, name FROM heads ORDER BY id"));
    TDataSource source;
    source.SetDataSet(master.get());
    auto detail = adoQuery(QStringLiteral("SELECT id, head_id, item FROM rows WHERE head_id = :id ORDER BY id"));
    detail->SetDataSource(&source);
    // Runs as each new row starts and copies the master's current id into it. It refers to both
    // queries, so neither may go away while detail is in use.
    detail->OnNewRecord = [&](TDataSet *) {
        detail->FieldByName(QStringLiteral("head_id"))->SetValue(master->FieldByName(QStringLiteral("id"))->Value());
    };
    // Names the master's key field first, then the detail field that holds it.
    detail->setMasterLinkCheck(QStringLiteral("id"), QStringLiteral("head_id"));
    master->Open();
    detail->Open();
    // Fetched once and still used after the master moves, so it relies on the detail keeping its
    // field objects when its rows change.
    TField *item = detail->FieldByName(QStringLiteral("item"));
    // Leaves the new row in insert state; posting is up to the caller.
    const auto type = [&](const QString &text) {
        detail->Append();
        item->SetAsString(text);
    };
    const auto stored = [&](const QString &where, const QVariantList &values = {}) {
        return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM rows WHERE ") + where, values).toInt();
    };

    const int kept = master->FieldByName(QStringLiteral("id"))->AsInteger();
    type(QStringLiteral("笔"));
    detail->Post();
    type(QStringLiteral("墨"));
    detail->Post();
    QCOMPARE(stored(QStringLiteral("head_id = ?"), {kept}), 2);

    master->Next();
    const int gone = master->FieldByName(QStringLiteral("id"))->AsInteger();
    QVERIFY(gone != kept);
    // Typed while the master still exists, so the new row already carries its id when the other
    // program deletes it.
    type(QStringLiteral("纸"));
    // No column and no value are given: here the other user deletes the row instead of changing
    // it.
    const QString failure = qiv::test::runOtherUser(driver, m_db, {QStringLiteral("heads"), QStringLiteral("id"), gone, {}, {}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Stays empty if Post does not throw, and the comparison below then fails.
    QString refusal;
    try {
        detail->Post();
    } catch (const EDatabaseError &e) {
        refusal = e.Message;
    }
    QCOMPARE(refusal, QStringLiteral("主表记录已被其他用户删除或修改，副表记录没有保存，请刷新主表后再试。"));
    // Counts every row of the table: still the two stored under the first master.
    QCOMPARE(stored(QStringLiteral("1 = 1")), 2);
    QCOMPARE(detail->State(), dsInsert);
    QCOMPARE(item->AsString(), QStringLiteral("纸"));

    // The same pending row is posted again, now without a link, so there is no master to look for
    // and it is stored.
    detail->FieldByName(QStringLiteral("head_id"))->Clear();
    detail->Post();
    QCOMPARE(stored(QStringLiteral("head_id IS NULL AND item = ?"), {QStringLiteral("纸")}), 1);
}

QTEST_GUILESS_MAIN(tst_TQuery)
#include "tst_TQuery.moc"
