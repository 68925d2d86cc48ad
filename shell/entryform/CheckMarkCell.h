#pragma once

class QPainter;
class QRect;
class TColumn;
class TFieldPropList;

namespace qiv::shell {

// Gives tag 1 to every field of the list whose editor is a check box, so that the form's grid
// draws it as a check mark.
void markCheckBoxFields(const TFieldPropList *props);

// Draws the cell of a field with tag 1 as an empty cell with a check mark centred when the value
// is true, over what the grid drew; says whether it did. Other fields are left as they were drawn.
bool drawCheckMarkCell(QPainter &canvas, const QRect &rect, const TColumn *column, int state, bool gridFocused);
// The same for every Boolean field: a check mark when true, an empty cell when false or null.
bool drawBooleanCell(QPainter &canvas, const QRect &rect, const TColumn *column, int state, bool gridFocused);

} // namespace qiv::shell
