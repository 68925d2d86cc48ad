#pragma once

#include "platform/widgets/skin/TKsBitmap.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/skin/TSeSkinControls.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QMenuBar>

#include <functional>

Q_MOC_INCLUDE("platform/widgets/vcl/TBasicAction.h")

class QMenu;
class TKsItemView;

// The skinned menus: the menu bar of a form, the pop-up menu and the items both are made of. An
// item holds the items of its submenu; a menu bar shows its root item's items as a Qt menu bar, a
// pop-up menu as a Qt menu, each made anew when the items change or the menu pops up, and
// choosing an entry runs the item's OnClick. The skin's look (blending, shadows, animations) is
// kept for the forms and scripts that set it; the one Qt style draws every menu.
class TKsCustomItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(bool First READ First WRITE SetFirst)
    Q_PROPERTY(bool OnlyFirst READ OnlyFirst WRITE SetOnlyFirst)
    Q_PROPERTY(bool DropShadow READ DropShadow WRITE SetDropShadow)
    Q_PROPERTY(int ShadowWidth READ ShadowWidth WRITE SetShadowWidth)
    Q_PROPERTY(int ShowAnimation READ ShowAnimation WRITE SetShowAnimation)
    Q_PROPERTY(int ShowAnimationTime READ ShowAnimationTime WRITE SetShowAnimationTime)
    Q_PROPERTY(QObject *ActiveMDIForm READ ActiveMDIForm WRITE SetActiveMDIForm)
    Q_PROPERTY(int BiDiMode READ BiDiMode WRITE SetBiDiMode)
    Q_PROPERTY(bool IsToolBar READ IsToolBar WRITE SetIsToolBar)
    Q_PROPERTY(int MDIItemKind READ MDIItemKind WRITE SetMDIItemKind)
    Q_PROPERTY(QWidget *OwnerForm READ OwnerForm WRITE SetOwnerForm)
    Q_PROPERTY(bool Tray READ Tray WRITE SetTray)
    Q_PROPERTY(TBasicAction *Action READ Action WRITE SetAction)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(QObject *ParentComponent READ ParentComponent WRITE SetParentComponent)
    Q_PROPERTY(bool PopupBlend READ PopupBlend WRITE SetPopupBlend)
    Q_PROPERTY(int PopupBlendValue READ PopupBlendValue WRITE SetPopupBlendValue)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)

