/*
 * Holds a column's footer settings and hands changes to its grid, which draws the footer and works
 * out formula text. Setters such as SetFooterColor store the value and then call footerChanged to
 * redraw this column's footer, while SetFooterValue has the grid update the footer height. Without
 * a TQivDBGrid, footer changes are only stored.
 */
#include "controls/TQivColumn.h"

#include "controls/TQivDBGrid.h"

TQivColumn::TQivColumn(TDBGridColumns *collection) : TColumn(collection)
{
    // A black footer under black text would hide the footer: a new column takes its grid's
    // footer colour instead of the platform's 0.
    if (TQivDBGrid *grid = qivGrid())
        m_footerColor = grid->FooterColor();
}

TQivDBGrid *TQivColumn::qivGrid() const
{
    // Null when the column has no grid or one of another class, so callers test the result.
    return qobject_cast<TQivDBGrid *>(Grid());
}

void TQivColumn::footerChanged()
{
    if (TQivDBGrid *grid = qivGrid())
        grid->DrawFooter(this);
}

void TQivColumn::SetFooterColor(int value)
{
    m_footerColor = value;
    footerChanged();
}

void TQivColumn::SetFooterFormula(const QStringList &value)
{
    m_footerFormula = value;
    footerChanged();
}

QString TQivColumn::FooterString() const
{
    TQivDBGrid *grid = qivGrid();
    // A formula takes precedence over the stored text. A list holding one empty line joins to an
    // empty string and counts as no formula; two empty lines join to a line break and count as
    // one.
    if (!grid || m_footerFormula.join(QLatin1Char('\n')).isEmpty())
        return m_footerString;
    return grid->footerText(this);
}

void TQivColumn::SetFooterString(const QString &value)
{
    m_footerString = value;
    footerChanged();
}

void TQivColumn::SetFooterAlig(TAlignment value)
{
    m_footerAlig = value;
    footerChanged();
}

void TQivColumn::SetFooterType(TColumnFooterType value)
{
    m_footerType = value;
    footerChanged();
}

void TQivColumn::SetFooterValue(const QStringList &value)
{
    m_footerValue = value;
    if (TQivDBGrid *grid = qivGrid())
        grid->UpdateFooterHeight(this);
}

void TQivColumn::SetFooterFont(const QFont &value)
{
    m_footerFont = value;
    footerChanged();
}

void TQivColumn::SetImageIndex(int value)
{
    m_imageIndex = value;
    changed();
}

void TQivColumn::SetKeyList(const QStringList &value)
{
    m_keyList = value;
    if (TDBGrid *grid = Grid())
        grid->viewport()->update();
}

void TQivColumn::Assign(TColumn *Source)
{
    TColumn::Assign(Source);
    auto *from = qobject_cast<TQivColumn *>(Source);
    // A source of another column class has no footer settings to take, so only the base class's
    // copy applies.
    if (!from)
        return;
    m_footerValue = from->m_footerValue;
    m_footerFont = from->m_footerFont;
    m_hint = from->m_hint;
    // The footer colour comes from the source's grid and the footer alignment from the source
    // column's own Alignment, not from the source's footer settings.
    if (TQivDBGrid *grid = from->qivGrid())
        m_footerColor = grid->FooterColor();
    m_footerAlig = from->Alignment();
}

TQivDBGridColumns::TQivDBGridColumns(TDBGrid *grid, ItemFactory factory) : TDBGridColumns(grid, std::move(factory)) {}

void TQivDBGridColumns::Update(TColumn *Item)
{
    // A collection of footer columns is never left without a column by a change naming one.
    if (Item && Count() == 0 && qobject_cast<TQivColumn *>(Item))
        Add();
    TDBGridColumns::Update(Item);
}
