#include "core/TADOCellTable.h"

#include "core/GlobalState.h"

#include "platform/data/TADOConnection.h"
#include "platform/data/TDatabase.h"

TADOCellTable::TADOCellTable(QObject *AOwner) : CellDataSet(qiv::core::CellEventPolicy::TableOrAdo, AOwner) {}

QString qiv::core::platformConnectionString()
{
    // The settings may put the platform database on a server: the cells' tables are there too.
    if (TDatabase *main = appDatabases().MainDatabase) {
        const qiv::data::ConnectionTarget target = main->connectionTarget();
        if (target.driver != qiv::data::SqlDriver::SQLite)
            return TADOConnection::connectionStringOf(target);
    }
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + appPaths().DBFilePath
        + QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
}
