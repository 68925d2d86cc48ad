#include "platform/sheet/Worksheet.h"

#include "platform/sheet/ESheetError.h"

#include <QtCore/QXmlStreamReader>

namespace qiv::sheet {

namespace {

// More cells than this on one sheet are refused rather than held in memory.
constexpr int kMaxCells = 1000000;

[[noreturn]] void badSheet(const QString &why)
{
    throw ESheetError(QStringLiteral("工作表无法读取：%1").arg(why));
}

QString escapedXml(const QString &text, bool attribute)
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

QString attributesXml(const QXmlStreamAttributes &attributes)
{
    QString out;
    for (const QXmlStreamAttribute &a : attributes)
        out += QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1String("=\"")
            + escapedXml(a.value().toString(), true) + QLatin1Char('"');
    return out;
}

void setAttribute(QXmlStreamAttributes &attributes, const QString &name, const QString &value)
{
    for (QXmlStreamAttribute &a : attributes)
        if (a.qualifiedName() == name) {
            a = QXmlStreamAttribute(name, value);
            return;
        }
    attributes.append(name, value);
}

void removeAttribute(QXmlStreamAttributes &attributes, const QString &name)
{
    for (qsizetype i = attributes.size() - 1; i >= 0; --i)
        if (attributes[i].qualifiedName() == name)
            attributes.remove(i);
}

// The element's attributes with the namespaces it declares, so that it can be written on its own.
QXmlStreamAttributes attributesWithDeclarations(const QXmlStreamReader &r)
{
    QXmlStreamAttributes attributes = r.attributes();
    for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
        attributes.append(d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
                          d.namespaceUri().toString());
    return attributes;
}

// A positive whole number from an attribute; 0 when there is none or it is not one.
int positiveNumber(QStringView text, int max)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= max ? n : 0;
}

CellValue valueOf(QStringView type, const QString &v, const QString &inlineText, const QStringList &shared)
{
    if (type == u"inlineStr")
        return CellValue::ofText(inlineText);
    if (type == u"s") {
        bool ok = false;
        const int index = v.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= shared.size())
            badSheet(QStringLiteral("共享字符串的序号 %1 不存在").arg(v));
        return CellValue::ofText(shared[index]);
    }
    if (v.isEmpty())
        return {};
    if (type == u"str")
        return CellValue::ofText(v);
    if (type == u"b")
        return CellValue::ofBoolean(v.trimmed() == u"1" || v.trimmed().compare(u"true", Qt::CaseInsensitive) == 0);
    if (type == u"e")
        return {CellValue::Error, 0, v};
    bool ok = false;
    const double n = v.trimmed().toDouble(&ok);
    // A number that does not read is kept as the text it is, not as a zero.
    return ok ? CellValue::ofNumber(n) : CellValue::ofText(v);
}

} // namespace

