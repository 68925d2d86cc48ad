/*
 * Reads and writes one row of the template table, found by its NodeID. The writing methods only
 * choose the columns and pass them to store, which works out the expected old values from the
 * caller's Template. The caller therefore keeps the copy that read returned and hands it back with
 * each write. A successful write updates that copy, so the next one is compared with the new
 * values.
 */
#include "design-tools/sheet/SheetTemplateStore.h"

#include "core/DatabaseObjects.h"

#include "platform/data/SqlConnection.h"

#include <QtSql/QSqlQuery>

namespace qiv::designtools {

namespace {

const QString kDisplay = QStringLiteral("Display");
const QString kWorkbook = QStringLiteral("Memo1");
const QString kInfo = QStringLiteral("IsToolButton");

// What read has of the column, as it was read.
QVariant readValue(const SheetTemplateStore::Template &read, const QString &column)
{
    if (column == kWorkbook)
        return read.workbook;
    if (column == kInfo)
        return read.info;
    // Every other name is answered with the display text, so a column added to the table needs its
    // own case here and in store.
    return read.display;
}

} // namespace

SheetTemplateStore::SheetTemplateStore(QString databaseName) : m_databaseName(std::move(databaseName)) {}

QString SheetTemplateStore::tableName() const
{
    return m_databaseName + QStringLiteral("_ExcelTemp");
}

std::optional<SheetTemplateStore::Template> SheetTemplateStore::read(int nodeId) const
{
    std::optional<Template> found;
    core::withConnectionOf(m_databaseName, [&](data::SqlConnection &c) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                 .arg(c.quote(kDisplay), c.quote(kWorkbook), c.quote(kInfo), c.quote(tableName()),
                                      c.quote(QStringLiteral("NodeID"))),
                             {nodeId});
        // Without a row, found stays empty; a row with an empty workbook still gives a Template.
        if (q.next())
            found = Template{q.value(0).toString(), q.value(1).toByteArray(), q.value(2).toString()};
    });
    return found;
}

bool SheetTemplateStore::store(int nodeId, const QList<core::ColumnValue> &set, Template &read) const
{
    core::EditedRow row{tableName(), QStringLiteral("NodeID"), nodeId, {}};
    QVariantList asRead;
    // The old values are listed in the order of the columns: an import compares Memo1 first, then
    // Display.
    for (const core::ColumnValue &column : set) {
        row.columns << column.first;
        asRead << readValue(read, column.first);
    }
    core::DesignVersion version;
    version.setRead(core::rowVersion(asRead));
    bool stored = false;
    core::withConnectionOf(m_databaseName, [&](data::SqlConnection &c) {
        stored = core::storeRowAsRead(c, row, set, version, QStringLiteral("模板“%1”").arg(read.display));
    });
    if (!stored)
        return false;
    // Reached only after a successful write. If the row is gone or the store throws, read keeps
    // its old values and still tells what the caller last saw.
    for (const core::ColumnValue &column : set) {
        if (column.first == kWorkbook)
            read.workbook = column.second.toByteArray();
        else if (column.first == kInfo)
            read.info = column.second.toString();
        else
            read.display = column.second.toString();
    }
    return true;
}

bool SheetTemplateStore::storeWorkbook(int nodeId, const QByteArray &workbook, Template &read) const
{
    return store(nodeId, {{kWorkbook, workbook}}, read);
}

bool SheetTemplateStore::importWorkbook(int nodeId, const QByteArray &workbook, const QString &display, Template &read) const
{
    return store(nodeId, {{kWorkbook, workbook}, {kDisplay, display}}, read);
}

bool SheetTemplateStore::setColumn(int nodeId, const QString &column, const QString &value, Template &read) const
{
    return store(nodeId, {{column, value}}, read);
}

} // namespace qiv::designtools
