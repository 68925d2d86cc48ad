#pragma once

#include "scripting/bindings/NativeBinding.h"

#include <QtCore/QRect>
#include <QtCore/QVariantList>

class TColumn;

// The database grids' drawing as scripts reach it: the grid's default look of a cell drawn on the
// grid's canvas (which draws only while the grid paints, on the painter of the cell being drawn),
// and the footer cells' drawing event.
namespace qiv::scripting::binding {

// DefaultDrawColumnCell(Rect, DataCol, Column, State) and DefaultDrawDataCell(Rect, Field, State)
// of either grid, DefaultDrawFooterCell(Rect, DataCol, Row, Column, State) of the browse grid:
// the cell with the canvas's brush as background and its font for the text.
void defaultDrawColumnCell(pascal::NativeCall &c);
void defaultDrawDataCell(pascal::NativeCall &c);
void defaultDrawFooterCell(pascal::NativeCall &c);

// The grid's Canvas is declared writable; a canvas is the grid's own, so a write says so.
void refuseCanvasWrite(pascal::NativeCall &c);

// TDrawFooterCellEvent: the column's number and object, the footer row, its rectangle as a TRect
// and its TGridDrawState.
struct DrawFooterCellHandler {
    ScriptHandler handler;
    void operator()(QObject *Sender, int DataCol, int Row, TColumn *Column, const QRect &Rect, int State) const;
};

} // namespace qiv::scripting::binding
