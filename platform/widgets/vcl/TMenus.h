#pragma once

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/text/ChainDepth.h"
#include "platform/text/Exception.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <functional>
#include <utility>
#include <vector>

Q_MOC_INCLUDE("platform/widgets/vcl/TBitmap.h")

class QKeySequence;
class QMenuBar;
class QWidget;
class TBitmap;
class TMenu;

// A menu asked for an item it does not have, or to hold an item twice.
QIV_DECLARE_EXCEPTION(EMenuError, Exception)

namespace qiv::controls {
// A caption without its accelerator marks ("&&" stays one "&").
QString withoutAccelerator(const QString &caption);
// A VCL shortcut (virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) as a Qt key
// sequence; empty for a key that has none.
QKeySequence keySequence(int shortCut);
// Raises EMenuError for an item that would join a menu in a loop ("Menu inserted twice") or nest
// it deeper than any chain (naming the item by its caption, else as a component).
void refuseMenuJoin(const QObject *item, const QString &caption, qiv::text::ChainJoin join);
} // namespace qiv::controls

// One command of a menu, with the items of its submenu. A menu shows what its items hold when it
// is shown (the Qt menu is made anew each time), and choosing an entry runs the item's Click:
// an AutoCheck-less radio item of a group checks itself and lets its siblings go, then OnClick (or
// the item's action) runs. Caption "-" makes a separator line.
class TMenuItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TBasicAction *Action READ Action WRITE SetAction)
    Q_PROPERTY(int AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)
    Q_PROPERTY(int AutoLineReduction READ AutoLineReduction WRITE SetAutoLineReduction)
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap)
    Q_PROPERTY(int Break READ Break WRITE SetBreak)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool RadioItem READ RadioItem WRITE SetRadioItem)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(TImageList *SubMenuImages READ SubMenuImages WRITE SetSubMenuImages)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    Q_INVOKABLE explicit TMenuItem(QObject *AOwner = nullptr);
    ~TMenuItem() override;

    TBasicAction *Action() const { return m_action.data(); }
    void SetAction(TBasicAction *value) { m_action = value; }
    int AutoHotkeys() const { return m_autoHotkeys; }
    void SetAutoHotkeys(int value) { m_autoHotkeys = value; }
    int AutoLineReduction() const { return m_autoLineReduction; }
    void SetAutoLineReduction(int value) { m_autoLineReduction = value; }
    TBitmap *Bitmap() const;
    int Break() const { return m_break; }
    void SetBreak(int value) { m_break = value; }
    QString Caption() const { return m_caption; }
    // A caption longer than a line a menu lays out is refused in words.
    void SetCaption(const QString &value);
    bool Checked() const { return m_checked; }
    // Checking a radio item unchecks the other radio items of its group among its siblings.
    void SetChecked(bool value);
    bool Default() const { return m_default; }
    void SetDefault(bool value) { m_default = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value) { m_groupIndex = value; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int value) { m_helpContext = value; }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value) { m_hint = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }
    bool RadioItem() const { return m_radioItem; }
    void SetRadioItem(bool value) { m_radioItem = value; }
    // A VCL shortcut: the virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
    int ShortCut() const { return m_shortCut; }
    void SetShortCut(int value) { m_shortCut = value; }
    TImageList *SubMenuImages() const { return m_subMenuImages.data(); }
    void SetSubMenuImages(TImageList *value) { m_subMenuImages = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }

    // The submenu.
    int Count() const { return int(m_items.size()); }
    // Raises EMenuError "Menu index out of range" for an index outside the submenu.
    TMenuItem *Items(int Index) const;
    TMenuItem *Parent() const { return m_parent; }
    int MenuIndex() const;
    void SetMenuIndex(int Value);
    // A number that identifies the item in its menu, given when it is made.
    int Command() const { return m_command; }
    // The submenu's handle: the item's command number while it has a submenu, else 0.
    qint64 Handle() const { return m_items.isEmpty() ? 0 : m_command; }

    // Adding an item that belongs elsewhere takes it from there; an item cannot hold itself or an
    // item above it (EMenuError).
    void Add(TMenuItem *Item);
    void Insert(int Index, TMenuItem *Item);
    void Remove(TMenuItem *Item);
    void Delete(int Index);
    // Frees every item of the submenu.
    void Clear();
    int IndexOf(const TMenuItem *Item) const;
    // The item of the submenu with that caption (ignoring "&" and case), or nil.
    TMenuItem *Find(const QString &ACaption) const;
    bool IsLine() const { return m_caption == QLatin1String("-"); }
    int InsertNewLineBefore(TMenuItem *AItem);
    int InsertNewLineAfter(TMenuItem *AItem);
    int NewTopLine();
    int NewBottomLine();
    // Gives each item of the submenu an accelerator letter of its own; true when a caption changed.
    bool RethinkHotkeys();
    // Drops lines at the ends of the submenu and every second of two lines in a row; true when one
    // went.
    bool RethinkLines();
    TImageList *GetImageList() const;
    // The menu the item belongs to, through its parents.
    TMenu *GetParentMenu() const;
    QObject *GetParentComponent() const;
    bool HasParent() const { return m_parent != nullptr || m_menu != nullptr; }

    // What choosing the item does: a radio item checks itself, then OnClick runs, else the action.
    virtual void Click();
    // Lets the item's action update the item.
    virtual void InitiateAction();

    // The item's entries as a Qt menu, made anew.
    void fillMenu(QMenu *top) const;

    std::function<void(QObject *Sender)> OnClick;
    // While the item's menu is OwnerDraw they draw the item on the menu's canvas (the advanced
    // one, with the TOwnerDrawState bits, before the other) and change the size it takes.
    std::function<void(QObject *Sender, QObject *ACanvas, const QRect &ARect, bool Selected)> OnDrawItem;
    std::function<void(QObject *Sender, QObject *ACanvas, const QRect &ARect, int State)> OnAdvancedDrawItem;
    std::function<void(QObject *Sender, QObject *ACanvas, int &Width, int &Height)> OnMeasureItem;

    // The object a menu's items are held by while a handler of one of them runs: the menu of the
    // top item, else the top item itself.
    const QObject *menuRoot() const;

