#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

// The platform's format strings for numbers and date-times, as fields use them in DisplayFormat
// and EditFormat.
namespace qiv::data {

// Number formats: "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point, "," thousands grouping, "E+"/"E-" an exponent, text in quotes and other characters as
// they stand, up to three sections separated by ";" for positive, negative and zero values (the
// negative section shows no minus sign of its own). An empty format gives the shortest form.
QString formatFloat(const QString &format, double value);

// Date-time formats: yyyy/yy year, m/mm month (minutes right after h/hh), mmm/mmmm month name,
// d/dd day, ddd/dddd weekday name, h/hh hour, n/nn minutes, s/ss seconds, z/zzz milliseconds,
// am/pm and a/p for the twelve-hour clock, text in quotes as it stands. An empty format gives
// the default text (see valueToText).
QString formatDateTime(const QString &format, const QDateTime &value);

} // namespace qiv::data
