/*
 * Turns a report layout into finished pages of positioned items. Each layout page gets its own
 * Preparer, which first compiles the bands and their objects (memo texts split into segments, sums
 * registered), then walks the master records and, after each, the detail records, placing band
 * after band down the paper. The vertical position, the current page and the running sums are the
 * state these steps share, and their order decides which page or group a sum belongs to. The total
 * page count is known only when all layout pages are done, so a mark holds its place until then.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/ReportChartHost.h"
#include "platform/report/ReportLayoutFile.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <memory>

namespace qiv::report {

// Splits at the outermost brackets only: brackets inside them raise and lower the depth, and
// brackets within quotes do not count. Sold: [SUM(["Qty"])] pcs gives the literal "Sold: ", the
// expression SUM(["Qty"]) and the literal " pcs".
QList<MemoPart> splitMemoText(const QString &text)
{
    QList<MemoPart> parts;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching "]", skipping quoted texts.
        int depth = 0;
        int j = i;
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        // No closing bracket was found, so the rest, its opening bracket included, prints as plain
        // text instead of being an error.
        if (j >= n) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            parts.append({false, literal});
        literal.clear();
        parts.append({true, text.mid(i + 1, j - i - 1)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.append({false, literal});
    return parts;
}

void ReportEngine::addDataSource(const QString &name, TDataSet *dataSet, bool currentRecordOnly)
{
    m_sources.append({name, dataSet, currentRecordOnly});
}

// The comparison ignores case, and of two sources with the same name the first added wins. The
// pointer leads into m_sources, so it holds only until another source is added.
const ReportEngine::Source *ReportEngine::findSource(const QString &name) const
{
    for (const Source &source : m_sources)
        if (source.name.compare(name, Qt::CaseInsensitive) == 0)
            return &source;
    return nullptr;
}

namespace {

// Stands in for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TotalPages\x01");

// The quoted field name of ["Field"] or "Field", or nothing.
QString quotedName(const QString &text)
{
    const QString t = text.trimmed();
    // Exactly two quotes are required, so that an expression such as "A" + "B", which also starts
    // and ends with a quote, is not taken for a field name. An empty name between quotes comes
    // back empty, which the callers read as no name.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')) && t.count(QLatin1Char('"')) == 2)
        return t.mid(1, t.size() - 2);
    if (t.size() >= 4 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return quotedName(t.mid(1, t.size() - 2));
    return QString();
}

// The values index Sum::totals, so this list and the array's size of four must change together.
enum class SumScope { Report, Page, Group, Detail };

// One distinct SUM argument, counted in four scopes at once: a row adds its value to each total,
// and resetScope() clears just one of them when a page, a group or a run of details begins. That
// lets the same sum print as a subtotal in one band and as the report total in another.
struct Sum
{
    QString argument;
    QString field; // the field summed, when the argument names one
    bool detail = false; // over the detail rows (a sum in a detail footer), else the master rows
    double totals[4] = {0, 0, 0, 0};
};

// A piece of an object's text, sorted out at compile time so that a placement only has to join the
// pieces. Depending on the kind, text holds the literal, the field's name, the variable's value or
// the expression.
struct Segment
{
    enum Kind { Literal, Field, Variable, PageNumber, TotalPages, SumValue, Expression };
    Kind kind = Literal;
    QString text;
    // An index rather than a pointer, because m_sums still grows while segments are being made. It
    // stays -1 unless the kind is SumValue.
    int sum = -1;
};

struct CompiledObject
{
    // Points into the ReportPage, so the layout must outlive the preparation.
    const ReportObject *object = nullptr;
    QList<Segment> segments;
    PreparedItem proto; // what every placement copies
    bool hasTotalPages = false;
};

struct CompiledBand
{
    const ReportBand *band = nullptr;
    QList<CompiledObject> objects;
    // Which of a sum's four totals this band prints; it follows from the band's type alone.
    SumScope scope = SumScope::Report;
};

// Prepares one layout page, which may come to many printed pages. They are appended to the shared
// output, so page numbers run on from one layout page to the next, while sums, groups and the
// vertical position start anew with each Preparer.
class Preparer
{
public:
    Preparer(const ReportEngine &engine, const ReportPage &page, PreparedReport &out) : m_engine(engine), m_page(page), m_out(out) {}

    void run()
    {
        // Must come first: band() searches what this fills, and a sum has to be registered before
        // the first row adds to it.
        compile();
        m_master = dataSetOf(band(BandType::MasterData));
        m_detail = dataSetOf(band(BandType::DetailData));

        emitType(BandType::ReportTitle, m_master);
        emitType(BandType::MasterHeader, m_master);
        const CompiledBand *data = band(BandType::MasterData);
        const CompiledBand *groupHeader = band(BandType::GroupHeader);
        const CompiledBand *groupFooter = band(BandType::GroupFooter);
        if (data) {
            if (data->band->dataSet.isEmpty()) {
                // A master band without a dataset prints as a single row with no record behind it.
                emitData(*data, nullptr, false);
            } else {
                QString group;
                bool inGroup = false;
                forEachRecord(data->band->dataSet, [&] {
                    if (groupHeader) {
                        const QString value = conditionValue(*groupHeader);
                        // Only neighbouring records are compared, so the records must come sorted
                        // by the condition: A, A, B, A makes three groups. The inGroup flag is
                        // needed beside the value, because a first value that is empty would equal
                        // the initial string and open no group.
                        if (!inGroup || value != group) {
                            // The old group's footer has to print before its totals are cleared,
                            // or its sums would show 0.
                            if (inGroup && groupFooter)
                                emitBand(*groupFooter, m_master);
                            resetScope(SumScope::Group);
                            emitBand(*groupHeader, m_master);
                            group = value;
                            inGroup = true;
                        }
                    }
                    emitData(*data, m_master, false);
                    emitDetails();
                });
                // No change of value follows the last group, so its footer is printed here.
                if (inGroup && groupFooter)
                    emitBand(*groupFooter, m_master);
            }
        }
        emitType(BandType::MasterFooter, m_master);
        emitType(BandType::ReportSummary, m_master);
        // newPage() closes the page before it; the last page has no successor and is closed here.
        // If no band was printed, there is no page to close.
        if (m_current)
            finishPage();
    }

private:
    // The kinds whose text holds [parts] computed for every placement.
    static bool computesText(ObjectKind kind)
    {
        return kind == ObjectKind::Memo || kind == ObjectKind::RichText || kind == ObjectKind::CheckBox || kind == ObjectKind::BarCode;
    }

    // Finds the first band of the type, or null when the layout has none. Callers take null to
    // mean that the band is simply left out.
    const CompiledBand *band(BandType type) const
    {
        for (const CompiledBand &b : m_bands)
            if (b.band->type == type)
                return &b;
        return nullptr;
    }

    // Null for a missing band or one that names no dataset, both of which are allowed; a name that
    // no source carries is an error.
    TDataSet *dataSetOf(const CompiledBand *b) const
    {
        if (!b || b->band->dataSet.isEmpty())
            return nullptr;
        const ReportEngine::Source *source = m_engine.findSource(b->band->dataSet);
        if (!source)
            throw EReportError(QStringLiteral("报表中的数据集“%1”不存在").arg(b->band->dataSet));
        return source->dataSet;
    }

    void compile()
    {
        // Every band is kept, in layout order, because the index from bandOf() below is used on
        // m_bands. The list is complete before objects are added, so the reference to the owner
        // stays valid.
        for (const ReportBand &b : m_page.bands) {
            CompiledBand compiled;
            compiled.band = &b;
            switch (b.type) {
            case BandType::PageFooter: compiled.scope = SumScope::Page; break;
            case BandType::GroupFooter: compiled.scope = SumScope::Group; break;
            case BandType::DetailFooter: compiled.scope = SumScope::Detail; break;
            default: compiled.scope = SumScope::Report; break;
            }
            m_bands.append(compiled);
        }
        for (const ReportObject &object : m_page.objects) {
            const int index = m_page.bandOf(object);
            if (index < 0)
                continue;
            CompiledBand &owner = m_bands[index];
            CompiledObject compiled;
            compiled.object = &object;
            // Text is computed anew for each placement, so the prototype carries none. A picture
            // file, by contrast, is read once here, and the placements copy the result.
            compiled.proto = preparedItemOf(object);
            compiled.proto.text.clear();
            if (computesText(object.kind)) {
                for (const MemoPart &part : splitMemoText(object.text))
                    compiled.segments.append(segment(part, owner));
                for (const Segment &s : compiled.segments)
                    compiled.hasTotalPages |= s.kind == Segment::TotalPages;
            } else if (object.kind == ObjectKind::Picture) {
                compiled.proto.picture = filePictureOf(object);
            }
            owner.objects.append(compiled);
        }
    }

    // The tests go from the fixed forms to the free one: quoted field, page number, page count,
    // SUM(...), then a variable's name; what is left goes to the evaluator. An earlier form hides
    // a later one, so a variable called Page# would not be reached. Variables are replaced by
    // their values here, once for the whole preparation.
    Segment segment(const MemoPart &part, const CompiledBand &owner)
    {
        Segment s;
        s.text = part.text;
        if (!part.expression)
            return s;
        const QString t = part.text.trimmed();
        if (const QString field = quotedName(QLatin1Char('[') + t + QLatin1Char(']')); !field.isEmpty()) {
            s.kind = Segment::Field;
            s.text = field;
        } else if (t.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
            s.kind = Segment::PageNumber;
        } else if (t.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) {
            s.kind = Segment::TotalPages;
        } else if (t.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && t.endsWith(QLatin1Char(')'))) {
            s.kind = Segment::SumValue;
            // For SUM(["Qty"]), 12 characters long, mid(4, 7) leaves ["Qty"]. In a detail footer
            // the sum runs over the detail rows, in other bands over the master rows.
            s.sum = sumIndex(t.mid(4, t.size() - 5).trimmed(), owner.band->type == BandType::DetailFooter);
        } else {
            s.kind = Segment::Expression;
            for (const auto &variable : m_engine.variables())
                if (variable.first.compare(t, Qt::CaseInsensitive) == 0) {
                    s.kind = Segment::Variable;
                    s.text = variable.second;
                    break;
                }
        }
        return s;
    }

    // Places that use the same argument share one entry, unless one counts detail rows and the
    // other master rows. Arguments are compared as written, so SUM("Qty") and SUM(["Qty"]) get an
    // entry each but read the same field.
    int sumIndex(const QString &argument, bool detail)
    {
        for (int i = 0; i < m_sums.size(); ++i)
            if (m_sums[i].argument == argument && m_sums[i].detail == detail)
                return i;
        Sum sum;
        sum.argument = argument;
        sum.detail = detail;
        sum.field = quotedName(argument);
        m_sums.append(sum);
        return int(m_sums.size()) - 1;
    }

    // The records of the band's dataset, each made current in turn; the cursor is put back after.
    template<typename Visit>
    void forEachRecord(const QString &name, Visit visit)
    {
        const ReportEngine::Source *source = m_engine.findSource(name);
        if (!source)
            throw EReportError(QStringLiteral("报表中的数据集“%1”不存在").arg(name));
        TDataSet *ds = source->dataSet;
        // A dataset that is missing, closed or empty gives no rows and no error; only an unknown
        // name is an error.
        if (!ds || !ds->Active() || ds->IsEmpty())
            return;
        // Here the cursor itself says which record is wanted, so it is used where it stands.
        if (source->currentRecordOnly) {
            visit();
            return;
        }
        data::ControlsGuard quiet(*ds);
        const TBookmark kept = ds->GetBookmark();
        const QPointer<TDataSet> alive(ds);
        // Runs after the last record and also when a visit throws. Being declared after the
        // ControlsGuard, it runs before that guard is released. It does nothing if the dataset was
        // destroyed or closed meanwhile, or if the bookmark no longer fits.
        const auto restore = qScopeGuard([&] {
            if (alive && alive->Active() && !kept.isEmpty() && alive->BookmarkValid(kept))
                alive->GotoBookmark(kept);
        });
        for (ds->First(); !ds->Eof(); ds->Next())
            visit();
    }

    // Runs after each master row, so the detail dataset is read again each time, with whatever
    // records it holds at that moment. Without a detail data band, the detail header and footer
    // are left out too.
    void emitDetails()
    {
        const CompiledBand *data = band(BandType::DetailData);
        if (!data)
            return;
        // Cleared before the rows, so that the detail footer totals the details of this master row
        // alone.
        resetScope(SumScope::Detail);
        emitType(BandType::DetailHeader, m_detail);
        if (data->band->dataSet.isEmpty())
            emitData(*data, nullptr, true);
        else
            forEachRecord(data->band->dataSet, [&] { emitData(*data, m_detail, true); });
        emitType(BandType::DetailFooter, m_detail);
    }

    // Makes room, adds up, then places. Take rows of 10, 20 and 5 and a page that holds two:
    // making room for the third row closes page 1 with a page sum of 30, and page 2 then starts at
    // 5. Because adding comes before placing, a SUM in the master data band itself shows a running
    // total that includes the row being printed.
    void emitData(const CompiledBand &b, TDataSet *ds, bool detail)
    {
        // The row's page is settled first, so that the page's sums start with it.
        makeRoom(b);
        for (Sum &sum : m_sums) {
            if (sum.detail != detail)
                continue;
            const double value = sumValue(sum, ds);
            for (double &total : sum.totals)
                total += value;
        }
        place(b, ds);
        m_fresh = false;
    }

    // A sum over a plain field reads its value directly and counts a null as 0. Other arguments go
    // to the evaluator, whose text must read as a number with a decimal point, whatever the
    // system's locale; an empty result is not a number and stops the report.
    double sumValue(const Sum &sum, TDataSet *ds) const
    {
        if (!sum.field.isEmpty()) {
            TField *field = ds ? ds->FindField(sum.field) : nullptr;
            if (!field)
                return 0;
            if (field->IsNull())
                return 0;
            return field->Value().toDouble();
        }
        const QString text = evaluate(sum.argument, ds);
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            throw EReportError(QStringLiteral("报表合计“%1”的值“%2”不是数值").arg(sum.argument, text));
        return value;
    }

    // An Exception or std::exception from the evaluator leaves here as an EReportError, the only
    // type that conditionValue() and forObject() catch to add the band or object at fault. An
    // error that is a report error already passes through first, so that it is not wrapped twice.
    QString evaluate(const QString &expression, TDataSet *ds) const
    {
        if (!m_engine.evaluator())
            throw EReportError(QStringLiteral("报表表达式“%1”无法计算：没有表达式语言").arg(expression));
        try {
            return m_engine.evaluator()(expression, ds);
        } catch (const EReportError &) {
            throw;
        } catch (const Exception &e) {
            throw EReportError(QStringLiteral("报表表达式“%1”有错：%2").arg(expression, e.Message));
        } catch (const std::exception &e) {
            throw EReportError(QStringLiteral("报表表达式“%1”有错：%2").arg(expression, QString::fromUtf8(e.what())));
        }
    }

    void resetScope(SumScope scope)
    {
        for (Sum &sum : m_sums)
            sum.totals[int(scope)] = 0;
    }

    // An empty condition gives each record the same empty value, so the whole dataset forms one
    // group. A field condition compares the text as printed, so values that display alike fall
    // into one group.
    QString conditionValue(const CompiledBand &b) const
    {
        const QString condition = b.band->condition.trimmed();
        if (condition.isEmpty())
            return QString();
        try {
            if (const QString field = quotedName(condition); !field.isEmpty())
                return fieldText(field, m_master);
            return evaluate(condition, m_master);
        } catch (const EReportError &e) {
            throw EReportError(QStringLiteral("%1的分组条件：%2").arg(bandName(b), e.Message));
        }
    }

    static QString bandName(const CompiledBand &b)
    {
        const BandTypeInfo *info = bandTypeInfo(b.band->type);
        return QStringLiteral("“%1”栏").arg(info ? QString::fromUtf8(info->caption) : QString());
    }

    // What one object computes; its error names the object (kind and place, as the designer shows
    // them) and its band, so that the one at fault can be found among many alike.
    template<typename Work>
    static auto forObject(const CompiledObject &o, const CompiledBand &b, Work &&work) -> decltype(work())
    {
        try {
            return work();
        } catch (const EReportError &e) {
            const auto *kind = enumByValue(objectKinds(), o.object->kind);
            throw EReportError(QStringLiteral("%1中的%2（左 %3，上 %4）：%5")
                                   .arg(bandName(b), kind ? QString::fromUtf8(kind->caption) : QString())
                                   .arg(qRound(o.object->rect.left()))
                                   .arg(qRound(o.object->rect.top()))
                                   .arg(e.Message));
        }
    }

    // Serves both memo segments and group conditions, so a group breaks on the same text that a
    // memo prints.
    QString fieldText(const QString &name, TDataSet *ds) const
    {
        TField *field = ds ? ds->FindField(name) : nullptr;
        if (!field)
            throw EReportError(ds ? QStringLiteral("报表中的字段“%1”在数据集中不存在").arg(name)
                                  : QStringLiteral("报表中的字段“%1”所在的栏没有数据集").arg(name));
        // A memo prints its text, where a grid shows "(MEMO)".
        const TFieldType type = field->DataType();
        if (type == ftMemo || type == ftFmtMemo)
            return field->AsString();
        return field->DisplayText();
    }

    // Literals of a rich text stay unescaped, since they are the object's own mark-up. The page
    // number is simply the count of pages so far, which is right because the page being filled has
    // already been appended.
    QString memoText(const CompiledObject &o, const CompiledBand &b, TDataSet *ds) const
    {
        // Values go into rich text as text, never as mark-up of their own.
        const bool html = o.object->kind == ObjectKind::RichText;
        auto value = [html](const QString &text) { return html ? text.toHtmlEscaped() : text; };
        QString text;
        for (const Segment &s : o.segments) {
            switch (s.kind) {
            case Segment::Literal: text += s.text; break;
            case Segment::Variable: text += value(s.text); break;
            case Segment::Field: text += value(fieldText(s.text, ds)); break;
            case Segment::PageNumber: text += QString::number(m_out.pages.size()); break;
            case Segment::TotalPages: text += kTotalPagesMark; break;
            // The band's scope picks the total. Fifteen significant digits hide binary rounding:
            // 0.1 + 0.2 prints as 0.3, not as 0.30000000000000004.
            case Segment::SumValue: text += QString::number(m_sums[s.sum].totals[int(b.scope)], 'g', 15); break;
            case Segment::Expression: text += value(evaluate(s.text, ds)); break;
            }
        }
        return text;
    }

    // The dataset a chart or cross-tab reads: its own, else the master band's.
    const ReportEngine::Source &objectSource(const ReportObject &object) const
    {
        QString name = object.dataSet;
        if (name.isEmpty())
            if (const CompiledBand *data = band(BandType::MasterData))
                name = data->band->dataSet;
        const char *what = object.kind == ObjectKind::Chart ? "图表" : "交叉表";
        if (name.isEmpty())
            throw EReportError(QStringLiteral("%1没有指定数据集").arg(QString::fromUtf8(what)));
        const ReportEngine::Source *source = m_engine.findSource(name);
        if (!source)
            throw EReportError(QStringLiteral("报表中的数据集“%1”不存在").arg(name));
        return *source;
    }

    static TField *objectField(TDataSet *ds, const QString &name, const char *what)
    {
        TField *field = ds->FindField(name);
        if (!field)
            throw EReportError(QStringLiteral("%1的字段“%2”在数据集中不存在").arg(QString::fromUtf8(what), name));
        return field;
    }

    // The records an object reads, by position; the cursor is not moved, so a chart or cross-tab
    // may stand in the band of the very dataset it reads.
    static QList<int> positions(const ReportEngine::Source &source)
    {
        QList<int> list;
        TDataSet *ds = source.dataSet;
        if (!ds || !ds->Active() || ds->IsEmpty())
            return list;
        if (source.currentRecordOnly) {
            // RecNo() counts from 1 and positions count from 0, so record 1 is position 0.
            list.append(ds->RecNo() - 1);
            return list;
        }
        const int count = ds->RecordCount();
        for (int i = 0; i < count; ++i)
            list.append(i);
        return list;
    }

    // Checks the fields before the painter runs, so that a wrong name is reported together with
    // the object's place; an empty label field is allowed and skipped. Without a painter the
    // result is a null image. The request names no scale, which therefore keeps its default of 3.
    QImage chartPicture(const ReportObject &object, const QSizeF &size) const
    {
        const ReportEngine::Source &source = objectSource(object);
        TDataSet *ds = source.dataSet;
        if (ds && ds->Active()) {
            if (!object.rowField.isEmpty())
                objectField(ds, object.rowField, "图表");
            objectField(ds, object.valueField, "图表");
        }
        const ChartPainter &painter = chartPainter();
        if (!painter)
            return QImage();
        return painter(ChartRequest{object.chart, object.text, ds, object.rowField, object.valueField, size});
    }

    // Lays the cross-tab out from the item's top left, a cell of the item's size each: a header
    // row of the column values, a row per row value, and the totals ("合计") last in both
    // directions. Returns the bottom of the table.
    double placeCrossTab(const ReportObject &object, const PreparedItem &proto, QList<PreparedItem> &items) const
    {
        const ReportEngine::Source &source = objectSource(object);
        TDataSet *ds = source.dataSet;
        // Two numbers are compared as numbers, so 9 comes before 10, where text order would put 10
        // first.
        auto order = [](const QString &a, const QString &b) {
            bool an = false, bn = false;
            const double x = a.toDouble(&an), y = b.toDouble(&bn);
            if (an && bn)
                return x < y;
            return QString::localeAwareCompare(a, b) < 0;
        };
        QStringList rows, columns;
        // Records with the same row and column value add up in one cell. A pair that does not
        // occur has no entry, which is how a blank cell is told from a sum of 0 further down.
        QMap<QPair<QString, QString>, double> cells;
        const QList<int> records = positions(source);
        // With no records the fields are not looked up, and the table shrinks to the corner text,
        // the two total headings and a grand total of 0.
        if (!records.isEmpty()) {
            const TField *rowField = objectField(ds, object.rowField, "交叉表");
            const TField *columnField = objectField(ds, object.columnField, "交叉表");
            const TField *valueField = objectField(ds, object.valueField, "交叉表");
            for (int at : records) {
                const QString row = ds->valueAt(at, rowField).toString();
                const QString column = ds->valueAt(at, columnField).toString();
                if (!rows.contains(row))
                    rows.append(row);
                if (!columns.contains(column))
                    columns.append(column);
                cells[{row, column}] += ds->valueAt(at, valueField).toDouble();
            }
        }
        std::sort(rows.begin(), rows.end(), order);
        std::sort(columns.begin(), columns.end(), order);
        const QString total = QStringLiteral("合计");
        const double w = proto.rect.width();
        const double h = proto.rect.height();
        // r and c count whole cells from the item's top left, row 0 and column 0 being the
        // headings. Each cell is a copy of the prototype, so it keeps the object's look apart from
        // place, text and bold type.
        auto cell = [&](int r, int c, const QString &text, bool heading) {
            PreparedItem item = proto;
            item.rect = QRectF(proto.rect.left() + c * w, proto.rect.top() + r * h, w, h);
            item.text = text;
            item.font.setBold(proto.font.bold() || heading);
            items.append(std::move(item));
        };
        auto number = [](double v) { return QString::number(v, 'g', 15); };
        cell(0, 0, object.text, true);
        for (int c = 0; c < columns.size(); ++c)
            cell(0, c + 1, columns[c], true);
        cell(0, int(columns.size()) + 1, total, true);
        QList<double> columnTotals(columns.size(), 0);
        double grand = 0;
        for (int r = 0; r < rows.size(); ++r) {
            cell(r + 1, 0, rows[r], true);
            double rowTotal = 0;
            for (int c = 0; c < columns.size(); ++c) {
                const auto found = cells.constFind({rows[r], columns[c]});
                if (found == cells.cend()) {
                    cell(r + 1, c + 1, QString(), false);
                    continue;
                }
                cell(r + 1, c + 1, number(*found), false);
                rowTotal += *found;
                columnTotals[c] += *found;
            }
            cell(r + 1, int(columns.size()) + 1, number(rowTotal), true);
            grand += rowTotal;
        }
        const int last = int(rows.size()) + 1;
        cell(last, 0, total, true);
        for (int c = 0; c < columns.size(); ++c)
            cell(last, c + 1, number(columnTotals[c]), true);
        cell(last, int(columns.size()) + 1, number(grand), true);
        // With 2 row values last is 3: headings, two rows and totals make 4 rows, so a table at
        // top 100 with cells 20 high ends at 100 + 4 * 20 = 180.
        return proto.rect.top() + (last + 1) * h;
    }

    void emitType(BandType type, TDataSet *ds)
    {
        if (const CompiledBand *b = band(type))
            emitBand(*b, ds);
    }

    // The lowest point a band may reach, which is also where the page footer starts. In design
    // units, a page 1000 high with a bottom margin of 50 and a footer of 40 leaves 910.
    double bottomLimit() const
    {
        const CompiledBand *footer = band(BandType::PageFooter);
        return m_page.heightUnits() - m_page.bottomMm * kUnitsPerMm - (footer ? footer->band->height : 0);
    }

    void newPage()
    {
        // The old page is closed first, because its footer still prints the page sums that are
        // cleared below.
        if (m_current)
            finishPage();
        m_out.pages.append(PreparedPage{QSizeF(m_page.widthUnits(), m_page.heightUnits()), m_page.landscape, {}});
        m_current = true;
        m_y = m_page.topMm * kUnitsPerMm;
        resetScope(SumScope::Page);
        // Placed directly and not through emitBand(), whose makeRoom() could start yet another
        // page from within this one.
        if (const CompiledBand *header = band(BandType::PageHeader))
            place(*header, m_master);
        // Set after the header, so that a page holding just its header still counts as empty. A
        // band too tall for a page is then placed here instead of starting page after page.
        m_fresh = true;
    }

    void finishPage()
    {
        if (const CompiledBand *footer = band(BandType::PageFooter)) {
            // Wherever the rows ended, the footer prints at the same height on each page.
            m_y = bottomLimit();
            place(*footer, m_master);
        }
    }

    // With the limit at 910 and the position at 880, a band 30 high still fits exactly, while one
    // 40 high starts a new page.
    void makeRoom(const CompiledBand &b)
    {
        if (!m_current)
            newPage();
        // A band that does not fit goes to the next page, unless the page has nothing else on it
        // (a band taller than a page is printed cut rather than never).
        if (m_y + b.band->height > bottomLimit() && !m_fresh)
            newPage();
    }

    void emitBand(const CompiledBand &b, TDataSet *ds)
    {
        makeRoom(b);
        place(b, ds);
        m_fresh = false;
    }

    // How far a cross-tab's table reached below and right of the table it was drawn as, and across
    // which columns of the paper.
    struct CrossTabGrowth
    {
        QRectF drawn;
        double left = 0;
        double right = 0;
        double by = 0;
        double byRight = 0;
    };

    // Ordered from top to bottom, and from left to right at the same height, so that the tables
    // above have already recorded their growth when a lower one is placed and has to move.
    static QList<CompiledObject> crossTabsTopDown(const CompiledBand &b)
    {
        QList<CompiledObject> tables;
        for (const CompiledObject &o : b.objects)
            if (o.object->kind == ObjectKind::CrossTab)
                tables.append(o);
        std::stable_sort(tables.begin(), tables.end(), [](const CompiledObject &x, const CompiledObject &y) {
            const QRectF &a = x.proto.rect, &b = y.proto.rect;
            return a.top() < b.top() || (a.top() == b.top() && a.left() < b.left());
        });
        return tables;
    }

    // Where what was drawn at rect prints: under a cross-tab drawn above it whose table reaches
    // across the same columns of the paper, it moves down as far as the largest such table grew;
    // beside a cross-tab's drawn table, right of it, it moves right as far as that table grew, so
    // that it prints beside the table rather than across it, as far from it as it was drawn.
    static QPointF shiftOf(const QList<CrossTabGrowth> &growths, const QRectF &rect)
    {
        // The largest shift is taken, not the sum, because a table's growth already includes its
        // own move. If the first table grew by 60, and the second below it moved by 60 and grew by
        // 20, the second records 80, and an object under both moves by 80, not by 140.
        QPointF shift;
        for (const CrossTabGrowth &g : growths) {
            // The half unit of tolerance lets an object drawn right against the table's edge count
            // as under or beside it in spite of rounding. One table moves an object either down or
            // right, not both, but two tables may each give one direction.
            if (rect.top() >= g.drawn.bottom() - 0.5 && rect.left() < g.right && rect.right() > g.left)
                shift.setY(std::max(shift.y(), g.by));
            else if (rect.left() >= g.drawn.right() - 0.5 && rect.top() < g.drawn.bottom() && rect.bottom() > g.drawn.top())
                shift.setX(std::max(shift.x(), g.byRight));
        }
        return shift;
    }

    // Prints one band at m_y and leaves m_y below it. Cross-tabs go first, since their size
    // depends on the data and the other objects move by what they grew. No page is appended in
    // here, so the reference to the last page stays valid throughout.
    void place(const CompiledBand &b, TDataSet *ds)
    {
        PreparedPage &page = m_out.pages.last();
        // Turns heights in the layout into heights on this page: for a band drawn at 200 and
        // printed at 500, dy is 300, so an object drawn at 210 lands at 510.
        const double dy = m_y - b.band->top;
        const double left = m_page.leftMm * kUnitsPerMm;
        const double right = m_page.widthUnits() - m_page.rightMm * kUnitsPerMm;
        double bottom = m_y + b.band->height;
        auto placed = [&](const CompiledObject &o) {
            PreparedItem item = o.proto;
            item.rect.translate(0, dy);
            switch (o.object->bandAlign) {
            case BandAlign::None: break;
            case BandAlign::Left: item.rect.moveLeft(left); break;
            case BandAlign::Right: item.rect.moveRight(right); break;
            case BandAlign::Center: item.rect.moveLeft(left + (right - left - item.rect.width()) / 2); break;
            }
            return item;
        };
        // A cross-tab grows from the table it was drawn as (its cells of headings, one row of
        // values and totals, as the designer shows them) to the whole table, downwards and to the
        // right; what stands under it or beside it in the band moves as far. A table smaller than
        // drawn moves nothing back: what was placed clear of the drawing stays where it was put.
        QList<CrossTabGrowth> growths;
        for (const CompiledObject &o : crossTabsTopDown(b)) {
            PreparedItem item = placed(o);
            // Taken before the table itself is moved, so that the growth measured against it below
            // is the whole distance, move included.
            const QRectF drawn(item.rect.topLeft(), item.rect.size() * ReportObject::kCrossTabDrawnCells);
            item.rect.translate(shiftOf(growths, item.rect));
            const qsizetype first = page.items.size();
            const double tableBottom = forObject(o, b, [&] { return placeCrossTab(*o.object, item, page.items); });
            // placeCrossTab() returns only the bottom, so the width reached is gathered from the
            // cells it has just appended, from index first onwards.
            QRectF table = item.rect;
            for (qsizetype i = first; i < page.items.size(); ++i)
                table |= page.items.at(i).rect;
            growths.append({drawn, table.left(), table.right(), std::max(0.0, tableBottom - drawn.bottom()),
                            std::max(0.0, table.right() - drawn.right())});
            bottom = std::max(bottom, tableBottom);
        }
        for (const CompiledObject &o : b.objects) {
            const ReportObject &object = *o.object;
            if (object.kind == ObjectKind::CrossTab)
                continue;
            PreparedItem item = placed(o);
            const QRectF drawn = item.rect;
            if (const QPointF shift = shiftOf(growths, item.rect); !shift.isNull()) {
                item.rect.translate(shift);
                // The band keeps the room it was drawn with under what moved.
                bottom = std::max({bottom, item.rect.bottom(), m_y + b.band->height + shift.y()});
            }
            forObject(o, b, [&] {
                // What fitted the paper as drawn but was pushed off it by a table's growth would
                // print on no page, unseen.
                if (item.rect.right() > right + 0.5 && drawn.right() <= right + 0.5)
                    throw EReportError(QStringLiteral("交叉表随数据变宽，把它推出了纸的右边（打印不出来）。请把它放到交叉表下面，或让交叉表少一些列。"));
                if (computesText(object.kind)) {
                    item.text = memoText(o, b, ds);
                    if (object.kind == ObjectKind::CheckBox)
                        item.checked = isTrueText(item.text);
                    // The item is appended only after this block, so the present size of the list
                    // is the index it will get.
                    if (o.hasTotalPages)
                        m_totalPageItems.append({int(m_out.pages.size()) - 1, int(page.items.size())});
                } else if (object.kind == ObjectKind::Chart) {
                    item.text = object.text;
                    item.picture = chartPicture(object, item.rect.size());
                } else if (object.kind == ObjectKind::Picture) {
                    // A quoted name reads the image from the current record for each placement.
                    // Otherwise the picture that compile() loaded from a file, already in the
                    // copied prototype, stays.
                    if (const QString field = quotedName(object.text); !field.isEmpty()) {
                        TField *f = ds ? ds->FindField(field) : nullptr;
                        if (!f)
                            throw EReportError(QStringLiteral("报表中的图片字段“%1”不存在").arg(field));
                        item.picture = QImage::fromData(f->AsBytes());
                    }
                }
            });
            page.items.append(std::move(item));
        }
        // The next band starts below whatever reached lowest, be it the band as drawn, a grown
        // table or an object moved by one.
        m_y = bottom;
    }

public:
    // Pages and items whose text waits for the page count.
    QList<QPair<int, int>> m_totalPageItems;

private:
    const ReportEngine &m_engine;
    const ReportPage &m_page;
    PreparedReport &m_out;
    QList<CompiledBand> m_bands;
    QList<Sum> m_sums;
    TDataSet *m_master = nullptr;
    TDataSet *m_detail = nullptr;
    // Turns true with the first page and stays so; until then there is no page to place on or to
    // close.
    bool m_current = false;
    // True while the current page has nothing below its header. makeRoom() reads it, and each band
    // printed through emitBand() or emitData() clears it.
    bool m_fresh = true;
    double m_y = 0;
};

} // namespace

// Gives a null image, not an error, for an empty path or a file that cannot be read. A quoted name
// is a field and is left to place(), which reads it record by record.
QImage filePictureOf(const ReportObject &object)
{
    if (object.kind != ObjectKind::Picture || object.text.isEmpty() || !quotedName(object.text).isEmpty())
        return QImage();
    // A plain file only: a FIFO named here would stop the preparation (or the designer) for good.
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(object.text);
    return bytes ? QImage::fromData(*bytes) : QImage();
}

// The count covers the whole report: layout pages that come to 3 and 2 printed pages make each
// mark read 5. That is why the marks are collected from every Preparer and replaced only after the
// last one has run.
PreparedReport ReportEngine::prepare(const ReportLayout &layout) const
{
    PreparedReport out;
    out.title = layout.title;
    QList<QPair<int, int>> totals;
    for (const ReportPage &page : layout.pages) {
        Preparer preparer(*this, page, out);
        preparer.run();
        totals += preparer.m_totalPageItems;
    }
    const QString count = QString::number(out.pages.size());
    // The pairs are indices into the pages and their items. They still fit here because both lists
    // have only been added to at the end.
    for (const auto &at : totals)
        out.pages[at.first].items[at.second].text.replace(kTotalPagesMark, count);
    return out;
}

} // namespace qiv::report
