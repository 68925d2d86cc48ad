/*
 * Reads a worksheet's XML into rows and cells that can be looked up, changed and written back with
 * as little rewritten as possible. Parsing keeps the source text and gives rows and cells spans
 * into it; changes append new markup to a second buffer, and a span's sign tells which of the two
 * it points into. Row numbers are the keys of a sorted map and cells stand in ascending column
 * order, which the lookups and the writer rely on. Writing joins the text before the cell table,
 * the rebuilt table and the text after it, or hands back the original bytes when nothing was
 * modified.
 */
#include "platform/sheet/Worksheet.h"

#include "platform/sheet/ESheetError.h"

#include "platform/text/OutsideXml.h"

#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <limits>

namespace qiv::sheet {

namespace {

// More cells than this on one sheet are refused rather than held in memory.
constexpr int kMaxCells = 1000000;

// Does not return, so callers can test for a fault and go straight on using the value they tested.
[[noreturn]] void badSheet(const QString &why)
{
    throw ESheetError(QStringLiteral("工作表无法读取：%1").arg(why));
}

// Goes through UTF-16 units one by one, so both halves of a surrogate pair pass through unchanged.
// A carriage return becomes a reference because an XML reader turns a raw one into a line feed; in
// an attribute, raw line feeds and tabs would likewise be read back as blanks.
QString escapedXml(QStringView text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        case u'\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case u'\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default:
            // Characters XML cannot carry at all are left out.
            if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                break;
            out += c;
        }
    }
    return out;
}

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Where an attribute stands in a start tag's attribute text as the part wrote it (which the reader
// took, so it is well formed): from the blanks before its name to its closing quote.
struct AttributeSpan
{
    // A begin of -1 means the attribute was not found. Both ends are exclusive: end lies after the
    // closing quote, valueEnd on it.
    qsizetype begin = -1;
    qsizetype end = -1;
    qsizetype valueBegin = -1;
    qsizetype valueEnd = -1;
};

