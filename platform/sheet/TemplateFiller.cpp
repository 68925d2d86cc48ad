/*
 * Replaces the placeholders in a workbook's cells with values from datasets and named sources.
 * Page copies are made first, while the template sheet is still unfilled; then each sheet has its
 * repeated ranges expanded and filled record by record, and last the cells outside them. Values
 * are always read from a dataset's current record, so the walking code decides which record a row
 * receives. Walks restore the dataset's position, which lets counting, page walks and range walks
 * nest. An unknown dataset only adds a note, while an unknown field or named value ends the fill
 * with an error.
 */
#include "platform/sheet/TemplateFiller.h"

#include "platform/sheet/CellAddress.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Worksheet.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace qiv::sheet {

namespace {

// The body may hold no braces, so neighbouring placeholders in one text match separately.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("#\\{([^{}]*)\\}"));
    return pattern;
}

// Captures the dataset's name, which has no spaces, and the optional number of rows, empty when
// left out.
const QRegularExpression &eachPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^each\\s+(\\S+)(?:\\s+(\\d+))?$"));
    return pattern;
}

// The dataset walks its records with its controls quiet and goes back to the record it was on,
// however the walk ends.
class RecordWalk
{
public:
    explicit RecordWalk(TDataSet &dataSet) : m_dataSet(dataSet), m_quiet(dataSet)
    {
        if (!m_dataSet.Active())
            m_dataSet.Open();
        m_mark = m_dataSet.GetBookmark();
    }
    // The body runs before the members are destroyed, so the controls are still quiet while the
    // dataset moves back. Nothing may escape here, as a destructor that throws ends the program.
    ~RecordWalk()
    {
        try {
            if (m_dataSet.BookmarkValid(m_mark))
                m_dataSet.GotoBookmark(m_mark);
        } catch (const std::exception &) {
            // A record deleted meanwhile leaves the dataset where the walk ended.
        }
        m_dataSet.FreeBookmark(m_mark);
    }
    RecordWalk(const RecordWalk &) = delete;
    RecordWalk &operator=(const RecordWalk &) = delete;

private:
    TDataSet &m_dataSet;
    qiv::data::ControlsGuard m_quiet;
    TBookmark m_mark;
};

// Keeps numbers and truth values typed and writes dates as text; null becomes an empty cell, not a
// text.
CellValue cellValueOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return CellValue::ofBoolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return CellValue::ofNumber(value.toDouble());
    default:
        break;
    }
    if (value.typeId() == QMetaType::QDate)
        return CellValue::ofText(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime at = value.toDateTime();
        // A time of exactly midnight is taken as a plain date, so its zeros are not shown.
        return CellValue::ofText(at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                          : at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    if (value.typeId() == QMetaType::QByteArray)
        return {}; // pictures and other binary values have no place in a cell's text
    return CellValue::ofText(value.toString());
}

// A block of rows to repeat. The row is in the template's numbering, before other ranges grow or
// shrink; the cell is the marker's address, kept for error messages.
struct Range
{
    int row = 0;
    int rows = 1;
    QString dataSet;
    QString cell;
};

} // namespace

TemplateFiller::TemplateFiller(Sources sources) : m_sources(std::move(sources)) {}

void TemplateFiller::setPages(TDataSet *dataSet, const QString &fieldName)
{
    m_pageDataSet = dataSet;
    m_pageField = fieldName;
}

// Callers take null as "fill nothing". The note is added once per name, however many cells use it.
TDataSet *TemplateFiller::findDataSet(const QString &name)
{
    TDataSet *dataSet = m_sources.dataSet ? m_sources.dataSet(name) : nullptr;
    if (!dataSet) {
        const QString note = QStringLiteral("模板引用的数据集“%1”不在数据集列表中，没有填入它的数据。").arg(name);
        if (!m_notes.contains(note))
            m_notes.append(note);
    }
    return dataSet;
}

// Stops with an error once the count passes the rows a sheet can hold, so a huge dataset is not
// walked to its end.
int TemplateFiller::recordCount(TDataSet &dataSet)
{
    RecordWalk walk(dataSet);
    int count = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        if (++count > CellAddress::MaxRow)
            throw ESheetError(QStringLiteral("数据集“%1”的记录太多，填不进一张工作表。").arg(dataSet.objectName()));
    return count;
}