public:
    Q_INVOKABLE explicit TKsCustomItem(QObject *AOwner = nullptr);
    ~TKsCustomItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { set(m_caption, value); }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value) { set(m_checked, value); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { set(m_enabled, value); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { set(m_imageIndex, value); }
    TImageList *Images() const { return m_images.data(); }
    void SetImages(TImageList *value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { set(m_visible, value); }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value) { set(m_hint, value); }
    bool First() const { return m_first; }
    void SetFirst(bool value) { m_first = value; }
    bool OnlyFirst() const { return m_onlyFirst; }
    void SetOnlyFirst(bool value) { m_onlyFirst = value; }
    bool DropShadow() const { return m_dropShadow; }
    void SetDropShadow(bool value) { m_dropShadow = value; }
    int ShadowWidth() const { return m_shadowWidth; }
    void SetShadowWidth(int value) { m_shadowWidth = std::max(0, value); }
    int ShowAnimation() const { return m_showAnimation; }
    void SetShowAnimation(int value) { m_showAnimation = value; }
    int ShowAnimationTime() const { return m_showAnimationTime; }
    void SetShowAnimationTime(int value) { m_showAnimationTime = std::max(0, value); }
    QObject *ActiveMDIForm() const { return m_activeMdiForm.data(); }
    void SetActiveMDIForm(QObject *value) { m_activeMdiForm = value; }
    int BiDiMode() const { return m_biDiMode; }
    void SetBiDiMode(int value) { set(m_biDiMode, value); }
    bool IsToolBar() const { return m_isToolBar; }
    void SetIsToolBar(bool value) { m_isToolBar = value; }
    int MDIItemKind() const { return m_mdiItemKind; }
    void SetMDIItemKind(int value) { m_mdiItemKind = value; }
    QWidget *OwnerForm() const { return m_ownerForm.data(); }
    void SetOwnerForm(QWidget *value) { m_ownerForm = value; }
    // The item stands in the tray menu of its form.
    bool Tray() const { return m_tray; }
    void SetTray(bool value) { m_tray = value; }
    TBasicAction *Action() const { return m_action.data(); }
    void SetAction(TBasicAction *value) { m_action = value; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int value) { m_helpContext = value; }
    QObject *ParentComponent() const { return m_parentComponent.data(); }
    void SetParentComponent(QObject *value) { m_parentComponent = value; }
    bool PopupBlend() const { return m_popupBlend; }
    void SetPopupBlend(bool value) { m_popupBlend = value; }
    int PopupBlendValue() const { return m_popupBlendValue; }
    void SetPopupBlendValue(int value) { m_popupBlendValue = std::clamp(value, 0, 255); }
    // A VCL shortcut: the virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
    int ShortCut() const { return m_shortCut; }
    void SetShortCut(int value) { set(m_shortCut, value); }

    // The submenu.
    int Count() const { return int(m_items.size()); }
    // Raises EListError for an index outside the submenu.
    TKsCustomItem *Items(int Index) const;
    TKsCustomItem *Parent() const { return m_parent.data(); }
    // Moves the item under another item (nil takes it out of its submenu).
    void SetParent(TKsCustomItem *value);
    // The image list the item draws with: its own, else the one of the item above it.
    TImageList *ImgList() const;
    bool HasParent() const { return m_parent != nullptr; }
    QObject *GetParentComponent() const;

    // Adding an item that belongs elsewhere takes it from there; an item cannot hold itself or an
    // item above it (EMenuError).
    void Add(TKsCustomItem *AItem);
    void Insert(int NewIndex, TKsCustomItem *AItem);
    void Delete(int Index);
    void Remove(TKsCustomItem *Item);
    // Frees every item of the submenu.
    void Clear();
    int IndexOf(const QObject *AItem) const;
    // Kind 0 by command number, 2 by shortcut (1, by submenu handle, as by command): the item of
    // the submenu, at any depth, or nil.
    TKsCustomItem *FindItem(int Value, int Kind) const;
    // The visible item of the submenu whose accelerator ("&X") is that letter, else the first
    // whose caption begins with it; nil when none.
    TKsCustomItem *FindItemByChar(const QString &C) const;
    // A number that identifies the item, given when it is made.
    int Command() const { return m_command; }

    // Tells the menus that show the item that it changed, and runs OnInternalChange.
    virtual void Change();
    // The size the item takes in a view: its caption in the program's font with room for a check
    // mark and a submenu arrow in a pop-up, the caption alone in a menu bar; a line is a thin strip.
    virtual QSize CalcSize(const TKsItemView *View) const;
    // Draws the item in the rectangle of the buffer: the background when active or hovered, the
    // check mark and the caption (greyed when disabled).
    virtual void DrawItem(TKsBitmap *Buffer, const TKsItemView *View, const QRect &Rect, bool Active, bool Hover) const;
    // Lets the item's action update the item.
    virtual void InitiateAction();
    // What choosing the item does: OnClick, or else its action.
    void Click();
    // Shows the submenu at the screen point; it stays up until an entry is chosen or it is
    // dismissed.
    void Popup(int X, int Y);
    QMenu *shownMenu() const { return m_shown.data(); }

    // The submenu's entries as a Qt menu, made anew.
    void fillMenu(QMenu *menu) const;

    std::function<void(QObject *Sender)> OnClick;
    std::function<void(QObject *Sender)> OnInternalChange;

signals:
    // The item or an item below it changed.
    void itemsChanged();

private:
    template <class T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Change();
    }
    void checkInsertable(const TKsCustomItem *item) const;
    void detach();

    QList<TKsCustomItem *> m_items;
    QPointer<TKsCustomItem> m_parent;
    QPointer<TImageList> m_images;
    QPointer<QObject> m_activeMdiForm;
    QPointer<QWidget> m_ownerForm;
    QPointer<TBasicAction> m_action;
    QPointer<QObject> m_parentComponent;
    QPointer<QMenu> m_shown;
    QString m_caption;
    QString m_hint;
    int m_command;
    int m_imageIndex = -1;
    int m_shadowWidth = 4;
    int m_showAnimation = 0;
    int m_showAnimationTime = 150;
    int m_biDiMode = 0;
    int m_mdiItemKind = 0;
    int m_helpContext = 0;
    int m_popupBlendValue = 255;
    int m_shortCut = 0;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_first = false;
    bool m_onlyFirst = false;
    bool m_dropShadow = true;
    bool m_isToolBar = false;
    bool m_tray = false;
    bool m_popupBlend = false;
};

