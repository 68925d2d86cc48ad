/*
 * Shows several records of a data set at once, one to a panel, with a single set of child controls
 * that sits on the current record's panel. The data link holds as many records as there are
 * panels, and its active record is the current panel's index. Keys and clicks move the data set;
 * the link then reports back, and dataChanged shifts the controls to the new current panel and
 * repaints. The other records are painted as text where the controls would stand, by pointing the
 * link at them for a moment.
 */
#include "platform/widgets/db/TDBCtrlGrid.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/vcl/ControlTabOrder.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/text/BuildSize.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/qdrawutil.h>

#include <algorithm>

namespace {
// The virtual-key codes KeyDown takes.
enum : int { vkTab = 9, vkEscape = 27, vkPrior = 33, vkNext = 34, vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38,
             vkRight = 39, vkDown = 40, vkInsert = 45, vkDelete = 46, vkF2 = 113 };
constexpr int kMaxPanels = 1000; // a mistyped count cannot ask for a million panels

// The lower bound of 1 matters as much as the upper one, since the counts are used as divisors
// when panels are sized and placed.
int clampCount(int value) { return std::clamp(value, 1, kMaxPanels); }
} // namespace

void TDBCtrlGridLink::ActiveChanged()
{
    if (m_grid)
        m_grid->dataChanged();
}
void TDBCtrlGridLink::DataSetChanged()
{
    if (m_grid)
        m_grid->dataChanged();
}
void TDBCtrlGridLink::DataSetScrolled(int Distance)
{
    // The base class handles the scroll first, because dataChanged then reads the active record to
    // find the panel the controls belong on.
    TDataLink::DataSetScrolled(Distance);
    if (m_grid)
        m_grid->dataChanged();
}
void TDBCtrlGridLink::EditingChanged()
{
    // A change of edit state leaves the current panel where it is, so a repaint is enough and the
    // controls are not moved.
    if (m_grid)
        m_grid->update();
}
void TDBCtrlGridLink::RecordChanged(TField *)
{
    if (m_grid)
        m_grid->update();
}

TDBCtrlGrid::TDBCtrlGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_link.SetBufferCount(PanelCount());
    fitToPanels();
}

TDBCtrlGrid::~TDBCtrlGrid()
{
    // The grid is dropped before the source is detached, so that notices raised by detaching do
    // not call into a grid that is being destroyed.
    m_link.dropGrid();
    m_link.SetDataSource(nullptr);
}

void TDBCtrlGrid::SetDataSource(TDataSource *value)
{
    m_link.SetDataSource(value);
    dataChanged();
}

TDataSet *TDBCtrlGrid::dataSet() const { return m_link.Active() ? m_link.DataSet() : nullptr; }

void TDBCtrlGrid::SetColCount(int value)
{
    m_colCount = clampCount(value);
    // The link's buffer must follow the panel count, or panels and buffered records would no
    // longer match one to one.
    m_link.SetBufferCount(PanelCount());
    fitToPanels();
    dataChanged();
}

void TDBCtrlGrid::SetRowCount(int value)
{
    m_rowCount = clampCount(value);
    m_link.SetBufferCount(PanelCount());
    fitToPanels();
    dataChanged();
}

void TDBCtrlGrid::SetPanelWidth(int value)
{
    qiv::text::checkControlExtent(value, "面板宽度");
    m_panelWidth = std::max(1, value);
    fitToPanels();
}

void TDBCtrlGrid::SetPanelHeight(int value)
{
    qiv::text::checkControlExtent(value, "面板高度");
    m_panelHeight = std::max(1, value);
    fitToPanels();
}

void TDBCtrlGrid::SetOrientation(TDBCtrlGridOrientation value)
{
    m_orientation = value;
    // The same index can fall on another panel position under the new orientation, so the controls
    // have to be placed again.
    dataChanged();
}

void TDBCtrlGrid::SetPanelBorder(TDBCtrlGridBorder value)
{
    m_panelBorder = value;
    update();
}

void TDBCtrlGrid::SetSelectedColor(int value)
{
    m_selectedColor = value;
    // Until a colour has been set here, the current panel is painted in the palette's Base colour.
    m_selectedColorSet = true;
    update();
}

void TDBCtrlGrid::SetShowFocus(bool value)
{
    m_showFocus = value;
    update();
}

// The grid is as large as its panels, and no larger than a control can be: a panel's size is held
// so that all of them together fit, whatever count was asked for.
void TDBCtrlGrid::fitToPanels()
{
    constexpr int most = int(qiv::text::kMaxControlExtent);
    m_panelWidth = std::clamp(m_panelWidth, 1, most / m_colCount);
    m_panelHeight = std::clamp(m_panelHeight, 1, most / m_rowCount);
    // Keeps resizeEvent from working the panel size out again while the grid itself is resizing.
    // If Qt delivers the event later, the size is an exact multiple of the panels and the division
    // gives the same values.
    m_fitting = true;
    resize(m_panelWidth * m_colCount, m_panelHeight * m_rowCount);
    m_fitting = false;
}

