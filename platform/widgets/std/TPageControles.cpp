/*
 * Paints a tabbed control whose tabs, pages and backdrop carry their own colours, pictures and
 * bevels. The tab bar keeps no copy of the tab colours: it asks the page at the same index while
 * painting. A tab colour setter therefore stores its value first, then goes through tabChanged to
 * the control's sheetChanged, which has the tabs measured and painted again. Mouse presses and
 * arrow keys pass the control's eventFilter before the tab bar sees them, so a handler can refuse
 * the change. Control and pages each hold a PageBackground, which picks the picture and draws
 * fill, border and bevels.
 */
#include "platform/widgets/std/TPageControles.h"

#include "platform/ui/Guarded.h"
#include "platform/text/BuildSize.h"
#include "platform/widgets/std/Grafxes.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TBitmapHolder.h"
#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>

namespace {

// The tabs of a gradient page control, drawn in the colours of their pages: flat in TabColor, or
// with TabFillGradient a gradient from TabColor to TabEndColor (the chosen tab the other way
// round); the caption in TabFontColor, turned for tabs on the left or right.
class GradientTabBar : public QTabBar
{
public:
    explicit GradientTabBar(TPageControles *pages) : QTabBar(pages), m_pages(pages) {}

    // The tab last pressed with the mouse, which a change asks the page control about.
    int pressedTab = -1;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The event filter records the pressed tab only while OnChangingToTab is set; recording it
        // here as well keeps pressedTab current for a handler assigned later.
        if (event->button() == Qt::LeftButton)
            pressedTab = tabAt(event->position().toPoint());
        QTabBar::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest
                              || shape() == TriangularEast;
        const bool left = shape() == RoundedWest || shape() == TriangularWest;
        const bool bottom = shape() == RoundedSouth || shape() == TriangularSouth;
        for (int i = 0; i < count(); ++i) {
            const auto *sheet = qobject_cast<const TTabSheetes *>(m_pages->widget(i));
            // A page that is no TTabSheetes gets the colours a new sheet starts with. Its end
            // colour equals its tab colour, so a gradient between them comes out plain.
            const int tabColor = sheet ? sheet->TabColor() : int(0x80000000u | 15);
            const int endColor = sheet ? sheet->TabEndColor() : tabColor;
            const int fontColor = sheet ? sheet->TabFontColor() : int(0x80000000u | 18);
            const bool active = i == currentIndex();
            const QRect r = tabRect(i);
            const int style = vertical ? qiv::controls::gsVertical : qiv::controls::gsHorizontal;
            // HotTrack wins over TabFillGradient: with both set the tabs are flat.
            if (!m_pages->TabFillGradient() || m_pages->HotTrack()) {
                QColor flat = qiv::controls::colorFromTColor(tabColor);
                // The chosen tab is never lit. A factor of 115 makes the colour 15 percent
                // brighter.
                if (m_pages->HotTrack() && i == m_hovered && !active)
                    flat = flat.lighter(115);
                p.fillRect(r, flat);
            } else if (active) {
                qiv::controls::GradientFill(p, r.adjusted(1, 0, -1, 0), endColor, style, tabColor);
            } else if (vertical) {
                // Widening by 1 on both sides and then shifting by 1 leaves the outer edge in
                // place and reaches 2 pixels over the page side: on left tabs the left edge moves
                // by -1 + 1 = 0, the right edge by 1 + 1 = 2.
                const int shift = left ? 1 : -1;
                qiv::controls::GradientFill(p, r.adjusted(-1, 0, 1, 0).translated(shift, 0), tabColor, style, endColor);
            } else {
                // The same sum in the other direction: on top tabs the top edge stays and the
                // bottom edge moves down by 2, on bottom tabs the top edge moves up by 2 and the
                // bottom edge stays.
                const int shift = bottom ? -1 : 1;
                qiv::controls::GradientFill(p, r.adjusted(1, -1, -1, 1).translated(0, shift), tabColor, style, endColor);
            }
            p.setPen(palette().color(QPalette::Mid));
            // A one pixel pen draws a rectangle one pixel wider and higher than its size, so it is
            // shrunk by 1 to stay inside the tab.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(qiv::controls::colorFromTColor(fontColor));
            const QString text = tabText(i);
            // The page's image makes room for itself before the caption: left of it on top and
            // bottom tabs, below it on left tabs, above it on right tabs, 5 pixels apart.
            const TImageList *images = m_pages->Images();
            // Without a gradient sheet, without an image list or with an index outside the list
            // the tab has no image, marked by -1.
            const int image = sheet && images && sheet->ImageIndex() >= 0 && sheet->ImageIndex() < images->Count()
                                  ? sheet->ImageIndex()
                                  : -1;
            QRect area = r;
            if (image >= 0) {
                if (!vertical)
                    area.setLeft(area.left() + images->Width() + 5);
                else if (left)
                    area.setBottom(area.bottom() - images->Height() - 5);
                else
                    area.setTop(area.top() + images->Height() + 5);
            }
            if (!vertical) {
                // Chosen tabs stand out: the others' captions sit 2 pixels towards the page.
                const int dy = active ? 0 : (bottom ? -2 : 2);
                const QRect textArea = area.translated(0, dy);
                p.drawText(textArea, Qt::AlignCenter, text);
                if (image >= 0) {
                    // The caption is measured where it is drawn and the image goes 5 pixels before
                    // it, which centres the two as a group. In a tab 100 wide with an image of 16
                    // and a caption of 40, the area starts at 21 and is 79 wide, the caption
                    // starts at 40 and the image at 19.
                    const QRect textRect = p.fontMetrics().boundingRect(textArea, Qt::AlignCenter, text);
                    images->Draw(p, textRect.left() - images->Width() - 5,
                                 textArea.top() + (textArea.height() - images->Height()) / 2, image);
                }
                continue;
            }
            // Left tabs read bottom-up, right tabs top-down.
            p.save();
            // With the origin in the middle of the area, the turned rectangle has width and height
            // swapped: an area 24 wide and 100 high becomes (-50, -12, 100, 24). The save and
            // restore around it keep the rotation from the image and the next tabs.
            p.translate(area.center());
            p.rotate(left ? -90 : 90);
            const QRect turned(-area.height() / 2, -area.width() / 2, area.height(), area.width());
            p.drawText(turned, Qt::AlignCenter, text);
            p.restore();
            if (image >= 0) {
                // The length is capped at the area's height, so a caption that is too long still
                // leaves the image in the room cut off above: on a left tab it then starts exactly
                // 5 pixels below the area.
                const int textLength = qMin(area.height(), p.fontMetrics().horizontalAdvance(text));
                // On tabs that are not chosen the image sits 2 pixels towards the page.
                const int x = area.left() + (area.width() - images->Width()) / 2 + (active ? 0 : (left ? 2 : -2));
                const int y = left ? area.top() + (area.height() + textLength) / 2 + 5
                                   : area.top() + (area.height() - textLength) / 2 - images->Height() - 5;
                images->Draw(p, x, y, image);
            }
        }
    }

