/*
 * Paints true and false values in grid cells as a check mark or an empty cell. One path goes by
 * tag: markCheckBoxFields must have tagged the fields before the grid paints, and
 * drawCheckMarkCell then picks them out. The other, drawBooleanCell, goes by the field's data type
 * and needs no preparation. Both hand the painting to drawMarkCell and return false, with nothing
 * painted, for fields that are not theirs.
 */
#include "shell/entryform/CheckMarkCell.h"

#include "controls/grid/TColumn.h"
#include "controls/grid/TDBGrid.h"
#include "core/TFieldProp.h"
#include "platform/data/TField.h"
#include "platform/widgets/db/GridTypes.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>

namespace qiv::shell {

// A null list does nothing. Tags are only set here, never cleared. The match ignores case and
// position, so an edit class "TDBCheckBox" counts; entries without a field are passed over.
void markCheckBoxFields(const TFieldPropList *props)
{
    for (int i = 0; props && i < props->Count(); ++i) {
        TFieldProp *prop = props->GetProp(i);
        if (prop->Field() && prop->EDITCLASS().contains(QLatin1String("CheckBox"), Qt::CaseInsensitive))
            prop->Field()->SetTag(1);
    }
}

namespace {

// An empty cell in the column's colour (the highlight's when selected), with a check mark centred
// when the field's value is true.
void drawMarkCell(QPainter &canvas, const QRect &rect, const TColumn *column, TField *field, int state, bool gridFocused)
{
    bool checked = false;
    try {
        // The null test comes first, so a null value is unchecked without being converted.
        checked = !field->IsNull() && field->AsBoolean();
    } catch (const std::exception &) {
        // A value the check box could not show as checked is drawn unchecked.
    }
    // A selected cell in a grid without the focus keeps the column's colour.
    const bool selected = (state & gdSelected) && gridFocused;
    const QPalette palette = QApplication::palette();
    canvas.save();
    // Stops one pixel short at the right and bottom, leaving what the grid drew there: a 60 by 20
    // cell is filled over 59 by 19.
    canvas.fillRect(rect.adjusted(0, 0, -1, -1),
                    selected ? palette.color(QPalette::Highlight) : qiv::controls::toQColor(column->Color()));
    if (checked) {
        // Four pixels stay free on each side of the shorter dimension: a 60 by 20 cell gives a
        // side of 12. Below a dimension of 14 the side stays at 6.
        const int side = qMax(6, qMin(rect.height(), rect.width()) - 8);
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(rect).center());
        QPainterPath mark;
        mark.moveTo(box.left(), box.top() + side * 0.55);
        mark.lineTo(box.left() + side * 0.4, box.bottom());
        mark.lineTo(box.right(), box.top());
        canvas.setRenderHint(QPainter::Antialiasing);
        // The pen grows with the mark but is never thinner than 2: a side of 12 gives 2, a side of
        // 24 gives 4.
        canvas.setPen(QPen(selected ? palette.color(QPalette::HighlightedText) : QColor(Qt::black), qMax(2.0, side / 6.0)));
        canvas.drawPath(mark);
    }
    // Gives the painter back its pen and rendering hints, which would otherwise carry over into
    // whatever is painted next.
    canvas.restore();
}

} // namespace

bool drawCheckMarkCell(QPainter &canvas, const QRect &rect, const TColumn *column, int state, bool gridFocused)
{
    TField *field = column ? column->Field() : nullptr;
    // A missing column, a column without a field and any other tag all leave the cell as it was.
    if (!field || field->Tag() != 1)
        return false;
    drawMarkCell(canvas, rect, column, field, state, gridFocused);
    return true;
}

bool drawBooleanCell(QPainter &canvas, const QRect &rect, const TColumn *column, int state, bool gridFocused)
{
    TField *field = column ? column->Field() : nullptr;
    // The tag plays no part here, so a Boolean field is drawn this way even if it was never
    // marked.
    if (!field || field->DataType() != ftBoolean)
        return false;
    drawMarkCell(canvas, rect, column, field, state, gridFocused);
    return true;
}

} // namespace qiv::shell
