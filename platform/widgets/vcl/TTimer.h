#pragma once

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

// A component that fires OnTimer every Interval milliseconds while it is Enabled. It ticks only
// while Enabled, Interval is above 0 and a handler is assigned; each change of those three
// restarts the count. A handler that fails is reported and the timer goes on ticking.
class TTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(uint Interval READ Interval WRITE SetInterval)

public:
    Q_INVOKABLE explicit TTimer(QObject *AOwner = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool Value);
    uint Interval() const { return m_interval; }
    void SetInterval(uint Value);
    const TNotifyEvent &OnTimer() const { return m_onTimer; }
    void SetOnTimer(TNotifyEvent Value);

    // Whether the timer is counting now.
    bool isTicking() const { return m_timer.isActive(); }

protected:
    // Runs OnTimer; what it raises is shown and the timer goes on.
    virtual void Timer();

private:
    void updateTimer();

    QTimer m_timer;
    TNotifyEvent m_onTimer;
    uint m_interval = 1000;
    bool m_enabled = true;
};
