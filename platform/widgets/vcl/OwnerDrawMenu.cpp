/*
 * Lets the handlers of menu items draw and measure their entries inside a Qt menu. All these menus
 * share one proxy style, which passes each entry to drawItem or measureItem and otherwise uses the
 * standard look. The style is given only an option, not the action, so initStyleOption notes the
 * action in m_styled and ownerDrawnItem finds its item through the map filled by bind. This works
 * only while an entry's option is made directly before that entry is drawn or measured.
 */
#include "platform/widgets/vcl/OwnerDrawMenu.h"

#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/text/ObjectHold.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionMenuItem>

namespace {

// TOwnerDrawState bits of a menu entry.
enum { odSelected = 1 << 0, odGrayed = 1 << 1, odDisabled = 1 << 2, odChecked = 1 << 3, odDefault = 1 << 5 };

// Hands the drawing and measuring of an entry to its menu first.
class OwnerDrawMenuStyle : public QProxyStyle
{
public:
    // Over the style the application's other widgets have.
    OwnerDrawMenuStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *menu = qobject_cast<const OwnerDrawMenu *>(widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuItem && menu && item && menu->drawItem(item, painter))
            return;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        // The standard size is worked out first, as it is what the handler starts from and what an
        // entry without one keeps.
        const QSize standard = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto *menu = qobject_cast<const OwnerDrawMenu *>(widget);
        return type == CT_MenuItem && menu ? menu->measureItem(standard) : standard;
    }
};

// A widget does not take ownership of the style set on it, so the shared one belongs to the
// application. The QPointer clears when the application deletes it, and a later call then makes a
// new one.
QStyle *ownerDrawMenuStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new OwnerDrawMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

OwnerDrawMenu::OwnerDrawMenu(const QString &title, QWidget *parent) : QMenu(title, parent)
{
    setStyle(ownerDrawMenuStyle());
}

// Items are held by QPointer, so an item deleted before its action reads as null and the entry
// gets the standard look.
void OwnerDrawMenu::bind(QAction *action, TMenuItem *item)
{
    m_items.insert(action, item);
}

void OwnerDrawMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    m_styled = action;
}

TMenuItem *OwnerDrawMenu::ownerDrawnItem() const
{
    TMenuItem *item = m_items.value(m_styled);
    const TMenu *menu = item ? item->GetParentMenu() : nullptr;
    return menu && menu->OwnerDraw() ? item : nullptr;
}

bool OwnerDrawMenu::drawItem(const QStyleOptionMenuItem *option, QPainter *painter) const
{
    QPointer<TMenuItem> item = ownerDrawnItem();
    if (!item || option->menuItemType == QStyleOptionMenuItem::Separator
        || (!item->OnAdvancedDrawItem && !item->OnDrawItem))
        return false;
    const bool selected = option->state & QStyle::State_Selected;
    // The bits add up: a selected, checked, enabled entry gives 1 + 8 = 9, and a disabled one
    // gives at least 2 + 4 = 6.
    int state = selected ? odSelected : 0;
    if (!(option->state & QStyle::State_Enabled))
        state |= odGrayed | odDisabled;
    if (option->checked)
        state |= odChecked;
    if (item->Default())
        state |= odDefault;
    TCanvas canvas;
    startCanvas(canvas);
    canvas.Brush()->SetColor(qiv::controls::tColorFromColor(palette().color(selected ? QPalette::Highlight : QPalette::Window)));
    canvas.Font()->SetColor(
        qiv::controls::tColorFromColor(palette().color(selected ? QPalette::HighlightedText : QPalette::WindowText)));
    const QRect rect = option->rect;
    painter->save();
    painter->setClipRect(rect);
    {
        // The inner block ends the canvas's use of the painter before restore() below brings back
        // the painter's state.
        const TCanvas::PaintScope scope(&canvas, painter);
        const qiv::text::ObjectHold::Handling handling(item->menuRoot(), item->OnAdvancedDrawItem ? "OnAdvancedDrawItem" : "OnDrawItem");
        // The item is held by a QPointer here, as a handler runs foreign code that may delete it.
        qiv::ui::guarded(const_cast<OwnerDrawMenu *>(this), [&] {
            if (item->OnAdvancedDrawItem)
                item->OnAdvancedDrawItem(item, &canvas, rect, state);
            else
                item->OnDrawItem(item, &canvas, rect, selected);
        });
    }
    painter->restore();
    // True even when the handler drew nothing, so the style adds no standard drawing on top.
    return true;
}

// Each entry is drawn and measured on a canvas of its own, in the menu's font, so that what one
// handler leaves on its canvas (a clear brush, another pen) does not reach the next entry.
void OwnerDrawMenu::startCanvas(TCanvas &canvas) const
{
    canvas.Font()->SetName(font().family());
    // pointSize() is -1 for a font set in pixels; the canvas then keeps its own size.
    if (font().pointSize() > 0)
        canvas.Font()->SetSize(font().pointSize());
}

QSize OwnerDrawMenu::measureItem(const QSize &size) const
{
    QPointer<TMenuItem> item = ownerDrawnItem();
    if (!item || !item->OnMeasureItem)
        return size;
    TCanvas canvas;
    startCanvas(canvas);
    int width = size.width();
    int height = size.height();
    const qiv::text::ObjectHold::Handling handling(item->menuRoot(), "OnMeasureItem");
    qiv::ui::guarded(const_cast<OwnerDrawMenu *>(this), [&] { item->OnMeasureItem(item, &canvas, width, height); });
    // A handler may leave negative numbers, which would make an invalid size, so they become 0.
    return QSize(std::max(0, width), std::max(0, height));
}
