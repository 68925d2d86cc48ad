#pragma once

#include "platform/text/LocaleSettings.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QTime>

#include <optional>

// The date half of the platform's format language, the one engine behind the fields' display
// formats, the script library's FormatDateTime/DateToStr/StrToDate and friends, and the
// expression language's date texts, FormatDateTime and StrToDateTime.
namespace qiv::text {

// FormatDateTime's format strings, letters in any case: c (short date, then the long time unless
// midnight), d dd, ddd dddd (day names), ddddd (short date), dddddd (long date), m mm (minutes
// right after an h or hh), mmm mmmm (month names), yy yyyy, h hh, n nn, s ss, z zzz, t (short
// time), tt (long time), am/pm and a/p (the twelve-hour clock, in the case written), ampm (the
// locale's morning and afternoon texts), / and : (the locale's separators), text in quotes as it
// stands. An empty format is "c". An invalid date gives empty text.
QString formatDateTime(const QString &format, const QDate &date, const QTime &time,
                       const LocaleSettings &locale = LocaleSettings::fixed());

// A date and time read from text; a part the text leaves out is invalid.
struct DateTimeText {
    QDate date;
    QTime time;
};

// Reads "date", "time" or "date time": a date is three numbers in the order of the locale's short
// date, separated by its date separator, "-" or "/", or two (month and day, or day and month where
// the day comes first) of the current year; a time is "h", "h:m", "h:m:s" or "h:m:s.zzz" with the
// locale's time and decimal separators, on the twelve-hour clock when the locale's morning or
// afternoon text (or AM/PM, A/P) stands before or after it. A year of one or two digits is placed
// by TwoDigitYearCenturyWindow around the current year. Nothing when the text is not such a date or
// time or names none that exists.
std::optional<DateTimeText> parseDateTime(QStringView text, const LocaleSettings &locale = LocaleSettings::fixed());

// The year a one- or two-digit year stands for in currentYear: within `window` years before it or
// fewer than 100 - window after it; a window of 0 keeps the current century.
int expandTwoDigitYear(int year, int currentYear, int window);

} // namespace qiv::text