Worksheet Worksheet::parse(const QByteArray &xml, const QStringList &sharedStrings)
{
    Worksheet sheet;
    sheet.m_original = xml;
    sheet.m_text = QString::fromUtf8(xml);
    QXmlStreamReader r(sheet.m_text);
    qsizetype tokenEnd = 0;
    Row *row = nullptr;
    Cell *cell = nullptr;
    int rowNumber = 0;
    int columnNumber = 0;
    int cellCount = 0;
    qsizetype innerStart = 0;
    QString v, inlineText, type;
    bool inValue = false, inText = false, inPhonetic = false, inSheetData = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        const qsizetype tokenStart = tokenEnd;
        tokenEnd = r.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = r.name();
            if (name == u"sheetData" && !inSheetData && sheet.m_dataStart < 0) {
                sheet.m_dataStart = tokenStart;
                const QStringView qualified = r.qualifiedName();
                sheet.m_prefix = qualified.left(qualified.size() - name.size()).toString();
                // Its start tag is kept as written, with whatever namespaces it declares.
                QString start = sheet.m_text.mid(tokenStart, tokenEnd - tokenStart);
                if (start.endsWith(QLatin1String("/>")))
                    start = start.chopped(2) + QLatin1Char('>');
                sheet.m_dataStartTag = start;
                inSheetData = true;
            } else if (inSheetData && !row && name == u"row") {
                const int number = r.attributes().hasAttribute(QLatin1String("r"))
                    ? positiveNumber(r.attributes().value(QLatin1String("r")), CellAddress::MaxRow)
                    : rowNumber + 1;
                if (number <= rowNumber)
                    badSheet(QStringLiteral("行号 %1 无效或次序不对").arg(r.attributes().value(QLatin1String("r"))));
                rowNumber = number;
                columnNumber = 0;
                row = &sheet.m_rows[number];
                row->attributes = attributesWithDeclarations(r);
            } else if (row && !cell && name == u"c") {
                int column = columnNumber + 1;
                if (r.attributes().hasAttribute(QLatin1String("r"))) {
                    const CellAddress a = CellAddress::parse(r.attributes().value(QLatin1String("r")));
                    if (!a.isValid() || a.row != rowNumber)
                        badSheet(QStringLiteral("单元格地址“%1”无效").arg(r.attributes().value(QLatin1String("r"))));
                    column = a.column;
                }
                if (column <= columnNumber || column > CellAddress::MaxColumn)
                    badSheet(QStringLiteral("第 %1 行的单元格次序不对").arg(rowNumber));
                if (++cellCount > kMaxCells)
                    badSheet(QStringLiteral("单元格太多"));
                columnNumber = column;
                cell = &row->cells[column];
                cell->attributes = attributesWithDeclarations(r);
                type = r.attributes().value(QLatin1String("t")).toString();
                v.clear();
                inlineText.clear();
                innerStart = tokenEnd;
            } else if (cell && name == u"v") {
                inValue = true;
            } else if (cell && name == u"rPh") {
                inPhonetic = true;
            } else if (cell && name == u"t" && !inPhonetic) {
                inText = true;
            } else if (!inSheetData && name == u"col") {
                const QXmlStreamAttributes a = r.attributes();
                const int first = positiveNumber(a.value(QLatin1String("min")), CellAddress::MaxColumn);
                const int last = positiveNumber(a.value(QLatin1String("max")), CellAddress::MaxColumn);
                const double width = a.value(QLatin1String("width")).toDouble();
                if (first && last >= first && width > 0 && sheet.m_columns.size() < CellAddress::MaxColumn)
                    sheet.m_columns.append({first, last, width});
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (inValue)
                v += r.text();
            else if (inText)
                inlineText += r.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = r.name();
            if (cell && name == u"c") {
                cell->inner = sheet.m_text.mid(innerStart, tokenStart - innerStart);
                cell->value = valueOf(type, v, inlineText, sharedStrings);
                cell = nullptr;
            } else if (cell && name == u"v") {
                inValue = false;
            } else if (cell && name == u"rPh") {
                inPhonetic = false;
            } else if (cell && name == u"t") {
                inText = false;
            } else if (row && !cell && name == u"row") {
                row = nullptr;
            } else if (inSheetData && !row && name == u"sheetData") {
                sheet.m_dataEnd = tokenEnd;
                inSheetData = false;
            }
        }
    }
    if (r.hasError())
        badSheet(r.errorString());
    if (sheet.m_dataStart < 0 || sheet.m_dataEnd < 0)
        badSheet(QStringLiteral("没有单元格表"));
    return sheet;
}

QByteArray Worksheet::toXml() const
{
    if (!m_modified)
        return m_original;
    QString data = m_dataStartTag;
    for (const auto &[number, row] : m_rows)
        data += rowXml(number, row);
    data += QLatin1String("</") + m_prefix + QLatin1String("sheetData>");
    return (m_text.left(m_dataStart) + data + m_text.mid(m_dataEnd)).toUtf8();
}

QString Worksheet::rowXml(int number, const Row &row) const
{
    QXmlStreamAttributes attributes = row.attributes;
    setAttribute(attributes, QStringLiteral("r"), QString::number(number));
    // The column span is a reading hint that cells moved or added would make wrong.
    removeAttribute(attributes, QStringLiteral("spans"));
    QString out = QLatin1Char('<') + m_prefix + QLatin1String("row") + attributesXml(attributes);
    if (row.cells.empty())
        return out + QLatin1String("/>");
    out += QLatin1Char('>');
    for (const auto &[column, cell] : row.cells)
        out += cellXml({number, column}, cell);
    return out + QLatin1String("</") + m_prefix + QLatin1String("row>");
}

QString Worksheet::cellXml(const CellAddress &address, const Cell &cell) const
{
    QXmlStreamAttributes attributes = cell.attributes;
    setAttribute(attributes, QStringLiteral("r"), address.name());
    const QString head = QLatin1Char('<') + m_prefix + QLatin1Char('c') + attributesXml(attributes);
    if (cell.inner.isEmpty())
        return head + QLatin1String("/>");
    return head + QLatin1Char('>') + cell.inner + QLatin1String("</") + m_prefix + QLatin1String("c>");
}

