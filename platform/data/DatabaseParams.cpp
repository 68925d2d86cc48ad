/*
 * Scans the lines in order and splits each at its first equals sign, so a value may itself contain
 * one.
 */
#include "platform/data/DatabaseParams.h"

namespace qiv::data {

QString paramValue(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign (-1) and lines with nothing before it (0).
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

} // namespace qiv::data