    bool event(QEvent *event) override
    {
        // Hot tracking follows the pointer from tab to tab.
        if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter
            || event->type() == QEvent::HoverLeave) {
            const int hovered = event->type() == QEvent::HoverLeave
                                    ? -1
                                    : tabAt(static_cast<QHoverEvent *>(event)->position().toPoint());
            // The hovered tab is tracked with HotTrack off too, so switching it on lights the
            // right tab at once. Moves within one tab cause no repaint.
            if (hovered != m_hovered) {
                m_hovered = hovered;
                if (m_pages->HotTrack())
                    update();
            }
        }
        return QTabBar::event(event);
    }

    QSize tabSizeHint(int index) const override
    {
        // Room for the caption in the tab's own font, with a margin of one character each side,
        // and for the page's image.
        const QSize base = QTabBar::tabSizeHint(index);
        // These sizes are asked for again only when the bar lays itself out, so whatever changes
        // an image or its index must lead to relayoutTabs.
        const auto *sheet = qobject_cast<const TTabSheetes *>(m_pages->widget(index));
        const TImageList *images = m_pages->Images();
        const int need = fontMetrics().horizontalAdvance(tabText(index)) + 2 * fontMetrics().averageCharWidth();
        const bool vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest
                              || shape() == TriangularEast;
        const bool hasImage = sheet && images && sheet->ImageIndex() >= 0;
        const int imageRoom = hasImage ? (vertical ? images->Height() : images->Width()) + 5 : 0;
        // The length of a side tab is its height, so caption and image add to that and the width
        // stays. For a top tab with a base width of 70, a caption of 60, an average character of 7
        // and an image of 16: max(70, 74) + 21 = 95.
        return vertical ? QSize(base.width(), qMax(base.height(), need) + imageRoom)
                        : QSize(qMax(base.width(), need) + imageRoom, base.height());
    }

private:
    TPageControles *m_pages;
    int m_hovered = -1;
};

