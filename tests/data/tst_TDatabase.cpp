// Database objects, connections and transactions, on SQLite and on PostgreSQL.
#include "tests/data/DataFixture_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlRows.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TTable.h"
#include "platform/data/TransactionGuard.h"

#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <QtTest/QTest>

// Tests database objects, ADO connections, transactions and table commands, running the test
// functions once per driver row. Before a test runs, init connects the shared fixture and rebuilds
// a two-record acct table, so a test may change the data without affecting the next one. The tests
// usually write through a dataset or a connection and then ask the database itself through the
// fixture's scalar, which shows what was stored rather than what a dataset still holds. Tests of
// connection strings and refused opens build their own objects instead. The metatype declared here
// lets a whole connection target be a column of test data.
Q_DECLARE_METATYPE(qiv::data::ConnectionTarget)

using qiv::test::DataFixture;

class tst_TDatabase : public QObject
{
    Q_OBJECT

private slots:
    // These rows are global data: Qt Test repeats a test function for every driver row and
    // combines it with the function's own rows. Four local rows therefore make four runs per
    // driver.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    // Qt Test calls this after a test function has returned, also when it failed. Tables and
    // connections local to the test are destroyed by then, so they do not outlive the fixture's
    // database.
    void cleanup() { m_db.tearDown(); }

    void odbcSourceIsRefusedInChinese_data();
    void odbcSourceIsRefusedInChinese();
    void unknownDatabaseIsRefused();
    void duplicateDatabaseNameIsRefused();
    void rollbackUndoesWrites();
    void guardRollsBackUnlessCommitted();
    void cursorReadsBoundSelectBesideOtherStatements();
    void failedWriteInsideTransactionLeavesItUsable();
    void adoConnectionSharesTheDatabase();
    void adoStringOfATargetReachesIt_data();
    void adoStringOfATargetReachesIt();
    void passwordlessServerStringTakesTheObjectsPassword();
    void failedOpenWithAUserForgetsTheUser();
    void failedOpenSaysWhichDatabase_data();
    void failedOpenSaysWhichDatabase();
    void closingDatabaseClosesItsDataSets();
    void tableCommandsWork();
    void adoTableFollowsIndexAndMaster();

private:
    // Shared by the tests and connected anew by init, so no test may rely on what another one left
    // in it.
    DataFixture m_db;
};

void tst_TDatabase::init()
{
    // The global fetch matters because failedOpenSaysWhichDatabase has a local column that is also
    // called driver. This reads the fixture's driver, while QFETCH there reads the local one.
    QFETCH_GLOBAL(QString, driver);
    QString why;
    // A failure in init makes Qt Test skip the test function, so no test runs against a fixture
    // that did not connect.
    if (!m_db.setUp(driver, &why))
        QFAIL(qPrintable(why));
    // The UNIQUE owner is needed by failedWriteInsideTransactionLeavesItUsable, which provokes a
    // refused write by using a taken owner.
    m_db.recreate(QStringLiteral("acct"), QStringLiteral("id INTEGER PRIMARY KEY, owner VARCHAR(20) UNIQUE, amount INTEGER"));
    // The tests count on these amounts: a rollback must bring back 100 for id 1, and moving 30 to
    // id 2 must give 80.
    m_db.exec(QStringLiteral("INSERT INTO acct VALUES (1, '甲', 100), (2, '乙', 50)"));
}

// The column "setting" has two uses. For ADO rows it is the whole connection string; for engine
// rows it is a keyword that chooses the setter, and "name" is the value passed to it.
void tst_TDatabase::odbcSourceIsRefusedInChinese_data()
{
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("name");
    QTest::newRow("engine alias") << false << "ALIAS" << "财务数据";
    QTest::newRow("engine odbc driver") << false << "DRIVER" << "ODBC";
    QTest::newRow("ado msdasql") << true << "Provider=MSDASQL.1;DSN=销售库" << "销售库";
    // This row gives no provider, so the DSN entry by itself must be enough for the refusal.
    QTest::newRow("ado dsn") << true << "DSN=仓库;UID=sa" << "仓库";
}

