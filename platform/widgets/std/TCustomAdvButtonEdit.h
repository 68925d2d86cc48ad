#pragma once

#include "platform/widgets/vcl/VclGeometry.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QLineEdit>

#include <functional>

using TCloseupEvent = std::function<void(QObject *Sender, bool Accept)>;

namespace qiv::controls {

// Where a popup of popupSize goes for a control whose client origin is at clientOrigin (screen
// coordinates): under the control, or above it when it would pass the screen's bottom; left- or
// right-aligned with the control and kept on the screen's horizontal extent.
QPoint popupPosition(QPoint clientOrigin, QSize controlSize, QSize popupSize, QSize screenSize, bool leftAligned,
                     bool ctl3D);

} // namespace qiv::controls

// An edit with a drop-down button painted inside its right edge. It owns no popup: a descendant
// sets Popup and opens and closes it in DropDown and CloseUp; the base routes the button, F4,
// Alt+Up/Down and the focus loss to them and computes where the popup goes.
class TCustomAdvButtonEdit : public QLineEdit, public qiv::controls::VclGeometry<TCustomAdvButtonEdit>
{
    Q_OBJECT
    QIV_VCL_GEOMETRY_PROPERTIES
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)

public:
    enum TAdvButtonEditStyle { besDropDown, besDropDownList };
    Q_ENUM(TAdvButtonEditStyle)
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TCustomAdvButtonEdit(QWidget *AOwner = nullptr);
    ~TCustomAdvButtonEdit() override;

    bool ReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool value);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);

    TAdvButtonEditStyle Style() const { return m_style; }
    void SetStyle(TAdvButtonEditStyle value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    QWidget *Popup() const { return m_popup; }
    bool Pressed() const { return m_pressed; }
    bool Tracking() const { return m_tracking; }
    bool popupVisible() const { return m_popup && m_popup->isVisible(); }

    virtual bool CanDropDown() { return true; }
    virtual void CloseUp(bool Accept);
    virtual void DropDown();
    void ToggleDropDown();
    void CalcPopupPosition(int &X, int &Y, int Width, int Height, bool LeftAligned) const;

    // In widget coordinates; every hit test of the button uses it.
    QRect buttonRect() const;

    TNotifyEvent OnDropDown;
    TCloseupEvent OnCloseup;

protected:
    virtual void ReadOnlyClick(QMouseEvent *Message) { Q_UNUSED(Message); }
    virtual void PrepareEdit() {}
    void setPopup(QWidget *popup);
    // The window system made this edit's open popup the active window (some do, whatever the
    // popup asks): the edit keeps the typing, the popup stays open and the activation goes back.
    bool lostFocusToPopup(const QFocusEvent *event) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Paints the button; descendants draw over the edit after calling it.
    void paintButton(QPainter &painter);

private:
    // The popup is this edit's: not a shared one that another edit opened last.
    bool openedHere() const;
    void setEditRect();
    void stopTracking();
    void setPressed(bool value);
    void updateCursor(QPoint pos);

    QPointer<QWidget> m_popup;
    TAdvButtonEditStyle m_style = besDropDown;
    TAlignment m_alignment = taLeftJustify;
    bool m_pressed = false;
    bool m_tracking = false;
    bool m_ctl3D = true;
};
