// The painting of TQivDBGrid: cells, titles, the searched row, pictures, check boxes and the footer.
#include "controls/grid/TQivDBGrid.h"

#include "platform/widgets/db/TColCellParamsEh.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "controls/grid/TIncEdit.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <cmath>

using qiv::controls::toQColor;

namespace {

// What of a text a cell of that size can show: a value of megabytes is never measured or laid out
// whole (a ten-megabyte mail subject held the list for half a minute a paint). The part kept
// fills more lines than the cell has, each wider than the cell, so the cell shows what it showed.
QString cellPart(const QString &text, const QRect &rect, const QFontMetrics &metrics)
{
    // Whole lines that fit plus one for a line cut at the bottom edge. The font's line spacing is
    // raised to at least 1, so an odd font cannot cause a division by zero.
    const qsizetype lines = rect.height() / std::max(1, metrics.lineSpacing()) + 1;
    // Counts characters as if each were a quarter of the average width, so narrow letters still
    // fill the line. With a cell 400 wide and 60 high, an average width of 8 and a line spacing of
    // 15, this gives 216 per line and 5 lines, so 1080 characters are kept.
    const qsizetype perLine = rect.width() / std::max(1, metrics.averageCharWidth() / 4) + 16;
    // Small cells still keep 256 characters, so ordinary short values pass through uncut.
    const qsizetype most = std::max<qsizetype>(256, lines * perLine);
    return text.size() > most ? text.left(most) : text;
}

// Gives the horizontal flag alone; callers add the vertical one and the wrapping flags. Any value
// besides right and centre counts as left.
int qtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Field types whose bytes are tried as a picture when m_showImages is set. Memo types are left out
// because they have their own branch in the cell painting.
bool isPictureType(TFieldType type)
{
    return type == ftBlob || type == ftGraphic || type == ftParadoxOle || type == ftDBaseOle || type == ftTypedBinary;
}

} // namespace

// m_incEditor may be null, which counts as not visible. DrawCell uses the answer to switch the
// current row to the search colours.
bool TQivDBGrid::incEditorVisible() const
{
    return m_incEditor && m_incEditor->isVisible();
}

// Paints cell by cell, then the empty space beside and below the cells, then the footer and the
// title filler. Each cell goes in layers: grid lines, base fill, DrawCell, edges, focus frame. A
// later layer covers an earlier one, so the order matters.
void TQivDBGrid::Paint(QPainter &canvas)
{
    // Set for the whole paint and put back on every way out, an exception included.
    const QScopedValueRollback painting(m_painting, true);
    // A silver grid would hide lines of its own colour: they turn gray, and the property keeps it.
    if (Color() == qiv::controls::clSilver)
        m_lineColor = qiv::controls::clGray;
    const QRect viewportRect = viewport()->rect();
    // The client rectangle ends above the footer: footerRect starts at the pixel under its bottom.
    // The viewport rectangle covers both.
    const QRect client = GetClientRect();
    const int lw = qMax(0, GridLineWidth());
    canvas.save();
    canvas.setClipRect(client);
    // These two grow to the far edges of the cells really shown. The fills after the loop and the
    // row's focus frame depend on them.
    int right = 0;
    int bottom = 0;
    for (int r = 0; r < RowCount(); ++r) {
        for (int c = 0; c < ColCount(); ++c) {
            const QRect rect = CellRect(c, r);
            // A cell with no place on the screen has an empty rectangle. It is skipped before it
            // can move the right or bottom edge.
            if (rect.isEmpty())
                continue;
            right = qMax(right, rect.right() + lw);
            bottom = qMax(bottom, rect.bottom() + lw);
            const bool fixed = c < FixedCols() || r < FixedRows();
            // The strips beside and under the cell are painted even when their option is off, then
            // in the cell's background colour, so no old pixels stay in the gap. Both strips cover
            // the corner; the row strip comes second and decides its colour.
            if (lw > 0) {
                const QColor line = fixed ? QColor(Qt::black) : toQColor(m_lineColor);
                const QColor gap = toQColor(fixed ? FixedColor() : Color());
                canvas.fillRect(QRect(rect.right() + 1, rect.top(), lw, rect.height() + lw),
                                Options().contains(dgColLines) ? line : gap);
                canvas.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + lw, lw),
                                Options().contains(dgRowLines) ? line : gap);
            }
            int state = fixed ? gdFixed : 0;
            // With dgRowSelect every data cell of the current row counts as current, otherwise
            // just the one cell. gdFocused is added only on top of gdSelected, so the focus tests
            // below imply selection.
            const bool current = isCurrentCell(c, r) || (Options().contains(dgRowSelect) && !fixed && r == Row());
            if (current) {
                state |= gdSelected;
                if (gridFocused())
                    state |= gdFocused;
            }
            if (DefaultDrawing()) {
                QColor fill = toQColor(fixed ? FixedColor() : Color());
                // A focused current cell keeps the normal fill here unless dgRowSelect or
                // dgAlwaysShowSelection is on; a selected cell in an unfocused grid gets the
                // highlight. This is only the base layer, as DrawCell may fill the cell again.
                if (!fixed && (state & gdSelected)
                    && (!(state & gdFocused) || Options().contains(dgRowSelect)
                        || Options().contains(dgAlwaysShowSelection)))
                    fill = toQColor(qiv::controls::clHighlight);
                canvas.fillRect(rect, fill);
                if (fixed && raisedCell(c, r) && Ctl3D() && lw > 0 && !m_flat)
                    drawEdge(canvas, rect, true);
            }
            try {
                DrawCell(canvas, c, r, rect, state);
            } catch (...) {
                // One cell that cannot be drawn stays empty; the others are still drawn.
            }
            if (DefaultDrawing() && !fixed && raisedCell(c, r) && lw > 0 && !m_flat)
                drawEdge(canvas, rect, true);
            // The cell's own focus frame is left out with dgRowSelect, where one frame goes round
            // the whole row after the loop, and where an editor is always shown in the cell.
            if (DefaultDrawing() && (state & gdFocused) && !Options().contains(dgRowSelect)
                && !(Options().contains(dgEditing) && Options().contains(dgAlwaysShowEditor))) {
                QStyleOptionFocusRect focus;
                focus.rect = rect.adjusted(0, 0, -1, -1);
                focus.state = QStyle::State_KeyboardFocusChange;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &canvas, this);
            }
        }
    }
    // One frame from the first unfixed column to the right edge of the cells. It has to wait for
    // the end of the loop, because that edge is known only then and a later cell would paint over
    // the frame.
    if (Options().contains(dgRowSelect) && DefaultDrawing() && gridFocused() && DataLink()->Active()) {
        const QRect first = CellRect(FixedCols(), Row());
        if (!first.isEmpty()) {
            QStyleOptionFocusRect focus;
            focus.rect = QRect(first.left(), first.top(), right - first.left(), first.height());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &canvas, this);
        }
    }
    // The space right of the cells is filled over the full height, the space below them only as
    // far as that edge, so the two fills do not overlap.
    canvas.fillRect(QRect(right, 0, client.width() - right, client.height()), toQColor(Color()));
    canvas.fillRect(QRect(0, bottom, right, client.height() - bottom), toQColor(Color()));
    // Lifts the client clip. The strip below the client area and the footer lie outside it and
    // would be cut away otherwise.
    canvas.restore();
    if (viewportRect.bottom() > client.bottom() && m_footerType == foNone)
        canvas.fillRect(QRect(0, client.bottom() + 1, viewportRect.width(), viewportRect.bottom() - client.bottom()),
                        toQColor(Color()));
    // A null column means the whole footer, background included.
    if (m_footerType != foNone)
        drawFooter(canvas, nullptr);
    // Comes after the fill of the space on the right, which would wipe the filler out if it were
    // painted earlier.
    if (m_longCaption)
        drawTitleFiller(canvas);
}