// The message starts empty and is filled in the handler, so an Open that throws nothing fails at
// the final comparison.
void tst_TDatabase::odbcSourceIsRefusedInChinese()
{
    QFETCH(bool, ado);
    QFETCH(QString, setting);
    QFETCH(QString, name);
    QString message;
    try {
        if (ado) {
            TADOConnection c;
            c.SetLoginPrompt(false);
            c.SetConnectionString(setting);
            c.Open();
        } else {
            TDatabase db;
            db.SetLoginPrompt(false);
            // The object gets a name of its own because the driver row has no alias to report; the
            // message is then expected to carry this name.
            db.SetDatabaseName(QStringLiteral("odbc_one"));
            if (setting == QLatin1String("ALIAS"))
                db.SetAliasName(name);
            else
                db.SetDriverName(name);
            db.Open();
        }
    } catch (const EDatabaseError &e) {
        message = e.Message;
    }
    // For the alias row the expected text ends in 财务数据, the alias itself. For the driver row it
    // ends in odbc_one, since "ODBC" would not tell which database is meant.
    QCOMPARE(message, QStringLiteral("不支持ODBC数据源：") + (setting == QLatin1String("DRIVER") ? QStringLiteral("odbc_one") : name));
}

// No database object has this name, and the refusal must repeat it so the user can see which
// setting is wrong.
void tst_TDatabase::unknownDatabaseIsRefused()
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("nosuchdb"));
    t.SetTableName(QStringLiteral("acct"));
    try {
        t.Open();
        // Without this line a successful Open would leave the test function with nothing checked,
        // and the test would pass.
        QFAIL("opened a table of a database that does not exist");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.Message, QStringLiteral("未知的数据库：nosuchdb"));
    }
}

void tst_TDatabase::duplicateDatabaseNameIsRefused()
{
    TDatabase other;
    // The upper-case spelling must collide with the fixture's name, so database names are unique
    // without regard to case.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, other.SetDatabaseName(m_db.databaseName().toUpper()));
    // A refused name must not stay on the object, which keeps the empty name it had before.
    QVERIFY(other.DatabaseName().isEmpty());
}

// Makes the same kind of edit twice on one open table, ending first in a rollback and then in a
// commit. The second round also shows that the table can still be edited after a rollback.
void tst_TDatabase::rollbackUndoesWrites()
{
    TDatabase *db = m_db.database();
    TTable t;
    t.SetDatabaseName(m_db.databaseName());
    t.SetTableName(QStringLiteral("acct"));
    t.Open();
    db->StartTransaction();
    QVERIFY(db->InTransaction());
    t.Edit();
    t.FieldByName(QStringLiteral("amount"))->SetAsInteger(0);
    t.Post();
    db->Rollback();
    QVERIFY(!db->InTransaction());
    // The database is asked rather than t, because t was itself edited to 0 and has not been
    // refreshed since the rollback.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT amount FROM acct WHERE id = 1")).toInt(), 100);
    db->StartTransaction();
    t.Edit();
    t.FieldByName(QStringLiteral("amount"))->SetAsInteger(7);
    t.Post();
    db->Commit();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT amount FROM acct WHERE id = 1")).toInt(), 7);
    // The transaction ended with the Commit above, so a second one has nothing to commit and must
    // throw instead of passing quietly.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, db->Commit());
}

// The guard ties the transaction to a scope: leaving it without commit undoes the writes, whether
// by an exception or otherwise. Both ways out are run with the same pair of updates.
void tst_TDatabase::guardRollsBackUnlessCommitted()
{
    qiv::data::SqlConnection &c = m_db.sql();
    try {
        qiv::data::TransactionGuard guard(c);
        c.execCommand(QStringLiteral("UPDATE acct SET amount = amount - 30 WHERE id = 1"));
        c.execCommand(QStringLiteral("UPDATE acct SET amount = amount + 30 WHERE id = 2"));
        // Thrown after both updates, so there are real writes to undo. Unwinding destroys the
        // guard before the handler is entered, so the rollback is complete when the checks below
        // run.
        throw EDatabaseError(QStringLiteral("中途出错"));
    } catch (const EDatabaseError &) {
    }
    // A depth left above zero would make the next guard a nested one, and its commit would not end
    // the outer transaction.
    QCOMPARE(c.transactionDepth(), 0);
    // The sum covers the one record with id 1, so it is that record's amount: 100 after the
    // rollback, where 70 would mean the first update had stayed.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT SUM(amount) FROM acct WHERE id = 1")).toInt(), 100);
    {
        qiv::data::TransactionGuard guard(c);
        c.execCommand(QStringLiteral("UPDATE acct SET amount = amount - 30 WHERE id = 1"));
        c.execCommand(QStringLiteral("UPDATE acct SET amount = amount + 30 WHERE id = 2"));
        // The guard is destroyed at the closing brace right after this, and its destructor must
        // then leave the committed writes alone: 50 + 30 gives 80.
        guard.commit();
    }
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT amount FROM acct WHERE id = 2")).toInt(), 80);
}

