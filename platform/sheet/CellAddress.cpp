/*
 * Converts between column numbers with rows and written addresses, turning away what lies off the
 * sheet.
 */
#include "platform/sheet/CellAddress.h"

namespace qiv::sheet {

QString CellAddress::name() const
{
    return isValid() ? columnName(column) + QString::number(row) : QString();
}

// Base 26 without a zero digit, hence the c - 1: 28 gives B, then 27 / 26 = 1 gives A, so "AB".
QString CellAddress::columnName(int column)
{
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

CellAddress CellAddress::parse(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    int column = 0;
    const qsizetype letters = i;
    // Three letters and seven digits at most keep both numbers within int; a fourth letter fails
    // as a digit below.
    for (; i < text.size() && i - letters < 3; ++i) {
        const QChar c = text[i].toUpper();
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    if (i == letters)
        return {};
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype digits = i;
    int row = 0;
    for (; i < text.size() && i - digits < 7; ++i) {
        if (!text[i].isDigit() || text[i].unicode() > u'9')
            return {};
        row = row * 10 + (text[i].unicode() - u'0');
    }
    if (i == digits || i != text.size())
        return {};
    const CellAddress address{row, column};
    return address.isValid() ? address : CellAddress{};
}

} // namespace qiv::sheet