// Sends a cell to its painter: the top left corner, a cell of the row being searched, a column
// title, or an ordinary cell. The first two return early, so they get none of the cell style lines
// drawn at the end.
void TQivDBGrid::DrawCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState)
{
    if (ARow == 0 && ACol == 0 && TitleOffset() && IndicatorOffset() && m_runTimePropEditor) {
        drawIndicatorTitle(canvas, ARect);
        return;
    }
    // Index into m_columns; it is negative for the indicator column, which is why the tests below
    // ask for zero or more.
    const int c = ACol - IndicatorOffset();
    // While the search editor is visible, the current row is drawn here in the search colours. The
    // cell events and the selection colours of drawColumnCell are bypassed for it.
    if (incEditorVisible() && c >= 0 && ARow == Row() && ARow >= TitleOffset()) {
        TColumn *column = m_columns->Items(c);
        if (column && drawCellImage(canvas, column, ARect))
            return;
        // One pixel is left free on each side, so the fill done by Paint shows as a thin frame
        // round the search colour.
        const QRect rect = ARect.adjusted(1, 1, -1, -1);
        canvas.fillRect(rect, toQColor(m_seekColor));
        TField *field = column ? column->Field() : nullptr;
        if (field) {
            // The bold font must be on the canvas before the text is cut and drawn, because
            // cellPart, drawTextClipped and drawEllipsis all measure with the font they are given
            // from it.
            QFont bold = column->Font();
            bold.setBold(true);
            canvas.setFont(bold);
            canvas.setPen(toQColor(m_seekFontColor));
            const QString text = cellPart(field->DisplayText(), rect, QFontMetrics(canvas.font()));
            drawTextClipped(canvas, rect, 2, column->Alignment(), text, 2);
            drawEllipsis(canvas, rect, text, toQColor(m_seekColor));
        }
        return;
    }
    // Must run before a title is painted, since paintColumnTitle reads TitlesState for its column.
    resizeTitlesState();
    if (TitleOffset() && ARow == 0 && c >= 0)
        paintColumnTitle(canvas, c, ARect, m_forcedDownTitle == c);
    else
        drawDBCell(canvas, ACol, ARow, ARect, AState);
    // Frame lines for data cells only. Raised has light on the left and top and shadow on the
    // right and bottom; lowered swaps the two. The right line lies one pixel outside the cell, and
    // so does the bottom line of a lowered cell.
    if (ARow >= TitleOffset() && c >= 0) {
        const QColor window = toQColor(qiv::controls::clWindow);
        const QColor shadow = toQColor(qiv::controls::clBtnShadow);
        if (m_cellstyle == csRaised || m_cellstyle == csLowered) {
            const bool raised = m_cellstyle == csRaised;
            canvas.setPen(raised ? window : shadow);
            canvas.drawLine(ARect.left(), ARect.top(), ARect.left(), ARect.bottom());
            canvas.drawLine(ARect.left(), ARect.top(), ARect.right(), ARect.top());
            canvas.setPen(raised ? shadow : window);
            const int y = raised ? ARect.bottom() : ARect.bottom() + 1;
            canvas.drawLine(ARect.left(), y, ARect.right() + 1, y);
            canvas.drawLine(ARect.right() + 1, ARect.top(), ARect.right() + 1, y);
        }
    }
}

// Two nested edges give the corner button a thicker rim. Both turn inward while m_indicatorPressed
// is set.
void TQivDBGrid::drawIndicatorTitle(QPainter &canvas, const QRect &rect)
{
    canvas.fillRect(rect, toQColor(FixedColor()));
    if (!m_flat && raisedCell(0, 0)) {
        drawEdge(canvas, rect, !m_indicatorPressed, true);
        drawEdge(canvas, rect.adjusted(1, 1, -1, -1), !m_indicatorPressed, false);
    }
}

