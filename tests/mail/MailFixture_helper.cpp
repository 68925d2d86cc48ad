/*
 * Gives mail tests a throwaway platform database and password box, and picks out listed rows by
 * id.
 */
#include "tests/mail/MailFixture_helper.h"

#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"

namespace qiv::test {

MailFixture::MailFixture()
{
    data::ConnectionTarget target;
    target.driver = data::SqlDriver::SQLite;
    target.database = m_dir.filePath(QStringLiteral("aq.db"));
    m_connection = data::SqlConnection::acquire(target);
    // The tables must exist before a store is made over the connection.
    core::ensurePlatformSchema(m_connection->database(), QStringLiteral("aq"));
    m_box = std::make_unique<mail::PasswordBox>(keyFile());
}

MailFixture::~MailFixture() = default;

std::unique_ptr<data::SqlConnection> MailFixture::otherProgram() const
{
    return data::SqlConnection::openPrivate(m_connection->target());
}

QList<mail::MailRow> listedRows(mail::MailStore store, const QList<int> &ids)
{
    QList<mail::MailRow> rows;
    // Rows follow the order of ids, not the folder's; an id given twice is listed twice.
    for (int id : ids)
        for (const mail::MailRow &row : store.folderRows(store.folderOf(id)))
            if (row.InnerID == id)
                rows.append(row);
    return rows;
}

} // namespace qiv::test
