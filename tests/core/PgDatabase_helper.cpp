/*
 * Connects test programs to a PostgreSQL server named by environment variables and gives each
 * process a schema to itself. makePgDatabase() only configures a database object; PgSchema then
 * takes that object's connection and does all its work on it, because search_path belongs to one
 * server session.
 */
#include "tests/core/PgDatabase_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

#include <QtCore/QCoreApplication>

#include <QtCore/QProcessEnvironment>

namespace qiv::test {

std::unique_ptr<TDatabase> makePgDatabase(const QString &name)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString host = env.value(QStringLiteral("QIV_PG_HOST"));
    const QString database = env.value(QStringLiteral("QIV_PG_DB"));
    if (host.isEmpty() || database.isEmpty())
        return nullptr;
    auto db = std::make_unique<TDatabase>();
    db->SetLoginPrompt(false);
    db->SetDriverName(QStringLiteral("POSTGRESQL"));
    db->SetParams({QStringLiteral("SERVER NAME=") + host, QStringLiteral("PORT=") + env.value(QStringLiteral("QIV_PG_PORT")),
                   QStringLiteral("DATABASE NAME=") + database,
                   QStringLiteral("USER NAME=") + env.value(QStringLiteral("QIV_PG_USER")),
                   QStringLiteral("PASSWORD=") + env.value(QStringLiteral("QIV_PG_PASSWORD"))});
    db->SetDatabaseName(name);
    return db;
}

// With prefix "aq" in process 4711 the schema is aq_4711. The name goes unquoted into each
// statement, so the prefix must be a plain SQL identifier.
PgSchema::PgSchema(TDatabase &database, const QString &prefix)
    : m_keep(database.sqlConnection()), m_name(QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid()))
{
    // DROP ... IF EXISTS raises a notice when there is nothing to drop; this level keeps it quiet.
    m_keep->execCommand(QStringLiteral("SET client_min_messages TO warning"));
    m_keep->execCommand(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_name));
    m_keep->execCommand(QStringLiteral("CREATE SCHEMA %1").arg(m_name));
    m_keep->execCommand(QStringLiteral("SET search_path TO %1").arg(m_name));
}

PgSchema::~PgSchema()
{
    try {
        // PostgreSQL refuses further commands in a failed transaction until it is rolled back, the
        // DROP below included.
        if (m_keep->transactionDepth() > 0)
            m_keep->rollback();
        m_keep->execCommand(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_name));
    } catch (const std::exception &) {
        // The schema is named after this process: a later run drops what this one left.
    }
}

} // namespace qiv::test
