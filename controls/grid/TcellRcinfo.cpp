/*
 * Holds one cell's description as plain values; a grid passed in becomes the QObject parent and
 * frees it.
 */
#include "controls/grid/TcellRcinfo.h"

#include "controls/grid/TQivDBGrid.h"

TcellRcinfo::TcellRcinfo(TQivDBGrid *Grid) : QObject(Grid) {}

// The bounds are stored as given, with no check that start precedes end.
void TcellRcinfo::setSpan(int startCol, int startRow, int endCol, int endRow)
{
    m_startCol = startCol;
    m_startRow = startRow;
    m_endCol = endCol;
    m_endRow = endRow;
}

void TcellRcinfo::Assign(QObject *Source)
{
    auto *from = qobject_cast<TcellRcinfo *>(Source);
    if (!from)
        return;
    m_text = from->m_text;
    m_align = from->m_align;
    m_font = from->m_font;
    m_bgColor = from->m_bgColor;
    setSpan(from->m_startCol, from->m_startRow, from->m_endCol, from->m_endRow);
}
