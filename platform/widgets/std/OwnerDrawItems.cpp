/*
 * Paints and measures list and combo box items, either through the control's own handlers or in
 * the standard way. paint() goes to the draw handler if the style is not Standard and a handler is
 * set; otherwise it uses Qt's painting, or paintTabbed() for text with tabs when a tab width is
 * set. sizeHint() takes the height from the same style, the fixed item height and the measure
 * handler. The handlers are read through pointers into the control at each call, so a handler
 * changed later takes effect without telling the delegate.
 */
#include "platform/widgets/std/OwnerDrawItems.h"

#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TGraphicsObject.h"

#include <QtGui/QPainter>
#include <QtGui/QTextOption>
#include <QtWidgets/QApplication>

#include <exception>

namespace qiv::controls {

namespace {

// Red goes in the low byte and blue in the third, the reverse of Qt's QRgb; alpha is dropped. Red
// 16, green 32, blue 48 gives 0x302010.
int tcolorOf(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

} // namespace

OwnerDrawItems::OwnerDrawItems(QWidget *control, const DrawHandler *draw, const MeasureHandler *measure)
    : QStyledItemDelegate(control), m_control(control), m_draw(draw), m_measure(measure)
{
}

void OwnerDrawItems::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // m_draw points to the control's std::function, so the test is whether that function is set,
    // not whether the pointer is null.
    if (m_style == Standard || !*m_draw) {
        if (m_tabWidth > 0 && index.data(Qt::DisplayRole).toString().contains(QLatin1Char('\t')))
            paintTabbed(painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The bits add up: an enabled item that is selected and focused gives 1 + 16 = 17.
    int state = 0;
    if (option.state & QStyle::State_Selected)
        state |= odSelected;
    if (!(option.state & QStyle::State_Enabled))
        state |= odDisabled;
    if (option.state & QStyle::State_HasFocus)
        state |= odFocused;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    TCanvas *canvas = TCanvas::of(m_control);
    const bool selected = state & odSelected;
    // Brush and font colours are set before the handler runs, so one that just fills and writes
    // text already matches the selection.
    canvas->Brush()->SetColor(tcolorOf(option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base)));
    canvas->Brush()->SetStyle(TBrush::bsSolid);
    canvas->Font()->SetColor(tcolorOf(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text)));
    painter->save();
    painter->setClipRect(option.rect);
    {
        // Ties the control's canvas to this painter for the handler's call only; the inner block
        // ends the scope before painter->restore().
        const TCanvas::PaintScope scope(canvas, painter);
        try {
            (*m_draw)(m_control, index.row(), option.rect, state);
        } catch (const std::exception &) {
            // The handler reported its own failure; the item stays as far as it was drawn.
        }
    }
    painter->restore();
}

// The item's text with its tabs at every TabWidth dialog units, over the standard background.
void OwnerDrawItems::paintTabbed(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text cleared, the style draws only background, selection, icon and focus; otherwise
    // the text would appear twice.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    // A quarter of the average character width is one unit: a tab width of 16 with characters
    // averaging 6 pixels puts stops every 24 pixels.
    textOption.setTabStopDistance(qreal(m_tabWidth) * opt.fontMetrics.averageCharWidth() / 4);
    textOption.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setFont(opt.font);
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), text, textOption);
    painter->restore();
}

QSize OwnerDrawItems::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_style == Standard)
        return size;
    // The measure handler receives this value by reference and may leave it unchanged, so the
    // fixed height, or Qt's own when that is 0, is also the default for Variable.
    int height = m_itemHeight > 0 ? m_itemHeight : size.height();
    if (m_style == Variable && *m_measure) {
        try {
            (*m_measure)(m_control, index.row(), height);
        } catch (const std::exception &) {
            // The handler may have changed height before it threw, so Qt's height replaces it.
            height = size.height();
        }
    }
    // Keeps a handler's zero or negative height from giving an item no room; 0 becomes 1.
    size.setHeight(std::max(1, height));
    return size;
}

} // namespace qiv::controls
