/*
 * Guards a store against changes made since its editor read the design, by putting what was read
 * into the WHERE of the UPDATE or DELETE itself. rowVersion packs a row's column values into
 * bytes, and sqlRowCondition unpacks them into one comparison per column, so both depend on the
 * same stream format and column order. storedRowVersion reads the row as it is now. When a write
 * touches no row, that reread tells a deleted row (false) from a changed one (EDesignChanged).
 */
#include "core/DesignVersion.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace qiv::core {

// Appends to values only when the returned text holds a placeholder, so the caller must put the
// condition after the placeholders whose values are already in the list.
QString DesignVersion::sqlCondition(const QString &column, QVariantList &values) const
{
    if (!m_read)
        return QStringLiteral("1 = 0");
    // SQL's = is not true for NULL, so an empty version needs a test of its own that accepts both
    // NULL and zero length.
    if (m_read->isEmpty())
        return QStringLiteral("(%1 IS NULL OR length(%1) = 0)").arg(column);
    values << *m_read;
    return column + QStringLiteral(" = ?");
}

namespace {

// Pinned because the bytes are compared for equality and parsed again: writer and reader must use
// the same format whatever Qt's default is.
constexpr QDataStream::Version kRowStream = QDataStream::Qt_6_0;

// Brings the types different drivers return to one form. A 32-bit 5 and a 64-bit 5 both become the
// 64-bit 5, true becomes 1, and a null of whatever type becomes the invalid value that
// sqlRowCondition turns into IS NULL.
QVariant canonical(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::QByteArray:
        return value;
    default:
        return value.toString();
    }
}

} // namespace

QByteArray rowVersion(const QVariantList &values)
{
    // The order of values is part of the version: the same values in another order give other
    // bytes.
    QVariantList row;
    row.reserve(values.size());
    for (const QVariant &v : values)
        row << canonical(v);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kRowStream);
    out << row;
    return bytes;
}

QString DesignVersion::sqlRowCondition(const QStringList &columns, QVariantList &values) const
{
    QVariantList row;
    // A forgotten version leaves row empty, and bytes that do not parse are dropped whole; the
    // empty bytes of a new DesignVersion count among these. All of them end in the condition that
    // matches nothing.
    if (m_read) {
        QDataStream in(*m_read);
        in.setVersion(kRowStream);
        in >> row;
        if (in.status() != QDataStream::Ok)
            row.clear();
    }
    if (columns.isEmpty() || row.size() != columns.size())
        return QStringLiteral("1 = 0");
    // Columns a, b, c read as 5, empty text and null give (a = ? AND (b IS NULL OR b = ?) AND c IS
    // NULL), with 5 and the empty text appended to values.
    QStringList parts;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant &value = row.at(i);
        // An empty text or byte string read stands for a column read as NULL as well, as a
        // person sees no difference: read into a string, NULL becomes empty.
        const bool empty = (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                           || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isEmpty());
        if (empty) {
            parts << QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(columns.at(i));
            values << value;
        } else if (value.isValid()) {
            parts << columns.at(i) + QStringLiteral(" = ?");
            values << value;
        } else {
            parts << columns.at(i) + QStringLiteral(" IS NULL");
        }
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

std::optional<QByteArray> storedRowVersion(data::SqlConnection &c, const EditedRow &row)
{
    QStringList quoted;
    for (const QString &column : row.columns)
        quoted << c.quote(column);
    data::SqlRows rows = c.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(quoted.join(QStringLiteral(", ")), c.quote(row.table), c.quote(row.key)),
                                  {row.keyValue});
    if (!rows.next())
        return std::nullopt;
    // Values are taken by position, so the version follows the order of row.columns, which
    // sqlRowCondition is later given as well.
    QVariantList values;
    for (int i = 0; i < int(row.columns.size()); ++i)
        values << rows.value(i);
    return rowVersion(values);
}

bool storeRowAsRead(data::SqlConnection &c, const EditedRow &row, const QList<ColumnValue> &set, DesignVersion &read,
                    const QString &what)
{
    QStringList assigned;
    // Filled in the order of the placeholders: the new values, then the key, then what
    // sqlRowCondition appends. Setting two columns binds value 1, value 2, the key and the values
    // read.
    QVariantList bound;
    for (const ColumnValue &column : set) {
        assigned << c.quote(column.first) + QStringLiteral(" = ?");
        bound << column.second;
    }
    bound << row.keyValue;
    QStringList compared;
    for (const QString &column : row.columns)
        compared << c.quote(column);
    const QString unchanged = read.sqlRowCondition(compared, bound);
    data::TransactionGuard guard(c);
    // The multi-argument arg fills all places in one pass, so a percent sign inside a quoted name
    // or the condition is not taken for a place of its own.
    const int written = c.execCommand(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                                          .arg(c.quote(row.table), assigned.join(QStringLiteral(", ")), c.quote(row.key), unchanged),
                                      bound);
    // Read back in the same transaction: the next store compares with what the database holds,
    // in the types it gives them back, not with the values as they were bound.
    const std::optional<QByteArray> now = storedRowVersion(c, row);
    // No row matched: either the key is gone or a column differs. Both ways out leave before the
    // commit and leave read as it was.
    if (written == 0) {
        if (!now)
            return false;
        throw EDesignChanged(designChangedMessage(what), *now);
    }
    guard.commit();
    // Set after the commit, so that an exception on the way leaves the caller with the version it
    // had.
    read.setRead(now.value_or(QByteArray()));
    return true;
}

bool deleteRowAsRead(data::SqlConnection &c, const EditedRow &row, const DesignVersion &read, const QString &what)
{
    QStringList compared;
    for (const QString &column : row.columns)
        compared << c.quote(column);
    // The key comes first because its placeholder stands before those of the condition.
    QVariantList bound{row.keyValue};
    const QString unchanged = read.sqlRowCondition(compared, bound);
    if (c.execCommand(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3").arg(c.quote(row.table), c.quote(row.key), unchanged), bound) > 0)
        return true;
    // Reached when nothing was deleted; the reread supplies the version that a repeated delete has
    // to expect.
    const std::optional<QByteArray> now = storedRowVersion(c, row);
    if (!now)
        return false;
    throw EDesignChanged(designChangedMessage(what), *now);
}

// Needs an open transaction, as PostgreSQL refuses LOCK TABLE outside one. The mode conflicts with
// the lock that writes take, while plain reads go on; for another driver no statement is run.
void holdAgainstOtherWriters(data::SqlConnection &c, const QString &table)
{
    if (c.driver() == data::SqlDriver::PostgreSQL)
        c.execCommand(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(c.quote(table)));
}

QString designChangedMessage(const QString &what)
{
    return QStringLiteral("%1在打开之后已被其他程序修改并保存，这里的修改没有保存。").arg(what);
}

} // namespace qiv::core
