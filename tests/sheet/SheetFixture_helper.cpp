/*
 * Builds .xlsx packages in memory for tests and takes packages apart again. Both builders compose
 * the XML as text, hand each part to a ZipPackage under its path and return the bytes that write()
 * gives. makeWorkbook turns given texts into a package with styles, printer settings and a
 * relationship file per sheet, while makePlainWorkbook computes its cells from row and column
 * numbers and leaves those extras out. The parts refer to one another by path, relationship id and
 * string index, so a change in one often needs its counterpart changed too. packageParts goes the
 * other way, from bytes to names and contents.
 */
#include "tests/sheet/SheetFixture_helper.h"

#include "platform/sheet/CellAddress.h"
#include "platform/sheet/ZipPackage.h"

namespace qiv::test {

// The loop over the sheets writes the worksheet parts and, on the way, collects the fragments and
// shared strings that the workbook-wide parts need. Those parts can therefore be put together only
// after the loop.
QByteArray makeWorkbook(const QList<FixtureSheet> &sheets)
{
    using qiv::sheet::CellAddress;
    qiv::sheet::ZipPackage package;
    // Each of these gains one element per sheet, for [Content_Types].xml, xl/workbook.xml and
    // xl/_rels/workbook.xml.rels in that order.
    QString overrides, workbookSheets, workbookRels;
    // One string table serves the whole workbook, so the list lives outside the sheet loop: a
    // position in it is the index that text cells store. Entries may only be appended, as moving
    // one would change the text of cells already written.
    QStringList shared;
    for (int i = 0; i < sheets.size(); ++i) {
        // One number ties a sheet together, since its part name, sheetId and relationship id are
        // built from it: the second sheet gets xl/worksheets/sheet2.xml, sheetId 2 and rId2.
        const int n = i + 1;
        overrides += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                                    "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                         .arg(n);
        // The name is escaped because it lands in an XML attribute, where a quote or an ampersand
        // would break the markup. The second arg() replaces both places of %2, which keeps sheetId
        // and r:id equal.
        workbookSheets += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(sheets[i].name.toHtmlEscaped()).arg(n);
        // The target is relative to the xl folder, where the workbook part lies, while the
        // override above names the same part from the package root.
        workbookRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                       "2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                            .arg(n);
        QString data;
        for (int r = 0; r < sheets[i].rows.size(); ++r) {
            // The lists count from 0 and sheet rows from 1, hence the shift. An empty list still
            // uses up its row number, so the texts of the second list land in row 2 even if the
            // first has none.
            data += QStringLiteral("<row r=\"%1\" spans=\"1:%2\">").arg(r + 1).arg(sheets[i].rows[r].size());
            for (int c = 0; c < sheets[i].rows[r].size(); ++c) {
                const QString text = sheets[i].rows[r][c];
                // An empty text leaves no cell element at all. The cells after it keep their
                // places because the address comes from c and not from a count of cells written:
                // "a", "", "b" gives A1 and C1.
                if (text.isEmpty())
                    continue;
                // The address takes the row first, then the column, both counted from 1: r = 2 and
                // c = 1 become B3.
                const QString ref = CellAddress{r + 1, c + 1}.name();
                bool number = false;
                text.toDouble(&number);
                if (number) {
                    // The text goes in as given, not reformatted, so "7" stays "7". s="1" picks
                    // the second entry of cellXfs in xl/styles.xml, the one with the format 0.00,
                    // so reordering those entries would change how these cells are shown.
                    data += QStringLiteral("<c r=\"%1\" s=\"1\"><v>%2</v></c>").arg(ref, text);
                } else {
                    // A text met before, on this sheet or an earlier one, reuses its entry: for
                    // "a", "b", "a" in a new workbook the cells hold 0, 1, 0 and the table has two
                    // entries.
                    qsizetype index = shared.indexOf(text);
                    if (index < 0) {
                        index = shared.size();
                        shared.append(text);
                    }
                    // t="s" makes the value an index into the shared strings. Without it a reader
                    // would take the index for a number.
                    data += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(index);
                }
            }
            data += QStringLiteral("</row>");
        }
        // Only sheetData varies here; the dimension, column widths, merged range and print setup
        // are the same for each sheet, whatever its rows hold. The r:id of pageSetup is looked up
        // in the sheet's own relationship file, stored just below, so its rId1 does not clash with
        // the workbook's rId1. The elements stand in the order the worksheet schema prescribes,
        // and a new one has to fit into it.
        const QString sheetXml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<dimension ref=\"A1:D9\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"13.5\"/><cols><col min=\"1\" max=\"1\" width=\"12.5\" customWidth=\"1\"/>"
            "<col min=\"2\" max=\"3\" width=\"20\" customWidth=\"1\"/></cols>"
            "<sheetData>%1</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells>"
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
            "<pageSetup paperSize=\"9\" orientation=\"landscape\" r:id=\"rId1\"/></worksheet>")
                                     .arg(data);
        package.setPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n), sheetXml.toUtf8());
        package.setPart(QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(n),
                        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                          "relationships/printerSettings\" Target=\"../printerSettings/printerSettings1.bin\"/>"
                                          "</Relationships>"));
    }
    // The items follow the order of the list, since an item's position is its index. Texts are
    // escaped here and not when collected, so the lookup above compares them raw.
    QString sst;
    for (const QString &s : shared)
        sst += QStringLiteral("<si><t>%1</t></si>").arg(s.toHtmlEscaped());
    // In the workbook's relationships the sheets take the ids from rId1 up to this count, and
    // styles and shared strings the next two: with two sheets, rId3 and rId4. The print area goes
    // to the first sheet; sheets.value(0) yields an empty name for an empty list, where sheets[0]
    // would be out of range.
    const int count = int(sheets.size());
    package.setPart(QStringLiteral("[Content_Types].xml"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                   "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument."
                                   "spreadsheetml.printerSettings\"/><Default Extension=\"rels\" ContentType=\"application/"
                                   "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                                   "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType="
                                   "\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>%1"
                                   "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                                   "officedocument.spreadsheetml.styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" "
                                   "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                                   "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-"
                                   "officedocument.extended-properties+xml\"/></Types>")
                        .arg(overrides)
                        .toUtf8());
    package.setPart(QStringLiteral("_rels/.rels"),
                    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                      "relationships/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
                                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                      "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>"));
    package.setPart(QStringLiteral("docProps/app.xml"),
                    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Properties xmlns="
                                      "\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                                      "<Application>Microsoft Excel</Application></Properties>"));
    package.setPart(QStringLiteral("xl/workbook.xml"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                   "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                   "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>%1</sheets>"
                                   "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'%2'!$A$1:$D$9"
                                   "</definedName></definedNames><calcPr calcId=\"191029\"/></workbook>")
                        .arg(workbookSheets, sheets.value(0).name)
                        .toUtf8());
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                                   "<Relationship Id=\"rId%2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                   "relationships/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId%3\" Type=\"http://"
                                   "schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                                   "Target=\"sharedStrings.xml\"/></Relationships>")
                        .arg(workbookRels)
                        .arg(count + 1)
                        .arg(count + 2)
                        .toUtf8());
    package.setPart(QStringLiteral("xl/styles.xml"),
                    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<styleSheet xmlns="
                                      "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\">"
                                      "<numFmt numFmtId=\"164\" formatCode=\"0.00\"/></numFmts><fonts count=\"1\"><font><sz "
                                      "val=\"11\"/><name val=\"宋体\"/></font></fonts><fills count=\"1\"><fill><patternFill "
                                      "patternType=\"none\"/></fill></fills><borders count=\"1\"><border/></borders>"
                                      "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"2\"><xf/><xf numFmtId=\"164\" "
                                      "applyNumberFormat=\"1\"/></cellXfs></styleSheet>"));
    package.setPart(QStringLiteral("xl/sharedStrings.xml"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst xmlns=\"http://"
                                   "schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\" uniqueCount=\"%1\">%2</sst>")
                        .arg(shared.size())
                        .arg(sst)
                        .toUtf8());
    // One binary part serves the whole workbook, as each sheet's relationship file points at it.
    // Its pattern is reproducible, so a damaged part shows up in a comparison.
    QByteArray printer(512, '\0');
    // As 37 is odd, the first 256 bytes take each byte value once, zero included, and the next 256
    // repeat them: i = 7 gives 259, cut to 3.
    for (int i = 0; i < printer.size(); ++i)
        printer[i] = char((i * 37) & 0xff);
    package.setPart(QStringLiteral("xl/printerSettings/printerSettings1.bin"), printer);
    return package.write();
}

