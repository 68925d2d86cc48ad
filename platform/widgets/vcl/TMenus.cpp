/*
 * Keeps menus as trees of items and turns them into Qt menus when they are to be shown. Parent
 * pointers and child lists form the tree, apart from QObject ownership, and a menu holds it by one
 * root item. Calls that insert, move or take out items first ask whether the tree may be reshaped.
 * Filling copies captions and states into Qt actions, and a triggered action comes back to the
 * item's Click. Commands, shortcuts and help numbers are found by searching the tree from its
 * root.
 */
#include "platform/widgets/vcl/TMenus.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/vcl/OwnerDrawMenu.h"

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/text/BuildSize.h"
#include "platform/text/ChainDepth.h"
#include "platform/text/Exception.h"
#include "platform/text/HeldPart.h"
#include "platform/text/ObjectHold.h"
#include "platform/vcl/Component.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace {

int nextCommand()
{
    // Numbers start at 1 and run on through the whole process, so items of different menus do not
    // share one.
    static int command = 0;
    return ++command;
}

[[noreturn]] void indexError() { throw EMenuError(QStringLiteral("Menu index out of range")); }

} // namespace

namespace qiv::controls {

QString withoutAccelerator(const QString &caption)
{
    QString s = caption;
    // Doubled ampersands are parked under a control character first, or the removal would take
    // them as well: "R&&D &File" becomes "R&D File".
    s.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

// A VCL shortcut as a Qt key sequence: the virtual key codes of letters and digits are their
// characters, F1..F12 are 0x70..0x7B, PageUp..Down 0x21..0x28.
QKeySequence keySequence(int shortCut)
{
    // The low byte is the key and the bits from 0x2000 up are the modifiers: 0x4053 splits into
    // 0x53, the letter S, and 0x4000, giving Ctrl+S.
    const int vk = shortCut & 0xFF;
    int key = 0;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = vk;
    else if (vk >= 0x70 && vk <= 0x7B)
        key = Qt::Key_F1 + (vk - 0x70);
    else if (vk >= 0x21 && vk <= 0x28) {
        // PageUp, PageDown, End, Home, Left, Up, Right, Down
        constexpr int keys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                                Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};
        // The table must stay in the order of the codes: 0x25 is entry 4, Key_Left.
        key = keys[vk - 0x21];
    } else if (vk == 0x2E)
        key = Qt::Key_Delete;
    else if (vk == 0x2D)
        key = Qt::Key_Insert;
    else if (vk == 0x0D)
        key = Qt::Key_Return;
    else if (vk == 0x1B)
        key = Qt::Key_Escape;
    else if (vk == 0x20)
        key = Qt::Key_Space;
    // A code with no match gives an empty sequence, whatever modifiers came with it.
    if (!key)
        return {};
    int mods = 0;
    if (shortCut & 0x2000)
        mods |= Qt::SHIFT;
    if (shortCut & 0x4000)
        mods |= Qt::CTRL;
    if (shortCut & 0x8000)
        mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

void refuseMenuJoin(const QObject *item, const QString &caption, qiv::text::ChainJoin join)
{
    // This returns just for a join that fits, so the caller can go on without testing a result.
    switch (join) {
    case qiv::text::ChainJoin::Loop: throw EMenuError(QStringLiteral("Menu inserted twice"));
    case qiv::text::ChainJoin::TooDeep:
        throw EMenuError(QStringLiteral("菜单嵌套不能超过 %1 层：%2")
                             .arg(qiv::text::kMaxChainDepth)
                             .arg(caption.isEmpty() ? qiv::vcl::componentLabel(item) : caption));
    case qiv::text::ChainJoin::Fits: break;
    }
}

} // namespace qiv::controls

using qiv::controls::keySequence;
using qiv::controls::withoutAccelerator;

// ---- TMenuItem

TMenuItem::TMenuItem(QObject *AOwner) : QObject(AOwner), m_command(nextCommand()) {}

TMenuItem::~TMenuItem()
{
    // The parent must let go of this item first, or its list would keep a dead pointer.
    detach();
    // The children are cut loose and not deleted here; their lifetime follows their QObject owner.
    for (TMenuItem *item : std::as_const(m_items))
        item->m_parent = nullptr;
}

// A separator belongs to the submenu's owner (the submenu itself when it has none).
static TMenuItem *newLine(TMenuItem *holder)
{
    auto *line = new TMenuItem(holder->parent() ? holder->parent() : holder);
    line->SetCaption(QStringLiteral("-"));
    return line;
}

void TMenuItem::SetCaption(const QString &value)
{
    // The check comes before the store, so a caption it refuses by throwing leaves the old one in
    // place.
    qiv::text::checkShownLine(value);
    m_caption = value;
}

void TMenuItem::detach()
{
    // Both sides of the tie are undone together. The item is not freed, and no question about
    // restructuring is asked: callers that need it ask first.
    if (m_parent)
        m_parent->m_items.removeOne(this);
    m_parent = nullptr;
}

TBitmap *TMenuItem::Bitmap() const
{
    // The bitmap is made at the first request, even through a const item, which is why the cast is
    // needed.
    if (!m_bitmap)
        m_bitmap = new TBitmap(const_cast<TMenuItem *>(this));
    return m_bitmap;
}

void TMenuItem::SetChecked(bool value)
{
    m_checked = value;
    // Checking a radio item clears the other radio items of the same group under the same parent.
    // With A and B in group 1 and C in group 2, checking B clears A and leaves C. Unchecking
    // clears no other, so a group may have none checked.
    if (value && m_radioItem && m_parent)
        for (TMenuItem *sibling : std::as_const(m_parent->m_items))
            if (sibling != this && sibling->m_radioItem && sibling->m_groupIndex == m_groupIndex)
                sibling->m_checked = false;
}

TMenuItem *TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        indexError();
    return m_items.at(Index);
}

