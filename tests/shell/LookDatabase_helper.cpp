/*
 * Names the SQLite database "aq", points the global settings at that name and file, then creates
 * the platform tables through a connection looked up by name.
 */
#include "tests/shell/LookDatabase_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

void openLookDatabase(TDatabase &database, const QString &file)
{
    database.SetLoginPrompt(false);
    database.SetDriverName(QStringLiteral("SQLITE"));
    database.SetParams({QStringLiteral("DATABASE NAME=") + file});
    database.SetDatabaseName(QStringLiteral("aq"));
    appDatabases().SysDatabaseName = QStringLiteral("aq");
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
    appDatabases().QueryDictTableName = QStringLiteral("aq_Columns1");
    appDatabases().UseADO = true;
    appPaths().DBFilePath = file;
    // Has to come last: the lookup goes by name, so the database must already be named and
    // SysDatabaseName set.
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), appDatabases().SysDatabaseName);
    });
}
