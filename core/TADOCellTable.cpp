#include "core/TADOCellTable.h"

#include "core/GlobalState.h"

TADOCellTable::TADOCellTable(QObject *AOwner) : CellDataSet(qiv::core::CellEventPolicy::TableOrAdo, AOwner) {}



QString qiv::core::platformConnectionString()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + appPaths().DBFilePath
        + QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
}
