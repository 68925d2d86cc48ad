/*
 * Derives table names and the connection from SysDatabaseName afresh on each call, caching
 * nothing; for "Main" the user table is "User_Main", returned unquoted, so callers quote it.
 */
#include "users/UserTables.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"

namespace qiv::users {

QString userTable()
{
    return QStringLiteral("User_") + appDatabases().SysDatabaseName;
}

QString privTable()
{
    return QStringLiteral("Priv_") + appDatabases().SysDatabaseName;
}

QString setupTable()
{
    return appDatabases().SysDatabaseName + QStringLiteral("_setup");
}

std::shared_ptr<data::SqlConnection> userConnection()
{
    return core::connectionOf(appDatabases().SysDatabaseName);
}

} // namespace qiv::users
