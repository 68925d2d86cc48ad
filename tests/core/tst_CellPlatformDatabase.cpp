// The cells' datasets work on the platform database wherever the settings put it: the SQLite file
// beside the program, or a database on a PostgreSQL server.
#include "tests/core/PgDatabase_helper.h"
#include "tests/core/SqliteDatabases_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "core/TADOCellTable.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TCustomADODataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace {

// Serves as the database name and as the prefix of the dictionary tables, giving "aq_Columns" and
// "aq_Columns1".
const QString kSys = QStringLiteral("aq");

enum class CellKind { DataEntry, QueryEntry, Query };

} // namespace

// Needed to use the enum as a test data column. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(CellKind)

class tst_CellPlatformDatabase : public QObject
{
    Q_OBJECT
private slots:
    // Global data: every test here runs once per driver row, and postgres() reads the current row.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();
    void cleanupTestCase();

    void cellDatasetsReadAndWriteThePlatformDatabase_data();
    void cellDatasetsReadAndWriteThePlatformDatabase();
    void theServerStringHoldsNoPassword();

private:
    bool setUpPostgres();
    bool postgres() const;
    std::unique_ptr<TCustomDBCell> makeCell(CellKind kind) const;
    // The platform database's own connection, as the platform tables are reached.
    std::shared_ptr<qiv::data::SqlConnection> platform() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<qiv::test::SqliteDatabases> m_files;
    // The server's platform database, kept over the run in a schema of this test's own: building
    // the platform tables is what costs on a server.
    std::unique_ptr<TDatabase> m_pg;
    // Built on *m_pg and therefore declared after it: members are destroyed in reverse order, so
    // the schema goes first.
    std::unique_ptr<qiv::test::PgSchema> m_pgSchema;
};

bool tst_CellPlatformDatabase::postgres() const
{
    QFETCH_GLOBAL(QString, driver);
    return driver == QLatin1String("postgresql");
}

// Returns false when there is no server to use. m_pgSchema then stays empty, so the next init
// tries again.
bool tst_CellPlatformDatabase::setUpPostgres()
{
    m_pg = qiv::test::makePgDatabase(kSys);
    if (!m_pg)
        return false;
    m_pgSchema = std::make_unique<qiv::test::PgSchema>(*m_pg, QStringLiteral("qiv_cells"));
    qiv::core::ensurePlatformSchema(m_pgSchema->connection().database(), kSys);
    return true;
}

// Needs MainDatabase, which init sets and cleanup clears.
std::shared_ptr<qiv::data::SqlConnection> tst_CellPlatformDatabase::platform() const
{
    return appDatabases().MainDatabase->sqlConnection();
}

void tst_CellPlatformDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<qiv::test::SqliteDatabases>();
    appDatabases().UseADO = true;
    appDatabases().SysDatabaseName = kSys;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    appDatabases().QueryDictTableName = kSys + QStringLiteral("_Columns1");
    // The start-up names the file beside the program whatever the driver.
    appPaths().DBFilePath = m_dir->filePath(qiv::core::PlatformDatabaseFile);
    if (postgres()) {
        // Builds the server's platform tables for the first PostgreSQL test; later ones find
        // m_pgSchema set and reuse it.
        if (!m_pgSchema && !setUpPostgres())
            QFAIL(qiv::test::kPgUnavailable);
        // Takes the name back that cleanup exchanged for "idle".
        m_pg->SetDatabaseName(kSys);
        appDatabases().MainDatabase = m_pg.get();
    } else {
        TDatabase *file = m_files->add(kSys, qiv::core::PlatformDatabaseFile);
        appPaths().DBFilePath = file->paramValue(QStringLiteral("DATABASE NAME"));
        appDatabases().MainDatabase = file;
        // A new file every time, so its platform tables are built for each test.
        qiv::core::ensurePlatformSchema(platform()->database(), kSys);
    }
    const std::shared_ptr<qiv::data::SqlConnection> c = platform();
    // The server's tables survive from test to test, so entries left by an earlier cell have to
    // go. The names are quoted because PostgreSQL folds unquoted names to lower case and would not
    // find the capital C in "aq_Columns".
    for (const QString &dict : {appDatabases().DictTableName, appDatabases().QueryDictTableName})
        c->execCommand(QStringLiteral("DELETE FROM %1").arg(c->quote(dict)));
    // Also left over on the server from the previous test; on a new file it does nothing.
    c->execCommand(QStringLiteral("DROP TABLE IF EXISTS goods"));
    c->execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
    c->execCommand(QStringLiteral("INSERT INTO goods (id, name) VALUES (1, '苹果'), (2, '香蕉')"));
}

void tst_CellPlatformDatabase::cleanup()
{
    // Cleared before the objects it may point to are closed or destroyed below.
    appDatabases().MainDatabase = nullptr;
    appDatabases().UseADO = false;
    appDatabases().SysDatabaseName.clear();
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
    appDatabases().QueryDictTableName = QStringLiteral("aq_Columns1");
    appPaths().DBFilePath.clear();
    // The server's object gives its name up for the file's; the kept connection holds the schema.
    if (m_pg) {
        m_pg->Close();
        m_pg->SetDatabaseName(QStringLiteral("idle"));
    }
    m_files.reset();
    m_dir.reset();
}

void tst_CellPlatformDatabase::cleanupTestCase()
{
    // The schema goes before the database it was built on, the same order the members' destruction
    // would follow.
    m_pgSchema.reset();
    m_pg.reset();
}

