#pragma once

#include <QtCore/QDateTime>

// The filer's date and time: days since 1899-12-30 as a double, the fraction being the time of
// day. Before that day the integer part counts back while the fraction still counts forward
// (-1.25 is 1899-12-29 06:00). It carries no time zone: the QDateTime's own date and time are used.
using TDateTime = double;

namespace qiv::vcl {

// An invalid QDateTime gives 0 (1899-12-30 00:00), the value a fresh TDateTime holds.
TDateTime toTDateTime(const QDateTime &value);
// Local time, rounded to the millisecond; NaN, infinities and values beyond QDate's range give an
// invalid QDateTime.
QDateTime fromTDateTime(TDateTime value);

} // namespace qiv::vcl
