#include "core/DesignVersion.h"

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

QString designChangedMessage(const QString &what)
{
    return QStringLiteral("%1在打开之后已被其他程序修改并保存，这里的修改没有保存。").arg(what);
}

} // namespace qiv::core