// Sized from outside (the form's layout, a script's Width), the panels share the new size.
void TDBCtrlGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitting)
        return;
    // The division rounds down: a width of 100 over three columns gives panels of 33 and leaves
    // one pixel at the right outside the panels.
    m_panelWidth = std::max(1, width() / m_colCount);
    m_panelHeight = std::max(1, height() / m_rowCount);
    placeControls();
}

QRect TDBCtrlGrid::panelRect(int index) const
{
    if (index < 0 || index >= PanelCount())
        return {};
    // goVertical fills row by row, the other orientation column by column. With 3 columns and 2
    // rows, index 4 is column 1, row 1 under goVertical, but column 2, row 0 otherwise.
    const int col = m_orientation == goVertical ? index % m_colCount : index / m_rowCount;
    const int row = m_orientation == goVertical ? index / m_colCount : index % m_rowCount;
    return QRect(col * m_panelWidth, row * m_panelHeight, m_panelWidth, m_panelHeight);
}

int TDBCtrlGrid::panelAt(const QPoint &point) const
{
    for (int i = 0; i < PanelCount(); ++i)
        if (panelRect(i).contains(point))
            return i;
    // Reached for points outside the grid and in the strip that rounding leaves at the right or
    // bottom edge.
    return -1;
}

int TDBCtrlGrid::TabOrder() const { return qiv::controls::tabOrderOf(const_cast<TDBCtrlGrid *>(this)); }

void TDBCtrlGrid::SetTabOrder(int value) { qiv::controls::setTabOrderOf(this, value); }

int TDBCtrlGrid::PanelIndex() const { return dataSet() ? m_link.ActiveRecord() : 0; }

// Panels without a record and the current panel itself are ignored. The move is relative: from
// active record 1 to panel 3 the data set moves by 2.
void TDBCtrlGrid::SetPanelIndex(int value)
{
    TDataSet *ds = dataSet();
    if (!ds || value < 0 || value >= m_link.RecordCount() || value == m_link.ActiveRecord())
        return;
    ds->MoveBy(value - m_link.ActiveRecord());
}

bool TDBCtrlGrid::EditMode() const { return m_link.Active() && m_link.Editing(); }

// Leaving edit mode posts the record; discarding the changes is gkCancel's job.
void TDBCtrlGrid::SetEditMode(bool value)
{
    TDataSet *ds = dataSet();
    if (!ds || value == EditMode())
        return;
    if (value)
        m_link.Edit();
    else
        ds->Post();
}

// The arrow keys step one record whatever the orientation, so Down does not jump to the panel
// below in a grid with several columns. A page is the panel count, 6 records for 3 columns by 2
// rows.
void TDBCtrlGrid::DoKey(TDBCtrlGridKey Key)
{
    TDataSet *ds = dataSet();
    if (!ds)
        return;
    switch (Key) {
    case gkNull: break;
    case gkEditMode: SetEditMode(!EditMode()); break;
    case gkPriorTab: focusNextPrevChild(false); break;
    case gkNextTab: focusNextPrevChild(true); break;
    case gkLeft:
    case gkUp:
    case gkScrollUp: ds->MoveBy(-1); break;
    case gkRight:
    case gkDown:
    case gkScrollDown: ds->MoveBy(1); break;
    case gkPageUp: ds->MoveBy(-PanelCount()); break;
    case gkPageDown: ds->MoveBy(PanelCount()); break;
    case gkHome: ds->First(); break;
    case gkEnd: ds->Last(); break;
    case gkInsert:
        if (m_allowInsert)
            ds->Insert();
        break;
    case gkAppend:
        if (m_allowInsert)
            ds->Append();
        break;
    case gkDelete:
        if (m_allowDelete)
            ds->Delete();
        break;
    case gkCancel: ds->Cancel(); break;
    }
}

// Key set to 0 tells the caller the key was used. Home, End and Delete count only with Ctrl;
// without it Key keeps its value. A mapped key is used up even when DoKey does nothing, as with no
// active data set or when inserting is not allowed.
void TDBCtrlGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = Shift & Qt::ControlModifier;
    TDBCtrlGridKey k = gkNull;
    switch (Key) {
    case vkTab: k = (Shift & Qt::ShiftModifier) ? gkPriorTab : gkNextTab; break;
    case vkEscape: k = gkCancel; break;
    case vkPrior: k = gkPageUp; break;
    case vkNext: k = gkPageDown; break;
    case vkHome: k = ctrl ? gkHome : gkNull; break;
    case vkEnd: k = ctrl ? gkEnd : gkNull; break;
    case vkLeft: k = gkLeft; break;
    case vkUp: k = gkUp; break;
    case vkRight: k = gkRight; break;
    case vkDown: k = gkDown; break;
    case vkInsert: k = gkInsert; break;
    case vkDelete: k = ctrl ? gkDelete : gkNull; break;
    case vkF2: k = gkEditMode; break;
    default: break;
    }
    if (k == gkNull)
        return;
    DoKey(k);
    Key = 0;
}

