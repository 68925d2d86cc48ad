#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

class TBasicAction;

// A component that hears the application's events: every live one gets each event the
// application object raises, the one activated last first, until a handler calls CancelDispatch.
// OnShortCut hears every key pressed in the program before the focused control does; Handled
// keeps the key from it.
class TCustomApplicationEvents : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomApplicationEvents(QObject *AOwner = nullptr);
    ~TCustomApplicationEvents() override;

    // Puts this component first in line for the application's events.
    void Activate();
    // The event being dispatched reaches no further component.
    void CancelDispatch();

    // The live components in the order they hear events; dispatch(f) runs f on each in that
    // order until one cancels.
    static QList<TCustomApplicationEvents *> all();
    static void dispatch(const std::function<void(TCustomApplicationEvents *)> &f);

    std::function<void(TBasicAction *Action, bool &Handled)> OnActionExecute;
    std::function<void(TBasicAction *Action, bool &Handled)> OnActionUpdate;
    std::function<void(QObject *Sender)> OnActivate;
    std::function<void(QObject *Sender)> OnDeactivate;
    std::function<void(QObject *Sender, const QString &Message)> OnException;
    std::function<void(QObject *Sender, bool &Done)> OnIdle;
    std::function<bool(int Command, qint64 Data, bool &CallHelp)> OnHelp;
    std::function<void(QObject *Sender)> OnHint;
    std::function<void(QObject *Sender)> OnMinimize;
    std::function<void(QObject *Sender)> OnRestore;
    // CharCode is the virtual key, KeyData carries the Alt key in bit 29.
    std::function<void(int &CharCode, int &KeyData, bool &Handled)> OnShortCut;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_cancelled = false;
};

class TApplicationEvents : public TCustomApplicationEvents
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TApplicationEvents(QObject *AOwner = nullptr) : TCustomApplicationEvents(AOwner) {}
};