// A select with a bound value is read forward from a cursor that stays open while other statements
// run on the connection (on PostgreSQL a server-side cursor, declared through the client library
// that Qt's driver loaded).
void tst_TDatabase::cursorReadsBoundSelectBesideOtherStatements()
{
    qiv::data::SqlConnection &c = m_db.sql();
    // The 50 is bound to the question mark. As the comparison includes equality, both records
    // qualify, 甲 with 100 and 乙 with exactly 50, and ordering by id fixes which comes first.
    const std::shared_ptr<qiv::data::SqlRows> rows =
        c.openCursor(QStringLiteral("SELECT owner, amount FROM acct WHERE amount >= ? ORDER BY id"), {50});
    QVERIFY(rows);
    QVERIFY(rows->next());
    QCOMPARE(rows->value(0).toString(), QStringLiteral("甲"));
    // Placed between two reads on purpose: a cursor that another statement closes or disturbs
    // would fail at the next call below.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM acct")).toInt(), 2);
    QVERIFY(rows->next());
    QCOMPARE(rows->value(0).toString(), QStringLiteral("乙"));
    QCOMPARE(rows->value(1).toInt(), 50);
    QVERIFY(!rows->next());
}

// PostgreSQL refuses further statements in a transaction after one has failed, until something is
// rolled back. The failed insert therefore has to be undone by itself, leaving the surrounding
// transaction open for the second Post.
void tst_TDatabase::failedWriteInsideTransactionLeavesItUsable()
{
    TDatabase *db = m_db.database();
    TTable t;
    t.SetDatabaseName(m_db.databaseName());
    t.SetTableName(QStringLiteral("acct"));
    t.SetIndexFieldNames(QStringLiteral("id"));
    t.Open();
    db->StartTransaction();
    t.Append();
    t.FieldByName(QStringLiteral("id"))->SetAsInteger(3);
    t.FieldByName(QStringLiteral("owner"))->SetAsString(QStringLiteral("甲")); // taken
    // The refused record stays in the dataset as a pending insert with its id 3. That is why the
    // next line corrects the owner without another Append.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.Post());
    t.FieldByName(QStringLiteral("owner"))->SetAsString(QStringLiteral("丙"));
    t.Post(); // the transaction still works after the refused write
    db->Commit();
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT owner FROM acct WHERE id = 3")).toString(), QStringLiteral("丙"));
}

// Open with a user and password takes them for that attempt. If they stayed after a failure, a
// later plain Open would log in as someone the connection was not configured for.
void tst_TDatabase::failedOpenWithAUserForgetsTheUser()
{
    // The using declaration makes target public, so the test can look at the user and password the
    // connection would open with.
    struct Probe : TADOConnection {
        using TADOConnection::target;
    } ado;
    ado.SetLoginPrompt(false);
    // SQLite can create a missing file but not a missing folder, so this open fails on its own
    // account.
    ado.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=/nonexistent-folder/none.db"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ado.Open(QStringLiteral("someone"), QStringLiteral("secret")));
    // The user given for that one Open is not the connection's from now on.
    QCOMPARE(ado.target().user, QString());
    QCOMPARE(ado.target().password, QString());
}

// Needs no server: one row fails in the file system, the other at a closed local port. The column
// "name" holds what the message must quote, the path for a file and the database name for a
// server.
void tst_TDatabase::failedOpenSaysWhichDatabase_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("name");
    QTest::newRow("file in no folder") << QStringLiteral("STANDARD")
                                       << QStringList{QStringLiteral("DATABASE NAME=/nonexistent-folder/none.db")}
                                       << QStringLiteral("/nonexistent-folder/none.db");
    // Nothing listens on port 1: the server refuses at once.
    QTest::newRow("server not listening")
        << QStringLiteral("POSTGRESQL")
        << QStringList{QStringLiteral("SERVER NAME=127.0.0.1"), QStringLiteral("PORT=1"),
                       QStringLiteral("DATABASE NAME=aq"), QStringLiteral("USER NAME=nobody")}
        << QStringLiteral("aq");
}

