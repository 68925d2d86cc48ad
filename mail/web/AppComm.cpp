/*
 * Turns the font system's family names into a sorted list for display and converts colours between
 * TColor numbers and HTML text.
 */
#include "mail/web/AppComm.h"

#include <QtGui/QFontDatabase>

QStringList FontList()
{
    QStringList names;
    for (const QString &family : QFontDatabase::families())
        names << fontFamilyName(family);
    // Families that differ only in their foundry become equal once it is cut off, so duplicates
    // can be removed only after the renaming.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString fontFamilyName(const QString &family)
{
    const QString name = family.trimmed();
    const qsizetype open = name.lastIndexOf(QStringLiteral(" ["));
    // The first "]" after the last " [" must end the name: "C059 [UKWN]" becomes "C059", while "A
    // [x] y]" stays whole.
    if (open <= 0 || !name.endsWith(QLatin1Char(']')) || name.indexOf(QLatin1Char(']'), open) != name.size() - 1)
        return name;
    return name.left(open).trimmed();
}

QString ColorToHtml(TColor Colour)
{
    const auto value = quint32(Colour);
    return QStringLiteral("#%1%2%3")
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {

int hexDigitOr0(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return 0;
}

} // namespace

TColor HtmlToColor(const QString &Text)
{
    if (Text.size() < 2)
        return 0;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const qsizetype at = 1 + i;
        const int digit = at < Text.size() ? hexDigitOr0(Text.at(at)) : 0;
        // Digits 0 and 1 feed red, 2 and 3 green, 4 and 5 blue: "#FF8000" gives 255, 128 and 0, so
        // the result is 33023.
        parts[i / 2] = parts[i / 2] * 16 + digit;
    }
    return parts[0] + parts[1] * 256 + parts[2] * 65536;
}
