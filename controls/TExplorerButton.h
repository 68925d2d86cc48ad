#pragma once

#include "controls/VclControl.h"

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
class TExplorerButton : public QToolButton, public qiv::controls::VclControl<TExplorerButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Down READ isDown WRITE setDown)
    Q_PROPERTY(TExplorerButtonDropDownStyle DropDownStyle READ DropDownStyle WRITE SetDropDownStyle)
    Q_PROPERTY(TExplorerButtonOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(int ShadingType READ ShadingType WRITE SetShadingType)
    Q_PROPERTY(TExplorerPopup *ExplorerPopup READ ExplorerPopup WRITE SetExplorerPopup)

public:
    enum TExplorerButtonDropDownStyle { ddsIE, ddsExplorer };
    Q_ENUM(TExplorerButtonDropDownStyle)
    // The option bits in the order of the inspector's option dialog.
    enum TExplorerButtonOption { boMonoDisplay = 1, boIconOnly = 2, boPopupMark = 4, boShowBevel = 8, boShowDownPattern = 16,
                                 boTransparent = 32, boWordWrap = 64, boNoDepress = 128 };
    Q_DECLARE_FLAGS(TExplorerButtonOptions, TExplorerButtonOption)
    Q_FLAG(TExplorerButtonOptions)

    Q_INVOKABLE explicit TExplorerButton(QWidget *parent = nullptr);

    TExplorerButtonDropDownStyle DropDownStyle() const { return m_dropDownStyle; }
    void SetDropDownStyle(TExplorerButtonDropDownStyle Value);
    TExplorerButtonOptions Options() const { return m_options; }
    void SetOptions(TExplorerButtonOptions Value);
    // 0 light, 1 dark shading of a disabled glyph; kept for the stream.
    int ShadingType() const { return m_shadingType; }
    void SetShadingType(int Value) { m_shadingType = Value; }
    TExplorerPopup *ExplorerPopup() const { return m_popup; }
    void SetExplorerPopup(TExplorerPopup *Value) { m_popup = Value; }

    QSize sizeHint() const override;
    void Click() { click(); }
    // Redraws the button after its glyphs or options changed.
    void Regenerate() { applyLook(); }

private:
    void applyLook();

    TExplorerButtonDropDownStyle m_dropDownStyle = ddsIE;
    TExplorerButtonOptions m_options;
    int m_shadingType = 0;
    QPointer<TExplorerPopup> m_popup;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TExplorerButton::TExplorerButtonOptions)