void tst_TDatabase::failedOpenSaysWhichDatabase()
{
    QFETCH(QString, driver);
    QFETCH(QStringList, params);
    QFETCH(QString, name);
    TDatabase db;
    db.SetLoginPrompt(false);
    db.SetDriverName(driver);
    db.SetParams(params);
    // The object's own name differs from the expected one, so the message must take its name from
    // the DATABASE NAME parameter to pass.
    db.SetDatabaseName(QStringLiteral("refused"));
    try {
        db.Open();
        QFAIL("the database opened");
    } catch (const EDatabaseError &e) {
        // The user reads in Chinese which database it was, then the database's own reason.
        const QString prefix = QStringLiteral("无法打开数据库“%1”：").arg(name);
        QVERIFY2(e.Message.startsWith(prefix), qPrintable(e.Message));
        // The reason comes from the driver and its wording differs, so the test asks for some text
        // after the prefix and not for a particular one.
        QVERIFY2(e.Message.size() > prefix.size(), qPrintable(e.Message));
    }
    QVERIFY(!db.Connected());
}

// An ADO connection opened with the fixture's connection string must join the connection the
// database object already has. Otherwise the two roads could not see each other's uncommitted
// changes.
void tst_TDatabase::adoConnectionSharesTheDatabase()
{
    TADOConnection ado;
    ado.SetLoginPrompt(false);
    ado.SetConnectionString(m_db.connectionString());
    // The result is the nesting level, 1 for the outermost transaction. The next line finds the
    // same transaction on the database object, which was not told to start one.
    QCOMPARE(ado.BeginTrans(), 1);
    QVERIFY(m_db.database()->InTransaction());
    TADOTable t;
    t.SetConnection(&ado);
    t.SetTableName(QStringLiteral("acct"));
    t.Open();
    t.Edit();
    t.FieldByName(QStringLiteral("amount"))->SetAsInteger(1);
    t.Post();
    // The engine road sees the uncommitted write: it is the same connection.
    TTable e;
    e.SetDatabaseName(m_db.databaseName());
    e.SetTableName(QStringLiteral("acct"));
    e.Open();
    QCOMPARE(e.FieldByName(QStringLiteral("amount"))->AsInteger(), 1);
    ado.RollbackTrans();
    // The table e has already read the uncommitted 1, so it must read again before it can show the
    // restored 100.
    e.Refresh();
    QCOMPARE(e.FieldByName(QStringLiteral("amount"))->AsInteger(), 100);
    QStringList tables;
    ado.GetTableNames(tables);
    QVERIFY(tables.contains(QStringLiteral("acct")));
    QStringList fields;
    ado.GetFieldNames(QStringLiteral("acct"), fields);
    QCOMPARE(fields, (QStringList{"id", "owner", "amount"}));
}

namespace {

// Builds a PostgreSQL target for the rows below. The password holds a semicolon and a quote, both
// of which have a meaning in connection strings.
qiv::data::ConnectionTarget serverTarget(const QString &host, int port, const QString &database, const QString &user)
{
    qiv::data::ConnectionTarget t;
    t.driver = qiv::data::SqlDriver::PostgreSQL;
    t.host = host;
    t.port = port;
    t.database = database;
    t.user = user;
    t.password = QStringLiteral("p;w'1");
    return t;
}

// A connection's target as it would open, before the login.
struct TargetProbe : TADOConnection {
    using TADOConnection::target;
};

} // namespace

void tst_TDatabase::adoStringOfATargetReachesIt_data()
{
    QTest::addColumn<qiv::data::ConnectionTarget>("target");
    qiv::data::ConnectionTarget file;
    // The path contains a semicolon, the separator of a connection string, so it is cut short
    // unless the writer quotes it and the reader undoes the quoting.
    file.database = QStringLiteral("/srv/账套;2026/aq.db");
    QTest::newRow("a file") << file;
    QTest::newRow("a server") << serverTarget(QStringLiteral("db.office"), 5433, QStringLiteral("账套"), QStringLiteral("会计"));
    // Port 0 means that no port was chosen, and it must come back as 0 rather than as a concrete
    // number.
    QTest::newRow("the default port") << serverTarget(QStringLiteral("db.office"), 0, QStringLiteral("qiv"), QStringLiteral("u"));
    QTest::newRow("values with separators and quotes")
        << serverTarget(QStringLiteral("db.office"), 5432, QStringLiteral("a;b"), QStringLiteral("x\"y;z"));
}

