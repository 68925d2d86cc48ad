#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Value rules that every part of the data layer shares: what a null is, how a value looks as the
// type of a field, how two values compare. A null is an invalid QVariant (a database NULL, an
// empty field, the Null of scripts); every function here keeps that.
namespace qiv::data {

inline bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The value converted to the canonical Qt type of a field type (int, qlonglong, double, bool,
// QString, QDate, QTime, QDateTime, QByteArray). Text is parsed: integers and decimals with '.',
// dates and times as ISO text ("2024-03-01", "2024-03-01 08:30:00", "08:30"), booleans as
// True/False, 1/0, T/F, Y/N in any case. Returns a null when the value is null, and sets *ok to
// false (leaving the value as it was) when it cannot be converted.
QVariant convertTo(const QVariant &value, TFieldType type, bool *ok = nullptr);

// A date written y-M-d with "-", "/" or "." between the parts, or yyyyMMdd (blanks around it
// pass); an invalid date for any other text.
QDate parseDate(QStringView text);

// Whether values of the type are compared as numbers, as text, as date-times or as booleans.
enum class ValueClass { Number, Text, DateTime, Boolean, Bytes, Other };
ValueClass classOf(TFieldType type);
ValueClass classOf(const QVariant &value);
// Whether fields of the type hold numbers: the grid aligns them right, sums add them up, and the
// expression language reads them as numbers.
inline bool isNumericFieldType(TFieldType type) { return classOf(type) == ValueClass::Number; }

// Three-way comparison of two non-null values of one class; text compares by code units, or
// without regard to case when caseInsensitive.
int compareValues(const QVariant &a, const QVariant &b, ValueClass cls, bool caseInsensitive = false);

// Whether two values read alike (the same column, the same conversion) are the same value: nulls
// equal nulls, a NaN equals a NaN, anything else must be equal exactly.
bool sameValue(const QVariant &a, const QVariant &b);

// Compares a stored value with a value given by a caller (a Locate key, a filter literal, a range
// bound): the given value is first converted to the stored value's class. Nulls are equal to
// nulls and sort before everything else. When the given value cannot be converted, *comparable is
// set to false and the result is meaningless.
int compareWithKey(const QVariant &stored, TFieldType storedType, const QVariant &given,
                   bool caseInsensitive = false, bool *comparable = nullptr);

// The text a value shows when no format applies: numbers as the shortest exact decimal form,
// dates as yyyy-MM-dd, times as hh:mm:ss, date-times as both (the time left out at midnight),
// booleans as True/False, bytes through the system's byte encoding, nulls as empty text.
QString valueToText(const QVariant &value);

// A date-time for any date, time or date-time value (a bare time falls on 1899-12-30, the zero
// day of date-time values); an invalid QDateTime for a null or unconvertible value.
QDateTime toDateTime(const QVariant &value);

// The bytes a value of the type takes in a record; size is a text field's room in characters. 0
// for the types a record keeps elsewhere or sizes otherwise (bytes, blobs, objects).
qint64 dataSize(TFieldType type, qint64 size);

} // namespace qiv::data
