#include "design-tools/sheet/SheetTemplateStore.h"

#include "core/DatabaseObjects.h"

#include "platform/data/SqlConnection.h"

#include <QtSql/QSqlQuery>

namespace qiv::designtools {

SheetTemplateStore::SheetTemplateStore(QString databaseName) : m_databaseName(std::move(databaseName)) {}

QString SheetTemplateStore::tableName() const
{
    return m_databaseName + QStringLiteral("_ExcelTemp");
}

std::optional<SheetTemplateStore::Template> SheetTemplateStore::read(int nodeId) const
{
    std::optional<Template> found;
    core::withConnectionOf(m_databaseName, [&](data::SqlConnection &c) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                 .arg(c.quote(QStringLiteral("Display")), c.quote(QStringLiteral("Memo1")), c.quote(tableName()),
                                      c.quote(QStringLiteral("NodeID"))),
                             {nodeId});
        if (q.next())
            found = Template{q.value(0).toString(), q.value(1).toByteArray()};
    });
    return found;
}

void SheetTemplateStore::storeWorkbook(int nodeId, const QByteArray &workbook) const
{
    core::withConnectionOf(m_databaseName, [&](data::SqlConnection &c) {
        c.execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                          .arg(c.quote(tableName()), c.quote(QStringLiteral("Memo1")), c.quote(QStringLiteral("NodeID"))),
                      {workbook, nodeId});
    });
}

void SheetTemplateStore::importWorkbook(int nodeId, const QByteArray &workbook, const QString &display) const
{
    core::withConnectionOf(m_databaseName, [&](data::SqlConnection &c) {
        c.execCommand(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                          .arg(c.quote(tableName()), c.quote(QStringLiteral("Memo1")), c.quote(QStringLiteral("Display")),
                               c.quote(QStringLiteral("NodeID"))),
                      {workbook, display, nodeId});
    });
}

void SheetTemplateStore::setColumn(int nodeId, const QString &column, const QString &value) const
{
    core::withConnectionOf(m_databaseName, [&](data::SqlConnection &c) {
        c.execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                          .arg(c.quote(tableName()), c.quote(column), c.quote(QStringLiteral("NodeID"))),
                      {value, nodeId});
    });
}

} // namespace qiv::designtools
