#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::test {

// One sheet of a fixture workbook: its name and rows of cell texts from column A on. A text
// that reads as a number is stored as one; the others go into the shared string table.
struct FixtureSheet
{
    QString name;
    QList<QStringList> rows;
};

// A small .xlsx package as a spreadsheet program writes it: shared strings, styles, document
// properties, column widths, a merged range, a print setup with its printer-settings part, and
// a relationship file per sheet.
QByteArray makeWorkbook(const QList<FixtureSheet> &sheets);

// A workbook of one plain sheet as programs write a large export, without styles: `rows` rows of
// `columns` cells, a name from the shared strings in the first column and numbers in the others.
QByteArray makePlainWorkbook(int rows, int columns);

// The package's parts and their contents, read back with the system's own zip reader.
QList<std::pair<QString, QByteArray>> packageParts(const QByteArray &package);

} // namespace qiv::test
