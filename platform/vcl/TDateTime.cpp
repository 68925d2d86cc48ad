/*
 * Converts dates to a day count and back, treating the time of day separately because its fraction
 * counts forward even before the epoch.
 */
#include "platform/vcl/TDateTime.h"

#include <cmath>

namespace qiv::vcl {

namespace {
constexpr qint64 msecsPerDay = 86400000;
const QDate &epoch()
{
    static const QDate day(1899, 12, 30);
    return day;
}
} // namespace

TDateTime toTDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const qint64 days = epoch().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / msecsPerDay;
    // For 1899-12-29 06:00, days is -1 and fraction 0.25, giving -1.25; adding would give -0.75.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromTDateTime(TDateTime value)
{
    // QDate reaches far beyond this; the bound only keeps the conversion to qint64 defined.
    if (!std::isfinite(value) || std::fabs(value) > 1e12)
        return {};
    const double whole = std::trunc(value);
    qint64 msecs = std::llround(std::fabs(value - whole) * msecsPerDay);
    QDate date = epoch().addDays(qint64(whole));
    // Rounding can give a full 86400000, which is no valid time, so the date takes the carry.
    if (msecs >= msecsPerDay) {
        msecs -= msecsPerDay;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace qiv::vcl