// The item of the skinned menus, with the skin engine it is drawn with.
class TSeSkinItem : public TKsCustomItem
{
    Q_OBJECT
    Q_PROPERTY(TSeSkinEngine *SkinEngine READ SkinEngine WRITE SetSkinEngine)

public:
    Q_INVOKABLE explicit TSeSkinItem(QObject *AOwner = nullptr);

    TSeSkinEngine *SkinEngine() const { return m_skinEngine.data(); }
    // The item's submenu draws with the same engine.
    void SetSkinEngine(TSeSkinEngine *value);

private:
    QPointer<TSeSkinEngine> m_skinEngine;
};

// What the skinned menus keep of their pop-ups' look.
#define QIV_SKIN_POPUP_LOOK_PROPERTIES                                                               \
    Q_PROPERTY(bool PopupBlend READ PopupBlend WRITE SetPopupBlend)                                  \
    Q_PROPERTY(int PopupBlendValue READ PopupBlendValue WRITE SetPopupBlendValue)                    \
    Q_PROPERTY(bool DropShadow READ DropShadow WRITE SetDropShadow)                                  \
    Q_PROPERTY(int ShadowWidth READ ShadowWidth WRITE SetShadowWidth)                                \
    Q_PROPERTY(int ShowAnimation READ ShowAnimation WRITE SetShowAnimation)                          \
    Q_PROPERTY(int ShowAnimationTime READ ShowAnimationTime WRITE SetShowAnimationTime)
#define QIV_SKIN_POPUP_LOOK_MEMBERS                                                                  \
public:                                                                                              \
    bool PopupBlend() const { return m_popupBlend; }                                                 \
    void SetPopupBlend(bool value) { m_popupBlend = value; }                                         \
    int PopupBlendValue() const { return m_popupBlendValue; }                                        \
    void SetPopupBlendValue(int value) { m_popupBlendValue = std::clamp(value, 0, 255); }            \
    bool DropShadow() const { return m_dropShadow; }                                                 \
    void SetDropShadow(bool value) { m_dropShadow = value; }                                         \
    int ShadowWidth() const { return m_shadowWidth; }                                                \
    void SetShadowWidth(int value) { m_shadowWidth = std::max(0, value); }                           \
    int ShowAnimation() const { return m_showAnimation; }                                            \
    void SetShowAnimation(int value) { m_showAnimation = value; }                                    \
    int ShowAnimationTime() const { return m_showAnimationTime; }                                    \
    void SetShowAnimationTime(int value) { m_showAnimationTime = std::max(0, value); }               \
                                                                                                     \
private:                                                                                             \
    int m_popupBlendValue = 255;                                                                     \
    int m_shadowWidth = 4;                                                                           \
    int m_showAnimation = 0;                                                                         \
    int m_showAnimationTime = 150;                                                                   \
    bool m_popupBlend = false;                                                                       \
    bool m_dropShadow = true;

// A form's skinned menu bar: the items of its root item, as a Qt menu bar made anew whenever an
// item changes.
class TSeSkinMenuBar : public QMenuBar
{
    Q_OBJECT
    QIV_SKIN_OBJECT_PROPERTY
    QIV_SKIN_POPUP_LOOK_PROPERTIES
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    QIV_SKIN_OBJECT_MEMBERS
    QIV_SKIN_POPUP_LOOK_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinMenuBar(QWidget *parent = nullptr);
    ~TSeSkinMenuBar() override;