int TMenuItem::MenuIndex() const { return m_parent ? int(m_parent->m_items.indexOf(this)) : -1; }

void TMenuItem::SetMenuIndex(int Value)
{
    refuseRestructure("MenuIndex");
    if (!m_parent)
        return;
    QList<TMenuItem *> &siblings = m_parent->m_items;
    // The list holds at least this item, so the upper bound is 0 or more, as clamp requires. Among
    // 4 siblings a Value of 10 moves the item to index 3.
    const int to = std::clamp(Value, 0, int(siblings.size()) - 1);
    siblings.move(siblings.indexOf(this), to);
}

void TMenuItem::checkInsertable(const TMenuItem *item) const
{
    if (!item)
        throw EMenuError(QStringLiteral("Menu item is nil"));
    // The item may bring a whole subtree along and this one may sit deep in another, so chainJoin
    // is given a way up through the parents and a way down through the children.
    const auto up = [](const TMenuItem *i) { return i->m_parent; };
    const auto below = [](const TMenuItem *i, const auto &add) {
        for (const TMenuItem *sub : i->m_items)
            add(sub);
    };
    qiv::controls::refuseMenuJoin(item, item->m_caption, qiv::text::chainJoin(item, this, up, below));
    // An item already in a menu (this one included) is taken out with Remove before it goes in
    // again; adding it a second time is refused by name, not as an index past the end.
    if (item->m_menu || item->m_parent)
        throw EMenuError(QStringLiteral("Menu inserted twice"));
}

void TMenuItem::Add(TMenuItem *Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem *Item)
{
    refuseRestructure("Insert");
    checkInsertable(Item);
    if (Index < 0 || Index > m_items.size())
        indexError();
    // All checks are done by now, so a refused insert leaves both items as they were. The list
    // entry and the parent pointer must be set together, since detach relies on both.
    m_items.insert(Index, Item);
    Item->m_parent = this;
}

void TMenuItem::Remove(TMenuItem *Item)
{
    refuseRestructure("Remove");
    if (!Item || Item->m_parent != this)
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    // The item lives on with its owner and can be inserted again.
    Item->detach();
}

