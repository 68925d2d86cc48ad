/*
 * Draws a database grid's cells in the grid's default look at a script's request, and packs a
 * footer cell's details for the script's drawing handler. The drawing calls share one path: each
 * unpacks its arguments, with script sets turned into plain bits, and draws through onGridCanvas.
 * The draw lambdas capture their locals by reference, so drawWith has to run them before it
 * returns.
 */
#include "scripting/bindings/DBGridDrawing.h"

#include "scripting/bindings/GridBinding.h"

#include "controls/grid/TColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/data/TField.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QPainter>

namespace qiv::scripting::binding {

namespace {

// The cell drawn on the grid's canvas: its brush fills, its font and font colour write.
void onGridCanvas(TDBGrid *grid, const std::function<void(QPainter &)> &draw)
{
    TCanvas *canvas = TCanvas::of(grid);
    canvas->drawWith([&](QPainter &p) {
        // QPainter writes text in the pen's colour, not the font's, so the font's colour is put
        // there before draw runs.
        p.setPen(controls::colorFromTColor(canvas->Font()->Color()));
        draw(p);
    });
}

} // namespace

void defaultDrawColumnCell(pascal::NativeCall &c)
{
    TDBGrid *grid = self<TDBGrid>(c);
    const QRect rect = toRect(c.arg(1));
    const int dataCol = int(c.arg(2).i);
    auto *column = take<TColumn *>(c, c.arg(3));
    const int state = int(toSetBits(c.arg(4)));
    onGridCanvas(grid, [&](QPainter &p) { grid->DefaultDrawColumnCell(p, rect, dataCol, column, state); });
}

void defaultDrawDataCell(pascal::NativeCall &c)
{
    TDBGrid *grid = self<TDBGrid>(c);
    const QRect rect = toRect(c.arg(1));
    auto *field = take<TField *>(c, c.arg(2));
    const int state = int(toSetBits(c.arg(3)));
    // The field as the column that shows it draws it; a field no column shows as its text.
    const TDBGridColumns *columns = grid->Columns();
    // A null field skips the search. The first column bound to the field wins and its index serves
    // as DataCol: with columns on A, B and B, a cell for B is drawn as column 1.
    for (int i = 0; field && i < columns->Count(); ++i)
        if (TColumn *column = columns->Items(i); column->Field() == field)
            return onGridCanvas(grid, [&](QPainter &p) { grid->DefaultDrawColumnCell(p, rect, i, column, state); });
    onGridCanvas(grid, [&](QPainter &p) {
        // The brush fills the whole cell even without a field; text keeps 2 pixels clear at the
        // left, top and right, and 1 at the bottom.
        p.fillRect(rect, p.brush());
        if (field)
            p.drawText(rect.adjusted(2, 2, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, field->DisplayText());
    });
}

void defaultDrawFooterCell(pascal::NativeCall &c)
{
    auto *grid = self<TQivDBGrid>(c);
    const QRect rect = toRect(c.arg(1));
    const int dataCol = int(c.arg(2).i);
    const int row = int(c.arg(3).i);
    auto *column = take<TColumn *>(c, c.arg(4));
    const int state = int(toSetBits(c.arg(5)));
    onGridCanvas(grid, [&](QPainter &p) { grid->DefaultDrawFooterCell(p, rect, dataCol, row, column, state); });
}

void refuseCanvasWrite(pascal::NativeCall &c)
{
    self<TDBGrid>(c);
    throw EInvalidOperation(QStringLiteral("Canvas 是只读属性，不能赋值"));
}

void DrawFooterCellHandler::operator()(QObject *Sender, int DataCol, int Row, TColumn *Column, const QRect &Rect,
                                       int State) const
{
    // The values stand in the order of the event's parameters. Column is cast up so that its
    // variant holds a QObject pointer, as Sender's does.
    QVariantList values{QVariant::fromValue(Sender), DataCol, Row, QVariant::fromValue(static_cast<QObject *>(Column)),
                        rectValue(Rect), State};
    handler.run(values);
}

} // namespace qiv::scripting::binding