constexpr int kBtnShadow = int(0x80000000u | 16);
constexpr int kBtnHighlight = int(0x80000000u | 20);

// A bevel of `width` lines: top and left in one colour, bottom and right in the other; the
// rectangle shrinks by the bevel.
void drawBevel(QPainter &p, QRect &r, TPanel::TBevelCut cut, int width)
{
    const QColor shadow = qiv::controls::colorFromTColor(kBtnShadow);
    const QColor light = qiv::controls::colorFromTColor(kBtnHighlight);
    // Any cut but bvLowered is drawn raised, so callers must filter out the cuts that draw
    // nothing.
    const QColor topLeft = cut == TPanel::bvLowered ? shadow : light;
    const QColor bottomRight = cut == TPanel::bvLowered ? light : shadow;
    // Stops once the rectangle is used up: 10 by 6 with a width of 5 shrinks to 8 by 4, 6 by 2 and
    // 4 by 0, and ends after three lines.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        // Drawn after the top and left lines, so the top right and bottom left corners take this
        // colour.
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

namespace qiv::controls {

PageBackground::PageBackground(QWidget *owner)
    : bitmap(new TBitmap(owner)), link(std::make_unique<TLinkChange>()), m_owner(owner)
{
    // Both callbacks capture the owner widget and not this object; either picture changing
    // repaints the owner.
    link->OnChange = [owner](TBitmapHolder *) { owner->update(); };
    QObject::connect(bitmap, &TGraphic::changed, owner, [owner] { owner->update(); });
}

// Defined here because the header only declares TLinkChange, and the unique_ptr needs the full
// type to delete it.
PageBackground::~PageBackground() = default;

QImage PageBackground::image() const
{
    // setBitmap depends on this order when it decides whether the holder's changes matter. The
    // null image at the end tells paint to fill with the colour.
    if (!bitmap->Empty())
        return bitmap->image();
    if (holder && !holder->IsEmpty())
        return holder->image();
    return QImage();
}

void PageBackground::setBitmap(const TBitmap *value)
{
    // Assigned first, because the Empty test below must judge the new content.
    bitmap->Assign(value);
    // While the own picture shows, the holder's changes are not ours; an empty one shows the
    // holder's again, so its changes are.
    if (holder) {
        if (bitmap->Empty())
            holder->RegisterChanges(link.get());
        else
            holder->UnRegisterChanges(link.get());
    }
    m_owner->update();
}

void PageBackground::setHolder(TBitmapHolder *value)
{
    // The old holder is let go before the pointer changes, else it would go on repainting this
    // owner. A holder already destroyed reads as null here and needs nothing.
    if (holder) {
        holder->UnRegisterChanges(link.get());
        // A lambda has no slot name to give, so the null slot drops every destroyed connection
        // from this holder to the owner.
        QObject::disconnect(holder, &QObject::destroyed, m_owner, nullptr);
    }
    holder = value;
    if (value) {
        // When destroyed is emitted the QPointer already reads null, so the repaint no longer
        // finds the holder's picture.
        value->RegisterChanges(link.get());
        // A holder that goes leaves the plain colour.
        QObject::connect(value, &QObject::destroyed, m_owner, [owner = m_owner] { owner->update(); });
    }
    m_owner->update();
}

void PageBackground::paint(QPainter &p, const QRect &rect, const QColor &color, int borderWidth) const
{
    const QImage picture = image();
    if (picture.isNull())
        p.fillRect(rect, color);
    else
        TileBitmap(p, rect, picture);
    // Each layer shrinks this copy, so the next begins where it ended. With both bevels 2 wide and
    // a border of 3, the outer bevel takes pixels 0 to 1 from the edge, the border 2 to 4 and the
    // inner bevel 5 to 6.
    QRect r = rect;
    if (outer != TPanel::bvNone && outer != TPanel::bvSpace)
        drawBevel(p, r, outer, bevelWidth);
    for (int i = 0; i < borderWidth && r.width() > 0 && r.height() > 0; ++i) {
        p.setPen(color);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (inner != TPanel::bvNone)
        drawBevel(p, r, inner, bevelWidth);
}

} // namespace qiv::controls

TTabSheetes::TTabSheetes(QWidget *parent) : TTabSheet(parent)
{
    // With another kind of parent, or none, the sheet starts outside any page control and can be
    // added later with addSheet.
    if (auto *pages = qobject_cast<TPageControles *>(parent))
        pages->addSheet(this);
}

void TTabSheetes::SetBorderWidth(int value)
{
    // The check sees the value as given, before negative widths become 0.
    qiv::text::checkControlExtent(value, "边框宽度");
    value = std::max(0, value);
    // The margins are the only store of the border width: BorderWidth reads the left one back, and
    // a layout on the page stays inside the border.
    setContentsMargins(value, value, value, value);
    update();
}

void TTabSheetes::SetBevelInner(TPanel::TBevelCut value)
{
    m_background.inner = value;
    update();
}

void TTabSheetes::SetBevelOuter(TPanel::TBevelCut value)
{
    m_background.outer = value;
    update();
}

void TTabSheetes::SetBevelWidth(int value)
{
    // At least 1, so 0 becomes 1; a bevel is turned off through its cut, not its width.
    m_background.bevelWidth = std::max(1, value);
    update();
}

void TTabSheetes::SetParentColor(bool value)
{
    // The flag is kept inverted in the widget's autoFillBackground, which ParentColor reads back.
    // Any other call that sets that attribute on a page changes ParentColor too.
    setAutoFillBackground(!value);
    update();
}

TBitmapHolder *TTabSheetes::BitmapHolder() const
{
    return m_background.holder;
}

int TTabSheetes::shownColor() const
{
    // A sheet that follows its parent but is in no gradient page control falls back to its own
    // Color.
    const TPageControles *pages = ParentColor() ? pageControl() : nullptr;
    return pages ? pages->Color() : Color();
}

void TTabSheetes::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_background.paint(p, rect(), qiv::controls::colorFromTColor(shownColor()), BorderWidth());
}

TPageControles *TTabSheetes::pageControl() const
{
    return qobject_cast<TPageControles *>(PageControl());
}

void TTabSheetes::tabChanged()
{
    // Goes through the base class pointer and the virtual sheetChanged, so a plain page control is
    // told as well. A sheet without a control just keeps the value.
    if (TPageControl *pages = PageControl())
        pages->sheetChanged(this);
}

void TTabSheetes::SetTabColor(int value)
{
    m_tabColor = value;
    tabChanged();
}

void TTabSheetes::SetTabEndColor(int value)
{
    // The tab bar uses it only in its gradient branches, so with TabFillGradient off or HotTrack
    // on the tabs look the same after a change.
    m_tabEndColor = value;
    tabChanged();
}

void TTabSheetes::SetTabFontColor(int value)
{
    m_tabFontColor = value;
    tabChanged();
}

void TTabSheetes::activate()
{
    // Does nothing for a sheet that is in no page control, so add it first.
    if (TPageControl *pages = PageControl())
        pages->SetActivePage(this);
}

TPageControles::TPageControles(QWidget *parent) : TPageControl(parent), m_tabBitmap(new TBitmap(this))
{
    // The bar must be in place before the first page is added, as QTabWidget requires, and must
    // stay a GradientTabBar because eventFilter casts to it unchecked.
    auto *bar = new GradientTabBar(this);
    // Asks Qt for the hover events that the bar's event method follows.
    bar->setAttribute(Qt::WA_Hover);
    setTabBar(bar);
    // A change is asked about first: OnChangingToTab may keep the current page. A change made
    // from the keyboard reports the tab last pressed with the mouse.
    bar->installEventFilter(this);
}

bool TPageControles::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses and keys on the bar are asked about; a page change made in code, such as
    // setCurrentIndex, does not come through here.
    if (watched == tabBar() && OnChangingToTab
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        auto *bar = static_cast<GradientTabBar *>(tabBar());
        int wanted = -1;
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() != Qt::LeftButton)
                return TPageControl::eventFilter(watched, event);
            wanted = bar->tabAt(press->position().toPoint());
            // Recorded here too, because a refused press never reaches the bar's own
            // mousePressEvent.
            bar->pressedTab = wanted;
        } else {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
                return TPageControl::eventFilter(watched, event);
            wanted = bar->pressedTab;
        }
        // A press beside the tabs gives -1 and one on the current tab changes nothing, so the
        // handler is not asked for either.
        if (wanted >= 0 && wanted != currentIndex()) {
            // A change its handler could not answer is not made.
            bool allow = true;
            // The permission starts as true, so a handler that leaves it alone agrees. Returning
            // true swallows the event, and the bar keeps its tab.
            if (!qiv::ui::guarded(this, [&] { OnChangingToTab(this, wanted, allow); }) || !allow)
                return true;
        }
    }
    return TPageControl::eventFilter(watched, event);
}