// Makes a cell over the goods table. All three kinds return the rows by id: the table cell through
// its index field, the other two through ORDER BY.
std::unique_ptr<TCustomDBCell> tst_CellPlatformDatabase::makeCell(CellKind kind) const
{
    switch (kind) {
    case CellKind::DataEntry: {
        auto cell = std::make_unique<TTableCell>();
        cell->SetDataSetName(QStringLiteral("goods"));
        cell->SetINDEXFIELDS(QStringLiteral("id"));
        return cell;
    }
    case CellKind::QueryEntry: {
        auto cell = std::make_unique<TQueryTableCell>();
        cell->SetCELLID(31);
        cell->SetSQLText({QStringLiteral("SELECT id, name FROM goods ORDER BY id")});
        return cell;
    }
    case CellKind::Query: {
        auto cell = std::make_unique<TQueryCell>();
        cell->SetSQLText({QStringLiteral("SELECT id, name FROM goods ORDER BY id")});
        return cell;
    }
    }
    // Reached only with a value outside the enum, since each case returns.
    return nullptr;
}

void tst_CellPlatformDatabase::cellDatasetsReadAndWriteThePlatformDatabase_data()
{
    QTest::addColumn<CellKind>("kind");
    QTest::addColumn<bool>("writes");
    QTest::newRow("data entry") << CellKind::DataEntry << true;
    QTest::newRow("query entry") << CellKind::QueryEntry << true;
    // The plain query is checked for reading alone.
    QTest::newRow("query") << CellKind::Query << false;
}

void tst_CellPlatformDatabase::cellDatasetsReadAndWriteThePlatformDatabase()
{
    QFETCH(CellKind, kind);
    QFETCH(bool, writes);
    std::unique_ptr<TCustomDBCell> cell = makeCell(kind);
    // A plain query has no dictionary: its cell only opens it (and would show a failure in a box).
    if (kind != CellKind::Query)
        cell->OpenDataset();
    TDataSet *ds = cell->DATASET();
    ds->Open();
    // The very connection of the platform tables, not one of its own elsewhere.
    auto *ado = qobject_cast<TCustomADODataSet *>(ds);
    QVERIFY(ado);
    // Compares the connection objects themselves. Equal settings would not be enough, as a second
    // connection could have the same ones.
    QCOMPARE(ado->sqlConnection().get(), platform().get());

    QStringList names;
    for (ds->First(); !ds->Eof(); ds->Next())
        names << ds->FieldByName(QStringLiteral("name"))->AsString();
    QCOMPARE(names, (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));

    if (writes) {
        ds->Append();
        ds->FieldByName(QStringLiteral("id"))->SetAsInteger(3);
        ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("梨"));
        ds->Post();
        // Appending left id 3 as the current record; going back to the first makes the edit hit id
        // 1.
        ds->First();
        ds->Edit();
        ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("红苹果"));
        ds->Post();
        const std::shared_ptr<qiv::data::SqlConnection> c = platform();
        // Read with SQL on the platform's connection and not through the dataset, so the values
        // come from the table.
        QCOMPARE(c->scalar(QStringLiteral("SELECT name FROM goods WHERE id = 3")).toString(), QStringLiteral("梨"));
        QCOMPARE(c->scalar(QStringLiteral("SELECT name FROM goods WHERE id = 1")).toString(), QStringLiteral("红苹果"));
    }
    ds->Close();
    // On a server nothing goes into a file beside the program.
    if (postgres())
        QVERIFY2(!QFileInfo::exists(appPaths().DBFilePath), qPrintable(appPaths().DBFilePath));
}

void tst_CellPlatformDatabase::theServerStringHoldsNoPassword()
{
    if (!postgres())
        QSKIP("a file has no password");
    // Datasets show their connection string to scripts and the inspector.
    TDatabase server;
    server.SetDriverName(QStringLiteral("POSTGRESQL"));
    // The database name and the password contain ';', which separates the parts of a connection
    // string. "账套;2026" must therefore come back whole and not end at "账套".
    server.SetParams({QStringLiteral("SERVER NAME=db.office"), QStringLiteral("PORT=5433"),
                      QStringLiteral("DATABASE NAME=账套;2026"), QStringLiteral("USER NAME=会计"),
                      QStringLiteral("PASSWORD=s3cret;pw")});
    // Serves only as a source of settings and is never opened, so the test needs no such server.
    appDatabases().MainDatabase = &server;
    TADOConnection ado;
    ado.SetConnectionString(qiv::core::platformConnectionString());
    // Looks for the part of the password before its ';', so even a password cut off at the
    // separator would be noticed.
    QVERIFY2(!ado.ConnectionString().contains(QStringLiteral("s3cret")), qPrintable(ado.ConnectionString()));
    QCOMPARE(ado.connectionValue(QStringLiteral("Provider")), QStringLiteral("PostgreSQL"));
    QCOMPARE(ado.connectionValue(QStringLiteral("Server")), QStringLiteral("db.office"));
    QCOMPARE(ado.connectionValue(QStringLiteral("Port")), QStringLiteral("5433"));
    QCOMPARE(ado.connectionValue(QStringLiteral("Database")), QStringLiteral("账套;2026"));
    QCOMPARE(ado.connectionValue(QStringLiteral("User ID")), QStringLiteral("会计"));
}

QTEST_MAIN(tst_CellPlatformDatabase)
#include "tst_CellPlatformDatabase.moc"
