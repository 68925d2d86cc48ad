#pragma once

#include "platform/mail/MailStore.h"
#include "platform/mail/PasswordBox.h"

#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace qiv::data {
class SqlConnection;
}

namespace qiv::test {

// A new platform database (SQLite, with every platform table) and a key file of its own, both
// removed with the fixture; store(uid) gives a person's mail store over it.
class MailFixture
{
public:
    MailFixture();
    ~MailFixture();

    data::SqlConnection &connection() { return *m_connection; }
    const mail::PasswordBox &box() const { return *m_box; }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("key/mail.key")); }
    mail::MailStore store(int uid) { return mail::MailStore(*m_connection, uid, m_box.get()); }
    // A connection of its own to the same file, as another program on the desk opens it.
    std::unique_ptr<data::SqlConnection> otherProgram() const;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<data::SqlConnection> m_connection;
    std::unique_ptr<mail::PasswordBox> m_box;
};

// The person's rows of these ids as the message list lists them, each in its folder now: what a
// delete chosen in the list is given.
QList<mail::MailRow> listedRows(mail::MailStore store, const QList<int> &ids);

} // namespace qiv::test
