#pragma once

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/VclControl.h"

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <QtWidgets/QToolButton>

// The panel an explorer button drops down: Open shows it under a control as a popup that closes
// when the user clicks elsewhere; an undocked panel stays open as a small window of its own until
// it is closed. OnOpen, OnClose and OnUndock tell of each change.
class TExplorerPopup : public QFrame, public qiv::controls::VclControl<TExplorerPopup>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Undockable READ Undockable WRITE SetUndockable)
    Q_PROPERTY(int UndockThreshold READ UndockThreshold WRITE SetUndockThreshold)
    Q_PROPERTY(bool Undocked READ Undocked WRITE SetUndocked)
    Q_PROPERTY(bool HideInactive READ HideInactive WRITE SetHideInactive)
    Q_PROPERTY(bool Redockable READ Redockable WRITE SetRedockable)

public:
    Q_INVOKABLE explicit TExplorerPopup(QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }
    bool Undockable() const { return m_undockable; }
    void SetUndockable(bool value) { m_undockable = value; }
    // Pixels the panel must be dragged before it undocks.
    int UndockThreshold() const { return m_undockThreshold; }
    void SetUndockThreshold(int value) { m_undockThreshold = qMax(0, value); }
    bool Undocked() const { return m_undocked; }
    // Undocking (allowed only when Undockable) turns an open popup into a window and fires
    // OnUndock; docking again is allowed only when Redockable.
    void SetUndocked(bool value);
    // An undocked panel hides while its application is inactive.
    bool HideInactive() const { return m_hideInactive; }
    void SetHideInactive(bool value) { m_hideInactive = value; }
    bool Redockable() const { return m_redockable; }
    void SetRedockable(bool value) { m_redockable = value; }

    // Shows the panel under btn (at the cursor without one).
    void Open(QWidget *btn);
    void Close();
    void CloseIfDocked();
    bool isOpen() const { return isVisible(); }

    TNotifyEvent OnUndock;
    TNotifyEvent OnClose;
    TNotifyEvent OnOpen;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void fire(const TNotifyEvent &event);

    bool m_undockable = true;
    int m_undockThreshold = 10;
    bool m_undocked = false;
    bool m_hideInactive = true;
    bool m_redockable = true;
    bool m_open = false;
};

