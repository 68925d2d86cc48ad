#pragma once

#include "platform/sheet/CellAddress.h"
#include "platform/sheet/CellValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <map>
#include <vector>

namespace qiv::sheet {

// One worksheet part of a workbook: its cells, read from the part's XML, changed by the fill or
// the grid, and written back. Only the part's cell table is ever rewritten: columns, merged
// cells, print settings and everything else in the part stay as they were read, byte for byte,
// and a sheet nobody changed is written back unchanged. Cells written here hold their text
// inline, so the workbook's shared string table is never touched; a cell keeps its style.
class Worksheet
{
public:
    // ESheetError when the XML is not a worksheet.
    static Worksheet parse(const QByteArray &xml, const QStringList &sharedStrings);
    QByteArray toXml() const;
    bool isModified() const { return m_modified; }

    CellValue cell(int row, int column) const;
    void setCell(int row, int column, const CellValue &value);
    // The cells that hold a value, row by row, left to right.
    QList<CellAddress> filledCells() const;
    int lastRow() const;
    int lastColumn() const;

    // Rows from `before` on move down by count. Cell references inside formulas and merged
    // ranges are not moved.
    void insertRows(int before, int count);
    // The rows go, those below move up.
    void removeRows(int first, int count);
    // Copies the cells (with their styles and row heights) of count rows from `first` to the rows
    // from `to`, which must be empty; formulas are copied as their last values.
    void copyRows(int first, int count, int to);

    // Column width in characters and row height in points that the sheet sets; 0 when it sets none.
    double columnWidth(int column) const;
    double rowHeight(int row) const;

private:
    // Markup as the part wrote it: a span of the part's text; or, once changed here, a span of the
    // text made here (a negative start: -1 for its first character). Spans instead of copies keep
    // a sheet of a million cells within a hundred megabytes or so.
    struct Markup
    {
        qint32 start = 0;
        qint32 length = 0;
    };
    struct Cell
    {
        int column = 0;
        Markup attributes; // of the start tag, with the namespaces it declares
        Markup inner;      // the element's content
        CellValue value;
    };
    struct Row
    {
        Markup attributes;
        double height = 0;
        std::vector<Cell> cells; // by column
    };
    struct ColumnRange
    {
        int first = 0;
        int last = 0;
        double width = 0;
    };

    QStringView textOf(const Markup &markup) const;
    Markup made(QStringView text);
    const Cell *findCell(int row, int column) const;
    QString rowXml(int number, const Row &row) const;
    QString cellXml(const CellAddress &address, const Cell &cell) const;
    QString innerOf(const CellValue &value) const;
    // The value with the type mark and content that say it; the cell keeps its style.
    void assign(Cell &cell, const CellValue &value);

    QByteArray m_original;
    QString m_text;
    QString m_made;
    qsizetype m_dataStart = -1; // the cell table's element, replaced when the sheet is written
    qsizetype m_dataEnd = -1;
    QString m_dataStartTag;
    QString m_prefix; // the namespace prefix the part writes its elements with ("x:"), or none
    std::map<int, Row> m_rows;
    QList<ColumnRange> m_columns;
    bool m_modified = false;
};

} // namespace qiv::sheet
