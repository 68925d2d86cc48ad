/*
 * Puts the mail tables on one of two databases and keeps a single pointer, m_connection, to
 * whichever is in use, so the queries need not tell them apart. It stays null when no PostgreSQL
 * database was made, so ask available() first.
 */
#include "tests/mail/StoreDatabase_helper.h"

#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "tests/core/PgDatabase_helper.h"

namespace qiv::test {

StoreDatabase::StoreDatabase(const QString &driver)
{
    if (driver == QLatin1String("SQLite")) {
        m_connection = &m_file.connection();
        return;
    }
    m_pg = makePgDatabase(QStringLiteral("mailstore"));
    if (!m_pg)
        return;
    m_pg->Open();
    m_schema = std::make_unique<PgSchema>(*m_pg, QStringLiteral("mailstore"));
    m_connection = &m_schema->connection();
    core::ensurePlatformSchema(m_connection->database(), QStringLiteral("aq"));
}

// Members go in reverse order: the schema before the m_pg it was built on.
StoreDatabase::~StoreDatabase() = default;

std::unique_ptr<data::SqlConnection> StoreDatabase::otherProgram()
{
    if (!m_schema)
        return m_file.otherProgram();
    // A new session does not inherit the search path, so it is set to find the same tables.
    return data::SqlConnection::openPrivate(m_connection->target(), {QStringLiteral("SET search_path TO %1").arg(m_schema->name())});
}

int StoreDatabase::count(const QString &where, const QVariantList &values)
{
    return m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE ") + where, values).toInt();
}

QList<int> StoreDatabase::inbox(int uid)
{
    QList<int> ids;
    for (const mail::MailRow &row : store(uid).folderRows(mail::mfInbox))
        ids << row.InnerID;
    return ids;
}

} // namespace qiv::test
