/*
 * Draws a grid of colour cells with an optional Auto row and lets the mouse choose among them.
 * Painting and hit testing both take their geometry from cellRect and cellTop, so a layout change
 * belongs there. A press or left drag goes through hitTest to SetActiveIndex, which stores the
 * index and reports it by OnChange; the left button's release then reports OnClick.
 */
#include "mail/web/TColorBox.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

namespace {

// Packs the parts with red lowest: (255, 96, 0) gives 255 + 96 * 256 = 24831.
constexpr TColor rgbColor(int r, int g, int b)
{
    return r + g * 256 + b * 65536;
}

} // namespace

const TColorBox::Palette &TColorBox::globalPalette()
{
    // Two source lines make one grid row of eight. Some colours occur twice, such as (0, 0, 127)
    // at 5 and 48, so a colour does not identify its cell.
    static const Palette palette{
        rgbColor(0, 0, 0),       rgbColor(146, 48, 0),    rgbColor(48, 48, 0),     rgbColor(0, 48, 0),
        rgbColor(0, 48, 96),     rgbColor(0, 0, 127),     rgbColor(48, 48, 146),   rgbColor(48, 48, 48),
        rgbColor(127, 0, 0),     rgbColor(255, 96, 0),    rgbColor(127, 127, 0),   rgbColor(0, 127, 0),
        rgbColor(0, 127, 127),   rgbColor(0, 0, 255),     rgbColor(96, 96, 146),   rgbColor(127, 127, 127),
        rgbColor(255, 0, 0),     rgbColor(255, 146, 0),   rgbColor(146, 200, 0),   rgbColor(48, 151, 96),
        rgbColor(48, 200, 200),  rgbColor(48, 96, 255),   rgbColor(127, 0, 127),   rgbColor(146, 146, 146),
        rgbColor(255, 0, 255),   rgbColor(255, 200, 0),   rgbColor(255, 255, 0),   rgbColor(0, 255, 0),
        rgbColor(0, 255, 255),   rgbColor(0, 200, 255),   rgbColor(146, 48, 96),   rgbColor(191, 191, 191),
        rgbColor(255, 151, 200), rgbColor(255, 200, 146), rgbColor(255, 255, 146), rgbColor(200, 255, 200),
        rgbColor(200, 255, 255), rgbColor(146, 200, 255), rgbColor(200, 151, 255), rgbColor(255, 255, 255),
        rgbColor(146, 151, 255), rgbColor(146, 48, 96),   rgbColor(255, 255, 200), rgbColor(200, 255, 255),
        rgbColor(96, 0, 96),     rgbColor(255, 127, 127), rgbColor(0, 100, 200),   rgbColor(200, 200, 255),
        rgbColor(0, 0, 127),     rgbColor(255, 0, 255),   rgbColor(255, 255, 0),   rgbColor(0, 255, 255),
        rgbColor(127, 0, 127),   rgbColor(127, 0, 0),     rgbColor(0, 127, 127),   rgbColor(0, 0, 255),
    };
    return palette;
}

TColorBox::TColorBox(QWidget *parent) : QWidget(parent)
{
    // Qt does not erase the background under this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_own = globalPalette();
    resize(144, 153);
}

int TColorBox::autoRowHeight() const
{
    return fontMetrics().height() + 9;
}

void TColorBox::SetShowAuto(bool Value)
{
    if (Value == m_showAuto)
        return;
    m_showAuto = Value;
    // Growing or shrinking by exactly the Auto row keeps the height left for the cells, and so
    // their size, unchanged.
    resize(width(), height() + (Value ? autoRowHeight() : -autoRowHeight()));
    update();
}

void TColorBox::SetGlobal(bool Value)
{
    m_global = Value;
    if (Value)
        m_own = globalPalette();
    update();
}

void TColorBox::SetActiveIndex(int Value)
{
    // This is also how hitTest's -2 is dropped: a press or drag over a gap keeps the present
    // choice.
    if (Value < -1)
        return;
    if (Value >= ColorCount)
        Value = -1;
    if (Value == m_activeIndex)
        return;
    // Stored before OnChange runs, so that a handler reading ActiveIndex or selectedColor gets the
    // new choice.
    m_activeIndex = Value;
    if (OnChange)
        OnChange(this);
    update();
}