// The explorer-style button of navigation pages: a caption under an optional glyph, drawn flat
// until the mouse is over it, with an optional drop-down mark. A click runs its OnClick; what it
// leads to is the page's scripts' business; a button with an ExplorerPopup opens it under itself.
// Buttons of one parent with the same non-zero GroupIndex stay down one at a time, as speed
// buttons do. Its glyph is Bitmap under the mouse, NoFocusBitmap elsewhere (Bitmap when that is
// empty), DownBitmap while down and DisabledBitmap while disabled. A press on the drop-down mark
// runs OnDropDownClick and pops DropDownMenu up under the button.
class TExplorerButton : public QToolButton, public qiv::controls::VclControl<TExplorerButton>
{
    Q_OBJECT
    // Before the geometry: a stream read back sets the size kind first and the stored bounds win.
    Q_PROPERTY(TExplorerButtonButtonSize ButtonSize READ ButtonSize WRITE SetButtonSize)
    Q_PROPERTY(int SmallWidth READ SmallWidth WRITE SetSmallWidth)
    Q_PROPERTY(int SmallHeight READ SmallHeight WRITE SetSmallHeight)
    Q_PROPERTY(int LargeWidth READ LargeWidth WRITE SetLargeWidth)
    Q_PROPERTY(int LargeHeight READ LargeHeight WRITE SetLargeHeight)
    Q_PROPERTY(int CustomWidth READ CustomWidth WRITE SetCustomWidth)
    Q_PROPERTY(int CustomHeight READ CustomHeight WRITE SetCustomHeight)
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(TExplorerButtonDropDownStyle DropDownStyle READ DropDownStyle WRITE SetDropDownStyle)
    Q_PROPERTY(TExplorerButtonOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int ShadingType READ ShadingType WRITE SetShadingType)
    Q_PROPERTY(TExplorerPopup *ExplorerPopup READ ExplorerPopup WRITE SetExplorerPopup)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(TExplorerButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(TBevelStyle BevelStyle READ BevelStyle WRITE SetBevelStyle)
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(TBitmap *NoFocusBitmap READ NoFocusBitmap WRITE SetNoFocusBitmap)
    Q_PROPERTY(TBitmap *DownBitmap READ DownBitmap WRITE SetDownBitmap)
    Q_PROPERTY(TBitmap *DisabledBitmap READ DisabledBitmap WRITE SetDisabledBitmap)
    Q_PROPERTY(TPopupMenu *DropDownMenu READ DropDownMenu WRITE SetDropDownMenu)
    Q_PROPERTY(int UnselectedFontColor READ UnselectedFontColor WRITE SetUnselectedFontColor)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

public:
    enum TExplorerButtonDropDownStyle { ddsIE, ddsExplorer };
    Q_ENUM(TExplorerButtonDropDownStyle)
    // The option bits in the order of the inspector's option dialog.
    enum TExplorerButtonOption { boMonoDisplay = 1, boIconOnly = 2, boPopupMark = 4, boShowBevel = 8, boShowDownPattern = 16,
                                 boTransparent = 32, boWordWrap = 64, boNoDepress = 128 };
    Q_DECLARE_FLAGS(TExplorerButtonOptions, TExplorerButtonOption)
    Q_FLAG(TExplorerButtonOptions)
    enum TExplorerButtonLayout { eblGlyphLeft, eblGlyphRight, eblGlyphTop, eblGlyphBottom };
    Q_ENUM(TExplorerButtonLayout)
    enum TExplorerButtonButtonSize { ebbsSmall, ebbsLarge, ebbsCustom };
    Q_ENUM(TExplorerButtonButtonSize)
    enum TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

    Q_INVOKABLE explicit TExplorerButton(QWidget *parent = nullptr);

    TExplorerButtonDropDownStyle DropDownStyle() const { return m_dropDownStyle; }
    void SetDropDownStyle(TExplorerButtonDropDownStyle Value);
    TExplorerButtonOptions Options() const { return m_options; }
    void SetOptions(TExplorerButtonOptions Value);
    // The shading of a disabled glyph as the scripts' TExplorerButtonShadingType counts it
    // (none, dark, light, white); kept for the stream.
    int ShadingType() const { return m_shadingType; }
    void SetShadingType(int Value) { m_shadingType = Value; }
    TExplorerPopup *ExplorerPopup() const { return m_popup; }
    void SetExplorerPopup(TExplorerPopup *Value) { m_popup = Value; }

    bool Down() const { return m_down; }
    // Going down lets the other buttons of the group up.
    void SetDown(bool Value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool Value) { m_allowAllUp = Value; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int Value);
    TExplorerButtonLayout Layout() const { return m_layout; }
    void SetLayout(TExplorerButtonLayout Value);
    TBevelStyle BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TBevelStyle Value);
    TBitmap *Bitmap() const { return m_bitmaps[Normal]; }
    void SetBitmap(TBitmap *Value) { assignGlyph(Normal, Value); }
    TBitmap *NoFocusBitmap() const { return m_bitmaps[NoFocus]; }
    void SetNoFocusBitmap(TBitmap *Value) { assignGlyph(NoFocus, Value); }
    TBitmap *DownBitmap() const { return m_bitmaps[DownGlyph]; }
    void SetDownBitmap(TBitmap *Value) { assignGlyph(DownGlyph, Value); }
    TBitmap *DisabledBitmap() const { return m_bitmaps[Disabled]; }
    void SetDisabledBitmap(TBitmap *Value) { assignGlyph(Disabled, Value); }
    TPopupMenu *DropDownMenu() const;
    void SetDropDownMenu(TPopupMenu *Value);
    // The caption's colour while the mouse is elsewhere; clWindowText (the default) keeps the
    // palette's.
    int UnselectedFontColor() const { return m_unselectedFontColor; }
    void SetUnselectedFontColor(int Value);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int Value) { m_helpContext = Value; }

    // The three sizes the button can take; setting the kind, or the size of the kind in use,
    // resizes the button.
    TExplorerButtonButtonSize ButtonSize() const { return m_buttonSize; }
    void SetButtonSize(TExplorerButtonButtonSize Value);
    int SmallWidth() const { return m_sizes[ebbsSmall].width(); }
    void SetSmallWidth(int Value) { setSizeOf(ebbsSmall, Value, -1); }
    int SmallHeight() const { return m_sizes[ebbsSmall].height(); }
    void SetSmallHeight(int Value) { setSizeOf(ebbsSmall, -1, Value); }
    int LargeWidth() const { return m_sizes[ebbsLarge].width(); }
    void SetLargeWidth(int Value) { setSizeOf(ebbsLarge, Value, -1); }
    int LargeHeight() const { return m_sizes[ebbsLarge].height(); }
    void SetLargeHeight(int Value) { setSizeOf(ebbsLarge, -1, Value); }
    int CustomWidth() const { return m_sizes[ebbsCustom].width(); }
    void SetCustomWidth(int Value) { setSizeOf(ebbsCustom, Value, -1); }
    int CustomHeight() const { return m_sizes[ebbsCustom].height(); }
    void SetCustomHeight(int Value) { setSizeOf(ebbsCustom, -1, Value); }

    QSize sizeHint() const override;
    void Click() { click(); }
    // Redraws the button after its glyphs or options changed.
    void Regenerate() { applyLook(); }
    // The part of the button that drops its menu down, in its own coordinates (empty without a
    // drop-down mark).
    QRect dropDownRect() const;

    TNotifyEvent OnDropDownClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override;

private:
    enum GlyphKind { Normal, NoFocus, DownGlyph, Disabled, GlyphKinds };
    void applyLook();
    void assignGlyph(GlyphKind kind, TBitmap *source);
    // The glyph and caption colour for the state the button shows now.
    void showState();
    void setSizeOf(TExplorerButtonButtonSize kind, int width, int height);

    TExplorerButtonDropDownStyle m_dropDownStyle = ddsIE;
    TExplorerButtonOptions m_options;
    int m_shadingType = 0;
    QPointer<TExplorerPopup> m_popup;
    bool m_allowAllUp = false;
    int m_groupIndex = 0;
    TExplorerButtonLayout m_layout = eblGlyphTop;
    TBevelStyle m_bevelStyle = bsRaised;
    TBitmap *m_bitmaps[GlyphKinds] = {};
    QPointer<QObject> m_dropDownMenu;
    int m_unselectedFontColor = int(0x80000000u | 8); // clWindowText
    int m_helpContext = 0;
    TExplorerButtonButtonSize m_buttonSize = ebbsCustom;
    QSize m_sizes[3];
    bool m_hovered = false;
    bool m_down = false;
    bool m_ownTextColor = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TExplorerButton::TExplorerButtonOptions)
