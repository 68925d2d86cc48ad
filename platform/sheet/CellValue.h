#pragma once

#include <QtCore/QString>

namespace qiv::sheet {

// What a cell holds as the workbook stores it: nothing, a number, a text, a truth value or an
// error code ("#DIV/0!"). A formula's cell holds its last computed value.
struct CellValue
{
    enum Kind { Empty, Number, Text, Boolean, Error };

    Kind kind = Empty;
    double number = 0;
    QString text; // the text, or the error code

    static CellValue ofNumber(double n) { return {Number, n, {}}; }
    static CellValue ofText(QString t) { return {Text, 0, std::move(t)}; }
    static CellValue ofBoolean(bool b) { return {Boolean, b ? 1.0 : 0.0, {}}; }

    // The value as the grid and the edit box show it: numbers without a trailing ".0", truth
    // values as TRUE and FALSE.
    QString display() const;

    bool operator==(const CellValue &) const = default;
};

} // namespace qiv::sheet