// Paints an indicator cell or a data cell. For a data cell the link is moved to that cell's record
// for a moment, so that the field gives the right value, and is put back however the drawing ends.
void TQivDBGrid::drawDBCell(QPainter &canvas, int ACol, int ARow, QRect ARect, int AState)
{
    if (loading()) {
        canvas.fillRect(ARect, toQColor(Color()));
        return;
    }
    // Row within the link's window of records, counted from 0 at the first data row. A title row
    // gives -1.
    const int r = ARow - TitleOffset();
    const bool fixed = AState & gdFixed;
    const bool lines = Options().contains(dgRowLines) && Options().contains(dgColLines);
    int margin = 2;
    const bool raised = fixed && lines && !m_flat && raisedCell(ACol, ARow);
    // The cell gives up its last pixel on the right and bottom to the edge drawn at the end, and
    // the margin shrinks to match.
    if (raised) {
        ARect.adjust(0, 0, -1, -1);
        margin = 1;
    }
    TDataLink *link = DataLink();
    TDataSet *ds = dataSet();
    if (ACol < IndicatorOffset()) {
        canvas.fillRect(ARect, toQColor(FixedColor()));
        if (link->Active() && ds) {
            bool selectedRow = false;
            if (Options().contains(dgMultiSelect)) {
                // Zero-based place of this row's record in the dataset. If the current record is
                // number 15 and stands in window row 4, row 0 is position 10 and row 6 is position
                // 16.
                const int position = ds->RecNo() - 1 - link->ActiveRecord() + r;
                selectedRow = positionSelected(position);
            }
            const bool current = r == link->ActiveRecord();
            if (current || selectedRow) {
                // Image 0 is the current row, 1 the same row in edit and 2 in insert; 3 is a
                // selected row and 4 a selected row that is also current. Selection is tested
                // first, so it hides the edit and insert marks.
                int image = 0;
                if (selectedRow)
                    image = current ? 4 : 3;
                else if (ds->State() == dsEdit)
                    image = 1;
                else if (ds->State() == dsInsert)
                    image = 2;
                // Works out to one free pixel on the right in both cases: margin 2 takes it here,
                // while with margin 1 the raised cell has already given it up.
                drawIndicator(canvas, ARect.adjusted(0, 0, -margin + 1, 0), image, Qt::black);
            }
        }
    } else {
        TColumn *column = m_columns->Items(ACol - IndicatorOffset());
        // A missing or hidden column leaves the cell as Paint filled it, without an edge.
        if (!column || !column->Showing())
            return;
        QColor brush = toQColor(column->Color());
        canvas.setFont(column->Font());
        canvas.setPen(toQColor(qiv::controls::clWindowText));
        // Without an open dataset there is no record to read, so the cell gets just the column's
        // colour.
        if (!link->Active() || !ds) {
            canvas.fillRect(ARect, brush);
        } else {
            const int active = link->ActiveRecord();
            // Tells drawColumnCell whether this is the current row. It cannot find out itself,
            // since during the call the link's active record is the row being drawn.
            const QScopedValueRollback currentRow(m_drawingCurrentRow, r == active);
            // The cell's events run on the row the link shows, with the dataset's fields and
            // columns as they are: they may set values but not close, move or refresh it.
            const qiv::text::ObjectHold::Handling painting(ds, "OnGetCellParams");
            // From here until the record is put back, everything that reads the dataset through
            // the link sees row r. No path may leave this block without restoring it, or the grid
            // would go on working from the wrong record.
            link->SetActiveRecord(r);
            try {
                // The text is taken while the link stands on row r, because the next step moves it
                // back.
                TField *field = column->Field();
                const QString text = field ? field->DisplayText() : QString();
                // The chosen rows are found from the current record's row of the window.
                link->SetActiveRecord(active);
                const bool highlighted = HighlightCell(ACol - IndicatorOffset(), r, text, AState);
                // Back to the drawn row: drawColumnCell and the events it calls read the field
                // values again.
                link->SetActiveRecord(r);
                if (highlighted) {
                    brush = toQColor(m_selColumColor);
                    canvas.setPen(toQColor(m_selColumFontColor));
                }
                // Comes after the highlight colours, so a disabled grid shows gray text in
                // highlighted cells too.
                if (!isEnabled())
                    canvas.setPen(toQColor(qiv::controls::clGrayText));
                drawColumnCell(canvas, ARect, ACol - IndicatorOffset(), column, AState, brush);
            } catch (...) {
                // Paint catches the exception and goes on with the next cell, which needs the link
                // on its proper record.
                link->SetActiveRecord(active);
                throw;
            }
            link->SetActiveRecord(active);
        }
    }
    // The rectangle is widened again by the pixel taken off at the start, so the edge sits on the
    // true border of the cell.
    if (raised)
        drawEdge(canvas, ARect.adjusted(0, 0, 1, 1), true);
}

// Settles background, font and pen in steps, each able to override the one before: column colour,
// read-only colour, OnGetCellParams, the mark, the selection or row tint, and last the column's
// own events. Only then is the cell filled and its content chosen. The link must already stand on
// the record to draw.
void TQivDBGrid::drawColumnCell(QPainter &canvas, const QRect &Rect, int DataCol, TColumn *Column, int State,
                                QColor brush)
{
    // The colour as an integer has red in the lowest byte, then green, then blue. Red 255, green
    // 128, blue 0 becomes 0x0080FF.
    int background = brush.red() | (brush.green() << 8) | (brush.blue() << 16);
    // The grid's colour replaces whatever the caller passed, including the highlight colour chosen
    // in drawDBCell.
    if (ReadOnly() && m_drawReadOnly)
        background = Color();
    // A selected cell shows the selection when the grid has focus, or without focus when
    // dgAlwaysShowSelection is set. With focus, highlightsFocusedCell has to agree as well.
    const bool highlight = (State & gdSelected) && (Options().contains(dgAlwaysShowSelection) || gridFocused())
                           && (!gridFocused() || highlightsFocusedCell());
    TField *field = Column->Field();
    QFont font = canvas.font();
    // The field may be null here, since the test for that comes further down; a handler has to
    // allow for a column without one.
    if (OnGetCellParams)
        OnGetCellParams(this, field, font, background, highlight);
    // The row being drawn is the data link's active record here.
    bool marked = false;
    // A row is marked when m_sql contains the text of its m_checkField value. An empty setting or
    // a field the dataset does not have leaves all rows unmarked.
    if (!m_checkField.isEmpty() && !m_sql.isEmpty()) {
        TDataSet *ds = dataSet();
        if (TField *check = ds ? ds->FindField(m_checkField) : nullptr)
            marked = m_sql.contains(check->AsString());
    }
    // In the DrawColumn style, in any letter case, a mark changes the background; in every other
    // style it turns the text red. Bold applies to both.
    const bool markColumn = marked && m_drawStyle.compare(QLatin1String("DrawColumn"), Qt::CaseInsensitive) == 0;
    if (marked) {
        font.setBold(true);
        if (markColumn)
            background = 0xE7F5F8;
        else
            canvas.setPen(toQColor(0x0000FF));
    }
    canvas.setFont(font);
    // The selection replaces both colours set by a mark, so a marked row that is selected can be
    // told only by its bold font.
    if (highlight) {
        canvas.setPen(toQColor(m_selectedFontColor));
        background = m_selectedColor;
    } else if (m_drawingCurrentRow && highlightsCurrentRow()) {
        // A third of the selected colour over the cell's own.
        const QColor selected = toQColor(m_selectedColor);
        // The background so far counts twice and the selected colour once. Selected 0, 120, 215
        // over white gives 170, 210, 241. Each sum is at most 765, so the result stays within 255.
        const QColor own = toQColor(background);
        background = qiv::controls::tColorFromColor(QColor((selected.red() + 2 * own.red()) / 3,
                                                           (selected.green() + 2 * own.green()) / 3,
                                                           (selected.blue() + 2 * own.blue()) / 3));
    }
    // The browse grid's columns: their settings and cell events decide the cell's look and content.
    auto *eh = columnDefValues() ? qobject_cast<TQivColumn *>(Column) : nullptr;
    TColCellParamsEh params;
    if (eh) {
        // The order counts: the column fills in its own settings, the look worked out so far is
        // laid over them, the events may change it, and the result is read back. Filling later
        // would lose the selection and mark colours.
        eh->FillColCellParams(&params);
        params.SetBackground(background);
        params.SetFont(canvas.font());
        params.SetFontColor(qiv::controls::tColorFromColor(canvas.pen().color()));
        // Cell numbers are those of the grid, with indicator and title counted. The row comes out
        // right because the link's active record is the row being drawn.
        params.setCell(DataCol + IndicatorOffset(), DataLink()->ActiveRecord() + TitleOffset(), State);
        cellParamsEh(eh, params);
        background = params.Background();
        canvas.setFont(params.Font());
        canvas.setPen(toQColor(params.FontColor()));
    }
    // The background is filled once, after all who may change it have had their say.
    canvas.fillRect(Rect, toQColor(background));
    // A picture chosen through OnGetIconIndex is the whole content of the cell: neither the text
    // nor OnDrawColumnCell follows.
    if (drawCellImage(canvas, Column, Rect))
        return;
    // These columns take their content from the params and not from the field, so they come before
    // the test for a missing field. Check boxes win if a column has both.
    if (eh && (eh->Checkboxes() || eh->ImageList())) {
        if (eh->Checkboxes())
            DrawCheckBox(canvas, Rect, params.CheckboxState(), 2);
        else
            drawColumnImage(canvas, eh, params.ImageIndex(), Rect);
        if (OnDrawColumnCell)
            OnDrawColumnCell(this, canvas, Rect, DataCol, Column, State);
        return;
    }
    if (!field) {
        if (OnDrawColumnCell)
            OnDrawColumnCell(this, canvas, Rect, DataCol, Column, State);
        return;
    }
    // A button drawn in the cell keeps its room: the text ends where it begins.
    const bool cellButton = eh && eh->AlwaysShowEditButton() && cellHasEditButton(eh);
    // Only the text branches use this narrower rectangle. Pictures, memos and check boxes take the
    // full cell, and the button is painted over their right end.
    QRect textRect = Rect;
    if (cellButton)
        textRect.setRight(cellButtonRect(Rect).left() - 1);
    const TFieldType type = field->DataType();
    // The kind of content follows the field type, but each special drawing can be switched off.
    // With its switch off, a picture, memo or boolean falls through to the text branches.
    if (isPictureType(type) && m_showImages) {
        drawPicture(canvas, Rect, field);
    } else if ((type == ftMemo || type == ftFmtMemo) && m_showMemoText) {
        const QString text = cellPart(field->AsString(), Rect, QFontMetrics(canvas.font()));
        if (!text.isEmpty()) {
            // A strip as wide as a scroll bar stays empty on the right. In a cell 200 wide with a
            // bar of 17, the text gets 181 pixels.
            const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            canvas.drawText(Rect.adjusted(1, 1, -1 - scrollBar, -1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                            text);
        }
    } else if (type == ftBoolean && m_drawBooleans) {
        // A null value shows as an unchecked box, just like false.
        DrawCheckBox(canvas, Rect, field->IsNull() ? 0 : (field->AsBoolean() ? 1 : 0), 2);
    } else if (eh && ((eh->AssignedValues() & (1u << TQivColumn::cvWordWrap)) || eh->EndEllipsis()
                      || !eh->KeyList().isEmpty() || eh->OnGetCellParams || params.Text() != field->DisplayText())) {
        // A column that chose its wrapping or ellipsis, shows PickList texts for keys, or whose
        // text the cell events changed: one line cut with an ellipsis, or lines wrapped at words.
        const QRect inner = textRect.adjusted(2, 2, -2, -1);
        // Measured after the column's events, which may have put another font on the canvas.
        const QFontMetrics metrics(canvas.font());
        const bool wrap = eh->WordWrap();
        // Cut to what the cell can show before elidedText runs, so a huge value is not measured
        // whole.
        const QString shown = cellPart(params.Text(), inner, metrics);
        // Wrapping wins over the ellipsis when a column asks for both.
        const QString text = !wrap && eh->EndEllipsis() ? metrics.elidedText(shown, Qt::ElideRight, inner.width()) : shown;
        canvas.save();
        // Intersecting keeps the clip set by Paint; replacing it would let a cell at the edge draw
        // over the footer.
        canvas.setClipRect(textRect, Qt::IntersectClip);
        canvas.drawText(inner, qtAlignment(Column->Alignment()) | Qt::AlignTop
                                   | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                        text);
        canvas.restore();
    } else {
        const QString text = cellPart(field->DisplayText(), textRect, QFontMetrics(canvas.font()));
        drawTextClipped(canvas, textRect, 2, Column->Alignment(), text, 2);
        // The dots cover the end of text already drawn, so they need the cell's final background
        // and must come after it.
        if (m_drawingEllipse)
            drawEllipsis(canvas, textRect, text, toQColor(background));
    }
    // Drawn after the content so that nothing covers it. This is just the image of a button, with
    // no widget behind it.
    if (cellButton) {
        QStyleOptionButton button;
        button.rect = cellButtonRect(Rect);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.text = eh->ButtonStyle() == cbsEllipsis ? QStringLiteral("…") : QStringLiteral("▾");
        button.palette = QApplication::palette();
        button.fontMetrics = canvas.fontMetrics();
        style()->drawControl(QStyle::CE_PushButton, &button, &canvas, this);
    }
    // The handler runs on the finished cell, so anything it paints lies on top.
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, canvas, Rect, DataCol, Column, State);
}