// Steps through whole attributes, so a name that occurs inside another attribute's value is not
// taken for a match. In ` r="A1" s="3"`, looking for s passes over positions 0 to 6 and gives
// begin 7, end 13, value 11 to 12. The name is compared as written, prefix included.
AttributeSpan findAttribute(QStringView attributes, QLatin1String name)
{
    const qsizetype n = attributes.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype begin = i;
        while (i < n && isXmlSpace(attributes[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !isXmlSpace(attributes[i]) && attributes[i] != u'=')
            ++i;
        const QStringView found = attributes.mid(nameStart, i - nameStart);
        // Skipping to the quote also passes the equals sign and any blanks around it. Either kind
        // of quote may open the value, and only the same kind closes it.
        while (i < n && attributes[i] != u'"' && attributes[i] != u'\'')
            ++i;
        if (i >= n)
            return {};
        const QChar quote = attributes[i++];
        const qsizetype valueBegin = i;
        while (i < n && attributes[i] != quote)
            ++i;
        const qsizetype valueEnd = i;
        if (i < n)
            ++i;
        if (found == name)
            return {begin, i, valueBegin, valueEnd};
    }
    return {};
}

// An attribute's value from the start tag as written, for the reading of each cell; a value that
// holds a reference is taken from the reader, which has resolved it, into `resolved`.
QStringView attributeValue(QStringView attributes, QLatin1String name, const QXmlStreamReader &reader, QString &resolved)
{
    // A missing attribute gives a null view, which parse tells apart from one that is present but
    // empty. The view returned points into the attribute text or into `resolved`, so both must
    // outlive it.
    const AttributeSpan at = findAttribute(attributes, name);
    if (at.begin < 0)
        return {};
    const QStringView value = attributes.mid(at.valueBegin, at.valueEnd - at.valueBegin);
    if (!value.contains(u'&'))
        return value;
    resolved = reader.attributes().value(name).toString();
    return resolved;
}

QString withoutAttribute(QStringView attributes, QLatin1String name)
{
    const AttributeSpan at = findAttribute(attributes, name);
    if (at.begin < 0)
        return attributes.toString();
    // The span starts at the blanks before the name, so these go too: ` r="A1" s="3"` without r
    // leaves ` s="3"`, still ready to follow a tag name.
    QString out = attributes.left(at.begin).toString();
    out += attributes.mid(at.end);
    return out;
}

// Appends ` name="value"`.
void appendAttribute(QString &out, QStringView name, QStringView value)
{
    out += QLatin1Char(' ');
    out += name;
    out += QLatin1String("=\"");
    out += escapedXml(value, true);
    out += QLatin1Char('"');
}

// Replaces the attribute where it stands, or adds it at the end when it is missing. The others
// keep their order and their quoting.
QString withAttribute(QStringView attributes, QLatin1String name, QStringView value)
{
    const AttributeSpan at = findAttribute(attributes, name);
    QString out;
    // The 4 is for the blank, the equals sign and two quotes; escaping may need more, and the
    // string then grows.
    out.reserve(attributes.size() + name.size() + value.size() + 4);
    out += at.begin < 0 ? attributes : attributes.left(at.begin);
    appendAttribute(out, QString(name), value);
    if (at.begin >= 0)
        out += attributes.mid(at.end);
    return out;
}

// A positive whole number from an attribute; 0 when there is none or it is not one.
int positiveNumber(QStringView text, int max)
{
    // 0 can stand for "none" because valid numbers start at 1; max itself is still accepted.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= max ? n : 0;
}

// What a cell's type mark says its value is.
enum class Stored { Number, SharedText, InlineText, Text, Boolean, Error };

Stored storedAs(QStringView type)
{
    if (type.isEmpty() || type == u"n")
        return Stored::Number;
    if (type == u"s")
        return Stored::SharedText;
    if (type == u"inlineStr")
        return Stored::InlineText;
    if (type == u"b")
        return Stored::Boolean;
    if (type == u"e")
        return Stored::Error;
    // "str" (a formula's text), and marks this reader does not know, keep the value as text.
    return type == u"str" ? Stored::Text : Stored::Number;
}

// The order of the tests matters. Inline text does not come from v, so it must be dealt with
// before an empty v is taken as an empty cell; a shared text with an empty v has no index and is
// refused.
CellValue valueOf(Stored type, const QString &v, const QString &inlineText, const QStringList &shared)
{
    if (type == Stored::InlineText)
        return CellValue::ofText(inlineText);
    if (type == Stored::SharedText) {
        bool ok = false;
        const int index = QStringView(v).trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
            badSheet(QStringLiteral("共享字符串的序号 %1 不存在").arg(v));
        return CellValue::ofText(shared[index]);
    }
    if (v.isEmpty())
        return {};
    if (type == Stored::Text)
        return CellValue::ofText(v);
    if (type == Stored::Boolean)
        return CellValue::ofBoolean(v.trimmed() == u"1" || v.trimmed().compare(u"true", Qt::CaseInsensitive) == 0);
    if (type == Stored::Error)
        return {CellValue::Error, 0, v};
    bool ok = false;
    const double n = QStringView(v).trimmed().toDouble(&ok);
    // A number that does not read is kept as the text it is, not as a zero.
    return ok ? CellValue::ofNumber(n) : CellValue::ofText(v);
}

} // namespace

