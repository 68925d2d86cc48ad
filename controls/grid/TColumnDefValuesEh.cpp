/*
 * Holds the defaults a grid keeps for its columns, together with a title part that belongs to the
 * column part. A change in the title part passes up to its owner, whose changed() asks the grid's
 * viewport to repaint. The title button setting is not held here but read from and written to the
 * grid. The grid may be null: values are then still stored, but nothing is repainted.
 */
#include "controls/grid/TColumnDefValuesEh.h"

#include "controls/grid/TQivDBGrid.h"

// ---------------------------------------------------------------- TColumnTitleDefValuesEh

TColumnTitleDefValuesEh::TColumnTitleDefValuesEh(TColumnDefValuesEh *owner) : QObject(owner), m_owner(owner) {}

TQivDBGrid *TColumnTitleDefValuesEh::grid() const { return m_owner ? m_owner->Grid() : nullptr; }

void TColumnTitleDefValuesEh::changed()
{
    if (m_owner)
        m_owner->changed();
}

int TColumnTitleDefValuesEh::Color() const
{
    if (m_colorAssigned)
        return m_color;
    // An unassigned title colour follows the grid's FixedColor each time it is read.
    TQivDBGrid *g = grid();
    return g ? g->FixedColor() : qiv::controls::clBtnFace;
}

void TColumnTitleDefValuesEh::SetColor(int value)
{
    m_color = value;
    m_colorAssigned = true;
    changed();
}

void TColumnTitleDefValuesEh::SetEndEllipsis(bool value)
{
    m_endEllipsis = value;
    changed();
}

void TColumnTitleDefValuesEh::SetOrientation(int value)
{
    // Any value other than tohVertical is stored as tohHorizontal. The title height is updated
    // before the repaint is requested, since the orientation can change the room titles need.
    m_orientation = value == tohVertical ? tohVertical : tohHorizontal;
    if (TQivDBGrid *g = grid())
        g->UpdateTitleHeight();
    changed();
}

// The titles are buttons while the grid has a title button style; setting it on gives the
// sorting buttons, off none.
bool TColumnTitleDefValuesEh::TitleButton() const
{
    TQivDBGrid *g = grid();
    return g && g->TitleBtn() != tbNone;
}

void TColumnTitleDefValuesEh::SetTitleButton(bool value)
{
    TQivDBGrid *g = grid();
    // Leaving early when the state already matches protects the grid's style: if it has a button
    // style other than tbSorted, switching buttons on again does not replace it.
    if (!g || value == TitleButton())
        return;
    g->SetTitleBtn(value ? tbSorted : tbNone);
}

void TColumnTitleDefValuesEh::Assign(const TColumnTitleDefValuesEh *source)
{
    if (!source || source == this)
        return;
    m_color = source->m_color;
    m_colorAssigned = source->m_colorAssigned;
    m_endEllipsis = source->m_endEllipsis;
    m_orientation = source->m_orientation;
    m_toolTips = source->m_toolTips;
    // Without a grid the source reports no title buttons, and copying that would switch this
    // grid's buttons off. Only on or off is carried over, not the exact style.
    if (source->grid())
        SetTitleButton(source->TitleButton());
    changed();
}

// ---------------------------------------------------------------- TColumnDefValuesEh

TQivDBGrid *TColumnDefValuesEh::Grid() const { return m_grid.data(); }

// An explicit parent takes ownership in place of the grid, so the object's lifetime need not be
// tied to the grid it serves.
TColumnDefValuesEh::TColumnDefValuesEh(TQivDBGrid *grid, QObject *parent)
    : QObject(parent ? parent : grid), m_grid(grid), m_title(new TColumnTitleDefValuesEh(this))
{
}

void TColumnDefValuesEh::changed()
{
    // Only requests a repaint; column widths and layout are not worked out again.
    if (m_grid)
        m_grid->viewport()->update();
}

void TColumnDefValuesEh::SetAlwaysShowEditButton(bool value)
{
    m_alwaysShowEditButton = value;
    changed();
}

void TColumnDefValuesEh::SetEndEllipsis(bool value)
{
    m_endEllipsis = value;
    changed();
}

void TColumnDefValuesEh::Assign(const TColumnDefValuesEh *source)
{
    if (!source || source == this)
        return;
    m_alwaysShowEditButton = source->m_alwaysShowEditButton;
    m_autoDropDown = source->m_autoDropDown;
    m_dblClickNextVal = source->m_dblClickNextVal;
    m_dropDownShowTitles = source->m_dropDownShowTitles;
    m_dropDownSizing = source->m_dropDownSizing;
    m_endEllipsis = source->m_endEllipsis;
    m_toolTips = source->m_toolTips;
    // The title part repaints through changed() as well; Qt merges such requests, so the extra
    // call costs little.
    m_title->Assign(source->m_title);
    changed();
}