// Takes its look from the canvas: the caller sets brush, font and pen first, as drawFooterRow
// does. Only wrapping, ellipsis and alignment are read from the column.
void TQivDBGrid::DefaultDrawFooterCell(QPainter &canvas, const QRect &Rect, int DataCol, int Row, TColumn *Column,
                                       int State)
{
    Q_UNUSED(State);
    // A handler that has cleared the brush keeps whatever is already painted beneath.
    if (canvas.brush().style() != Qt::NoBrush)
        canvas.fillRect(Rect, canvas.brush());
    auto *column = qobject_cast<TQivColumn *>(Column);
    // A column may have fewer footer cells than the footer has rows; for the missing ones only the
    // background is painted.
    if (!column || Row < 0 || Row >= column->footerCount())
        return;
    // A copy: running the formula stores its result in the cell.
    const TQivColumn::FooterCell look = column->footerCell(Row);
    // May run a formula and throw. drawFooterRow catches that and ends the row.
    const QString text = footerShownText(column, Row);
    const QFontMetrics metrics(canvas.font());
    const int aligned = qtAlignment(footerAlignment(column, Row));
    // Starts as the cell's alignment and changes only for a text too wide for the cell. Right
    // alignment then keeps the end of it in view, such as the last digits of a sum. The wrapped
    // and ellipsis styles below ignore this and keep the cell's own alignment.
    int align = aligned;
    if (metrics.horizontalAdvance(text) > Rect.width())
        align = DataCol < LeftCol() + VisibleColCount() ? Qt::AlignRight : Qt::AlignLeft;
    canvas.save();
    canvas.setClipRect(Rect, Qt::IntersectClip);
    const QRect inner = Rect.adjusted(2, 0, -2, 0);
    if (look.wordWrap)
        canvas.drawText(inner, aligned | Qt::AlignVCenter | Qt::TextWordWrap, text);
    else if (look.endEllipsis)
        canvas.drawText(inner, aligned | Qt::AlignVCenter | Qt::TextSingleLine,
                        metrics.elidedText(text, Qt::ElideRight, inner.width()));
    else
        canvas.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
    canvas.restore();
}