void TMenuItem::Delete(int Index)
{
    refuseRestructure("Delete");
    // Items raises the error for a bad index. The item is taken out of the menu but not destroyed,
    // unlike in Clear.
    Items(Index)->detach();
}

void TMenuItem::Clear()
{
    refuseRestructure("Clear");
    // Each leaves the menu at once; a handler of it that still runs keeps it until it returns.
    const QList<TMenuItem *> items = m_items;
    // The walk goes over a copy because each detach shortens m_items.
    for (TMenuItem *item : items) {
        item->detach();
        qiv::text::ObjectHold::free(item);
    }
}

int TMenuItem::IndexOf(const TMenuItem *Item) const { return int(m_items.indexOf(Item)); }

TMenuItem *TMenuItem::Find(const QString &ACaption) const
{
    // Accelerator marks are dropped on both sides, so "open" finds "&Open". The search covers
    // direct children, not deeper levels, and the first match wins.
    const QString wanted = withoutAccelerator(ACaption);
    for (TMenuItem *item : m_items)
        if (withoutAccelerator(item->m_caption).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

int TMenuItem::InsertNewLineBefore(TMenuItem *AItem)
{
    int at = IndexOf(AItem);
    if (at < 0)
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    // A separator already in place is reused, so calling this twice adds one line. In A, B a line
    // before B goes to index 1, which is returned, and B moves to 2.
    if (at > 0 && m_items.at(at - 1)->IsLine())
        return at - 1;
    TMenuItem *line = newLine(this);
    Insert(at, line);
    return at;
}

int TMenuItem::InsertNewLineAfter(TMenuItem *AItem)
{
    int at = IndexOf(AItem);
    if (at < 0)
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    // The bound is tested first, because the last item has no neighbour after it.
    if (at + 1 < m_items.size() && m_items.at(at + 1)->IsLine())
        return at + 1;
    TMenuItem *line = newLine(this);
    Insert(at + 1, line);
    return at + 1;
}

int TMenuItem::NewTopLine()
{
    if (!m_items.isEmpty() && m_items.first()->IsLine())
        return 0;
    TMenuItem *line = newLine(this);
    Insert(0, line);
    return 0;
}

int TMenuItem::NewBottomLine()
{
    if (!m_items.isEmpty() && m_items.last()->IsLine())
        return Count() - 1;
    TMenuItem *line = newLine(this);
    Add(line);
    // The count has grown by the new line, so this is the line's own index.
    return Count() - 1;
}

bool TMenuItem::RethinkHotkeys()
{
    // The letters in use are gathered from all items before any is given out, so an early item
    // cannot take one that a later item already has. With "Open" and "&Other", O is taken and the
    // first becomes "O&pen".
    QSet<QChar> used;
    for (TMenuItem *item : std::as_const(m_items)) {
        const qsizetype amp = item->m_caption.indexOf(QLatin1Char('&'));
        // A doubled ampersand is a literal one and an ampersand at the end marks nothing, so
        // neither reserves a letter.
        if (amp >= 0 && amp + 1 < item->m_caption.size() && item->m_caption.at(amp + 1) != QLatin1Char('&'))
            used.insert(item->m_caption.at(amp + 1).toUpper());
    }
    bool changed = false;
    for (TMenuItem *item : std::as_const(m_items)) {
        // A caption with an ampersand of either kind is left as it is.
        if (item->IsLine() || item->m_caption.contains(QLatin1Char('&')))
            continue;
        for (qsizetype i = 0; i < item->m_caption.size(); ++i) {
            const QChar ch = item->m_caption.at(i).toUpper();
            // Accelerators are picked from ASCII letters and digits. A caption without a free one,
            // such as one wholly in Chinese, stays unmarked.
            if (ch.isLetterOrNumber() && ch.unicode() < 128 && !used.contains(ch)) {
                used.insert(ch);
                item->m_caption.insert(i, QLatin1Char('&'));
                changed = true;
                break;
            }
        }
    }
    return changed;
}

bool TMenuItem::RethinkLines()
{
    bool changed = false;
    bool lastWasLine = true; // a line at the top goes
    // Lines are hidden and not removed, so indexes stay valid. Hidden items do not touch
    // lastWasLine, so two lines with nothing visible between them count as neighbours. Line, A,
    // line, line, B, line shows as A, line, B once both loops are done.
    for (TMenuItem *item : QList<TMenuItem *>(m_items)) {
        if (!item->m_visible)
            continue;
        if (item->IsLine() && lastWasLine) {
            item->SetVisible(false);
            changed = true;
            continue;
        }
        lastWasLine = item->IsLine();
    }
    // The first loop keeps a line that follows the last visible item, so this one goes from the
    // end until it meets a visible item that is not a line.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        if (!(*it)->m_visible)
            continue;
        if (!(*it)->IsLine())
            break;
        (*it)->SetVisible(false);
        changed = true;
    }
    return changed;
}

TImageList *TMenuItem::GetImageList() const
{
    // The nearest submenu above that has images wins over the menu's own. The item's own
    // m_subMenuImages is not looked at, since that one serves its children.
    for (const TMenuItem *up = m_parent; up; up = up->m_parent)
        if (up->m_subMenuImages)
            return up->m_subMenuImages;
    const TMenu *menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

const QObject *TMenuItem::menuRoot() const
{
    const TMenuItem *root = this;
    while (root->m_parent)
        root = root->m_parent;
    // Items not yet in a menu still need one object to stand for the tree; the topmost item does
    // so.
    return root->m_menu ? static_cast<const QObject *>(root->m_menu) : root;
}

void TMenuItem::refuseRestructure(const char *call) const
{
    // The root is passed and not this item, so each level of one tree asks about the same object.
    qiv::text::ObjectHold::refuseRestructure(menuRoot(), call);
}

TMenu *TMenuItem::GetParentMenu() const
{
    const TMenuItem *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_menu;
}

QObject *TMenuItem::GetParentComponent() const
{
    // An item directly under the hidden root answers with the menu itself, a deeper one with the
    // item above it.
    if (m_parent && !m_parent->m_menu)
        return m_parent;
    return GetParentMenu();
}

void TMenuItem::Click()
{
    if (!m_enabled)
        return;
    // The check mark is set before the handler runs, so the handler sees the new state. An item
    // that is no radio item is not toggled here.
    if (m_radioItem)
        SetChecked(true);
    // A handler takes the place of the action; the two do not both run.
    if (OnClick)
        OnClick(this);
    else if (m_action)
        m_action->Execute();
}

void TMenuItem::InitiateAction()
{
    if (m_action)
        m_action->Update();
}

void TMenuItem::fillMenu(QMenu *top) const
{
    // Submenus are filled by a loop, not a call a level: menus nest as deep as any chain.
    std::vector<std::pair<const TMenuItem *, QMenu *>> pending{{this, top}};
    while (!pending.empty()) {
        // The entry is copied out before it is popped, as fillLevel adds to the same vector and
        // could move its storage.
        const auto [owner, menu] = pending.back();
        pending.pop_back();
        // Submenus may be filled in any order: their place in the menu was fixed when they were
        // added to it.
        owner->fillLevel(menu, pending);
    }
}

void TMenuItem::fillLevel(QMenu *menu, std::vector<std::pair<const TMenuItem *, QMenu *>> &submenus) const
{
    // The item's own submenu images come first, then those found further up.
    const TImageList *images = m_subMenuImages ? m_subMenuImages.data() : GetImageList();
    for (TMenuItem *item : m_items) {
        if (!item->m_visible)
            continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (!item->m_items.isEmpty()) {
            auto *sub = new OwnerDrawMenu(item->m_caption, menu);
            menu->addMenu(sub);
            // The submenu is still empty here; fillMenu comes to it after this level is done.
            submenus.push_back({item, sub});
            action = sub->menuAction();
        } else {
            action = menu->addAction(item->m_caption);
            // The item can be deleted while the menu is on screen. The guard then reads as null
            // and the click does nothing.
            QPointer<TMenuItem> guard(item);
            QObject::connect(action, &QAction::triggered, menu, [guard, menu] {
                if (guard)
                    qiv::ui::guarded(menu, [&] { guard->Click(); });
            });
        }
        // The caller may have passed a plain QMenu, which has nothing to bind.
        if (auto *drawn = qobject_cast<OwnerDrawMenu *>(menu))
            drawn->bind(action, item);
        action->setObjectName(item->objectName());
        action->setEnabled(item->m_enabled);
        // Radio items can be checked in Qt even while they are off; other items are made checkable
        // just while they are checked.
        action->setCheckable(item->m_checked || item->m_radioItem);
        action->setChecked(item->m_checked);
        action->setStatusTip(item->m_hint);
        action->setShortcut(keySequence(item->m_shortCut));
        // An index outside the list leaves the action without an icon.
        if (images && item->m_imageIndex >= 0 && item->m_imageIndex < images->Count())
            action->setIcon(QIcon(QPixmap::fromImage(images->image(item->m_imageIndex))));
        if (item->m_default) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
        }
    }
}

// ---- TMenu

TMenu::TMenu(QObject *AOwner) : QObject(AOwner), m_items(new TMenuItem(this))
{
    // This mark lets items of any depth find their menu by climbing to the root. It also makes
    // checkInsertable refuse to put the root inside another menu.
    m_items->m_menu = this;
    qiv::text::markHeldPart(m_items);
}

void TMenu::SetBiDiMode(int value)
{
    m_biDiMode = value;
    // A direction set by hand stops following the parent.
    m_parentBiDiMode = false;
}

void TMenu::SetParentBiDiMode(bool value)
{
    m_parentBiDiMode = value;
    // Turning this on takes over the parent's direction at once; turning it off keeps the last
    // value.
    if (value)
        ParentBiDiModeChanged();
}

void TMenu::ParentBiDiModeChanged()
{
    if (!m_parentBiDiMode)
        return;
    // The owners are climbed to the nearest widget, which need not be the direct parent. With no
    // widget above, the application's direction counts.
    for (QObject *up = parent(); up; up = up->parent())
        if (up->isWidgetType()) {
            m_biDiMode = static_cast<QWidget *>(up)->layoutDirection() == Qt::RightToLeft ? 1 : 0;
            return;
        }
    m_biDiMode = QGuiApplication::layoutDirection() == Qt::RightToLeft ? 1 : 0;
}

void TMenu::forEach(const std::function<bool(TMenuItem *)> &visit) const
{
    // The root is visited first, then each branch to its bottom before the next one. A visitor
    // that returns true ends the whole walk.
    std::function<bool(TMenuItem *)> walk = [&](TMenuItem *item) {
        if (visit(item))
            return true;
        for (TMenuItem *sub : std::as_const(item->m_items))
            if (walk(sub))
                return true;
        return false;
    };
    walk(m_items);
}

TMenuItem *TMenu::FindItem(int Value, int Kind) const
{
    TMenuItem *found = nullptr;
    forEach([&](TMenuItem *item) {
        // Kind 0 looks for a command, 1 for a handle and other values for a shortcut. A handle or
        // shortcut of 0 finds nothing, so items without one are not taken for a match.
        const bool hit = Kind == 0 ? item->Command() == Value : Kind == 1 ? item->Handle() == Value && Value != 0
                                                                          : item->ShortCut() == Value && Value != 0;
        if (hit)
            found = item;
        return hit;
    });
    return found;
}

bool TMenu::DispatchCommand(int ACommand)
{
    TMenuItem *item = FindItem(ACommand, 0);
    // The root has a command number too but is no entry the user can choose.
    if (!item || item == m_items)
        return false;
    item->Click();
    // True means that the number was found: a disabled item gives it as well, though its Click
    // does nothing.
    return true;
}

bool TMenu::DispatchPopup(qint64 AHandle)
{
    TMenuItem *item = FindItem(int(AHandle), 1);
    if (!item)
        return false;
    item->InitiateAction();
    // The count is read anew on each turn, as an action's update may change the submenu.
    for (int i = 0; i < item->Count(); ++i)
        item->Items(i)->InitiateAction();
    return true;
}

int TMenu::GetHelpContext(int Value, bool ByCommand) const
{
    // An item without a help number takes the nearest one above it: 0 on the item and 120 on its
    // parent gives 120.
    for (const TMenuItem *item = FindItem(Value, ByCommand ? 0 : 1); item; item = item->Parent())
        if (item->HelpContext())
            return item->HelpContext();
    return 0;
}

int TMenu::ShortCutOfKey(int CharCode, qint64 KeyData)
{
    // The layout is the one keySequence reads: S with Ctrl held gives 0x53 | 0x4000 = 0x4053.
    int shortCut = CharCode & 0xFF;
    // The modifiers are those held at the time of this call, so it belongs in the handling of the
    // key press itself.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        shortCut |= 0x2000;
    if (mods & Qt::ControlModifier)
        shortCut |= 0x4000;
    // Alt counts when either bit 29 of KeyData or the keyboard state reports it.
    if ((KeyData & (1 << 29)) || (mods & Qt::AltModifier))
        shortCut |= 0x8000;
    return shortCut;
}

bool TMenu::IsShortCut(int ShortCut)
{
    TMenuItem *item = ShortCut ? FindItem(ShortCut, 2) : nullptr;
    // Unlike DispatchCommand, this returns false for a disabled or hidden item, so the caller can
    // treat the key as unused.
    if (!item || !item->Enabled() || !item->Visible())
        return false;
    item->Click();
    return true;
}

// ---- TMainMenu

TMainMenu::TMainMenu(QObject *AOwner) : TMenu(AOwner) {}

void TMainMenu::Merge(TMainMenu *Menu)
{
    // Merging with itself would list the same items twice. A null Menu is accepted and ends a
    // merge.
    if (Menu == this)
        throw EMenuError(QStringLiteral("Cannot merge a menu with itself"));
    m_merged = Menu;
}

void TMainMenu::Unmerge(TMainMenu *Menu)
{
    // A menu other than the merged one changes nothing.
    if (Menu && Menu == m_merged)
        m_merged = nullptr;
}

QList<TMenuItem *> TMainMenu::shownItems() const
{
    QList<TMenuItem *> items;
    for (int i = 0; i < Items()->Count(); ++i)
        items << Items()->Items(i);
    if (!m_merged)
        return items;
    // An item of the merged menu replaces this menu's items of the same group, except in group 0.
    // File 0, Edit 1 and Help 9 merged with Change 1 and View 2 give File, Change, View, Help.
    QSet<int> replaced;
    for (int i = 0; i < m_merged->Items()->Count(); ++i)
        replaced.insert(m_merged->Items()->Items(i)->GroupIndex());
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](TMenuItem *item) { return item->GroupIndex() > 0 && replaced.contains(item->GroupIndex()); }),
                items.end());
    for (int i = 0; i < m_merged->Items()->Count(); ++i)
        items << m_merged->Items()->Items(i);
    // The sort must be stable: within one group this menu's items stay ahead of the merged ones,
    // each in their own order.
    std::stable_sort(items.begin(), items.end(),
                     [](const TMenuItem *a, const TMenuItem *b) { return a->GroupIndex() < b->GroupIndex(); });
    return items;
}