QString Worksheet::innerOf(const CellValue &value) const
{
    const QString p = m_prefix;
    switch (value.kind) {
    case CellValue::Empty:
        return {};
    case CellValue::Number:
    case CellValue::Boolean:
        return QLatin1Char('<') + p + QLatin1String("v>") + QString::number(value.number, 'g', 17) + QLatin1String("</") + p
            + QLatin1String("v>");
    case CellValue::Error:
        return QLatin1Char('<') + p + QLatin1String("v>") + escapedXml(value.text, false) + QLatin1String("</") + p
            + QLatin1String("v>");
    case CellValue::Text:
        return QLatin1Char('<') + p + QLatin1String("is><") + p + QLatin1String("t xml:space=\"preserve\">")
            + escapedXml(value.text, false) + QLatin1String("</") + p + QLatin1String("t></") + p + QLatin1String("is>");
    }
    return {};
}

CellValue Worksheet::cell(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return {};
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? CellValue{} : c->second.value;
}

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
    auto c = r->second.cells.find(column);
    if (c == r->second.cells.end()) {
        if (value.kind == CellValue::Empty)
            return;
        c = r->second.cells.emplace(column, Cell{}).first;
    }
    assign(c->second, value);
    m_modified = true;
}

void Worksheet::assign(Cell &cell, const CellValue &value) const
{
    removeAttribute(cell.attributes, QStringLiteral("t"));
    if (value.kind == CellValue::Text)
        cell.attributes.append(QStringLiteral("t"), QStringLiteral("inlineStr"));
    else if (value.kind == CellValue::Boolean)
        cell.attributes.append(QStringLiteral("t"), QStringLiteral("b"));
    else if (value.kind == CellValue::Error)
        cell.attributes.append(QStringLiteral("t"), QStringLiteral("e"));
    cell.inner = innerOf(value);
    cell.value = value;
}

QList<CellAddress> Worksheet::filledCells() const
{
    QList<CellAddress> cells;
    for (const auto &[number, row] : m_rows)
        for (const auto &[column, cell] : row.cells)
            if (cell.value.kind != CellValue::Empty)
                cells.append({number, column});
    return cells;
}

int Worksheet::lastRow() const
{
    return m_rows.empty() ? 0 : m_rows.rbegin()->first;
}

int Worksheet::lastColumn() const
{
    int last = 0;
    for (const auto &[number, row] : m_rows)
        if (!row.cells.empty())
            last = std::max(last, row.cells.rbegin()->first);
    return last;
}

void Worksheet::insertRows(int before, int count)
{
    if (count <= 0)
        return;
    if (lastRow() + count > CellAddress::MaxRow)
        throw ESheetError(QStringLiteral("插入 %1 行后超出了工作表的最大行数。").arg(count));
    std::map<int, Row> moved;
    for (auto &[number, row] : m_rows)
        moved.emplace(number >= before ? number + count : number, std::move(row));
    m_rows = std::move(moved);
    m_modified = true;
}

void Worksheet::removeRows(int first, int count)
{
    if (count <= 0)
        return;
    std::map<int, Row> kept;
    for (auto &[number, row] : m_rows) {
        if (number >= first && number < first + count)
            continue;
        kept.emplace(number >= first + count ? number - count : number, std::move(row));
    }
    m_rows = std::move(kept);
    m_modified = true;
}

void Worksheet::copyRows(int first, int count, int to)
{
    for (int i = 0; i < count; ++i) {
        const auto source = m_rows.find(first + i);
        if (source == m_rows.end())
            continue;
        Row copy;
        copy.attributes = source->second.attributes;
        for (const auto &[column, cell] : source->second.cells) {
            Cell c;
            c.attributes = cell.attributes;
            // A formula copied as it stands would point at the rows it was written for.
            assign(c, cell.value);
            copy.cells.emplace(column, std::move(c));
        }
        m_rows[to + i] = std::move(copy);
    }
    m_modified = true;
}

double Worksheet::columnWidth(int column) const
{
    for (const ColumnRange &c : m_columns)
        if (column >= c.first && column <= c.last)
            return c.width;
    return 0;
}

double Worksheet::rowHeight(int row) const
{
    const auto r = m_rows.find(row);
    return r == m_rows.end() ? 0 : r->second.attributes.value(QLatin1String("ht")).toDouble();
}

} // namespace qiv::sheet
