#include "core/DesignVersion.h"

#include "platform/data/SqlConnection.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace qiv::core {

QString DesignVersion::sqlCondition(const QString &column, QVariantList &values) const
{
    if (!m_read)
        return QStringLiteral("1 = 0");
    if (m_read->isEmpty())
        return QStringLiteral("(%1 IS NULL OR length(%1) = 0)").arg(column);
    values << *m_read;
    return column + QStringLiteral(" = ?");
}

namespace {

constexpr QDataStream::Version kRowStream = QDataStream::Qt_6_0;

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
    if (m_read) {
        QDataStream in(*m_read);
        in.setVersion(kRowStream);
        in >> row;
        if (in.status() != QDataStream::Ok)
            row.clear();
    }
    if (columns.isEmpty() || row.size() != columns.size())
        return QStringLiteral("1 = 0");
    QStringList parts;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (row.at(i).isValid()) {
            parts << columns.at(i) + QStringLiteral(" = ?");
            values << row.at(i);
        } else {
            parts << columns.at(i) + QStringLiteral(" IS NULL");
        }
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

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
