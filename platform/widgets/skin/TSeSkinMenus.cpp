/*
 * Keeps a tree of menu items and shows it as a menu bar, as a pop-up menu or drawn into a bitmap.
 * Edits to the tree end in Change(), which signals from the item up to the root; the menu bar
 * listens at its root and rebuilds its actions, while a pop-up is filled afresh when it is shown.
 * Chosen entries come back through Click(). TKsItemView lays out the direct children of its item
 * in CalcSize, and Paint and GetItemRect then read those stored rectangles. The bar and the pop-up
 * menu make an empty root when given none.
 */
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/text/ObjectHold.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/vcl/ControlAlign.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/skin/TKsBitmap.h"
#include "platform/vcl/EListError.h"
#include "platform/text/BuildSize.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace {

// The counter is shared by the items of the whole program and starts at 1, so 0 is not handed out.
int nextCommand()
{
    static int command = 0;
    return ++command;
}

// The letter of the caption's accelerator ("&F" gives F), or none.
QChar acceleratorOf(const QString &caption)
{
    // The scan stops one short of the end, so a trailing ampersand counts as no accelerator. A
    // doubled ampersand is literal text and is skipped as a pair: "A&&B&C" gives C.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1);
    }
    return {};
}

} // namespace

// ---- TKsCustomItem

TKsCustomItem::TKsCustomItem(QObject *AOwner) : QObject(AOwner), m_command(nextCommand()) {}

TKsCustomItem::~TKsCustomItem()
{
    // A menu still on screen for this item is closed first, since its entries were built from the
    // sub-items.
    delete m_shown.data();
    // The parent's OnInternalChange may fail; the item goes all the same, and a destructor lets
    // nothing pass.
    try {
        detach();
    } catch (const std::exception &) {
        m_parent = nullptr;
    }
    // Sub-items are not deleted here; they lose their parent link, and their lifetime stays with
    // whatever owns them.
    for (TKsCustomItem *item : std::as_const(m_items))
        item->m_parent = nullptr;
}

// Both sides of the link are cut before Change() runs, so listeners see the parent without this
// item. An item with no parent is left alone and nothing is signalled.
void TKsCustomItem::detach()
{
    if (TKsCustomItem *parent = m_parent.data()) {
        parent->m_items.removeOne(this);
        m_parent = nullptr;
        parent->Change();
    }
}

void TKsCustomItem::SetImages(TImageList *value)
{
    if (m_images == value)
        return;
    m_images = value;
    Change();
}

TKsCustomItem *TKsCustomItem::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_items.at(Index);
}

void TKsCustomItem::SetParent(TKsCustomItem *value)
{
    // Setting the same parent again changes nothing, so the item keeps its place among its
    // siblings.
    if (value == m_parent)
        return;
    if (value)
        value->Add(this);
    else
        detach();
}

// The nearest list wins: the search starts at the item itself and climbs until an ancestor has
// one.
TImageList *TKsCustomItem::ImgList() const
{
    for (const TKsCustomItem *up = this; up; up = up->m_parent)
        if (up->m_images)
            return up->m_images.data();
    return nullptr;
}

QObject *TKsCustomItem::GetParentComponent() const
{
    // The menu parent comes first, then a separately set parent component, and last the QObject
    // parent.
    if (m_parent)
        return m_parent.data();
    return m_parentComponent ? m_parentComponent.data() : parent();
}

void TKsCustomItem::checkInsertable(const TKsCustomItem *item) const
{
    if (!item)
        throw EMenuError(QStringLiteral("Menu item is nil"));
    // Finding an item and freeing one walk the chain below it on the native stack.
    const auto up = [](const TKsCustomItem *i) { return i->m_parent.data(); };
    const auto below = [](const TKsCustomItem *i, const auto &add) {
        for (const TKsCustomItem *sub : i->m_items)
            add(sub);
    };
    // The two lambdas let the shared check walk this tree up and down. It runs before Insert
    // alters either parent, so a refused join leaves the tree as it was.
    qiv::controls::refuseMenuJoin(item, item->m_caption, qiv::text::chainJoin(item, this, up, below));
}

void TKsCustomItem::Add(TKsCustomItem *AItem) { Insert(Count(), AItem); }