TColor TColorBox::colorOf(int index) const
{
    if (index < 0 || index >= ColorCount)
        return clNoneColor;
    return m_global ? globalPalette()[size_t(index)] : m_own[size_t(index)];
}

int TColorBox::cellTop() const
{
    return m_showAuto ? autoRowHeight() : 0;
}

QRect TColorBox::cellRect(int index, int cellHeight) const
{
    // Whole pixels only; a width that is no multiple of 8 leaves a strip at the right. At width
    // 144 a cell is 18 wide, and index 42 lies in row 5, column 2, at x = 36.
    const int cellWidth = width() / 8;
    const int row = index / 8;
    const int col = index % 8;
    int top = cellTop() + row * cellHeight;
    // Rows 5 and 6 move down by 7 pixels to make room for the separator, which is why the height
    // calculations also set space aside.
    if (row >= 5)
        top += 7;
    return QRect(col * cellWidth, top, cellWidth, cellHeight);
}

int TColorBox::hitTest(const QPoint &point) const
{
    // The whole width counts as Auto, including the strip right of the last column that belongs to
    // no cell.
    if (m_showAuto && point.y() >= 0 && point.y() < autoRowHeight() && point.x() >= 0 && point.x() < width())
        return -1;
    const int cellHeight = (height() - cellTop() - 7) / 7;
    for (int i = 0; i < ColorCount; ++i)
        if (cellRect(i, cellHeight).contains(point))
            return i;
    return -2;
}

void TColorBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QPalette &pal = palette();
    if (m_showAuto) {
        const QRect autoRect = QRect(0, 0, width(), autoRowHeight()).adjusted(2, 2, -2, -2);
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = autoRect;
        option.state |= m_activeIndex == -1 ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, this);
        p.setPen(pal.buttonText().color());
        p.drawText(autoRect, Qt::AlignCenter, QStringLiteral("Auto"));
    }
    const int cellHeight = (height() - cellTop() - 6) / 7;
    for (int i = 0; i < ColorCount; ++i) {
        const QRect cell = cellRect(i, cellHeight);
        const QRect swatch = cell.adjusted(4, 4, -4, -4);
        const auto v = quint32(colorOf(i));
        p.fillRect(swatch, QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
        // Reaches one pixel beyond the swatch at the top and left only; the dark lines run over
        // the swatch's own last row and column.
        const QRect frame = swatch.adjusted(-1, -1, 0, 0);
        p.setPen(pal.light().color());
        p.drawLine(frame.topLeft(), frame.topRight());
        p.drawLine(frame.topLeft(), frame.bottomLeft());
        p.setPen(pal.dark().color());
        p.drawLine(frame.bottomLeft(), frame.bottomRight());
        p.drawLine(frame.topRight(), frame.bottomRight());
        if (i == m_activeIndex) {
            p.setPen(pal.shadow().color());
            // drawRect paints one pixel more than the rectangle's width and height, so the -1
            // keeps the outline inside the cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(pal.dark().color());
            p.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
    // Cell 39 ends the fifth row, so this is the first pixel of the 7 pixel gap; the dark and
    // light lines at +3 and +4 lie near its middle.
    const int separator = cellRect(39, cellHeight).bottom() + 1;
    const int right = 8 * (width() / 8) - 2;
    p.setPen(pal.dark().color());
    p.drawLine(2, separator + 3, right, separator + 3);
    p.setPen(pal.light().color());
    p.drawLine(2, separator + 4, right, separator + 4);
}

void TColorBox::mousePressEvent(QMouseEvent *event)
{
    qiv::ui::guarded(this, [&] { SetActiveIndex(hitTest(event->position().toPoint())); });
}

void TColorBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        qiv::ui::guarded(this, [&] { SetActiveIndex(hitTest(event->position().toPoint())); });
}

void TColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget after a drag sends no OnClick, though the choices made on the
    // way stay.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        qiv::ui::guarded(this, [this] { OnClick(this); });
}

void TColorBox::mouseDoubleClickEvent(QMouseEvent *)
{
    // The base handler, which would treat the second press as an ordinary one, is not called; the
    // first press has already made the choice.
    if (OnDblClick)
        qiv::ui::guarded(this, [this] { OnDblClick(this); });
}
