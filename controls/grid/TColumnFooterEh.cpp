/*
 * Gives scripts live handles on a column's footer cells rather than copies of them. A footer keeps
 * just its column, its row number and a remembered field name; reads fetch the cell from the
 * column, and writes go back through change() or setFooter. Handles are found among the column's
 * child objects and made when first asked for. Since a handle knows its cell by row number alone,
 * removing a cell must go together with forgetRow, which renumbers the handles.
 */
#include "controls/grid/TColumnFooterEh.h"

#include "controls/grid/ColumnFooterKind.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/vcl/EListError.h"

using namespace qiv::controls;

// ---------------------------------------------------------------- TColumnFooterEh

TColumnFooterEh::TColumnFooterEh(TQivColumn *column, int row) : QObject(column), m_column(column), m_row(row) {}

// Repeated calls give the same object for a row. The row is not checked against footerCount(), so
// a handle can exist before its cell does.
TColumnFooterEh *TColumnFooterEh::of(TQivColumn *column, int row)
{
    if (!column || row < 0)
        return nullptr;
    for (auto *footer : column->findChildren<TColumnFooterEh *>(QString(), Qt::FindDirectChildrenOnly))
        if (footer->m_row == row)
            return footer;
    return new TColumnFooterEh(column, row);
}

TColumnFootersEh *TColumnFooterEh::Collection() const { return TColumnFootersEh::of(m_column); }

// Returns a copy: altering it leaves the column as it was, so writes go through change().
TQivColumn::FooterCell TColumnFooterEh::cell() const
{
    if (!m_column)
        return {};
    if (m_row < m_column->footerCount())
        return m_column->footerCell(m_row);
    TQivColumn::FooterCell blank;
    blank.color = m_column->FooterColor();
    blank.font = m_column->FooterFont();
    blank.alignment = m_column->FooterAlig();
    return blank;
}

template <class F>
void TColumnFooterEh::change(F &&f)
{
    if (!m_column)
        return;
    // Writing row 2 of a column with one footer cell first raises the count to 3.
    if (m_row >= m_column->footerCount())
        m_column->setFooterCount(m_row + 1);
    TQivColumn::FooterCell changed = m_column->footerCell(m_row);
    f(changed);
    m_column->setFooterCell(m_row, changed);
}

int TColumnFooterEh::Color() const { return m_column ? cell().color : DefaultColor(); }

void TColumnFooterEh::SetColor(int value)
{
    change([value](TQivColumn::FooterCell &c) { c.color = value; });
}

QFont TColumnFooterEh::Font() const { return cell().font; }

void TColumnFooterEh::SetFont(const QFont &value)
{
    change([&value](TQivColumn::FooterCell &c) { c.font = value; });
}

QString TColumnFooterEh::Value() const { return cell().text; }

void TColumnFooterEh::SetValue(const QString &value)
{
    change([&value](TQivColumn::FooterCell &c) { c.text = value; });
}

int TColumnFooterEh::ValueType() const
{
    if (!m_column)
        return fkNone;
    int kind = fkNone;
    QString text;
    footerOf(m_column, kind, text, m_row);
    return kind < 0 ? fkFieldValue : kind;
}

void TColumnFooterEh::SetValueType(int value)
{
    if (value < fkNone || value > fkStaticText)
        throw EListError(QStringLiteral("表尾类型 %1 无效").arg(value));
    // FieldName() is read while the old kind still stands, so a sum of one field turned into an
    // average stays on that field.
    apply(value, FieldName());
}

QString TColumnFooterEh::FieldName() const
{
    if (!m_column)
        return QString();
    int kind = fkNone;
    QString text;
    footerOf(m_column, kind, text, m_row);
    // A computed footer's own field comes first, then the name remembered here, then the column's
    // field.
    if (kind > fkNone && kind < fkStaticText && !text.isEmpty())
        return text;
    return m_fieldName.isEmpty() ? m_column->FieldName() : m_fieldName;
}

void TColumnFooterEh::SetFieldName(const QString &value)
{
    // Remembered even while the footer is not of a computed kind, so that a later SetValueType can
    // take it up.
    m_fieldName = value;
    const int kind = ValueType();
    if (kind > fkNone && kind < fkStaticText && m_column)
        apply(kind, value.isEmpty() ? m_column->FieldName() : value);
}

void TColumnFooterEh::apply(int kind, const QString &fieldName)
{
    if (!m_column)
        return;
    // A static footer keeps its text; the computed kinds take the field's name as theirs.
    setFooter(m_column, kind, kind == fkStaticText || kind == fkNone ? cell().text : fieldName, m_row);
}

int TColumnFooterEh::DefaultColor() const
{
    const TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr;
    return grid ? grid->FooterColor() : clBtnFace;
}

QFont TColumnFooterEh::DefaultFont() const
{
    const TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr;
    return grid ? grid->FooterFont() : QFont();
}

bool TColumnFooterEh::EndEllipsis() const { return m_column && cell().endEllipsis; }

void TColumnFooterEh::SetEndEllipsis(bool value)
{
    change([value](TQivColumn::FooterCell &c) { c.endEllipsis = value; });
}

bool TColumnFooterEh::WordWrap() const { return m_column && cell().wordWrap; }

void TColumnFooterEh::SetWordWrap(bool value)
{
    change([value](TQivColumn::FooterCell &c) { c.wordWrap = value; });
}