QVariant TemplateFiller::valueOf(const QString &placeholder, const CellAddress &at)
{
    const QString body = placeholder.trimmed();
    if (body.startsWith(QLatin1Char('='))) {
        const QString name = body.mid(1).trimmed();
        const std::optional<QVariant> value = m_sources.value ? m_sources.value(name) : std::nullopt;
        if (!value)
            throw ESheetError(QStringLiteral("模板单元格 %1 引用的模板值“%2”不存在。").arg(at.name(), name));
        return *value;
    }
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    // The first dot parts dataset and field, so "A.B.C" means field "B.C" of "A"; a missing name
    // on either side is refused.
    if (dot <= 0 || dot == body.size() - 1)
        throw ESheetError(QStringLiteral("模板单元格 %1 的“#{%2}”看不懂：应写作 #{数据集.字段}、#{=模板值} 或 #{each 数据集}。")
                              .arg(at.name(), placeholder));
    const QString dataSetName = body.left(dot).trimmed();
    const QString fieldName = body.mid(dot + 1).trimmed();
    TDataSet *dataSet = findDataSet(dataSetName);
    if (!dataSet)
        return {};
    if (!dataSet->Active())
        dataSet->Open();
    TField *field = dataSet->FindField(fieldName);
    if (!field)
        throw ESheetError(QStringLiteral("模板单元格 %1 引用的字段“%2”不在数据集“%3”中。").arg(at.name(), fieldName, dataSetName));
    // A dataset without records has no current record to read, so the cell is left empty.
    if (dataSet->IsEmpty() || field->IsNull())
        return {};
    return field->AsVariant();
}

void TemplateFiller::fillRows(Worksheet &sheet, int first, int last)
{
    for (const CellAddress &at : sheet.filledCells()) {
        if (at.row < first || at.row > last)
            continue;
        const CellValue cell = sheet.cell(at.row, at.column);
        if (cell.kind != CellValue::Text || !cell.text.contains(QLatin1String("#{")))
            continue;
        const QRegularExpressionMatch whole = placeholderPattern().match(cell.text);
        // The match must cover the whole text for the value to keep its type; one extra space
        // makes the result text.
        if (whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedLength() == cell.text.size()) {
            sheet.setCell(at.row, at.column, cellValueOf(valueOf(whole.captured(1), at)));
            continue;
        }
        // Joins the text between matches with the shown values. The matches run over the original
        // text, so an inserted value that itself looks like a placeholder is not replaced.
        QString text;
        qsizetype done = 0;
        for (auto it = placeholderPattern().globalMatch(cell.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            text += cell.text.mid(done, m.capturedStart() - done);
            text += cellValueOf(valueOf(m.captured(1), at)).display();
            done = m.capturedEnd();
        }
        text += cell.text.mid(done);
        sheet.setCell(at.row, at.column, text.isEmpty() ? CellValue{} : CellValue::ofText(text));
    }
}

// Works in a fixed order: collect and remove the markers, check the ranges, expand and fill them
// from top to bottom, then fill the remaining rows.
void TemplateFiller::fillSheet(Worksheet &sheet)
{
    // The repeated ranges, their markers taken out of the cells.
    QList<Range> ranges;
    for (const CellAddress &at : sheet.filledCells()) {
        const CellValue cell = sheet.cell(at.row, at.column);
        if (cell.kind != CellValue::Text || !cell.text.contains(QLatin1String("#{each")))
            continue;
        QString rest = cell.text;
        for (auto it = placeholderPattern().globalMatch(cell.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QRegularExpressionMatch each = eachPattern().match(m.captured(1).trimmed());
            if (!m.captured(1).trimmed().startsWith(QLatin1String("each")))
                continue;
            if (!each.hasMatch())
                throw ESheetError(QStringLiteral("模板单元格 %1 的“%2”看不懂：应写作 #{each 数据集} 或 #{each 数据集 行数}。")
                                      .arg(at.name(), m.captured(0)));
            // A number too large for int reads as 0 here and is refused by the range check.
            const int rows = each.captured(2).isEmpty() ? 1 : each.captured(2).toInt();
            if (rows < 1 || rows > 1000)
                throw ESheetError(QStringLiteral("模板单元格 %1 的重复行数 %2 无效。").arg(at.name(), each.captured(2)));
            ranges.append({at.row, rows, each.captured(1), at.name()});
            rest.remove(m.captured(0));
        }
        // The marker must be gone before rows are copied, or each copy would carry it along.
        sheet.setCell(at.row, at.column, rest.isEmpty() ? CellValue{} : CellValue::ofText(rest));
    }
    // Sorting lets the check compare neighbours only, and the shift below relies on it. A range at
    // row 5 with 3 rows covers 5 to 7, so the next may start at 8; two markers on one row overlap
    // too.
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.row < b.row; });
    for (qsizetype i = 1; i < ranges.size(); ++i)
        if (ranges[i].row < ranges[i - 1].row + ranges[i - 1].rows)
            throw ESheetError(QStringLiteral("模板单元格 %1 和 %2 的重复区域重叠了。").arg(ranges[i - 1].cell, ranges[i].cell));

    // Filled rows, in the sheet's final numbering: ranges below move, those above do not.
    QList<std::pair<int, int>> filled;
    // How far the rows below have moved so far. A range of 2 rows at row 5 with 4 records adds 6
    // rows, so a range at template row 10 then starts at 16.
    int shift = 0;
    for (const Range &range : ranges) {
        const int start = range.row + shift;
        TDataSet *dataSet = findDataSet(range.dataSet);
        const int records = dataSet ? recordCount(*dataSet) : 0;
        if (records == 0) {
            sheet.removeRows(start, range.rows);
            shift -= range.rows;
            continue;
        }
        // Checked before any row is inserted; once it holds, the int products below cannot
        // overflow.
        if (qint64(records) * range.rows + sheet.lastRow() > CellAddress::MaxRow)
            throw ESheetError(QStringLiteral("数据集“%1”的记录太多，填不进一张工作表。").arg(range.dataSet));
        // Room is made and the block copied before filling, since filling replaces the
        // placeholders the copies need.
        sheet.insertRows(start + range.rows, (records - 1) * range.rows);
        for (int j = 1; j < records; ++j)
            sheet.copyRows(start, range.rows, start + j * range.rows);
        RecordWalk walk(*dataSet);
        int j = 0;
        // The bound on j keeps the fill inside the rows prepared, even if the dataset has grown
        // since it was counted.
        for (dataSet->First(); !dataSet->Eof() && j < records; dataSet->Next(), ++j)
            fillRows(sheet, start + j * range.rows, start + (j + 1) * range.rows - 1);
        filled.append({start, start + records * range.rows - 1});
        shift += (records - 1) * range.rows;
    }
    // The rest of the sheet, with every dataset on its current record.
    int from = 1;
    // Skips the filled rows, so data that happens to contain "#{" is not read as a placeholder.
    // With rows 5 to 12 filled, the passes cover 1 to 4 and then 13 to the end.
    for (const auto &[first, last] : filled) {
        fillRows(sheet, from, first - 1);
        from = last + 1;
    }
    fillRows(sheet, from, CellAddress::MaxRow);
}