void TPageControles::SetTabFillGradient(bool value)
{
    m_tabFillGradient = value;
    tabBar()->update();
    // Each sheetChanged lays out the whole bar again, so the work grows with the square of the
    // page count: 5 gradient pages set at least 25 tab texts.
    for (int i = 0; i < count(); ++i)
        if (auto *sheet = qobject_cast<TTabSheetes *>(widget(i)))
            sheetChanged(sheet);
}

void TPageControles::SetHotTrack(bool value)
{
    // A repaint is enough, since no tab size depends on hot tracking.
    m_hotTrack = value;
    tabBar()->update();
}

void TPageControles::SetImages(TImageList *value)
{
    // The list is watched, not owned: once deleted it reads as null and the tabs are drawn without
    // images.
    m_images = value;
    relayoutTabs();
}

void TPageControles::relayoutTabs()
{
    // Setting a tab's text asks the bar for every tab's size again: the tabs make room for
    // images, or give it back.
    for (int i = 0; i < tabBar()->count(); ++i)
        tabBar()->setTabText(i, tabBar()->tabText(i));
    // Needed for a new image of the same size, which leaves the layout as it was.
    tabBar()->update();
}

TPageControles::TTabPosition TPageControles::TabPosition() const
{
    switch (tabPosition()) {
    case QTabWidget::South: return tpBottom;
    case QTabWidget::West: return tpLeft;
    case QTabWidget::East: return tpRight;
    case QTabWidget::North: break;
    }
    return tpTop;
}

