/*
 * Sets up one platform database that two named database objects open over separate connections. On
 * SQLite each setUp() starts from a new folder and file. On PostgreSQL the schema and this
 * program's object are kept between test functions, while the other program's object is made anew
 * and the listed tables are emptied. tearDown() frees the names for the next setUp(), which may
 * use the other driver.
 */
#include "tests/core/TwoPrograms_helper.h"

#include "tests/core/PgDatabase_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

namespace qiv::test {

namespace {

// The SQLite file both programs open.
const QString kFile = QStringLiteral("aq.db");

} // namespace

TwoPrograms::TwoPrograms(QString schemaPrefix) : m_prefix(std::move(schemaPrefix)) {}

// tearDown() may already have run in cleanup() and is repeated here. The schema is then dropped
// while the object it was made on still exists.
TwoPrograms::~TwoPrograms()
{
    tearDown();
    m_pgSchema.reset();
    m_pg.reset();
}

const QString &TwoPrograms::mine()
{
    static const QString name = QStringLiteral("aq");
    return name;
}

const QString &TwoPrograms::theirs()
{
    static const QString name = QStringLiteral("aq_other");
    return name;
}

bool TwoPrograms::setUp(const QString &driver, const QStringList &emptied, QString *why)
{
    appDatabases().SysDatabaseName = mine();
    m_driver = driver;
    m_files = std::make_unique<SqliteDatabases>();
    if (driver != QLatin1String("postgresql")) {
        m_files->add(mine(), kFile);
        // The tables are made once, through this program's name; the other object finds them in
        // the same file.
        core::withConnectionOf(mine(), [](data::SqlConnection &c) { core::ensurePlatformSchema(c.database(), mine()); });
        m_files->add(theirs(), kFile);
        return true;
    }
    // Only a finished schema skips this block, so after an unconfigured server the next setUp()
    // tries again.
    if (!m_pgSchema) {
        m_pg = makePgDatabase(mine());
        if (!m_pg) {
            if (why)
                *why = QString::fromUtf8(kPgUnavailable);
            return false;
        }
        m_pgSchema = std::make_unique<PgSchema>(*m_pg, m_prefix);
        core::ensurePlatformSchema(m_pgSchema->connection().database(), mine());
    }
    // Database names are the process's: the other program's goes with each test function.
    m_pgOther = makePgDatabase(theirs());
    m_pgOther->Open();
    // The search path set by PgSchema holds for its own session only; without this the other
    // program would not find the tables.
    m_pgOther->sqlConnection()->execCommand(QStringLiteral("SET search_path TO %1").arg(m_pgSchema->name()));
    // tearDown() left this object named "idle".
    m_pg->SetDatabaseName(mine());
    for (const QString &table : emptied)
        m_pgSchema->connection().execCommand(QStringLiteral("DELETE FROM %1").arg(m_pgSchema->connection().quote(table)));
    return true;
}

// On PostgreSQL the object is closed and renamed rather than deleted, so that "aq" is free for a
// SQLite object. PgSchema still holds the connection.
void TwoPrograms::tearDown()
{
    m_files.reset();
    m_pgOther.reset();
    if (m_pg) {
        m_pg->Close();
        m_pg->SetDatabaseName(QStringLiteral("idle"));
    }
    appDatabases().SysDatabaseName.clear();
}

// After tearDown() the SQLite path is empty, but the PostgreSQL schema name remains because the
// schema outlives the test function.
QString TwoPrograms::location() const
{
    if (m_driver == QLatin1String("postgresql"))
        return m_pgSchema ? m_pgSchema->name() : QString();
    return m_files ? m_files->path(kFile) : QString();
}

std::shared_ptr<data::SqlConnection> TwoPrograms::other() const
{
    return core::connectionOf(theirs());
}

// With top 0 and rows (id 1, parent 0), (2, 1) and (5, 4) the result is 1: only row 5 names a
// parent that is missing. A row whose parent is NULL is not counted, as NULL <> 0 is not true in
// SQL.
int TwoPrograms::orphans(const QString &table, const QString &id, const QString &parent, int top) const
{
    const auto c = other();
    return c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 c WHERE c.%3 <> ? AND NOT EXISTS (SELECT 1 FROM %1 p WHERE p.%2 = c.%3)")
                         .arg(c->quote(table), c->quote(id), c->quote(parent)),
                     {top})
        .toInt();
}

} // namespace qiv::test