// A round trip: the target is written as a connection string and parsed back by a connection. The
// connection is never opened, so the hosts in the rows need not exist.
void tst_TDatabase::adoStringOfATargetReachesIt()
{
    QFETCH(qiv::data::ConnectionTarget, target);
    TargetProbe ado;
    ado.SetConnectionString(TADOConnection::connectionStringOf(target));
    const qiv::data::ConnectionTarget back = ado.target();
    QCOMPARE(int(back.driver), int(target.driver));
    QCOMPARE(back.database, target.database);
    QCOMPARE(back.host, target.host);
    QCOMPARE(back.port, target.port);
    QCOMPARE(back.user, target.user);
    // Whoever reads the string does not read the password; no database object lends one here.
    QVERIFY2(!ado.ConnectionString().contains(QStringLiteral("p;w")), qPrintable(ado.ConnectionString()));
    QCOMPARE(back.password, QString());
}

// A connection string without a password borrows it from a database object with the same target,
// for as long as that object exists. The same string is opened twice, with the object alive and
// after it is gone.
void tst_TDatabase::passwordlessServerStringTakesTheObjectsPassword()
{
    if (!m_db.isPostgres())
        QSKIP("a file has no password");
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString user = env.value(QStringLiteral("QIV_PG_PASS_USER"));
    const QString password = env.value(QStringLiteral("QIV_PG_PASS_PASSWORD"));
    // On PostgreSQL missing settings are a failure and not a skip, so a run without the password
    // role cannot look complete.
    if (user.isEmpty() || password.isEmpty())
        QFAIL("PostgreSQL 测试服务器不可用：QIV_PG_PASS_USER/QIV_PG_PASS_PASSWORD 未设置（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
    // libpq's password file must not answer in the object's place.
    const QTemporaryDir dir;
    // An unset variable gives a null array and one set to nothing gives an empty one, so the null
    // test below can restore either state.
    const QByteArray keptPassFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    // Runs on every way out, including the early return of a failed check. Being declared after
    // dir, it restores the variable before the temporary folder is removed.
    const auto restore = qScopeGuard([&] {
        if (keptPassFile.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", keptPassFile);
    });
    QString text;
    {
        // The settings give the database object its password; it stays closed.
        TDatabase configured;
        configured.SetLoginPrompt(false);
        configured.SetDriverName(QStringLiteral("POSTGRESQL"));
        configured.SetParams({QStringLiteral("SERVER NAME=") + env.value(QStringLiteral("QIV_PG_HOST")),
                              QStringLiteral("PORT=") + env.value(QStringLiteral("QIV_PG_PORT")),
                              QStringLiteral("DATABASE NAME=") + env.value(QStringLiteral("QIV_PG_DB")),
                              QStringLiteral("USER NAME=") + user, QStringLiteral("PASSWORD=") + password});
        configured.SetDatabaseName(QStringLiteral("configured"));
        text = TADOConnection::connectionStringOf(configured.connectionTarget());
        // With the password absent from the string, the successful Open below must have got it
        // from the configured object.
        QVERIFY(!text.contains(password));
        TADOConnection ado;
        ado.SetLoginPrompt(false);
        ado.SetConnectionString(text);
        ado.Open();
        // The server itself says who is logged in, which rules out a login under some other role.
        QCOMPARE(ado.sqlConnection()->scalar(QStringLiteral("SELECT current_user")).toString(), user);
        ado.Close();
    }
    // Without the object the string has no password to give, and the server refuses it.
    TADOConnection ado;
    ado.SetLoginPrompt(false);
    ado.SetConnectionString(text);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ado.Open());
}

// The database keeps a list of its open datasets. Closing it closes them first-hand, so no table
// stays active on a connection that is gone.
void tst_TDatabase::closingDatabaseClosesItsDataSets()
{
    TTable a;
    a.SetDatabaseName(m_db.databaseName());
    a.SetTableName(QStringLiteral("acct"));
    a.Open();
    QCOMPARE(m_db.database()->DataSetCount(), 1);
    QCOMPARE(m_db.database()->DataSets(0), &a);
    m_db.database()->Close();
    QVERIFY(!a.Active());
    QCOMPARE(m_db.database()->DataSetCount(), 0);
    a.Open(); // opens the database again
    QVERIFY(m_db.database()->Connected());
}

// Takes one table through its whole life: defined, created, filled, ordered by an index, emptied,
// renamed and dropped.
void tst_TDatabase::tableCommandsWork()
{
    TTable t;
    t.SetDatabaseName(m_db.databaseName());
    t.SetTableName(QStringLiteral("made"));
    QVERIFY(!t.Exists());
    // The last argument makes the column required; it is read back from the created table further
    // down, as are type and size.
    t.FieldDefs()->Add(QStringLiteral("code"), ftString, 8, true);
    t.FieldDefs()->Add(QStringLiteral("title"), ftString, 30);
    t.FieldDefs()->Add(QStringLiteral("price"), ftCurrency);
    t.FieldDefs()->Add(QStringLiteral("made_on"), ftDate);
    t.IndexDefs()->Add(QStringLiteral("made_pk"), QStringLiteral("code"), {ixPrimary});
    t.IndexDefs()->Add(QStringLiteral("made_title"), QStringLiteral("title"), {ixUnique});
    t.CreateTable();
    QVERIFY(t.Exists());
    t.Open();
    QCOMPARE(t.FieldByName(QStringLiteral("code"))->DataType(), ftString);
    QCOMPARE(t.FieldByName(QStringLiteral("code"))->Size(), 8);
    QVERIFY(t.FieldByName(QStringLiteral("code"))->Required());
    QCOMPARE(t.FieldByName(QStringLiteral("made_on"))->DataType(), ftDate);
    t.AppendRecord({QStringLiteral("A"), QStringLiteral("一"), 9.5, QDate(2024, 1, 2)});
    // The second record has a null date and an integer price, so the append must accept both in
    // place of a date and a fraction.
    t.AppendRecord({QStringLiteral("B"), QStringLiteral("二"), 1, QVariant()});
    QStringList indexes;
    t.GetIndexNames(indexes);
    QVERIFY(indexes.contains(QStringLiteral("made_title")));
    t.Close();
    // The order now comes from the index made by CreateTable. Plain character codes would put 一
    // (U+4E00) before 二 (U+4E8C), so the check below tells the two orders apart.
    t.SetIndexName(QStringLiteral("made_title"));
    t.Open();
    // In pinyin order: 二 (er) before 一 (yi).
    QCOMPARE(t.FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("二"));
    t.EmptyTable();
    QVERIFY(t.IsEmpty());
    t.Close();
    t.RenameTable(QStringLiteral("made2"));
    // True here means t took over the new name, so DeleteTable drops the renamed table.
    QVERIFY(t.Exists());
    t.DeleteTable();
    QVERIFY(!t.Exists());
}

// Index field names decide the record order: by amount 乙 with 50 comes first and 甲 with 100 last.
void tst_TDatabase::adoTableFollowsIndexAndMaster()
{
    TADOTable t;
    t.SetConnectionString(m_db.connectionString());
    t.SetTableName(QStringLiteral("acct"));
    t.SetIndexFieldNames(QStringLiteral("amount"));
    t.Open();
    QCOMPARE(t.FieldByName(QStringLiteral("owner"))->AsString(), QStringLiteral("乙"));
    t.Last();
    QCOMPARE(t.FieldByName(QStringLiteral("owner"))->AsString(), QStringLiteral("甲"));
    t.SetIndexFieldNames(QStringLiteral("owner")); // keeps the current record
    QCOMPARE(t.FieldByName(QStringLiteral("owner"))->AsString(), QStringLiteral("甲"));
    QVERIFY(t.Locate(QStringLiteral("owner"), QStringLiteral("乙"), {}));
    QCOMPARE(t.FieldByName(QStringLiteral("amount"))->AsInteger(), 50);
}

QTEST_GUILESS_MAIN(tst_TDatabase)
#include "tst_TDatabase.moc"
