// The run-time library's date and time routines. A TDateTime counts days since 1899-12-30, the
// fraction being the time of day (before that day the fraction still counts forward).
#include "scripting/rtl/RtlFormat.h"
#include "scripting/rtl/RtlNatives_p.h"

#include "expr/Conversions.h"
#include "platform/pascal/Types.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/Exception.h"
#include "platform/text/LocaleSettings.h"

#include <cmath>

namespace qiv::scripting::rtl {

using namespace pascal;

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
constexpr int64_t kDateDelta = 693594; // days from 0001-01-01 to 1899-12-30, plus one

// The record in a slot made private to it, created when the slot holds none.
BlockRep *record(Slot &slot, const void *type)
{
    const auto *t = static_cast<const Type *>(type);
    return uniqueBlock(slot, t, t->slotCount());
}

int64_t field(const Slot &rec, int index)
{
    const auto *b = static_cast<const BlockRep *>(rec.r);
    return b && index < b->count ? b->s[index].i : 0;
}

TDateTime encode(const QDate &date, const QTime &time) { return expr::encodeDateTime(date, time); }

TDateTime encodeDate(int64_t y, int64_t m, int64_t d)
{
    const QDate date{int(y), int(m), int(d)};
    if (y < 1 || y > 9999 || !date.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return encode(date, QTime(0, 0));
}

TDateTime encodeTime(int64_t h, int64_t n, int64_t s, int64_t ms)
{
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return double(((h * 60 + n) * 60 + s) * 1000 + ms) / kMSecsPerDay;
}

// The date part and the time part of a TDateTime put together again (the time counts forward
// from the date, also before 1899-12-30).
TDateTime combine(double datePart, double timePart)
{
    const double day = std::trunc(datePart), frac = std::fabs(timePart - std::trunc(timePart));
    return day >= 0 ? day + frac : day - frac;
}

// A date, a time or both read from the script's text; a text that holds a part not wanted, or lacks
// one that is, is refused like one that is no date at all.
TDateTime parseDateTime(const Slot &s, const char *what, bool wantDate, bool wantTime)
{
    const std::optional<text::DateTimeText> read = text::parseDateTime(text(s));
    const bool ok = read && (read->date.isValid() || read->time.isValid())
                    && (wantDate || !read->date.isValid()) && (wantTime || !read->time.isValid())
                    && (!wantDate || wantTime || read->date.isValid()) && (!wantTime || wantDate || read->time.isValid());
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text(s), QLatin1String(what)));
    // A time alone falls on the zero day; a date alone at midnight.
    return read->date.isValid() ? encode(read->date, read->time.isValid() ? read->time : QTime(0, 0))
                                : encode(expr::dateOf(0), read->time);
}

} // namespace

void DateTimeToTimeStamp(NativeCall &c)
{
    const double v = c.arg(0).d;
    BlockRep *b = record(c.result(), c.data);
    int64_t time = std::llround(std::fabs(v - std::trunc(v)) * kMSecsPerDay);
    int64_t date = kDateDelta + int64_t(std::trunc(v));
    // A time that rounds up to a whole day is the next day's midnight (the time counts forward
    // from its date on either side of 1899-12-30), never a time of 86400000 that no timestamp holds.
    if (time == kMSecsPerDay) {
        time = 0;
        ++date;
    }
    b->s[0].i = time;
    b->s[1].i = date;
}
void TimeStampToDateTime(NativeCall &c)
{
    const int64_t time = field(c.arg(0), 0), date = field(c.arg(0), 1);
    if (time < 0 || time >= kMSecsPerDay || date <= 0)
        throw EConvertError(QStringLiteral("'%1.%2' is not a valid timestamp").arg(date).arg(time));
    c.result().d = combine(double(date - kDateDelta), double(time) / kMSecsPerDay);
}
void MSecsToTimeStamp(NativeCall &c)
{
    const double ms = c.arg(0).d;
    BlockRep *b = record(c.result(), c.data);
    b->s[1].i = int64_t(std::trunc(ms / kMSecsPerDay));
    b->s[0].i = int64_t(ms - double(b->s[1].i) * kMSecsPerDay);
}
void TimeStampToMSecs(NativeCall &c) { c.result().d = double(field(c.arg(0), 1)) * kMSecsPerDay + double(field(c.arg(0), 0)); }

