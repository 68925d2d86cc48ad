/*
 * Turns a cell's value into its shown text; fifteen significant digits hide binary rounding, so
 * 0.1 + 0.2 reads 0.3.
 */
#include "platform/sheet/CellValue.h"

namespace qiv::sheet {

QString CellValue::display() const
{
    switch (kind) {
    case Empty:
        return {};
    case Number:
        return QString::number(number, 'g', 15);
    case Boolean:
        return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Text:
    case Error:
        return text;
    }
    return {};
}

} // namespace qiv::sheet