// The cells follow from the row and column numbers alone, so equal arguments give equal sheets.
// With no rows sheetData stays empty, and with no columns the rows have no cells.
QByteArray makePlainWorkbook(int rows, int columns)
{
    using qiv::sheet::CellAddress;
    // A name's position is the index that the first column stores, and the length of the list sets
    // how often the names repeat. Adding one changes which row shows which name.
    const QStringList names = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"), QStringLiteral("深圳"),
                               QStringLiteral("杭州"), QStringLiteral("南京"), QStringLiteral("成都"), QStringLiteral("武汉")};
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"http://schemas."
                       "openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // The column letters are worked out once per column instead of once per cell, which tells on a
    // large sheet. Column c is found at c - 1.
    QList<QByteArray> columnNames;
    for (int c = 1; c <= columns; ++c)
        columnNames << CellAddress::columnName(c).toLatin1();
    for (int r = 1; r <= rows; ++r) {
        const QByteArray row = QByteArray::number(r);
        sheet += "<row r=\"" + row + "\">";
        for (int c = 1; c <= columns; ++c) {
            // Letters and row number join to an address such as C12. The first column is marked as
            // a shared string; the other cells carry no type, which means a number.
            sheet += "<c r=\"" + columnNames[c - 1] + row + (c == 1 ? "\" t=\"s\"><v>" : "\"><v>");
            // Row 1 gets index 1 and row 8 index 0. For the numbers, the remainder is taken in
            // integers before the division, so r = 1 and c = 2 give 45 / 4.0, written as 11.25,
            // and the values stay below 25000. QByteArray::number() keeps six significant digits,
            // so 12345.75 would be written as 12345.8.
            sheet += c == 1 ? QByteArray::number(r % names.size()) : QByteArray::number((r * 31 + c * 7) % 100000 / 4.0);
            sheet += "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    // The whole list is written even if there are too few rows to use it. The names go in
    // unescaped, which holds as long as none contains a markup character.
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString &name : names)
        strings += "<si><t>" + name.toUtf8() + "</t></si>";
    strings += "</sst>";
    // Two relationships are enough here: rId1, which the sheet element names, leads to the
    // worksheet and rId2 to the shared strings. The content types list just the parts stored
    // below.
    qiv::sheet::ZipPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships"
                    "+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
                    "PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                    "spreadsheetml.worksheet+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>");
    package.setPart(QStringLiteral("_rels/.rels"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                    "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    package.setPart(QStringLiteral("xl/workbook.xml"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                    "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
                    "name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                    "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"http://schemas."
                    "openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                    "</Relationships>");
    package.setPart(QStringLiteral("xl/sharedStrings.xml"), strings);
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    return package.write();
}

// Reads through ZipPackage, the class that also writes the fixtures. Two packages can then be
// compared by part names and contents, apart from the bytes of the zip container. The pairs keep
// the order of parts(), so callers can match them by index.
QList<std::pair<QString, QByteArray>> packageParts(const QByteArray &package)
{
    QList<std::pair<QString, QByteArray>> parts;
    // The package is kept in a local so that it outlives the loop over what parts() returns.
    const qiv::sheet::ZipPackage read = qiv::sheet::ZipPackage::read(package);
    for (const qiv::sheet::ZipPackage::Part &p : read.parts())
        parts.append({p.name, p.content});
    return parts;
}

} // namespace qiv::test
