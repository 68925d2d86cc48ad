#pragma once

#include "platform/widgets/vcl/VclControl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QToolButton;

// The media player's button bar: nine buttons (play, pause, stop, next, previous, step, back,
// record, eject), shown and enabled by the button sets. A click runs OnClick, which may keep the
// button's operation from running (DoDefault), then the operation, then OnPostClick. This build
// has no multimedia library: opening, playing and every other device operation raises
// EInvalidOperation, so no operation ever completes and OnNotify never runs.
class TMediaPlayer : public QWidget, public qiv::controls::VclControl<TMediaPlayer>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool AutoEnable READ AutoEnable WRITE SetAutoEnable)
    Q_PROPERTY(bool AutoOpen READ AutoOpen WRITE SetAutoOpen)
    Q_PROPERTY(bool AutoRewind READ AutoRewind WRITE SetAutoRewind)
    Q_PROPERTY(int ColoredButtons READ ColoredButtons WRITE SetColoredButtons)
    Q_PROPERTY(int EnabledButtons READ EnabledButtons WRITE SetEnabledButtons)
    Q_PROPERTY(int VisibleButtons READ VisibleButtons WRITE SetVisibleButtons)
    Q_PROPERTY(int DeviceType READ DeviceType WRITE SetDeviceType)
    Q_PROPERTY(QWidget *Display READ Display WRITE SetDisplay)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool Shareable READ Shareable WRITE SetShareable)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
    static constexpr int ButtonCount = 9;

    Q_INVOKABLE explicit TMediaPlayer(QWidget *parent = nullptr);

    bool AutoEnable() const { return m_autoEnable; }
    void SetAutoEnable(bool value) { m_autoEnable = value; }
    bool AutoOpen() const { return m_autoOpen; }
    void SetAutoOpen(bool value) { m_autoOpen = value; }
    bool AutoRewind() const { return m_autoRewind; }
    void SetAutoRewind(bool value) { m_autoRewind = value; }
    int ColoredButtons() const { return m_coloredButtons; }
    void SetColoredButtons(int value);
    int EnabledButtons() const { return m_enabledButtons; }
    void SetEnabledButtons(int value);
    int VisibleButtons() const { return m_visibleButtons; }
    void SetVisibleButtons(int value);
    int DeviceType() const { return m_deviceType; }
    void SetDeviceType(int value) { m_deviceType = value; }
    QWidget *Display() const { return m_display; }
    void SetDisplay(QWidget *value) { m_display = value; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    bool Shareable() const { return m_shareable; }
    void SetShareable(bool value) { m_shareable = value; }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    // Raises EInvalidOperation naming the operation: there is no media device here.
    [[noreturn]] static void noDevice(const char *operation);
    // What a click on the button does; an operation that fails raises.
    void ClickButton(TMPBtnType Button);
    QToolButton *button(TMPBtnType Button) const { return m_buttons[std::size_t(Button)]; }

    std::function<void(QObject *Sender, int Button, bool &DoDefault)> OnClick;
    std::function<void(QObject *Sender, int Button)> OnPostClick;
    std::function<void(QObject *Sender)> OnNotify;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateButtons();

    std::array<QToolButton *, ButtonCount> m_buttons{};
    QString m_fileName;
    QPointer<QWidget> m_display;
    bool m_autoEnable = true;
    bool m_autoOpen = false;
    bool m_autoRewind = true;
    bool m_shareable = false;
    int m_coloredButtons = 0x1FF; // every button of the nine
    int m_enabledButtons = 0x1FF;
    int m_visibleButtons = 0x1FF;
    int m_deviceType = 0; // dtAutoSelect
};
