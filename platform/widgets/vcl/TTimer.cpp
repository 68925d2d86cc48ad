/*
 * Wraps a QTimer whose timeout runs the assigned handler inside a guard. The setters store their
 * value and go through updateTimer, which alone starts and stops the QTimer; SetEnabled and
 * SetInterval return early on an unchanged value, so the running count is kept.
 */
#include "platform/widgets/vcl/TTimer.h"

#include "platform/ui/Guarded.h"

#include <algorithm>
#include <limits>
#include <QtWidgets/QWidget>

TTimer::TTimer(QObject *AOwner) : QObject(AOwner)
{
    connect(&m_timer, &QTimer::timeout, this, &TTimer::Timer);
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == m_enabled)
        return;
    m_enabled = Value;
    updateTimer();
}

void TTimer::SetInterval(uint Value)
{
    if (Value == m_interval)
        return;
    m_interval = Value;
    updateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    m_onTimer = std::move(Value);
    updateTimer();
}

void TTimer::updateTimer()
{
    m_timer.stop();
    // QTimer takes an int, so an interval of 3000000000 is held to 2147483647.
    if (m_enabled && m_interval > 0 && m_onTimer)
        m_timer.start(int(std::min<uint>(m_interval, uint(std::numeric_limits<int>::max()))));
}

void TTimer::Timer()
{
    if (!m_enabled || !m_onTimer)
        return;
    // The handler may free or disable the timer; a copy keeps it alive for this call.
    const TNotifyEvent handler = m_onTimer;
    qiv::ui::guarded(qobject_cast<QWidget *>(parent()), [&] { handler(this); });
}
