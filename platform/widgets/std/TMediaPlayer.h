#pragma once

#include "platform/widgets/vcl/VclControl.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <functional>

class MediaPlayback;
class QToolButton;

// The media player: a media file played by Qt Multimedia (loaded when the first file opens: see
// MediaPlayback; sound through the default audio output,
// pictures in the Display control or, without one, in a window of their own) and its button bar
// of nine buttons (play, pause, stop, next, previous, step, back, record, eject), shown and enabled
// by the button sets. A click runs OnClick, which may keep the button's operation from running
// (DoDefault), then the operation, then OnPostClick. OnNotify runs when playing reaches the end of
// the medium. The player only plays files: recording, saving and ejecting raise EInvalidOperation.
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
    ~TMediaPlayer() override;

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
    void SetDisplay(QWidget *value);
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    bool Shareable() const { return m_shareable; }
    void SetShareable(bool value) { m_shareable = value; }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    // Opens the file named by FileName; a missing name or a file that is no playable medium raises.
    void Open();
    void Close();
    // Plays from the position on; at the end of the medium with AutoRewind, from the start.
    void Play();
    // Stops playing and keeps the position.
    void Stop();
    // Pauses a playing medium and resumes a paused one.
    void Pause();
    void PauseOnly();
    void Resume();
    void Rewind();
    // To the start, and to the end, of the medium (it has one track).
    void Previous();
    void Next();
    // A frame forward or back for a picture, a second for sound.
    void Step();
    void Back();
    // Raises EInvalidOperation naming the operation: the player only plays files.
    [[noreturn]] static void unsupported(const char *operation);
    bool IsOpen() const { return m_open; }
    // Milliseconds from the start; 0 while closed.
    qint64 PositionMs() const;
    qint64 LengthMs() const;
    bool IsPlaying() const;
    bool IsPaused() const;
    bool HasVideo() const;
    // Moves to that many milliseconds from the start (within the medium); raises while closed.
    void SetPositionMs(qint64 ms);
    // Frames (seconds of sound) that Step and Back move; 1 unless a script sets more.
    int Frames() const { return m_frames; }
    void SetFrames(int value) { m_frames = std::max(1, value); }
    // Where the pictures show inside the Display control.
    QRect DisplayRect() const;
    void SetDisplayRect(const QRect &rect);
    // What a click on the button does; an operation that fails raises.
    void ClickButton(TMPBtnType Button);
    QToolButton *button(TMPBtnType Button) const { return m_buttons[std::size_t(Button)]; }

    std::function<void(QObject *Sender, int Button, bool &DoDefault)> OnClick;
    std::function<void(QObject *Sender, int Button)> OnPostClick;
    std::function<void(QObject *Sender)> OnNotify;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateButtons();
    void requireOpen(const char *operation) const;
    void placeVideo();
    void mediaEnded();
    qint64 stepMs() const;

    MediaPlayback *m_player = nullptr;
    QPointer<QWidget> m_video;
    bool m_open = false;
    bool m_autoOpened = false;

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
    int m_frames = 1;
    QRect m_displayRect; // empty: the whole Display control
};
