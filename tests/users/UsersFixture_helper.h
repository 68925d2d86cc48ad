#pragma once

#include "tests/core/SqliteDatabases_helper.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

namespace qiv::test {

// A platform database "aq" on a temporary SQLite file, with SysDatabaseName set, for the users
// tests; rows are added with the helpers. The state the login writes is reset on both ends.
class UsersFixture
{
public:
    UsersFixture();
    ~UsersFixture();

    struct User
    {
        int gid = 0;
        QString name;
        int type = 3;
        int parent = -1;
        std::optional<QString> plain = {}; // Pswd as an older program stored it
        std::optional<QString> password = {}; // stored as a hash
        double flags = 0;
        std::optional<QByteArray> groupData = {};
        std::optional<QByteArray> groupMenu = {};
    };
    void addUser(const User &user);
    void addNode(int id, int parent, int type, int index = 0);
    // The setup row "id": nothing removes it, a value replaces it.
    void setAdminValue(const std::optional<QString> &lastvalue);

    int exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // A hash made with the smallest costs, so that fixtures do not pay for slow hashes.
    static QString quickHash(const QString &password);

private:
    SqliteDatabases m_files;
};

} // namespace qiv::test
