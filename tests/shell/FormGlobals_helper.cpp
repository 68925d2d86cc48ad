/*
 * Restores shared application state field by field, taking the table names from a new AppDatabases
 * and replacing appRuntime() whole.
 */
#include "tests/shell/FormGlobals_helper.h"

#include "core/GlobalState.h"

void clearFormGlobals()
{
    appDatabases().UseADO = false;
    appDatabases().DictTableName = AppDatabases().DictTableName;
    appDatabases().QueryDictTableName = AppDatabases().QueryDictTableName;
    appUser().IsAdmin = false;
    appRuntime() = AppRuntime();
    appPaths().DBFilePath.clear();
    scriptShared().PyText.clear();
    scriptShared().KeyChar = QChar();
}