void TKsCustomItem::Insert(int NewIndex, TKsCustomItem *AItem)
{
    checkInsertable(AItem);
    if (AItem->m_parent == this)
        m_items.removeOne(AItem);
    else
        AItem->detach();
    if (NewIndex < 0 || NewIndex > m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(NewIndex));
    // The list entry and the parent pointer are set together before Change(), so listeners find
    // the item already in place.
    m_items.insert(NewIndex, AItem);
    AItem->m_parent = this;
    Change();
}

// The item's destructor takes it out of the list through detach(); an index out of range throws in
// Items() before anything is deleted.
void TKsCustomItem::Delete(int Index) { delete Items(Index); }

void TKsCustomItem::Remove(TKsCustomItem *Item)
{
    // Removing just unlinks the item and leaves it alive, unlike Delete. An item that belongs to
    // another parent is refused.
    if (!Item || Item->m_parent != this)
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    Item->detach();
}

void TKsCustomItem::Clear()
{
    // The list is copied and emptied and the parent links are cut before the items are freed. A
    // dying item then has no parent to notify, and one Change() covers the whole clearing.
    const QList<TKsCustomItem *> items = m_items;
    m_items.clear();
    for (TKsCustomItem *item : items) {
        item->m_parent = nullptr;
        qiv::text::ObjectHold::free(item);
    }
    Change();
}

int TKsCustomItem::IndexOf(const QObject *AItem) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i) == AItem)
            return int(i);
    return -1;
}

// Searches depth first, testing an item before its sub-items, and does not test the item it is
// called on. Kind 2 compares shortcuts, where 0 finds nothing; other kinds compare command
// numbers.
TKsCustomItem *TKsCustomItem::FindItem(int Value, int Kind) const
{
    for (TKsCustomItem *item : m_items) {
        if (Kind == 2 ? item->m_shortCut == Value && Value != 0 : item->m_command == Value)
            return item;
        if (TKsCustomItem *found = item->FindItem(Value, Kind))
            return found;
    }
    return nullptr;
}

// Looks at visible direct children in two passes, so a marked accelerator beats a plain first
// letter. With "Find" listed before "&File", "f" returns "&File"; without that entry it returns
// "Find". Only the first character of the argument counts, and case is ignored.
TKsCustomItem *TKsCustomItem::FindItemByChar(const QString &C) const
{
    if (C.isEmpty())
        return nullptr;
    const QChar wanted = C.at(0).toUpper();
    for (TKsCustomItem *item : m_items)
        if (item->m_visible && acceleratorOf(item->m_caption).toUpper() == wanted)
            return item;
    for (TKsCustomItem *item : m_items)
        if (item->m_visible && qiv::controls::withoutAccelerator(item->m_caption).left(1).toUpper() == QString(wanted))
            return item;
    return nullptr;
}

void TKsCustomItem::Change()
{
    if (OnInternalChange)
        OnInternalChange(this);
    // Ancestors signal too, so a menu bar connected to the root alone hears of changes at any
    // depth. OnInternalChange, by contrast, is called just for the item that changed.
    for (TKsCustomItem *up = this; up; up = up->m_parent)
        emit up->itemsChanged();
}

// Sizes follow the application font. With a font height of 15 the padding is 5, so a caption 40
// wide takes 50 by 20 in a bar and 80 by 20 in a pop-up. A separator takes 5 by 15 in a bar and 15
// by 5 in a pop-up.
QSize TKsCustomItem::CalcSize(const TKsItemView *View) const
{
    const QFontMetrics fm(QApplication::font());
    const int pad = fm.height() / 3;
    if (m_caption == QLatin1String("-"))
        return {View && View->IsMenuBar() ? pad : fm.height(), View && View->IsMenuBar() ? fm.height() : pad};
    const int text = fm.horizontalAdvance(qiv::controls::withoutAccelerator(m_caption));
    if (View && View->IsMenuBar())
        return {text + 2 * pad, fm.height() + pad};
    // A pop-up entry: the check column, the caption, the submenu arrow.
    return {fm.height() + text + 2 * pad + fm.height(), fm.height() + pad};
}