// Translates Qt keys to the codes KeyDown takes and passes on what it did not use: a plain Delete
// comes back as 46 and goes to the base class. Tab is not translated here, so KeyDown's Tab case
// serves callers that pass the code themselves.
void TDBCtrlGrid::keyPressEvent(QKeyEvent *event)
{
    int vk = 0;
    switch (event->key()) {
    case Qt::Key_Escape: vk = vkEscape; break;
    case Qt::Key_PageUp: vk = vkPrior; break;
    case Qt::Key_PageDown: vk = vkNext; break;
    case Qt::Key_Home: vk = vkHome; break;
    case Qt::Key_End: vk = vkEnd; break;
    case Qt::Key_Left: vk = vkLeft; break;
    case Qt::Key_Up: vk = vkUp; break;
    case Qt::Key_Right: vk = vkRight; break;
    case Qt::Key_Down: vk = vkDown; break;
    case Qt::Key_Insert: vk = vkInsert; break;
    case Qt::Key_Delete: vk = vkDelete; break;
    case Qt::Key_F2: vk = vkF2; break;
    default: break;
    }
    if (vk) {
        KeyDown(vk, event->modifiers());
        if (vk == 0) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken before the record moves, so a control that loses it gets its focus-out event
    // while its own record is still current.
    setFocus(Qt::MouseFocusReason);
    const int panel = panelAt(event->position().toPoint());
    if (panel >= 0)
        SetPanelIndex(panel);
    QWidget::mousePressEvent(event);
}

QList<QWidget *> TDBCtrlGrid::panelControls() const
{
    QList<QWidget *> list;
    // Direct children only, hidden ones included; dialogs and popups owned by the grid are windows
    // of their own and must not be moved with the panel.
    for (QObject *o : children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
            list << w;
    return list;
}

// m_placedAt is the corner of the panel the controls now stand on, so position minus m_placedAt is
// a control's offset within its panel. Going from (0, 0) to (0, 50), a control at (10, 5) lands at
// (10, 55). m_placedAt may change only after the whole set has moved, or the offsets are lost.
void TDBCtrlGrid::placeControls()
{
    const QPoint origin = panelRect(std::clamp(PanelIndex(), 0, PanelCount() - 1)).topLeft();
    if (origin == m_placedAt)
        return;
    for (QWidget *w : panelControls())
        w->move(origin + (w->pos() - m_placedAt));
    m_placedAt = origin;
}

void TDBCtrlGrid::dataChanged()
{
    placeControls();
    update();
}

// A control without a DataField yields its Caption, and a field the data set does not know yields
// nothing.
QString TDBCtrlGrid::panelText(int index, QWidget *control)
{
    TDataSet *ds = dataSet();
    if (!ds || index < 0 || index >= m_link.RecordCount())
        return {};
    const QString fieldName = control->property("DataField").toString();
    if (fieldName.isEmpty())
        return control->property("Caption").toString();
    TField *field = ds->FindField(fieldName);
    if (!field)
        return {};
    const int active = m_link.ActiveRecord();
    // The field's text is read through the link's active record, which is therefore borrowed and
    // put back even when DisplayText throws. Left changed, it would make PanelIndex name the wrong
    // panel as current.
    m_link.SetActiveRecord(index);
    QString text;
    try {
        text = field->DisplayText();
    } catch (...) {
        m_link.SetActiveRecord(active);
        throw;
    }
    m_link.SetActiveRecord(active);
    return text;
}

void TDBCtrlGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int records = dataSet() ? m_link.RecordCount() : 0;
    // Read once up front, as panelText changes the active record for a moment during the loop.
    const int current = PanelIndex();
    const QColor selected = m_selectedColorSet ? qiv::controls::colorFromTColor(m_selectedColor)
                                               : palette().color(QPalette::Base);
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect r = panelRect(i);
        if (i < records && i == current)
            painter.fillRect(r, selected);
        if (m_panelBorder == gbRaised)
            qDrawShadePanel(&painter, r, palette(), false, 1);
        if (i < records && i != current) {
            // The other records' panels show the controls' values as text in their places.
            for (QWidget *w : panelControls()) {
                // isHidden is true for controls hidden on their own account, so those stay out of
                // the painted panels as well.
                if (w->isHidden())
                    continue;
                // The control's offset within the current panel, applied to this one, so the text
                // lines up with the live control.
                const QRect place(r.topLeft() + (w->pos() - m_placedAt), w->size());
                const bool data = !w->property("DataField").toString().isEmpty();
                if (data)
                    qDrawShadePanel(&painter, place, palette(), true, 1);
                painter.setFont(w->font());
                painter.setPen(palette().color(QPalette::Text));
                painter.drawText(place.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                                 panelText(i, w));
            }
        }
        if (OnPaintPanel && i < records)
            qiv::ui::guarded(this, [&] { OnPaintPanel(this, i); });
    }
    // The frame shows while the grid itself has the focus, not while one of its child controls
    // does.
    if (m_showFocus && hasFocus() && records > 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = panelRect(current).adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