void TMainMenu::fillMenuBar(QMenuBar *bar) const
{
    bar->clear();
    for (TMenuItem *item : shownItems()) {
        // Separators are left out of the bar; they show in the menus below it.
        if (!item->Visible() || item->IsLine())
            continue;
        if (item->Count() > 0) {
            auto *sub = new OwnerDrawMenu(item->Caption(), bar);
            bar->addMenu(sub);
            item->fillMenu(sub);
            sub->menuAction()->setEnabled(item->Enabled());
        } else {
            QAction *action = bar->addAction(item->Caption());
            action->setEnabled(item->Enabled());
            QPointer<TMenuItem> guard(item);
            QObject::connect(action, &QAction::triggered, bar, [guard, bar] {
                if (guard)
                    qiv::ui::guarded(bar, [&] { guard->Click(); });
            });
        }
    }
}

// ---- TPopupMenu

TPopupMenu::TPopupMenu(QObject *AOwner) : TMenu(AOwner) { TPopupList::global()->Add(this); }

TPopupMenu::~TPopupMenu()
{
    TPopupList::global()->Remove(this);
    // The shown menu may have closed and deleted itself already. The pointer is null then, and the
    // delete does nothing.
    delete m_shown.data();
}

void TPopupMenu::Popup(int X, int Y)
{
    // A place off every screen by more than a window can reach: Qt's fitting of the menu onto the
    // screen would overflow.
    qiv::text::checkControlPosition(X, "弹出菜单的横坐标");
    qiv::text::checkControlPosition(Y, "弹出菜单的纵坐标");
    // A menu still open from an earlier call goes first, so one popup has one menu on screen at
    // most.
    delete m_shown.data();
    // The handler runs before the items are read, so what it changes in them is already in the
    // menu shown.
    if (OnPopup)
        OnPopup(this);
    auto *menu = new OwnerDrawMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(objectName());
    Items()->fillMenu(menu);
    m_shown = menu;
    QPoint at(X, Y);
    // The width is known once the menu is filled. For X = 500 and a width of 120, alignment 1
    // starts the menu at 380 and alignment 2 at 440.
    const int width = menu->sizeHint().width();
    if (m_alignment == 1)
        at.rx() -= width;
    else if (m_alignment == 2)
        at.rx() -= width / 2;
    // This returns at once, with the menu still open; the closing menu deletes itself.
    menu->popup(at);
}