void TPageControles::SetTabPosition(TTabPosition value)
{
    // The order must match TTabPosition, whose value is the index. Values outside are clamped: -1
    // gives North, 7 gives East.
    static constexpr QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::South, QTabWidget::West,
                                                            QTabWidget::East};
    setTabPosition(positions[std::clamp(int(value), 0, 3)]);
}

void TPageControles::sheetChanged(TTabSheet *sheet)
{
    TPageControl::sheetChanged(sheet);
    const int i = indexOf(sheet);
    auto *gradient = qobject_cast<TTabSheetes *>(sheet);
    // A sheet that has no tab here, or is a plain TTabSheet, gets only the base class's treatment.
    if (i < 0 || !gradient)
        return;
    tabBar()->setTabTextColor(i, qiv::controls::colorFromTColor(gradient->TabFontColor()));
    // The tab may show another image now, or none: the tabs make room for it or give it back.
    relayoutTabs();
}

void TPageControles::addSheet(TTabSheetes *sheet)
{
    if (sheet)
        sheet->SetPageControl(this);
}

void TPageControles::SetBorderInvisible(bool value)
{
    // documentMode is the only store of this setting, and paintEvent reads it to leave out the
    // line round the pages.
    if (value == documentMode())
        return;
    setDocumentMode(value);
    update();
}

void TPageControles::SetBevelInner(TPanel::TBevelCut value)
{
    m_background.inner = value;
    update();
}

void TPageControles::SetBevelOuter(TPanel::TBevelCut value)
{
    m_background.outer = value;
    update();
}

void TPageControles::SetBevelWidth(int value)
{
    m_background.bevelWidth = std::max(1, value);
    update();
}

TBitmapHolder *TPageControles::BitmapHolder() const
{
    return m_background.holder;
}

void TPageControles::SetTabBitmap(const TBitmap *value)
{
    m_tabBitmap->Assign(value);
    update();
}

void TPageControles::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_background.paint(p, rect(), qiv::controls::colorFromTColor(Color()), 0);
    // A line round the page area, not the style's filled pane: without pages the background shows.
    if (documentMode())
        return;
    // Only direct children are searched, so a stacked widget placed on a page is not taken for the
    // control's own page stack.
    if (const auto *stack = findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        p.setPen(palette().color(QPalette::Dark));
        // The line falls just outside the pages: for a stack at (10, 30) sized 100 by 50 it runs
        // from x 9 to x 110, while the stack covers 10 to 109.
        p.drawRect(stack->geometry().adjusted(-1, -1, 0, 0));
    }
}

QList<QObject *> TPageControles::GetChildren() const
{
    QList<QObject *> children;
    // Pages come first and in tab order, because a sheet created with the control as parent
    // becomes its last page: reading them back in this order restores the tabs.
    for (int i = 0; i < PageCount(); ++i)
        children << Pages(i);
    // The check keeps a page that is also a direct child from being listed twice.
    for (QObject *child : QObject::children())
        if (!children.contains(child))
            children << child;
    return children;
}