private:
    // This item's entries into menu; each submenu made is added to submenus to be filled next.
    void fillLevel(QMenu *menu, std::vector<std::pair<const TMenuItem *, QMenu *>> &submenus) const;
    friend class TMenu;
    void checkInsertable(const TMenuItem *item) const;
    // Refuses a change of the items under the rule of ObjectHold.
    void refuseRestructure(const char *call) const;
    void detach();

    QList<TMenuItem *> m_items;
    TMenuItem *m_parent = nullptr;
    TMenu *m_menu = nullptr; // the menu whose root this item is
    QPointer<TBasicAction> m_action;
    QPointer<TImageList> m_subMenuImages;
    mutable TBitmap *m_bitmap = nullptr;
    QString m_caption;
    QString m_hint;
    int m_command;
    int m_autoHotkeys = 2;       // maParent
    int m_autoLineReduction = 2; // maParent
    int m_break = 0;
    int m_groupIndex = 0;
    int m_helpContext = 0;
    int m_imageIndex = -1;
    int m_shortCut = 0;
    bool m_checked = false;
    bool m_default = false;
    bool m_enabled = true;
    bool m_radioItem = false;
    bool m_visible = true;
};

// A menu: its items hang under the root item Items.
class TMenu : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)

public:
    explicit TMenu(QObject *AOwner = nullptr);

    TMenuItem *Items() const { return m_items; }
    TImageList *Images() const { return m_images.data(); }
    void SetImages(TImageList *value) { m_images = value; }
    int AutoHotkeys() const { return m_autoHotkeys; }
    void SetAutoHotkeys(int value) { m_autoHotkeys = value; }
    int AutoLineReduction() const { return m_autoLineReduction; }
    void SetAutoLineReduction(int value) { m_autoLineReduction = value; }
    // 0 left to right, 1 right to left, 2 right to left without alignment, 3 reading only.
    int BiDiMode() const { return m_biDiMode; }
    void SetBiDiMode(int value);
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool value) { m_ownerDraw = value; }
    bool ParentBiDiMode() const { return m_parentBiDiMode; }
    void SetParentBiDiMode(bool value);
    qint64 WindowHandle() const { return m_windowHandle; }
    void SetWindowHandle(qint64 value) { m_windowHandle = value; }
    // The root's command number.
    qint64 Handle() const { return m_items->Command(); }

    // Runs the item with that command number; false when there is none.
    bool DispatchCommand(int ACommand);
    // True when an item holds a submenu of that handle.
    bool DispatchPopup(qint64 AHandle);
    // Kind 0 by command, 1 by submenu handle, 2 by shortcut; nil when none.
    TMenuItem *FindItem(int Value, int Kind) const;
    // The help context of the item with that command (ByCommand) or handle, or of the closest item
    // above it that has one; 0 when none.
    int GetHelpContext(int Value, bool ByCommand) const;
    bool IsRightToLeft() const { return m_biDiMode != 0; }
    // Runs the enabled, visible item with that shortcut; true when there was one.
    bool IsShortCut(int ShortCut);
    // The shortcut of a key message: its virtual key with the Shift and Ctrl of the keyboard now,
    // and Alt when bit 29 of KeyData says so (or the keyboard does).
    static int ShortCutOfKey(int CharCode, qint64 KeyData);
    // Takes the bidirectional mode of the window the menu belongs to again, when it follows it.
    void ParentBiDiModeChanged();