// What differs from what the grid gives a footer counts as the footer's own.
int TColumnFooterEh::AssignedValues() const
{
    if (!m_column)
        return 0;
    const TQivColumn::FooterCell own = cell();
    int bits = 0;
    // Alignment is compared with left justified, not with a grid setting as font and colour are.
    if (own.alignment != taLeftJustify)
        bits |= cvFooterAlignment;
    if (own.font != DefaultFont())
        bits |= cvFooterFont;
    if (own.color != DefaultColor())
        bits |= cvFooterColor;
    return bits;
}

void TColumnFooterEh::Assign(const TColumnFooterEh *source)
{
    if (!source || !source->m_column || !m_column || source == this)
        return;
    m_fieldName = source->m_fieldName;
    // Taken by value, so it holds still if source and target share a column and the change below
    // adds cells to it.
    const TQivColumn::FooterCell from = source->cell();
    change([&from](TQivColumn::FooterCell &c) {
        c.color = from.color;
        c.font = from.font;
        c.text = from.text;
        c.endEllipsis = from.endEllipsis;
        c.wordWrap = from.wordWrap;
    });
    // A computed kind is built anew from its field name; for the others formula and type are
    // copied as they are.
    const int kind = source->ValueType();
    if (kind > fkNone && kind < fkStaticText)
        apply(kind, source->FieldName());
    else
        change([&from](TQivColumn::FooterCell &c) {
            c.formula = from.formula;
            c.type = from.type;
        });
}

void TColumnFooterEh::EnsureSumValue()
{
    TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr;
    // Called for the computing alone; the text it returns is dropped.
    if (grid && m_row < m_column->footerCount() && m_column->footerCell(m_row).type != cfoNone)
        grid->footerText(m_column, m_row);
}

void TColumnFooterEh::RestoreDefaults()
{
    if (!m_column)
        return;
    m_fieldName.clear();
    setFooter(m_column, fkNone, QString(), m_row);
    const int color = DefaultColor();
    const QFont font = DefaultFont();
    // Goes through change(), so a row that had no cell ends up with one.
    change([&](TQivColumn::FooterCell &c) {
        c.color = color;
        c.font = font;
    });
}

// ---------------------------------------------------------------- TColumnFootersEh

TColumnFootersEh::TColumnFootersEh(TQivColumn *column) : QObject(column), m_column(column) {}

TColumnFootersEh *TColumnFootersEh::of(TQivColumn *column)
{
    if (!column)
        return nullptr;
    // Callers must share one collection per column, because m_cleared lives in it.
    if (auto *footers = column->findChild<TColumnFootersEh *>(QString(), Qt::FindDirectChildrenOnly))
        return footers;
    return new TColumnFootersEh(column);
}

int TColumnFootersEh::Count() const
{
    if (!m_column)
        return 0;
    const TQivColumn::FooterCell &own = m_column->footerCell(0);
    const bool empty = m_column->footerCount() == 1 && own.type == cfoNone && own.formula.isEmpty();
    // The flag counts only while the remaining cell is empty: a kind or formula written to it
    // makes the count 1 again without an Add.
    return m_cleared && empty ? 0 : m_column->footerCount();
}

TColumnFooterEh *TColumnFootersEh::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TColumnFooterEh::of(m_column, index);
}

TColumnFooterEh *TColumnFootersEh::Add()
{
    if (!m_column)
        throw EListError(QStringLiteral("表尾需要所属的列"));
    // Read before m_cleared is reset: after Clear it is 0 and the kept first cell is used again,
    // while otherwise one existing footer gives row 1 and a count of 2.
    const int row = Count();
    m_cleared = false;
    m_column->setFooterCount(row + 1);
    return TColumnFooterEh::of(m_column, row);
}

void TColumnFootersEh::forgetRow(int row)
{
    // findChildren returns a list of its own, so unparenting a footer does not disturb the loop.
    for (auto *footer : m_column->findChildren<TColumnFooterEh *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (footer->m_row == row) {
            // A script may still hold it: its handle goes nil, and it is off the column at once.
            footer->setParent(nullptr);
            footer->deleteLater();
        } else if (footer->m_row > row) {
            --footer->m_row;
        }
    }
}

void TColumnFootersEh::Delete(int index)
{
    // Called for its range check, which raises EListError before anything changes.
    Items(index);
    if (Count() == 1) {
        Clear();
        return;
    }
    // With three footers, deleting row 1 turns the handle of row 2 into row 1, matching the cell
    // that moves up.
    forgetRow(index);
    m_column->removeFooterCell(index);
}

void TColumnFootersEh::Clear()
{
    if (!m_column)
        return;
    // From the last row down, so the rows still to be removed keep their numbers. A handle on row
    // 0 stays, as its cell does.
    for (int row = m_column->footerCount() - 1; row > 0; --row) {
        forgetRow(row);
        m_column->removeFooterCell(row);
    }
    m_column->removeFooterCell(0);
    m_cleared = true;
}

TColumnFooterEh *TColumnFootersEh::usedFooter(int row) const
{
    const TQivDBGrid *grid = m_column ? m_column->qivGrid() : nullptr;
    // With three footer rows in the grid and one cell in the column, rows 1 and 2 give handles
    // without making cells, and row 3 raises.
    if (row >= 0 && row >= Count() && grid && row < grid->footerRows())
        return TColumnFooterEh::of(m_column, row);
    return Items(row);
}

void TColumnFootersEh::Assign(const TColumnFootersEh *source)
{
    if (!source || !source->m_column || !m_column || source == this)
        return;
    // Would empty the source too if both were the same object, hence the test above.
    Clear();
    for (int row = 0; row < source->Count(); ++row)
        Add()->Assign(source->Items(row));
}