// The plain content of a cell, without the column events, marks and buttons of drawColumnCell.
void TQivDBGrid::DefaultDrawColumnCell(QPainter &canvas, const QRect &Rect, int DataCol, TColumn *Column, int State)
{
    Q_UNUSED(DataCol);
    Q_UNUSED(State);
    // Null means there is no field to show, and the cell is finished at that point.
    TField *field = fillDefaultCell(canvas, Rect, Column);
    if (!field)
        return;
    const TFieldType type = field->DataType();
    if (isPictureType(type) && m_showImages) {
        drawPicture(canvas, Rect, field);
    } else if ((type == ftMemo || type == ftFmtMemo) && m_showMemoText) {
        const QString text = field->AsString();
        const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        canvas.drawText(Rect.adjusted(1, 1, -1 - scrollBar, -1), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    } else if (type == ftBoolean && m_drawBooleans) {
        DrawCheckBox(canvas, Rect, field->IsNull() ? 0 : (field->AsBoolean() ? 1 : 0), 2);
    } else {
        drawTextClipped(canvas, Rect, 2, Column->Alignment(), field->DisplayText(), 2);
    }
}

// Scales the picture up or down to the largest size that fits the cell with its proportions kept,
// and centres it.
void TQivDBGrid::drawPicture(QPainter &canvas, const QRect &rect, TField *field)
{
    // Data that is no picture (or no data) leaves the cell empty.
    const QImage image = QImage::fromData(field->AsBytes());
    // Also keeps the divisions below from meeting a zero height.
    if (image.isNull() || image.height() == 0 || rect.height() <= 0)
        return;
    const double ratio = double(image.width()) / double(image.height());
    int height = rect.height();
    // Fits the height first and falls back to the width if that is too wide. A picture of 400 by
    // 200 in a cell of 100 by 80 would be 160 wide, so it becomes 100 by 50 and starts 15 pixels
    // down.
    int width = int(std::trunc(height * ratio));
    if (width > rect.width()) {
        width = rect.width();
        height = int(std::trunc(width / ratio));
    }
    QRect target(0, 0, width, height);
    target.moveCenter(rect.center());
    target.moveLeft(rect.left() + (rect.width() - width) / 2);
    target.moveTop(rect.top() + (rect.height() - height) / 2);
    // One pixel is taken off each side to keep the picture clear of the cell's border.
    canvas.drawImage(target.adjusted(1, 1, -1, -1), image);
}

// True means the picture is the cell's content and the caller should stop; false lets it go on
// with the text. The picture is centred at its own size, not scaled.
bool TQivDBGrid::drawCellImage(QPainter &canvas, TColumn *Column, const QRect &Rect)
{
    const int index = GetIconIndex(Column);
    if (index < 0)
        return false;
    canvas.fillRect(Rect, toQColor(Column->Color()));
    if (!m_imageList || index >= m_imageList->Count())
        return false;
    const QImage image = m_imageList->image(index);
    QRect target(QPoint(0, 0), image.size());
    target.moveCenter(Rect.center());
    canvas.drawImage(target.topLeft(), image);
    return true;
}

// Draws a picture from the column's own list, centred at its own size. An index outside the list
// draws nothing.
bool TQivDBGrid::drawColumnImage(QPainter &canvas, TQivColumn *column, int index, const QRect &rect)
{
    TImageList *images = column->ImageList();
    if (!images || index < 0 || index >= images->Count())
        return false;
    const QImage image = images->image(index);
    QRect target(QPoint(0, 0), image.size());
    target.moveCenter(rect.center());
    canvas.save();
    // A picture larger than the cell is cut at its border and does not run into the neighbours.
    canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.drawImage(target.topLeft(), image);
    canvas.restore();
    return true;
}

// The ellipsis style always has a button and cbsNone has none. The other styles get one only if
// there is something to choose from: a pick list or a lookup field.
bool TQivDBGrid::cellHasEditButton(const TQivColumn *column)
{
    if (column->ButtonStyle() == cbsEllipsis)
        return true;
    const TField *field = column->Field();
    return column->ButtonStyle() != cbsNone && (!column->PickList().isEmpty() || (field && field->Lookup()));
}

QRect TQivDBGrid::cellButtonRect(const QRect &cell) const
{
    // A little wider than a line of the grid's font, but at most half the cell. With a font height
    // of 16 the button is 18 wide; in a cell only 30 wide it is 15.
    const int width = qMin(QFontMetrics(font()).height() + 2, cell.width() / 2);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

// Both the painting and cellText go through here, so the text read from a cell is the text shown
// in it.
void TQivDBGrid::cellParamsEh(TQivColumn *column, TColCellParamsEh &params) { column->GetColCellParams(false, &params); }

void TQivDBGrid::titleParams(TColumn *column, QFont &font, int &background, int &sortMarker, bool down)
{
    // Leaves every value as it came. paintColumnTitle passes its font, background and sort marker
    // through here and uses what comes back.
    Q_UNUSED(column);
    Q_UNUSED(font);
    Q_UNUSED(background);
    Q_UNUSED(sortMarker);
    Q_UNUSED(down);
}

bool TQivDBGrid::titleButtonEnabled(int dataCol)
{
    // Every title may be pressed, whatever its column.
    Q_UNUSED(dataCol);
    return true;
}

// The text a cell shows, without painting it. The link visits the row and returns, as in
// drawDBCell; a row outside the link's window gives an empty string.
QString TQivDBGrid::cellText(TQivColumn *column, int dataRow)
{
    TDataLink *link = DataLink();
    if (!column || !link->Active() || dataRow < 0 || dataRow >= link->RecordCount())
        return QString();
    const int active = link->ActiveRecord();
    // Held for as long as the link stands on another row, because the column's events may run in
    // that time.
    const qiv::text::ObjectHold::Handling reading(link->DataSet(), "OnGetCellParams");
    link->SetActiveRecord(dataRow);
    QString text;
    try {
        TField *field = column->Field();
        if (field && columnDefValues()) {
            // Same order as in drawColumnCell: the column's settings, the cell's place, then the
            // events. The state is 0, so handlers see a cell that is neither selected nor focused.
            TColCellParamsEh params;
            column->FillColCellParams(&params);
            params.setCell(column->Index() + IndicatorOffset(), dataRow + TitleOffset(), 0);
            cellParamsEh(column, params);
            text = params.Text();
        } else if (field) {
            text = field->DisplayText();
        }
    } catch (...) {
        // The record is put back before the exception goes on, since the caller knows nothing of
        // the move.
        link->SetActiveRecord(active);
        throw;
    }
    link->SetActiveRecord(active);
    return text;
}

int TQivDBGrid::GetIconIndex(TColumn *Column)
{
    // -1 stands for no picture and is what callers get without a handler or without a record.
    int index = -1;
    if (OnGetIconIndex && HasRecord())
        OnGetIconIndex(this, Column, index);
    return index;
}

// State 1 is checked, 2 is undecided, anything else unchecked. Alignment 1 puts the box at the
// right, 2 in the middle, anything else at the left. The cell's background is left to the caller.
void TQivDBGrid::DrawCheckBox(QPainter &canvas, const QRect &Rect, int State, int Alignment)
{
    const QSize size = CheckBoxSize();
    int x = Rect.left();
    if (Alignment == 1)
        x = Rect.right() - size.width() + 1;
    else if (Alignment == 2)
        x = Rect.left() + (Rect.width() - size.width()) / 2;
    const int y = Rect.top() + (Rect.height() - size.width()) / 2;
    QStyleOptionButton option;
    option.rect = QRect(x, y, size.width(), size.height());
    option.state = QStyle::State_Enabled;
    if (State == 1)
        option.state |= QStyle::State_On;
    else if (State == 2)
        option.state = QStyle::State_NoChange;
    else
        option.state |= QStyle::State_Off;
    option.palette = QApplication::palette();
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas, this);
}

// Draws text wrapped at words from the top of the cell and cuts what does not fit. The font and
// pen must be on the canvas already.
void TQivDBGrid::drawTextClipped(QPainter &canvas, const QRect &Rect, int LeftMargin, TAlignment Alignment,
                                 const QString &Text, int TopMargin)
{
    // The margins apply at the left and top; the other two sides keep one pixel. A cell 100 wide
    // with a margin of 2 leaves 97 for text.
    const QRect inner(Rect.left() + LeftMargin, Rect.top() + TopMargin, Rect.width() - LeftMargin - 1,
                      Rect.height() - TopMargin - 1);
    int align = qtAlignment(Alignment);
    const QFontMetrics metrics(canvas.font());
    // A single word too wide for the cell cannot wrap at a space. Drawn centred or right it would
    // lose its beginning, so it goes to the left and loses its end.
    if (!Text.contains(QLatin1Char(' ')) && metrics.horizontalAdvance(Text) > inner.width())
        align = Qt::AlignLeft;
    canvas.save();
    canvas.setClipRect(Rect, Qt::IntersectClip);
    canvas.drawText(inner, align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, Text);
    canvas.restore();
}

// Call it after the text is drawn, with the same font and pen: it paints a patch over the right
// end and writes the dots there. The text is measured as one line.
void TQivDBGrid::drawEllipsis(QPainter &canvas, const QRect &Rect, const QString &Text, const QColor &background)
{
    const QFontMetrics metrics(canvas.font());
    const QString dots = QStringLiteral("...");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    // Nothing to do if the text fits. A cell too narrow for the dots also keeps its cut text.
    if (metrics.horizontalAdvance(Text) <= Rect.width() || dotsWidth >= Rect.width() + 2)
        return;
    // Ends exactly at the right border. With the border at 99 and dots 12 wide, the patch runs
    // from 86 to 99.
    const QRect area(Rect.right() - dotsWidth - 1, Rect.top(), dotsWidth + 2, Rect.height());
    canvas.fillRect(area, background);
    // drawText takes the baseline here, so the ascent is added. The 2 is the top margin the
    // callers give drawTextClipped, which puts the dots on the text's first line.
    canvas.drawText(QPoint(area.left() + 1, area.top() + 2 + metrics.ascent()), dots);
}

void TQivDBGrid::PaintColumnTitle(int ACol, const QRect &ARect, bool Down)
{
    // Widgets paint in their paint event: the title is drawn pressed at the next one.
    m_forcedDownTitle = Down ? ACol : -1;
    // Without a rectangle from the caller, the title's own cell is repainted. DrawCell then
    // compares m_forcedDownTitle with the column.
    viewport()->update(ARect.isEmpty() ? CellRect(ACol + IndicatorOffset(), 0) : ARect);
}

// Paints edge, background, caption, title image and sort mark in that order. When the title is
// pressed, everything from the caption on moves with it.
void TQivDBGrid::paintColumnTitle(QPainter &canvas, int ACol, QRect ARect, bool Down)
{
    TColumn *column = m_columns->Items(ACol);
    if (!column)
        return;
    // Pressed either for the moment, through PaintColumnTitle, or lastingly, by the state kept for
    // title buttons.
    const bool pressed = Down || (m_titleBtn != tbNone && TitlesState(ACol).toBool());
    QRect face = ARect;
    if (!m_flat) {
        if (pressed) {
            drawEdge(canvas, ARect, false, true);
            drawEdge(canvas, ARect.adjusted(1, 1, -1, -1), false, false);
        } else if (raisedCell(ACol + IndicatorOffset(), 0)) {
            drawEdge(canvas, ARect, true, false);
        }
        // Keeps the fill and the content off the edge just drawn.
        face = ARect.adjusted(1, 1, -1, -1);
    }
    int background = column->Title()->Color();
    QFont font = titleFontOf(column);
    // The title's mark as the title events see it: 0 none, 1 down, 2 up.
    const int mark = titleSortMark(column);
    // titleSortMark speaks in 1, -1 and 0, the title events in 2, 1 and 0. The value is turned
    // back at the end, so a handler can change or remove the mark.
    int sortMarker = mark > 0 ? 2 : mark < 0 ? 1 : 0;
    titleParams(column, font, background, sortMarker, pressed);
    // Its handler may have emptied the columns: the column only waits for this paint to be freed.
    if (!m_columns->items().contains(column))
        return;
    const QColor titleColor = toQColor(background);
    canvas.fillRect(face, titleColor);
    QString caption = column->Title()->Caption();
    if (OnDrawTitle)
        OnDrawTitle(ACol, face, caption);
    // The shift down and right makes the title look pushed in. The background is already filled at
    // the unshifted place.
    if (pressed)
        face.translate(2, 2);
    const TColumnTitleDefValuesEh *titleDefaults = columnDefValues() ? columnDefValues()->Title() : nullptr;
    if (!caption.isEmpty() && titleDefaults
        && (titleDefaults->Orientation() == TColumnTitleDefValuesEh::tohVertical || titleDefaults->EndEllipsis())) {
        // The browse grid's titles: captions written upwards, or cut with an ellipsis.
        canvas.setFont(font);
        canvas.setPen(toQColor(qiv::controls::clWindowText));
        const QFontMetrics metrics(font);
        canvas.save();
        canvas.setClipRect(face, Qt::IntersectClip);
        if (titleDefaults->Orientation() == TColumnTitleDefValuesEh::tohVertical) {
            canvas.translate(face.left(), face.bottom());
            canvas.rotate(-90);
            const QRect upright(0, 0, face.height(), face.width());
            canvas.drawText(upright.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            metrics.elidedText(caption, Qt::ElideRight, upright.width() - 4));
        } else {
            canvas.drawText(face.adjusted(2, 0, -2, 0), qtAlignment(column->Title()->Alignment()) | Qt::AlignVCenter
                                                            | Qt::TextSingleLine,
                            metrics.elidedText(caption, Qt::ElideRight, face.width() - 4));
        }
        canvas.restore();
    } else if (!caption.isEmpty()) {
        canvas.setFont(font);
        canvas.setPen(toQColor(qiv::controls::clWindowText));
        const QFontMetrics metrics(font);
        // Height of the caption as it wraps in the title's width, so several lines count together.
        const int textHeight =
            metrics.boundingRect(face.adjusted(2, 0, -2, 0), Qt::TextWordWrap, caption).height();
        const int lineHeight = -qiv::controls::vclFontHeight(TitleFont());
        QRect textFace = face;
        // A caption lower than a line of the grid's title font is moved down towards the middle.
        // With a line of 20 and a caption of 14, the top goes down by 2 pixels.
        if (textHeight < lineHeight)
            textFace.setTop(face.top() + int(std::lround((lineHeight - textHeight) / 2.0 - 1)));
        drawTextClipped(canvas, textFace, 2, column->Title()->Alignment(), caption, 2);
        // A caption with spaces wraps onto further lines, so only a single word gets the dots.
        if (!caption.contains(QLatin1Char(' ')))
            drawEllipsis(canvas, face.translated(2, 0), caption, titleColor);
    }
    auto *qiv = qobject_cast<TQivColumn *>(column);
    if (!m_defaultColumns && m_titleImages && qiv && qiv->ImageIndex() != -1) {
        const QImage image = m_titleImages->image(qiv->ImageIndex());
        if (!image.isNull()) {
            int x = face.left() + (face.width() - image.width()) / 2;
            // With m_multiCaption the image stays centred; otherwise it follows the alignment of
            // the column's cells, not that of the title.
            if (!m_multiCaption) {
                if (column->Alignment() == taLeftJustify)
                    x = face.left();
                else if (column->Alignment() == taRightJustify)
                    x = face.right() - image.width() + 1;
            }
            const int y = face.top() + (face.height() - image.height()) / 2;
            canvas.save();
            canvas.setClipRect(face, Qt::IntersectClip);
            canvas.drawImage(x, y, image);
            canvas.restore();
        }
    }
    // Turned back to 1 for up and -1 for down; any other marker from the handler means no mark.
    drawSortMark(canvas, face, sortMarker == 2 ? 1 : sortMarker == 1 ? -1 : 0);
}

void TQivDBGrid::drawSortMark(QPainter &canvas, const QRect &face, int sortMark) const
{
    if (sortMark == 0)
        return;
    // The sort mark: a small triangle pointing up for ascending, down for descending.
    const int x = face.right() - 11;
    const int y = face.top() + (face.height() - 7) / 2;
    QPolygon mark;
    if (sortMark > 0)
        mark << QPoint(x, y + 6) << QPoint(x + 8, y + 6) << QPoint(x + 4, y);
    else
        mark << QPoint(x, y) << QPoint(x + 8, y) << QPoint(x + 4, y + 6);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // The mark turns gray in every title while any one of them is pressed.
    const QColor markColor = m_pressedTitle >= 0 ? toQColor(qiv::controls::clBtnShadow) : QColor(Qt::black);
    canvas.setPen(markColor);
    canvas.setBrush(markColor);
    canvas.drawPolygon(mark);
    canvas.restore();
}

// Carries the title row on from the last visible title to the right edge of the client area, with
// its lines, so it looks like one empty title. The row lines of the data are carried on as well.
void TQivDBGrid::drawTitleFiller(QPainter &canvas)
{
    if (!TitleOffset() || ColCount() == 0)
        return;
    int last = ColCount() - 1;
    // Columns past the right edge have empty rectangles; step back to the last one that shows.
    while (last >= FixedCols() && CellRect(last, 0).isEmpty())
        --last;
    const QRect lastTitle = CellRect(last, 0);
    if (lastTitle.isEmpty())
        return;
    const int lw = qMax(0, GridLineWidth());
    const int edge = lastTitle.right() + 1;
    const int width = ClientWidth();
    // The titles already reach the edge, or there is none in view, so no space is left to fill.
    if (edge <= 0 || edge >= width)
        return;
    const bool colLines = Options().contains(dgColLines);
    const bool rowLines = Options().contains(dgRowLines);
    // Leaves room for a column line on the left and for one pixel at the right edge. With a width
    // of 500, the last title ending before 400 and lines of 1, the filler covers 401 to 498 and
    // the closing line is at 499.
    const QRect filler(edge + (colLines ? lw : 0), lastTitle.top(), width - 1 - edge - (colLines ? lw : 0),
                       lastTitle.height());
    canvas.fillRect(filler, toQColor(FixedColor()));
    if (colLines && rowLines && !m_flat)
        drawEdge(canvas, filler, true);
    if (colLines)
        canvas.fillRect(QRect(width - 1, filler.top(), 1, filler.height() + lw), Qt::black);
    if (rowLines) {
        canvas.fillRect(QRect(filler.left(), filler.bottom() + 1, filler.width() + 1, lw), Qt::black);
        // The same change from silver to gray as in Paint, so the carried-on lines match those of
        // the cells.
        const QColor line = toQColor(Color() == qiv::controls::clSilver ? int(qiv::controls::clGray) : m_lineColor);
        for (int r = TitleOffset(); r < RowCount(); ++r) {
            const QRect row = CellRect(last, r);
            if (row.isEmpty())
                continue;
            canvas.fillRect(QRect(row.right() + 1, row.bottom() + 1, width - row.right() - 1, lw), line);
        }
    }
}

// ---------------------------------------------------------------- footer

int TQivDBGrid::footerRows() const
{
    // A static footer is one line whatever m_footerRows says; the set number counts only for the
    // footer made of columns.
    switch (m_footerType) {
    case foNone:
        return 0;
    case foStatic:
        return 1;
    default:
        return m_footerRows;
    }
}

void TQivDBGrid::setFooterRows(int rows)
{
    // At least one row is kept; the footer is hidden through its type, not through a count of
    // zero.
    rows = qMax(1, rows);
    if (rows == m_footerRows)
        return;
    m_footerRows = rows;
    // The number of rows changes the footer's height, and with it the room left for the cells, so
    // a repaint alone is not enough.
    LayoutChanged();
    viewport()->update();
}

QRect TQivDBGrid::footerRect() const
{
    // The footer starts at the pixel under the client area. Two rows of 20 make it 40 high, and no
    // rows make it empty.
    const QRect client = GetClientRect();
    return QRect(client.left(), client.bottom() + 1, client.width(), footerRows() * m_footerHeight);
}

void TQivDBGrid::DrawFooter(TColumn *Column)
{
    // The column is not used: the whole footer is repainted at the next paint event, since a cell
    // may reach over its neighbours' places.
    Q_UNUSED(Column);
    if (m_footerType != foNone)
        viewport()->update(footerRect());
}

void TQivDBGrid::UpdateFooterHeight(TColumn *Column)
{
    // Height of one footer row, the same for all columns: the largest need of any column decides,
    // with one default row as the least. A FooterValue of size 3 with rows of 20 asks for 60.
    int height = DefaultRowHeight();
    for (TColumn *column : m_columns->items())
        if (auto *qiv = qobject_cast<TQivColumn *>(column))
            height = qMax(height, int(qiv->FooterValue().size()) * DefaultRowHeight());
    // With the same height the layout stands and repainting is enough.
    if (height == m_footerHeight) {
        DrawFooter(Column);
        return;
    }
    m_footerHeight = height;
    LayoutChanged();
}

// With a column given, just that column's cells are drawn over what is there; the background and
// the lines between the rows are left alone.
void TQivDBGrid::drawFooter(QPainter &canvas, TQivColumn *only)
{
    const QRect footer = footerRect();
    canvas.save();
    // The footer lies outside the client area, so it needs a clip of its own.
    canvas.setClipRect(footer);
    const QColor brush = toQColor(ReadOnly() && m_drawReadOnly ? Color() : FixedColor());
    canvas.setFont(m_footerFont);
    canvas.setPen(toQColor(qiv::controls::clWindowText));
    if (!only)
        canvas.fillRect(footer, brush);
    // A static footer shows one string at the left and has no cells, so the columns play no part.
    if (m_footerType == foStatic) {
        canvas.fillRect(QRect(footer.left() + 2, footer.top() + 1, QFontMetrics(m_footerFont).horizontalAdvance(m_footerString),
                              QFontMetrics(m_footerFont).height()),
                        brush);
        canvas.drawText(QPoint(footer.left() + 2, footer.top() + 1 + QFontMetrics(m_footerFont).ascent()),
                        m_footerString);
        canvas.restore();
        return;
    }
    // While loading or designing only the empty background is shown, and no column formula is run.
    if (loading() || m_designing) {
        canvas.restore();
        return;
    }
    const int lw = GridLineWidth();
    for (int row = 0; row < footerRows(); ++row) {
        const QRect band(footer.left(), footer.top() + row * m_footerHeight, footer.width(), m_footerHeight);
        // The rows are parted by the grid's row lines, as the data rows are.
        if (row > 0 && Options().contains(dgRowLines) && lw > 0 && !only)
            canvas.fillRect(QRect(band.left(), band.top(), band.width(), lw), toQColor(m_lineColor));
        // From the second row on, the cells start below the line that parts the rows, so they do
        // not cover it. With rows of 20 and a line of 1, the second row's cells fill 21 to 39.
        drawFooterRow(canvas, row, row > 0 && Options().contains(dgRowLines) && lw > 0 ? band.adjusted(0, lw, 0, 0) : band,
                      only);
    }
    canvas.restore();
}

void TQivDBGrid::drawFooterRow(QPainter &canvas, int row, const QRect &band, TQivColumn *only)
{
    // Footer cells take their left and right ends from the cells of the last grid row, so they
    // stay in line with the columns above them.
    const int lastRow = RowCount() - 1;
    const int lw = GridLineWidth();
    int skipped = 0;
    for (int c = 0; c < m_columns->Count(); ++c) {
        auto *column = qobject_cast<TQivColumn *>(m_columns->Items(c));
        // Frozen columns keep their footers; those scrolled out to the left have none showing.
        if (c + IndicatorOffset() >= firstScrollingCol() && c + IndicatorOffset() < LeftCol())
            continue;
        if (!column || (only && column != only))
            continue;
        // A column without a cell of its own in this row leaves its place to the next one's.
        if (row >= column->footerCount() || column->footerCell(row).type == cfoNone) {
            // Counts the columns passed over since the last drawn cell. If columns 0 and 1 have no
            // cell and column 2 has one, the count is 2 and the cell of column 2 stretches from
            // column 0.
            if (!only)
                ++skipped;
            continue;
        }
        try {
            const QRect leftCell = CellRect(c - skipped + IndicatorOffset(), lastRow);
            const QRect rightCell = CellRect(c + IndicatorOffset(), lastRow);
            // This column lies outside the view, so the row ends here.
            if (rightCell.isEmpty())
                break;
            // If the first of the columns joined is not in view, the cell keeps to its own
            // column's left end.
            const int left = leftCell.isEmpty() ? rightCell.left() : leftCell.left();
            const QRect cell(left, band.top(), rightCell.right() - left + 1, band.height());
            const TQivColumn::FooterCell look = column->footerCell(row);
            const QColor fill = toQColor(look.color);
            const QFont font = look.font;
            const QColor textColor = toQColor(qiv::controls::clWindowText);
            // The default drawing is skipped only when it is switched off and a handler exists to
            // take its place. Otherwise the handler adds to a finished cell.
            if (DefaultDrawing() || !OnDrawFooterCell) {
                canvas.save();
                // Brush, font and pen are how the cell's look reaches DefaultDrawFooterCell.
                canvas.setBrush(fill);
                canvas.setFont(font);
                canvas.setPen(textColor);
                DefaultDrawFooterCell(canvas, cell, c, row, column, 0);
                canvas.restore();
            }
            // Asks with a row number past the last grid row, so by the test in raisedCell only the
            // fixed columns get an edge here.
            if (raisedCell(c + IndicatorOffset(), RowCount()) && !m_flat)
                drawEdge(canvas, cell, true);
            if (Options().contains(dgRowLines) && Options().contains(dgColLines) && lw > 0) {
                const int x = cell.right() + lw - 1;
                canvas.save();
                // The line of the first row starts above the footer, where the footer's clip would
                // cut it off.
                canvas.setClipping(false);
                // The first row's line goes up into the cells' last line, which it joins.
                const int top = row == 0 ? band.top() - 20 : band.top();
                canvas.fillRect(QRect(x, top, lw, band.bottom() - top + 1), toQColor(m_lineColor));
                canvas.restore();
            }
            if (OnDrawFooterCell) {
                TCanvas *own = TCanvas::of(this);
                // The handler draws through the grid's own TCanvas, which has to carry the cell's
                // look before the handler starts.
                own->setLook(font, textColor, fill);
                canvas.save();
                canvas.setClipRect(cell, Qt::IntersectClip);
                {
                    // Ties that canvas to the current painter for the length of the handler. The
                    // inner block ends the tie before the painter's state is restored.
                    const TCanvas::PaintScope scope(own, &canvas);
                    OnDrawFooterCell(this, c, row, column, cell, 0);
                }
                canvas.restore();
            }
        } catch (...) {
            // A formula that fails ends its footer row here; the columns before it keep their texts.
            break;
        }
        // The joined places are used up by this cell; the next one starts counting afresh.
        skipped = 0;
    }
}

int TQivDBGrid::titleSortMark(const TColumn *column) const
{
    // 1 is ascending, -1 descending and 0 no mark. The mark depends on sorted title buttons, an
    // open dataset and a field whose name equals m_sortFieldName.
    const TField *field = column->Field();
    if (m_titleBtn == tbSorted && DataLink()->Active() && field && field->FieldName() == m_sortFieldName)
        return m_ascending ? 1 : -1;
    return 0;
}

bool TQivDBGrid::raisedCell(int ACol, int ARow) const
{
    // Fixed columns and fixed rows look raised. The row may lie past the last one, as the footer
    // asks that way.
    return ACol < FixedCols() || ARow < FixedRows();
}

bool TQivDBGrid::highlightsFocusedCell() const
{
    // An answer of false would leave the current cell of a focused grid in its own colours in
    // drawColumnCell.
    return true;
}

bool TQivDBGrid::highlightsCurrentRow() const
{
    // An answer of true would give the cells of the current row the one-third tint of the selected
    // colour in drawColumnCell.
    return false;
}