private:
    void forEach(const std::function<bool(TMenuItem *)> &visit) const;

    TMenuItem *m_items;
    QPointer<TImageList> m_images;
    qint64 m_windowHandle = 0;
    int m_autoHotkeys = 0;       // maAutomatic
    int m_autoLineReduction = 0; // maAutomatic
    int m_biDiMode = 0;
    bool m_ownerDraw = false;
    bool m_parentBiDiMode = true;
};

// A form's menu bar. Merging shows the items of another main menu after its own (by GroupIndex,
// an item of the other menu replaces those of the same group).
class TMainMenu : public TMenu
{
    Q_OBJECT
    Q_PROPERTY(bool AutoMerge READ AutoMerge WRITE SetAutoMerge)

public:
    Q_INVOKABLE explicit TMainMenu(QObject *AOwner = nullptr);

    bool AutoMerge() const { return m_autoMerge; }
    void SetAutoMerge(bool value) { m_autoMerge = value; }
    void Merge(TMainMenu *Menu);
    void Unmerge(TMainMenu *Menu);
    TMainMenu *merged() const { return m_merged.data(); }
    // The top-level items as shown, merged menu included.
    QList<TMenuItem *> shownItems() const;
    // The items as a menu bar, made anew.
    void fillMenuBar(QMenuBar *bar) const;

private:
    QPointer<TMainMenu> m_merged;
    bool m_autoMerge = false;
};

// A menu that pops up beside a control (a control's PopupMenu, on a right click while AutoPopup)
// or where Popup says.
class TPopupMenu : public TMenu
{
    Q_OBJECT
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(int MenuAnimation READ MenuAnimation WRITE SetMenuAnimation)
    Q_PROPERTY(int TrackButton READ TrackButton WRITE SetTrackButton)

public:
    Q_INVOKABLE explicit TPopupMenu(QObject *AOwner = nullptr);
    ~TPopupMenu() override;

    // 0 left, 1 right, 2 centre: where the menu stands from the point it pops up at.
    int Alignment() const { return m_alignment; }
    void SetAlignment(int value) { m_alignment = value; }
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool value) { m_autoPopup = value; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int value) { m_helpContext = value; }
    int MenuAnimation() const { return m_menuAnimation; }
    void SetMenuAnimation(int value) { m_menuAnimation = value; }
    int TrackButton() const { return m_trackButton; }
    void SetTrackButton(int value) { m_trackButton = value; }
    // The control the menu last popped up for.
    QObject *PopupComponent() const { return m_popupComponent.data(); }
    void SetPopupComponent(QObject *value) { m_popupComponent = value; }

    // Shows the menu at the screen point (X, Y); it stays up until an entry is chosen or it is
    // dismissed, and the caller goes on at once.
    virtual void Popup(int X, int Y);
    // The menu as last shown (nil before).
    QMenu *shownMenu() const { return m_shown.data(); }

    // A control whose PopupMenu this is: a right click on it pops the menu up.
    Q_INVOKABLE void attachTo(QObject *control);
    Q_INVOKABLE void detachFrom(QObject *control);

    std::function<void(QObject *Sender)> OnPopup;

private:
    QPointer<QObject> m_popupComponent;
    QPointer<QMenu> m_shown;
    int m_alignment = 0;
    int m_helpContext = 0;
    int m_menuAnimation = 0;
    int m_trackButton = 0;
    bool m_autoPopup = true;
};

// The pop-up menus of the program, in the order they were made.
class TPopupList : public QObject
{
    Q_OBJECT

public:
    explicit TPopupList(QObject *parent = nullptr) : QObject(parent) {}
    static TPopupList *global();

    void Add(TPopupMenu *Popup);
    void Remove(TPopupMenu *Popup);
    int count() const { return int(m_menus.size()); }
    QList<TPopupMenu *> menus() const;
    // The window that receives the menus' commands: the program's active window.
    qint64 Window() const;

private:
    QList<QPointer<TPopupMenu>> m_menus;
};
