#pragma once

#include "platform/vcl/TDateTime.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtCore/QVariant>

// The platform conversions the expression language relies on, on its byte texts (GB18030). Each
// failing conversion raises the platform's error (EConvertError, EInvalidOp) with its own text,
// which names the kind of value wanted and never the text that failed.
// Numbers and dates follow the fixed locale of the format engine (qiv::text): "yyyy-MM-dd" and
// "hh:mm:ss", the forms the data layer shows.
namespace qiv::expr {

// Shortest general form with 15 significant digits; exponent form ("1E15", "1.5E-7") beyond that
// and below 0.00001.
QByteArray floatToStr(double value);
// Decimal text with an optional sign, '.' and an exponent; blanks around are allowed.
double strToFloat(const QByteArray &text);
// Decimal (or "$" hexadecimal) text that fits 32 bits; blanks around are allowed.
int strToInt(const QByteArray &text);

// Round to nearest, halves to even, keeping the low 32 bits as the platform's integer store does;
// a value beyond 64 bits raises EInvalidOp.
int roundToInt(double value);
// Truncated towards zero, with the same limits.
int truncToInt(double value);

QDate dateOf(TDateTime value);
QTime timeOf(TDateTime value);
TDateTime encodeDateTime(const QDate &date, const QTime &time);
TDateTime nowDateTime();

QByteArray dateToStr(TDateTime value);
QByteArray timeToStr(TDateTime value);
// Date and time; the time is left out at midnight.
QByteArray dateTimeToStr(TDateTime value);
// "yyyy-M-d" or "yyyy/M/d", optionally followed by "h:m" or "h:m:s"; a time alone is a time of
// day 1899-12-30. A year of one or two digits is placed by the locale's century window ("04" is
// 2004).
TDateTime strToDateTime(const QByteArray &text);

// Variants as the language exchanges them: texts as QString, date-times as QDateTime, numbers
// as int or double; a null or unassigned variant is an invalid QVariant.
QVariant dateTimeVariant(TDateTime value);
double variantToFloat(const QVariant &value);
int variantToInteger(const QVariant &value);
QByteArray variantToText(const QVariant &value);
bool variantToBoolean(const QVariant &value);
TDateTime variantToDateTime(const QVariant &value);
bool variantIsNull(const QVariant &value);

} // namespace qiv::expr