Worksheet Worksheet::parse(const QByteArray &xml, const QStringList &sharedStrings)
{
    // Tested on the raw bytes, before decoding makes a second, larger copy.
    const QString tooLarge = text::outsideXmlSizeRefusal(xml.size());
    if (!tooLarge.isEmpty())
        badSheet(tooLarge);
    Worksheet sheet;
    sheet.m_original = xml;
    sheet.m_text = QString::fromUtf8(xml);
    // Spans are kept in 32 bits; the package's limit on a part keeps every text below that.
    if (sheet.m_text.size() >= std::numeric_limits<qint32>::max())
        badSheet(QStringLiteral("工作表太大"));
    const QString &text = sheet.m_text;
    QXmlStreamReader r(text);
    // The reader tells only where a token ends, so each token's start is taken to be the end of
    // the one before.
    qsizetype tokenEnd = 0;
    // These point into the sheet itself. A map entry stays put when other rows are added, and cell
    // is cleared at its end tag, before the row's vector can grow again.
    Row *row = nullptr;
    Cell *cell = nullptr;
    int rowNumber = 0;
    int columnNumber = 0;
    int cellCount = 0;
    qsizetype innerStart = 0;
    QString v, inlineText;
    Stored type = Stored::Number;
    std::size_t cellsOfLastRow = 0;
    bool inValue = false, inText = false, inPhonetic = false, inSheetData = false;
    // The attributes of the start tag just read, as written: after its name, before ">" or "/>".
    const auto tagAttributes = [&](qsizetype tokenStart) -> Markup {
        // For `<c r="A1"/>` starting at 100, tokenEnd is 111: the name ends at 102, close is 110,
        // and the slash moves the end back to 109. The span is 102 with length 7, ` r="A1"`. A tag
        // without attributes gives length 0.
        const qsizetype nameEnd = tokenStart + 1 + r.qualifiedName().size();
        const qsizetype close = tokenEnd - 1;
        if (close > tokenStart && text[tokenStart] == u'<' && text[close] == u'>') {
            const qsizetype end = text[close - 1] == u'/' ? close - 1 : close;
            if (nameEnd <= end)
                return {qint32(nameEnd), qint32(end - nameEnd)};
        }
        // Not where it was expected: the attributes are written anew from what the reader gives.
        QString written;
        for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
            appendAttribute(written, d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
                            d.namespaceUri());
        for (const QXmlStreamAttribute &a : r.attributes())
            appendAttribute(written, a.qualifiedName(), a.value());
        return sheet.made(written);
    };
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        const qsizetype tokenStart = tokenEnd;
        tokenEnd = r.characterOffset();
        // Asked before the token is used, so nothing of a refused token reaches the sheet.
        const QString unsafe = text::outsideXmlTokenRefusal(token);
        if (!unsafe.isEmpty())
            badSheet(unsafe);
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = r.name();
            // Only the first table is taken. Names are compared without their prefix, and the
            // prefix is kept with its colon, "x:" from "x:sheetData", so that elements written
            // later fall in the same namespace.
            if (name == u"sheetData" && !inSheetData && sheet.m_dataStart < 0) {
                sheet.m_dataStart = tokenStart;
                const QStringView qualified = r.qualifiedName();
                sheet.m_prefix = qualified.left(qualified.size() - name.size()).toString();
                // Its start tag is kept as written, with whatever namespaces it declares.
                QString start = text.mid(tokenStart, tokenEnd - tokenStart);
                // An empty table written as a single tag is opened here, because toXml always
                // writes an end tag after the rows.
                if (start.endsWith(QLatin1String("/>")))
                    start = start.chopped(2) + QLatin1Char('>');
                sheet.m_dataStartTag = start;
                inSheetData = true;
            } else if (inSheetData && !row && name == u"row") {
                // A row without a number follows the one before: 3, none, 7 are read as 3, 4, 7.
                // An unreadable number becomes 0 and fails the test below, as does a repeated one,
                // which would otherwise run two rows together in one map entry.
                const QXmlStreamAttributes a = r.attributes();
                const int number = a.hasAttribute(QLatin1String("r")) ? positiveNumber(a.value(QLatin1String("r")), CellAddress::MaxRow)
                                                                      : rowNumber + 1;
                if (number <= rowNumber)
                    badSheet(QStringLiteral("行号 %1 无效或次序不对").arg(a.value(QLatin1String("r"))));
                rowNumber = number;
                columnNumber = 0;
                row = &sheet.m_rows[number];
                // Rows of a sheet tend to be alike: room for as many cells as the row before.
                row->cells.reserve(cellsOfLastRow);
                row->attributes = tagAttributes(tokenStart);
                // A missing or unreadable height becomes 0, the same answer rowHeight gives for a
                // row that does not exist.
                row->height = a.value(QLatin1String("ht")).toDouble();
            } else if (row && !cell && name == u"c") {
                row->cells.emplace_back();
                cell = &row->cells.back();
                cell->attributes = tagAttributes(tokenStart);
                // This view may point into the buffer that made() appends to, so nothing may be
                // added there while it is in use.
                const QStringView attributes = sheet.textOf(cell->attributes);
                // A cell without an address follows its neighbour: A3, none, E3 give columns 1, 2,
                // 5. Columns must rise strictly, since findCell and setCell search them by
                // halving.
                int column = columnNumber + 1;
                QString resolvedAddress, resolvedType;
                const QStringView address = attributeValue(attributes, QLatin1String("r"), r, resolvedAddress);
                if (!address.isNull()) {
                    const CellAddress at = CellAddress::parse(address);
                    if (!at.isValid() || at.row != rowNumber)
                        badSheet(QStringLiteral("单元格地址“%1”无效").arg(address));
                    column = at.column;
                }
                if (column <= columnNumber || column > CellAddress::MaxColumn)
                    badSheet(QStringLiteral("第 %1 行的单元格次序不对").arg(rowNumber));
                if (++cellCount > kMaxCells)
                    badSheet(QStringLiteral("单元格太多"));
                columnNumber = column;
                cell->column = column;
                // Kept until the cell's end tag, because the value it describes has not been read
                // yet.
                type = storedAs(attributeValue(attributes, QLatin1String("t"), r, resolvedType));
                // Emptied, not freed: the next cell reuses the room.
                v.resize(0);
                inlineText.resize(0);
                innerStart = tokenEnd;
            } else if (cell && name == u"v") {
                inValue = true;
            } else if (cell && name == u"rPh") {
                // Phonetic runs hold text elements of their own; without this flag the reading aid
                // would be joined to the cell's text.
                inPhonetic = true;
            } else if (cell && name == u"t" && !inPhonetic) {
                inText = true;
            } else if (!inSheetData && name == u"col") {
                // Ranges that are reversed, out of bounds or without a positive width are passed
                // over rather than refused: they affect only the width reported, and their markup
                // is written back from the source text.
                const QXmlStreamAttributes a = r.attributes();
                const int first = positiveNumber(a.value(QLatin1String("min")), CellAddress::MaxColumn);
                const int last = positiveNumber(a.value(QLatin1String("max")), CellAddress::MaxColumn);
                const double width = a.value(QLatin1String("width")).toDouble();
                if (first && last >= first && width > 0 && sheet.m_columns.size() < CellAddress::MaxColumn)
                    sheet.m_columns.append({first, last, width});
            }
        } else if (token == QXmlStreamReader::Characters) {
            // Appended, not assigned: the reader may deliver one text in pieces, and rich inline
            // text is split over several elements, so "ab" and "cd" become "abcd".
            if (inValue)
                v += r.text();
            else if (inText)
                inlineText += r.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = r.name();
            if (cell && name == u"c") {
                // Everything between the cell's tags is kept as written, a formula included, so an
                // untouched cell in a modified sheet goes out with its content intact. A
                // self-closed cell gets length 0.
                cell->inner = {qint32(innerStart), qint32(tokenStart - innerStart)};
                cell->value = valueOf(type, v, inlineText, sharedStrings);
                cell = nullptr;
            } else if (cell && name == u"v") {
                inValue = false;
            } else if (cell && name == u"rPh") {
                inPhonetic = false;
            } else if (cell && name == u"t") {
                inText = false;
            } else if (row && !cell && name == u"row") {
                cellsOfLastRow = row->cells.size();
                row->cells.shrink_to_fit();
                row = nullptr;
            } else if (inSheetData && !row && name == u"sheetData") {
                // Past the end tag, so that the text toXml takes from here on does not repeat it.
                sheet.m_dataEnd = tokenEnd;
                inSheetData = false;
            }
        }
    }
    // The loop also ends on malformed or cut-off XML, so the error has to be asked for before the
    // result is used.
    if (r.hasError())
        badSheet(r.errorString());
    if (sheet.m_dataStart < 0 || sheet.m_dataEnd < 0)
        badSheet(QStringLiteral("没有单元格表"));
    return sheet;
}