    // The bar keeps the height its items need.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    TImageList *Images() const { return m_images.data(); }
    void SetImages(TImageList *value) { m_images = value; }
    TKsCustomItem *Items() const { return m_items.data(); }
    // Takes another root item: the bar shows its items from now on (nil gives an empty root).
    void SetItems(TKsCustomItem *value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // Opens the first menu of the bar, as pressing Alt does.
    void EnterLoop();

private:
    void rebuild();

    QPointer<TKsCustomItem> m_items;
    QPointer<TImageList> m_images;
    bool m_autoSize = true;
};

// The skinned pop-up menu: Popup shows the items of its own root item (not those of the standard
// menu's Items).
class TSeSkinPopupMenu : public TPopupMenu
{
    Q_OBJECT
    QIV_SKIN_POPUP_LOOK_PROPERTIES
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(TSeSkinEngine *SkinEngine READ SkinEngine WRITE SetSkinEngine)
    QIV_SKIN_POPUP_LOOK_MEMBERS

public:
    Q_INVOKABLE explicit TSeSkinPopupMenu(QObject *AOwner = nullptr);
    ~TSeSkinPopupMenu() override;

    TKsCustomItem *SkinItems() const { return m_items.data(); }
    void SetSkinItems(TKsCustomItem *value);
    QString Version() const { return m_version; }
    void SetVersion(const QString &value) { m_version = value; }
    TSeSkinEngine *SkinEngine() const { return m_skinEngine.data(); }
    void SetSkinEngine(TSeSkinEngine *value) { m_skinEngine = value; }

    void Popup(int X, int Y) override;
    // Takes the menu down when it is up.
    virtual void Close();

private:
    QPointer<TKsCustomItem> m_items;
    QPointer<TSeSkinEngine> m_skinEngine;
    QString m_version;
};

// A view of a menu's items, in a row (a menu bar) or a column (a pop-up): where each visible item
// stands, and the items drawn into a bitmap.
class TKsItemView : public QObject
{
    Q_OBJECT

public:
    enum TKsViewOrientation { voVertical, voHorizontal };

    Q_INVOKABLE explicit TKsItemView(QObject *AOwner = nullptr, bool AIsMenuBar = false, int AOrientation = voVertical);

    TKsBitmap *Buffer() const { return m_buffer.data(); }
    void SetBuffer(TKsBitmap *value) { m_buffer = value; }
    TKsCustomItem *Items() const { return m_items.data(); }
    void SetItems(TKsCustomItem *value) { m_items = value; }
    QObject *ParentComponent() const { return m_parentComponent.data(); }
    void SetParentComponent(QObject *value) { m_parentComponent = value; }
    TKsItemView *ParentView() const { return m_parentView.data(); }
    void SetParentView(TKsItemView *value) { m_parentView = value; }
    QWidget *Window() const { return m_window.data(); }
    void SetWindow(QWidget *value) { m_window = value; }
    int Left = 0;
    int Top = 0;
    bool IsMenuBar() const { return m_isMenuBar; }
    int orientation() const { return m_orientation; }

    // Lays the visible items out, one after another in the view's direction, and sizes the
    // buffer (when it has one) to hold them.
    void CalcSize();
    QSize size() const { return m_size; }
    // The item's place in the view after CalcSize; empty for an item the view does not show.
    QRect GetItemRect(const TKsCustomItem *Item) const;
    // Draws every shown item into the buffer.
    virtual void Paint(TKsBitmap *Buffer);

private:
    QPointer<TKsBitmap> m_buffer;
    QPointer<TKsCustomItem> m_items;
    QPointer<QObject> m_parentComponent;
    QPointer<TKsItemView> m_parentView;
    QPointer<QWidget> m_window;
    QList<QPair<QPointer<TKsCustomItem>, QRect>> m_rects;
    QSize m_size;
    int m_orientation;
    bool m_isMenuBar;
};
