/*
 * Splits name lists at ";" and switches between two mutually exclusive settings, telling the
 * caller whether the value changed.
 */
#include "platform/data/NameList.h"

namespace qiv::data {

QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << n.trimmed();
    return out;
}

bool setExclusiveName(QString &name, QString &other, const QString &value)
{
    if (value == name)
        return false;
    name = value;
    // Emptying name leaves other as it was.
    if (!value.isEmpty())
        other.clear();
    return true;
}

} // namespace qiv::data