// A start of 0 or more is an offset into the text read; a negative one stands for offset -start -
// 1 in the made text, so -1 is offset 0 and -11 is offset 10. The view is good only until the next
// made().
QStringView Worksheet::textOf(const Markup &markup) const
{
    if (markup.start < 0)
        return QStringView(m_made).mid(-qsizetype(markup.start) - 1, markup.length);
    return QStringView(m_text).mid(markup.start, markup.length);
}

// Only ever appends, so spans handed out earlier stay valid and several cells may share one. With
// 10 characters already there, 7 more get start -11, length 7. Markup that has been replaced stays
// in the buffer, unused.
Worksheet::Markup Worksheet::made(QStringView text)
{
    if (m_made.size() + text.size() >= std::numeric_limits<qint32>::max())
        throw ESheetError(QStringLiteral("工作表太大，无法再写入。"));
    const Markup markup{-qint32(m_made.size()) - 1, qint32(text.size())};
    m_made += text;
    return markup;
}

// Null when the row or the cell is missing. The pointer holds only until the row's cells change.
const Worksheet::Cell *Worksheet::findCell(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const std::vector<Cell> &cells = r->second.cells;
    const auto c = std::lower_bound(cells.begin(), cells.end(), column, [](const Cell &x, int col) { return x.column < col; });
    return c != cells.end() && c->column == column ? &*c : nullptr;
}