void TPopupMenu::attachTo(QObject *control)
{
    if (!control || !control->isWidgetType())
        return;
    auto *w = static_cast<QWidget *>(control);
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<TPopupMenu> guard(this);
    // This menu is the connection's context, so the connection ends when the menu is destroyed.
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
        // The flag is read at each request, so it can be switched after attaching.
        if (!m_autoPopup)
            return;
        // The control is stored before Popup, so that an OnPopup handler can already tell where
        // the menu was asked for.
        m_popupComponent = w;
        qiv::ui::guarded(w, [&] { Popup(w->mapToGlobal(pos).x(), w->mapToGlobal(pos).y()); });
    });
}

void TPopupMenu::detachFrom(QObject *control)
{
    if (!control || !control->isWidgetType())
        return;
    auto *w = static_cast<QWidget *>(control);
    // The connected lambda cannot be named here, so all of this menu's connections to that signal
    // are cut.
    disconnect(w, &QWidget::customContextMenuRequested, this, nullptr);
    w->setContextMenuPolicy(Qt::DefaultContextMenu);
}

// ---- TPopupList

TPopupList *TPopupList::global()
{
    // The inner object is built and marked once, on the first call; later calls return the same
    // pointer.
    static TPopupList *const list = [] {
        static TPopupList one;
        qiv::text::markHeldPart(&one);
        return &one;
    }();
    return list;
}

void TPopupList::Add(TPopupMenu *Popup)
{
    // Null and a menu already listed are passed over, so each menu appears once.
    if (Popup && !menus().contains(Popup))
        m_menus << Popup;
}

void TPopupList::Remove(TPopupMenu *Popup) { m_menus.removeAll(Popup); }

QList<TPopupMenu *> TPopupList::menus() const
{
    QList<TPopupMenu *> list;
    // Entries whose menu has gone are left out of the result but stay in m_menus.
    for (const QPointer<TPopupMenu> &m : m_menus)
        if (m)
            list << m.data();
    return list;
}

qint64 TPopupList::Window() const
{
    const QWidget *w = QApplication::activeWindow();
    // Asking for winId makes Qt create a native window if the widget has none yet. 0 stands for no
    // active window.
    return w ? qint64(w->winId()) : 0;
}