void TKsCustomItem::DrawItem(TKsBitmap *Buffer, const TKsItemView *View, const QRect &Rect, bool Active, bool Hover) const
{
    if (!Buffer || Buffer->Empty())
        return;
    const QPalette palette = QApplication::palette();
    if (m_caption == QLatin1String("-")) {
        const int y = Rect.center().y();
        Buffer->DrawLine(QRect(Rect.left() + 2, y, Rect.width() - 4, 0), palette.color(QPalette::Mid).rgba());
        return;
    }
    // A disabled entry gets no highlight, which matches the greyed text colour chosen further
    // down.
    if ((Active || Hover) && m_enabled)
        Buffer->FillRect(Rect, palette.color(QPalette::Highlight).rgba());
    const QFontMetrics fm(QApplication::font());
    const bool bar = View && View->IsMenuBar();
    int x = Rect.left() + fm.height() / 3;
    if (!bar) {
        if (m_checked)
            Buffer->FillRect(QRect(x + fm.height() / 4, Rect.top() + fm.height() / 3, fm.height() / 2, fm.height() / 2),
                             palette.color(QPalette::Text).rgba());
        // Pop-up captions start one font height further right to leave room for the check mark,
        // whether or not the item is checked.
        x += fm.height();
    }
    const QColor text = !m_enabled ? palette.color(QPalette::Disabled, QPalette::Text)
                        : (Active || Hover) ? palette.color(QPalette::HighlightedText)
                                            : palette.color(QPalette::Text);
    // The text is drawn on a local image, which is then handed back to the buffer. The inner block
    // ends the painter before setImage, so the image is not passed on while still being painted.
    QImage image = Buffer->image();
    {
        QPainter p(&image);
        p.setFont(QApplication::font());
        p.setPen(text);
        p.drawText(QRect(x, Rect.top(), Rect.right() - x, Rect.height()), Qt::AlignVCenter | Qt::TextShowMnemonic, m_caption);
        if (!bar && !m_items.isEmpty())
            p.drawText(QRect(Rect.right() - fm.height(), Rect.top(), fm.height(), Rect.height()), Qt::AlignCenter,
                       QStringLiteral("▸"));
    }
    Buffer->setImage(image);
}

void TKsCustomItem::InitiateAction()
{
    if (m_action)
        m_action->Update();
}

void TKsCustomItem::Click()
{
    if (!m_enabled)
        return;
    // OnClick takes precedence: an attached action is executed only when no handler is set.
    if (OnClick)
        OnClick(this);
    else if (m_action)
        m_action->Execute();
}

void TKsCustomItem::Popup(int X, int Y)
{
    // An item has at most one pop-up on screen, so an earlier one is deleted before the new menu
    // is built from the current items.
    delete m_shown.data();
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(objectName());
    fillMenu(menu);
    m_shown = menu;
    menu->popup(QPoint(X, Y));
}