void TemplateFiller::fill(Workbook &book)
{
    m_notes.clear();
    // Counted before pages are added: copies go to the end of the book and are filled in the page
    // walk, so the last loop must not reach them.
    const int templateSheets = book.sheetCount();
    int first = 0;
    while (first < templateSheets && !book.isWorksheet(first))
        ++first;
    if (first == templateSheets)
        return;
    if (m_pageDataSet) {
        TDataSet &pages = *m_pageDataSet;
        const int records = recordCount(pages);
        if (records > 0) {
            RecordWalk walk(pages);
            pages.First();
            if (!pages.FindField(m_pageField))
                throw ESheetError(QStringLiteral("分页字段“%1”不在数据集“%2”中。").arg(m_pageField, pages.objectName()));
            QList<int> sheets{first};
            // All copies are made while the first sheet is still an unfilled template; filling it
            // earlier would repeat the first record's values.
            for (int j = 1; j < records; ++j)
                sheets.append(book.copySheet(first, book.sheetName(first)));
            int j = 0;
            // The page dataset stays on this record during fillSheet, so placeholders outside
            // repeated ranges take the page's values.
            for (pages.First(); !pages.Eof() && j < records; pages.Next(), ++j) {
                book.renameSheet(sheets[j], pages.FieldByName(m_pageField)->AsString());
                fillSheet(book.sheet(sheets[j]));
            }
            // The template sheet has become the first page, so it is passed over below. Without
            // records it stays in and is filled like the other sheets.
            ++first;
        }
    }
    for (int i = first; i < templateSheets; ++i)
        if (book.isWorksheet(i))
            fillSheet(book.sheet(i));
}

} // namespace qiv::sheet
