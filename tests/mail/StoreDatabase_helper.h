#pragma once

#include "platform/mail/MailStore.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <memory>

class TDatabase;

namespace qiv::test {

class PgSchema;

// The mail tables on a SQLite file of their own ("SQLite"), or in a schema of this program's own
// on the PostgreSQL test server ("PostgreSQL"; not available when the server is not configured).
class StoreDatabase
{
public:
    explicit StoreDatabase(const QString &driver);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase &) = delete;
    StoreDatabase &operator=(const StoreDatabase &) = delete;

    bool available() const { return m_connection; }
    data::SqlConnection &connection() { return *m_connection; }
    mail::MailStore store(int uid) { return mail::MailStore(*m_connection, uid, &m_file.box()); }
    mail::MailStore storeOn(data::SqlConnection &connection, int uid) { return mail::MailStore(connection, uid, &m_file.box()); }
    // A connection of its own to the same file or schema: another program's.
    std::unique_ptr<data::SqlConnection> otherProgram();
    // The rows of MiniEMailData that match where.
    int count(const QString &where, const QVariantList &values = {});
    // The person's inbox as the message list lists it.
    QList<int> inbox(int uid);

private:
    MailFixture m_file;
    std::unique_ptr<TDatabase> m_pg;
    std::unique_ptr<PgSchema> m_schema;
    data::SqlConnection *m_connection = nullptr;
};

} // namespace qiv::test