void TKsCustomItem::fillMenu(QMenu *menu) const
{
    const TImageList *images = ImgList();
    for (TKsCustomItem *item : m_items) {
        if (!item->m_visible)
            continue;
        if (item->m_caption == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        // An item with sub-items becomes a submenu, filled by recursion, and its own Click() is
        // not connected.
        if (!item->m_items.isEmpty()) {
            QMenu *sub = menu->addMenu(item->m_caption);
            item->fillMenu(sub);
            action = sub->menuAction();
        } else {
            action = menu->addAction(item->m_caption);
            // The item may be destroyed while the menu is open, so the handler holds a guarded
            // pointer and does nothing once it is gone.
            QPointer<TKsCustomItem> guard(item);
            QObject::connect(action, &QAction::triggered, menu, [guard, menu] {
                if (guard)
                    qiv::ui::guarded(menu, [&] { guard->Click(); });
            });
        }
        action->setObjectName(item->objectName());
        action->setEnabled(item->m_enabled);
        // An entry is checkable only while it is checked. This has to be set first, as Qt ignores
        // setChecked on an action that is not checkable.
        action->setCheckable(item->m_checked);
        action->setChecked(item->m_checked);
        action->setStatusTip(item->m_hint);
        action->setToolTip(item->m_hint);
        action->setShortcut(qiv::controls::keySequence(item->m_shortCut));
        // An item's own image list goes before the inherited one, and an index outside the list
        // gives no icon.
        const TImageList *own = item->m_images ? item->m_images.data() : images;
        if (own && item->m_imageIndex >= 0 && item->m_imageIndex < own->Count())
            action->setIcon(QIcon(QPixmap::fromImage(own->image(item->m_imageIndex))));
    }
}

// ---- TSeSkinItem

TSeSkinItem::TSeSkinItem(QObject *AOwner) : TKsCustomItem(AOwner) {}

void TSeSkinItem::SetSkinEngine(TSeSkinEngine *value)
{
    m_skinEngine = value;
    // The engine is handed down by recursion; a sub-item of another class is passed over together
    // with what lies below it.
    for (int i = 0; i < Count(); ++i)
        if (auto *sub = qobject_cast<TSeSkinItem *>(Items(i)))
            sub->SetSkinEngine(value);
}

// ---- TSeSkinMenuBar

TSeSkinMenuBar::TSeSkinMenuBar(QWidget *parent) : QMenuBar(parent)
{
    qiv::controls::applySkinLook(this);
    // The bar must appear inside its own window, not in a menu bar supplied by the platform.
    setNativeMenuBar(false);
    SetItems(nullptr);
}

void TSeSkinMenuBar::SetItems(TKsCustomItem *value)
{
    // The old root is disconnected first; otherwise its later changes would still rebuild this
    // bar, and its destruction would replace the new root.
    if (m_items)
        disconnect(m_items.data(), nullptr, this, nullptr);
    m_items = value ? value : new TSeSkinItem(this);
    connect(m_items.data(), &TKsCustomItem::itemsChanged, this, &TSeSkinMenuBar::rebuild);
    // A root item that goes away leaves an empty bar behind, not a dangling one.
    connect(m_items.data(), &QObject::destroyed, this, [this] { SetItems(nullptr); });
    rebuild();
}

void TSeSkinMenuBar::SetAutoSize(bool value)
{
    m_autoSize = value;
    rebuild();
}

TSeSkinMenuBar::~TSeSkinMenuBar()
{
    // A root created by the bar is its child and dies in the base destructor. Without this
    // disconnect its destroyed signal would call SetItems on a bar already being torn down.
    if (m_items)
        disconnect(m_items.data(), nullptr, this, nullptr);
}

void TSeSkinMenuBar::rebuild()
{
    // The old entries go once the event that changed the items is done: a handler of one of them
    // may be running.
    for (QAction *action : actions()) {
        removeAction(action);
        // A submenu's action belongs to its QMenu, so the menu is what gets deleted; a plain
        // entry's action is a child of the bar and is deleted itself.
        if (QMenu *menu = action->menu(); menu && menu->parent() == this)
            menu->deleteLater();
        else if (action->parent() == this)
            action->deleteLater();
    }
    if (!m_items)
        return;
    // Images found from the root upwards come before the bar's own list, which is the fallback.
    const TImageList *images = m_items->ImgList() ? m_items->ImgList() : m_images.data();
    for (int i = 0; i < m_items->Count(); ++i) {
        TKsCustomItem *item = m_items->Items(i);
        if (!item->Visible() || item->Caption() == QLatin1String("-"))
            continue;
        QAction *action = nullptr;
        if (item->Count() > 0) {
            QMenu *sub = addMenu(item->Caption());
            item->fillMenu(sub);
            action = sub->menuAction();
        } else {
            action = addAction(item->Caption());
            QPointer<TKsCustomItem> guard(item);
            connect(action, &QAction::triggered, this, [this, guard] {
                if (guard)
                    qiv::ui::guarded(this, [&] { guard->Click(); });
            });
        }
        action->setObjectName(item->objectName());
        action->setEnabled(item->Enabled());
        const TImageList *own = item->Images() ? item->Images() : images;
        if (own && item->ImageIndex() >= 0 && item->ImageIndex() < own->Count())
            action->setIcon(QIcon(QPixmap::fromImage(own->image(item->ImageIndex()))));
    }
    if (m_autoSize)
        resize(width(), sizeHint().height());
}

void TSeSkinMenuBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The geometry check sees the raw numbers, before negative sizes are raised to 0. With
    // AutoSize on, AHeight does not set the height; the size hint does.
    qiv::text::checkControlGeometry(ALeft, ATop, AWidth, AHeight);
    setGeometry(ALeft, ATop, std::max(0, AWidth), m_autoSize ? sizeHint().height() : std::max(0, AHeight));
}