void EncodeDate(NativeCall &c) { c.result().d = encodeDate(c.arg(0).i, c.arg(1).i, c.arg(2).i); }
void EncodeTime(NativeCall &c) { c.result().d = encodeTime(c.arg(0).i, c.arg(1).i, c.arg(2).i, c.arg(3).i); }
void DecodeDate(NativeCall &c)
{
    const QDate d = expr::dateOf(c.arg(0).d);
    c.varArg(1).i = d.year();
    c.varArg(2).i = d.month();
    c.varArg(3).i = d.day();
}
void DecodeTime(NativeCall &c)
{
    const QTime t = expr::timeOf(c.arg(0).d);
    c.varArg(1).i = t.hour();
    c.varArg(2).i = t.minute();
    c.varArg(3).i = t.second();
    c.varArg(4).i = t.msec();
}
void DateTimeToSystemTime(NativeCall &c)
{
    const QDate d = expr::dateOf(c.arg(0).d);
    const QTime t = expr::timeOf(c.arg(0).d);
    BlockRep *b = record(c.varArg(1), c.data);
    const int64_t values[] = {d.year(), d.month(), d.dayOfWeek() % 7, d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    for (int k = 0; k < 8; ++k)
        b->s[k].i = values[k];
}
void SystemTimeToDateTime(NativeCall &c)
{
    const Slot &st = c.arg(0);
    c.result().d = combine(encodeDate(field(st, 0), field(st, 1), field(st, 3)),
                           encodeTime(field(st, 4), field(st, 5), field(st, 6), field(st, 7)));
}
void DayOfWeek(NativeCall &c) { c.result().i = expr::dateOf(c.arg(0).d).dayOfWeek() % 7 + 1; }
void Date(NativeCall &c) { c.result().d = std::trunc(expr::nowDateTime()); }
void Time(NativeCall &c)
{
    const double now = expr::nowDateTime();
    c.result().d = now - std::trunc(now);
}
void Now(NativeCall &c) { c.result().d = expr::nowDateTime(); }
void IncMonth(NativeCall &c)
{
    const double v = c.arg(0).d;
    const QDate d = expr::dateOf(v);
    const int64_t months = int64_t(d.year()) * 12 + (d.month() - 1) + c.arg(1).i;
    const int year = int(months / 12), month = int(months % 12) + 1;
    if (months < 12 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    const QDate first(year, month, 1);
    const QDate moved(year, month, std::min(d.day(), first.daysInMonth()));
    c.result().d = combine(encode(moved, QTime(0, 0)), v);
}
void ReplaceTime(NativeCall &c)
{
    Slot &dt = c.varArg(0);
    dt.d = combine(dt.d, c.arg(1).d);
}
void ReplaceDate(NativeCall &c)
{
    Slot &dt = c.varArg(0);
    dt.d = combine(c.arg(1).d, dt.d);
}
void IsLeapYear(NativeCall &c) { c.result().i = QDate::isLeapYear(int(c.arg(0).i)); }
void DateToStr(NativeCall &c) { setText(c.result(), formatDateTime(text::LocaleSettings::fixed().ShortDateFormat, c.arg(0).d)); }
void TimeToStr(NativeCall &c) { setText(c.result(), formatDateTime(text::LocaleSettings::fixed().LongTimeFormat, c.arg(0).d)); }
void DateTimeToStr(NativeCall &c) { setText(c.result(), formatDateTime(QStringLiteral("c"), c.arg(0).d)); }
void StrToDate(NativeCall &c) { c.result().d = parseDateTime(c.arg(0), "date", true, false); }
void StrToTime(NativeCall &c) { c.result().d = parseDateTime(c.arg(0), "time", false, true); }
void StrToDateTime(NativeCall &c) { c.result().d = parseDateTime(c.arg(0), "date and time", true, true); }
void FormatDateTime(NativeCall &c)
{
    // An empty format gives the general form ("c").
    const QString format = text(c.arg(0));
    setText(c.result(), formatDateTime(format.isEmpty() ? QStringLiteral("c") : format, c.arg(1).d));
}
void DateTimeToString(NativeCall &c)
{
    const QString format = text(c.arg(1));
    setText(c.varArg(0), formatDateTime(format.isEmpty() ? QStringLiteral("c") : format, c.arg(2).d));
}

// File dates: the packed date and time of the file system, seconds in steps of two.
void FileDateToDateTime(NativeCall &c)
{
    const uint32_t v = uint32_t(c.arg(0).i);
    const int64_t year = 1980 + (v >> 25), month = (v >> 21) & 15, day = (v >> 16) & 31;
    const int64_t hour = (v >> 11) & 31, minute = (v >> 5) & 63, second = (v & 31) * 2;
    c.result().d = combine(encodeDate(year, month, day), encodeTime(hour, minute, second, 0));
}
void DateTimeToFileDate(NativeCall &c)
{
    const QDate d = expr::dateOf(c.arg(0).d);
    const QTime t = expr::timeOf(c.arg(0).d);
    if (d.year() < 1980 || d.year() > 2107) {
        c.result().i = 0;
        return;
    }
    const uint32_t v = (uint32_t(d.year() - 1980) << 25) | (uint32_t(d.month()) << 21) | (uint32_t(d.day()) << 16)
                       | (uint32_t(t.hour()) << 11) | (uint32_t(t.minute()) << 5) | uint32_t(t.second() / 2);
    c.result().i = int32_t(v);
}

} // namespace qiv::scripting::rtl