QByteArray Worksheet::toXml() const
{
    // Returning the bytes themselves keeps an untouched sheet identical, without a round of
    // decoding and encoding.
    if (!m_modified)
        return m_original;
    QString data = m_dataStartTag;
    for (const auto &[number, row] : m_rows)
        data += rowXml(number, row);
    data += QLatin1String("</") + m_prefix + QLatin1String("sheetData>");
    return (m_text.left(m_dataStart) + data + m_text.mid(m_dataEnd)).toUtf8();
}

// The number comes from the map key, not from the stored attribute, which is why insertRows and
// removeRows can move rows without touching their markup.
QString Worksheet::rowXml(int number, const Row &row) const
{
    // The column span is a reading hint that cells moved or added would make wrong.
    const QString attributes =
        withAttribute(withoutAttribute(textOf(row.attributes), QLatin1String("spans")), QLatin1String("r"), QString::number(number));
    QString out = QLatin1Char('<') + m_prefix + QLatin1String("row");
    out += attributes;
    // A row without cells is still written, since its attributes may carry a height or a style.
    if (row.cells.empty())
        return out + QLatin1String("/>");
    out += QLatin1Char('>');
    for (const Cell &cell : row.cells)
        out += cellXml({number, cell.column}, cell);
    return out + QLatin1String("</") + m_prefix + QLatin1String("row>");
}

// The address is built anew from row and column, so a stored one may be out of date after rows
// have moved; the cell's other attributes go out as stored.
QString Worksheet::cellXml(const CellAddress &address, const Cell &cell) const
{
    QString out = QLatin1Char('<') + m_prefix + QLatin1Char('c');
    out += withAttribute(textOf(cell.attributes), QLatin1String("r"), address.name());
    const QStringView inner = textOf(cell.inner);
    if (inner.isEmpty())
        return out + QLatin1String("/>");
    out += QLatin1Char('>');
    out += inner;
    return out + QLatin1String("</") + m_prefix + QLatin1String("c>");
}

QString Worksheet::innerOf(const CellValue &value) const
{
    const QString p = m_prefix;
    switch (value.kind) {
    case CellValue::Empty:
        return {};
    case CellValue::Number:
    case CellValue::Boolean:
        // 17 significant digits are enough to read back exactly the same double, at the price of
        // 0.1 being written as 0.10000000000000001.
        return QLatin1Char('<') + p + QLatin1String("v>") + QString::number(value.number, 'g', 17) + QLatin1String("</") + p
            + QLatin1String("v>");
    case CellValue::Error:
        return QLatin1Char('<') + p + QLatin1String("v>") + escapedXml(value.text, false) + QLatin1String("</") + p
            + QLatin1String("v>");
    case CellValue::Text:
        // Text goes into the cell itself, so the shared string table need not change. The space
        // attribute keeps blanks at either end from being dropped.
        return QLatin1Char('<') + p + QLatin1String("is><") + p + QLatin1String("t xml:space=\"preserve\">")
            + escapedXml(value.text, false) + QLatin1String("</") + p + QLatin1String("t></") + p + QLatin1String("is>");
    }
    return {};
}

CellValue Worksheet::cell(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c ? c->value : CellValue{};
}

// Setting a missing cell to empty creates nothing and does not mark the sheet modified. An
// existing cell set to empty stays in place, so its style is kept.
void Worksheet::setCell(int row, int column, const CellValue &value)
{
    if (!CellAddress{row, column}.isValid())
        throw ESheetError(QStringLiteral("单元格（第 %1 行第 %2 列）超出了工作表。").arg(row).arg(column));
    auto r = m_rows.find(row);
    if (r == m_rows.end()) {
        if (value.kind == CellValue::Empty)
            return;
        r = m_rows.emplace(row, Row{}).first;
    }
    std::vector<Cell> &cells = r->second.cells;
    auto c = std::lower_bound(cells.begin(), cells.end(), column, [](const Cell &x, int col) { return x.column < col; });
    if (c == cells.end() || c->column != column) {
        if (value.kind == CellValue::Empty)
            return;
        Cell added;
        added.column = column;
        // Inserting at the position found keeps the columns sorted: with 1 and 4 present, column 3
        // goes in before 4.
        c = cells.insert(c, std::move(added));
    }
    assign(*c, value);
    m_modified = true;
}

