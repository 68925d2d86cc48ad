#pragma once

#include "platform/vcl/TDateTime.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

// The run-time library's formatting with its rules and the fixed locale (LocaleSettings): numbers
// as FloatToStrF, FormatFloat and Format write them, date-times as FormatDateTime does.
namespace qiv::scripting {

enum class FloatFormat { General, Exponent, Fixed, Number, Currency }; // TFloatFormat's order

QString floatToText(double value, FloatFormat format, int precision, int digits);
// Format strings of FormatFloat ("#,##0.00;(#,##0.00);零"); an empty one gives the general form.
QString formatFloat(const QString &format, double value);

// One argument of Format, as a script's array of const holds it.
struct FormatArg {
    enum Kind { Integer, Float, Text, Boolean, Object, Empty } kind = Empty;
    qint64 i = 0;
    double f = 0;
    QByteArray text;
};
// %[index:][-][width][.precision]type with d u e f g n m p s x and %%; a width or precision "*"
// takes the next argument. A specifier its argument does not suit raises EConvertError "Format
// '...' invalid or incompatible with argument".
QByteArray formatText(const QByteArray &format, const std::vector<FormatArg> &args);

// Specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm
// a/p ampm / : and quoted text; an m right after an h is minutes.
QString formatDateTime(const QString &format, TDateTime value);

} // namespace qiv::scripting