void TSeSkinMenuBar::EnterLoop()
{
    // Activates the first entry that is enabled and visible, then returns at once; with no such
    // entry nothing happens.
    for (QAction *action : actions())
        if (action->isEnabled() && action->isVisible()) {
            setActiveAction(action);
            return;
        }
}

// ---- TSeSkinPopupMenu

TSeSkinPopupMenu::TSeSkinPopupMenu(QObject *AOwner) : TPopupMenu(AOwner) { SetSkinItems(nullptr); }

TSeSkinPopupMenu::~TSeSkinPopupMenu()
{
    if (m_items)
        disconnect(m_items.data(), nullptr, this, nullptr);
}

void TSeSkinPopupMenu::SetSkinItems(TKsCustomItem *value)
{
    if (m_items)
        disconnect(m_items.data(), nullptr, this, nullptr);
    m_items = value ? value : new TSeSkinItem(this);
    // Only the root's destruction is watched here. Item changes need no connection, because Popup
    // builds the menu anew.
    connect(m_items.data(), &QObject::destroyed, this, [this] { SetSkinItems(nullptr); });
}

void TSeSkinPopupMenu::Popup(int X, int Y)
{
    // The handler runs before the menu is filled, so changes it makes to the items show in this
    // pop-up.
    if (OnPopup)
        OnPopup(this);
    m_items->Popup(X, Y);
    QMenu *menu = m_items->shownMenu();
    if (!menu)
        return;
    menu->setObjectName(objectName());
    const int width = menu->sizeHint().width();
    // The menu opens with its left edge at X and is then shifted. At x 300 and a width of 120,
    // alignment 1 moves it to 180 and alignment 2 to 240.
    if (Alignment() == 1)
        menu->move(menu->pos() - QPoint(width, 0));
    else if (Alignment() == 2)
        menu->move(menu->pos() - QPoint(width / 2, 0));
}

void TSeSkinPopupMenu::Close()
{
    if (QMenu *menu = m_items ? m_items->shownMenu() : nullptr)
        menu->close();
}

// ---- TKsItemView

TKsItemView::TKsItemView(QObject *AOwner, bool AIsMenuBar, int AOrientation)
    : QObject(AOwner), m_orientation(AOrientation), m_isMenuBar(AIsMenuBar)
{
}

// Must run before Paint or GetItemRect can give current results. In a row, entries of 50 by 20 and
// 5 by 15 start at 0 and 50, the total is 55 by 20, and the second is then stretched to a height
// of 20. Hidden items get no rectangle.
void TKsItemView::CalcSize()
{
    m_rects.clear();
    m_size = {};
    if (!m_items)
        return;
    const bool row = m_orientation == voHorizontal;
    int at = 0;
    for (int i = 0; i < m_items->Count(); ++i) {
        TKsCustomItem *item = m_items->Items(i);
        if (!item->Visible())
            continue;
        const QSize s = item->CalcSize(this);
        m_rects.append({item, row ? QRect(at, 0, s.width(), s.height()) : QRect(0, at, s.width(), s.height())});
        at += row ? s.width() : s.height();
        m_size = row ? QSize(at, std::max(m_size.height(), s.height())) : QSize(std::max(m_size.width(), s.width()), at);
    }
    // Every entry of a column is as wide as the widest, every entry of a row as high as the highest.
    for (auto &[item, rect] : m_rects) {
        if (row)
            rect.setHeight(m_size.height());
        else
            rect.setWidth(m_size.width());
    }
    if (m_buffer)
        m_buffer->SetSize(m_size.width(), m_size.height());
}

// An item that is hidden, or was not there at the last CalcSize, gives an empty rectangle.
QRect TKsItemView::GetItemRect(const TKsCustomItem *Item) const
{
    for (const auto &[item, rect] : m_rects)
        if (item == Item)
            return rect;
    return {};
}

void TKsItemView::Paint(TKsBitmap *Buffer)
{
    if (!Buffer)
        return;
    // Entries are drawn with the active and hover flags off, so none is highlighted.
    for (const auto &[item, rect] : std::as_const(m_rects))
        if (item)
            item->DrawItem(Buffer, this, rect, false, false);
}
