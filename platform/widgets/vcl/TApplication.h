#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class QWidget;

// The application object scripts see: the running QApplication and the program's main window.
// The settings that only the VCL's own hint and help machinery would read are kept, so a script
// reads back what it wrote. OnIdle runs each time the event loop is about to wait (again at
// once while the handler leaves Done false); OnMinimize and OnRestore run around Minimize and
// Restore; OnHint runs when Hint changes, else the status bars with AutoHint show the hint. The
// mouse coming over a control makes its Hint (or its nearest parent's) the application's hint.
class TBasicAction;

class TApplication : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TApplication(QObject *AOwner = nullptr);
    ~TApplication() override;

    // The process's application object, made on first use.
    static TApplication *instance();

    // The main window; the program sets it at start-up, else the first visible top-level form.
    QWidget *MainForm() const;
    void setMainForm(QWidget *form);

    bool Active() const;
    QString ExeName() const;
    QString Title() const;
    void SetTitle(const QString &value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value);
    bool Terminated() const { return m_terminated; }

    void BringToFront();
    // A Windows message box: the low four bits of Flags choose the buttons, 0x10..0x40 the icon,
    // 0x100 and 0x200 the default button. The id of the button pressed.
    int MessageBox(const QString &Text, const QString &Caption, int Flags);
    void Minimize();
    void Restore();
    void ProcessMessages();
    // Ends the event loop once control returns to it, and every modal loop that runs inside it:
    // as Qt's quit from the main loop (the windows are asked to close), else (a script run without
    // the main loop) at once.
    void Terminate();
    void CancelHint();
    void HandleMessage();
    void ShowException(const QString &Message);
    // The exception being handled: to OnException when assigned, else shown in the error box.
    void HandleException(QObject *Sender, const QString &Message);
    // There is no help system: a request is OnHelp's to answer (false without one).
    bool HelpCommand(int Command, qint64 Data);
    bool HelpContext(qint64 Context) { return HelpCommand(1, Context); } // HELP_CONTEXT
    bool HelpJump(const QString &) { return HelpCommand(0x102, 0); }     // HELP_COMMAND
    bool IsRightToLeft() const;
    // An action asks the application before it runs (updates) its own code: OnActionExecute
    // (OnActionUpdate), then the application-events components; true when one handled it.
    bool ExecuteAction(TBasicAction *Action);
    bool UpdateAction(TBasicAction *Action);

    std::function<void(QObject *Sender)> OnActivate;
    std::function<void(QObject *Sender)> OnDeactivate;
    std::function<void(QObject *Sender, bool &Done)> OnIdle;
    std::function<void(QObject *Sender)> OnHint;
    std::function<void(QObject *Sender)> OnMinimize;
    std::function<void(QObject *Sender)> OnRestore;
    std::function<bool(int Command, qint64 Data, bool &CallHelp)> OnHelp;
    std::function<void(QObject *Sender, const QString &Message)> OnException;
    std::function<void(TBasicAction *Action, bool &Handled)> OnActionExecute;
    std::function<void(TBasicAction *Action, bool &Handled)> OnActionUpdate;

    // False keeps every control's hint from showing.
    bool ShowHint = true;

    // Kept for scripts; nothing here reads them.
    qint64 Handle = 0;
    qint64 DialogHandle = 0;
    bool UpdateFormatSettings = true;
    bool ShowMainForm = true;
    QString HelpFile;
    int HintColor = int(0x80000000u | 24); // clInfoBk
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    bool AllowTesting = true;
    bool HintShortcuts = false;
    QString BiDiKeyboard;
    QString NonBiDiKeyboard;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void idle();
    void showHintInStatusBars(const QString &hint);

    QPointer<QWidget> m_mainForm;
    QString m_hint;
    bool m_terminated = false;
    bool m_idlePending = false;
    quint64 m_waits = 0; // the event loops' waits begun, nested ones too
};
