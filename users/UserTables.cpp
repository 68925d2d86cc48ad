#include "users/UserTables.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"

namespace qiv::users {

QString userTable()
{
    return QStringLiteral("User_") + SysDatabaseName;
}

QString privTable()
{
    return QStringLiteral("Priv_") + SysDatabaseName;
}

QString setupTable()
{
    return SysDatabaseName + QStringLiteral("_setup");
}

std::shared_ptr<data::SqlConnection> userConnection()
{
    return core::connectionOf(SysDatabaseName);
}

} // namespace qiv::users