// Keeps the cell's value, its type mark and its inner markup in step; any formula in the old inner
// markup is replaced by the plain value. Other attributes, such as the style, stay. A number gets
// no mark, which storedAs reads as a number.
void Worksheet::assign(Cell &cell, const CellValue &value)
{
    // This is a copy of its own, so it survives the growth of the buffer in the made() calls
    // below.
    QString attributes = withoutAttribute(textOf(cell.attributes), QLatin1String("t"));
    if (value.kind == CellValue::Text)
        appendAttribute(attributes, u"t", u"inlineStr");
    else if (value.kind == CellValue::Boolean)
        appendAttribute(attributes, u"t", u"b");
    else if (value.kind == CellValue::Error)
        appendAttribute(attributes, u"t", u"e");
    cell.attributes = made(attributes);
    cell.inner = made(innerOf(value));
    cell.value = value;
}

// Listed row by row, left to right. Cells that are there only for their style are left out.
QList<CellAddress> Worksheet::filledCells() const
{
    QList<CellAddress> cells;
    for (const auto &[number, row] : m_rows)
        for (const Cell &cell : row.cells)
            if (cell.value.kind != CellValue::Empty)
                cells.append({number, cell.column});
    return cells;
}

// Counts rows that have attributes but no cells; 0 means there are no rows.
int Worksheet::lastRow() const
{
    return m_rows.empty() ? 0 : m_rows.rbegin()->first;
}

int Worksheet::lastColumn() const
{
    // The last cell of a row has its highest column, so one look per row is enough. Empty styled
    // cells count too.
    int last = 0;
    for (const auto &[number, row] : m_rows)
        if (!row.cells.empty())
            last = std::max(last, row.cells.back().column);
    return last;
}

void Worksheet::insertRows(int before, int count)
{
    if (count <= 0)
        return;
    // Tested before anything moves, so a refusal leaves the sheet as it was.
    if (lastRow() + count > CellAddress::MaxRow)
        throw ESheetError(QStringLiteral("插入 %1 行后超出了工作表的最大行数。").arg(count));
    // Map keys cannot be changed in place, so the rows are moved into a new map. Shifting keeps
    // their order, and each goes in at the end: with 3 rows inserted before 2, rows 1, 2, 5 become
    // 1, 5, 8.
    std::map<int, Row> moved;
    for (auto &[number, row] : m_rows)
        moved.emplace_hint(moved.end(), number >= before ? number + count : number, std::move(row));
    m_rows = std::move(moved);
    m_modified = true;
}

void Worksheet::removeRows(int first, int count)
{
    if (count <= 0)
        return;
    // Rows below the removed block close the gap: removing 2 rows from row 2 turns 1, 2, 3, 6 into
    // 1, 4.
    std::map<int, Row> kept;
    for (auto &[number, row] : m_rows) {
        if (number >= first && number < first + count)
            continue;
        kept.emplace_hint(kept.end(), number >= first + count ? number - count : number, std::move(row));
    }
    m_rows = std::move(kept);
    m_modified = true;
}

void Worksheet::copyRows(int first, int count, int to)
{
    for (int i = 0; i < count; ++i) {
        const auto source = m_rows.find(first + i);
        // A source row that does not exist leaves its target row as it is.
        if (source == m_rows.end())
            continue;
        // Built in full before it is stored, and it then replaces the whole target row, cells
        // included.
        Row copy;
        copy.attributes = source->second.attributes;
        copy.height = source->second.height;
        copy.cells.reserve(source->second.cells.size());
        for (const Cell &cell : source->second.cells) {
            Cell c;
            c.column = cell.column;
            // Sharing the span is fine: assign() gives the copy a new one and leaves the source
            // cell's text alone.
            c.attributes = cell.attributes;
            // A formula copied as it stands would point at the rows it was written for.
            assign(c, cell.value);
            copy.cells.push_back(std::move(c));
        }
        m_rows[to + i] = std::move(copy);
    }
    m_modified = true;
}

double Worksheet::columnWidth(int column) const
{
    // The first range that holds the column decides; 0 means that no width was given.
    for (const ColumnRange &c : m_columns)
        if (column >= c.first && column <= c.last)
            return c.width;
    return 0;
}

double Worksheet::rowHeight(int row) const
{
    const auto r = m_rows.find(row);
    return r == m_rows.end() ? 0 : r->second.height;
}

} // namespace qiv::sheet
