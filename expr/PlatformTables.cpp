/*
 * Finds the platform database by the name held in appDatabases(), read again at each call, and
 * gives out its connection and the quoted name of its user table.
 */
#include "expr/PlatformTables.h"

#include "core/GlobalState.h"
#include "platform/data/DataMessages.h"
#include "platform/data/DatabaseRegistry.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

namespace qiv::expr {

std::shared_ptr<data::SqlConnection> platformConnection()
{
    TDatabase *database = data::DatabaseRegistry::global().find(appDatabases().SysDatabaseName);
    // The lookup can give null, which must not reach the call below.
    if (!database)
        throw EDatabaseError(data::msg::unknownDatabase(appDatabases().SysDatabaseName));
    return database->sqlConnection();
}

QString userTable(data::SqlConnection &c)
{
    return c.quote(QStringLiteral("User_") + appDatabases().SysDatabaseName);
}

} // namespace qiv::expr
