/*
 * Builds and clears a small platform database for the users tests. The constructor resets the
 * login globals, names the system database, registers its file and creates the schema; the helpers
 * then insert rows through exec, which like scalar looks up the connection by SysDatabaseName on
 * each call. They therefore work only while the fixture is alive, because the destructor clears
 * that name.
 */
#include "tests/users/UsersFixture_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"

#include <sodium.h>

namespace qiv::test {

namespace {

// These are process-wide globals, so values left by one test would otherwise reach the next.
void resetLoginState()
{
    appUser().IsAdmin = false;
    appUser().CurrentUserID = 0;
    appUser().CurrentUserName.clear();
    appUser().CurrentUserFlag = 0;
    appUser().HiddenNodes.reset();
    appUser().BrowseOnlyNodes.clear();
    appDatabases().UsesLocalDB = false;
}

} // namespace

UsersFixture::UsersFixture()
{
    resetLoginState();
    appDatabases().SysDatabaseName = QStringLiteral("aq");
    // The file has to be registered under the name before a connection of that name is asked for.
    m_files.add(appDatabases().SysDatabaseName, QStringLiteral("aq.db"));
    core::withConnectionOf(appDatabases().SysDatabaseName,
                           [](data::SqlConnection &c) { core::ensurePlatformSchema(c.database(), appDatabases().SysDatabaseName); });
}

UsersFixture::~UsersFixture()
{
    resetLoginState();
    appDatabases().SysDatabaseName.clear();
}

void UsersFixture::addUser(const User &u)
{
    // An absent value is bound as a typed null, so it is stored as NULL and not as an empty blob.
    const auto blob = [](const std::optional<QByteArray> &b) { return b ? QVariant(*b) : QVariant(QMetaType(QMetaType::QByteArray)); };
    exec(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID, Pswd, PswdHash, GroupFlag, GroupData, GroupMenu) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {u.gid, u.name, u.type, u.parent, u.plain ? QVariant(*u.plain) : QVariant(QMetaType(QMetaType::QString)),
          u.password ? QVariant(quickHash(*u.password)) : QVariant(QMetaType(QMetaType::QString)), u.flags,
          blob(u.groupData), blob(u.groupMenu)});
}

void UsersFixture::addNode(int id, int parent, int type, int index)
{
    exec(QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex) VALUES (?, ?, ?, ?, ?)"),
         {id, parent, QStringLiteral("节点%1").arg(id), type, index});
}

void UsersFixture::setAdminValue(const std::optional<QString> &lastvalue)
{
    // Deleting first lets the same call replace a value or, with nullopt, leave the row missing.
    exec(QStringLiteral("DELETE FROM aq_setup WHERE key_name = 'id'"));
    if (lastvalue)
        exec(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES ('id', ?)"), {*lastvalue});
}

int UsersFixture::exec(const QString &sql, const QVariantList &values)
{
    return core::connectionOf(appDatabases().SysDatabaseName)->execCommand(sql, values);
}

QVariant UsersFixture::scalar(const QString &sql, const QVariantList &values)
{
    return core::connectionOf(appDatabases().SysDatabaseName)->scalar(sql, values);
}

QString UsersFixture::quickHash(const QString &password)
{
    // sodium_init returns 1 when already initialised, so only a negative result is a failure and
    // repeated calls are fine.
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        qFatal("cannot hash");
    return QString::fromLatin1(out);
}

} // namespace qiv::test
