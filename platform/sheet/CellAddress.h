#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qiv::sheet {

// A cell's place on a sheet, counted from 1 ("B3" is row 3, column 2).
struct CellAddress
{
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    int row = 0;
    int column = 0;

    bool isValid() const { return row >= 1 && row <= MaxRow && column >= 1 && column <= MaxColumn; }
    // "B3"; empty for an address outside the sheet.
    QString name() const;
    // The address of "B3" or "$B$3"; an invalid address for anything else.
    static CellAddress parse(QStringView text);
    // "A" for 1, "AA" for 27.
    static QString columnName(int column);

    bool operator==(const CellAddress &) const = default;
};

} // namespace qiv::sheet
