#pragma once

#include "platform/text/LocaleSettings.h"

#include <QtCore/QString>

// The number half of the platform's format language, the one engine behind the fields' display
// and edit formats, the script library's FloatToStrF/FormatFloat/Format and the expression
// language's FloatToStr/FormatNumeric. Values are rounded half away from zero at 15 significant
// digits (what a double holds) before they are rounded to the digits shown, so 1.005 shows as
// "1.01" to two places, as it reads.
namespace qiv::text {

enum class FloatFormat { General, Exponent, Fixed, Number, Currency }; // TFloatFormat's order

// General: the shortest form of at most `precision` digits, in exponent form ("1E15", "1.5E-7")
// when the integer part needs more digits than that or the value is below 0.00001, `digits`
// being the least exponent digits. Exponent: "d.ddd" of `precision` digits, "E", a sign and at
// least `digits` exponent digits. Fixed, Number (thousands grouped) and Currency (the locale's
// currency forms): `digits` decimals, or the general exponent form when the integer part needs
// more than `precision` digits. A value shown as zero has no minus sign. NaN and infinities give
// "NAN", "INF", "-INF".
QString floatToText(double value, FloatFormat format, int precision, int digits,
                    const LocaleSettings &locale = LocaleSettings::fixed());

// FormatFloat's format strings: "0" a digit always shown, "#" a digit shown when significant,
// "." the decimal point (the first one), "," anywhere: thousands grouped, "E+"/"E-"/"e+"/"e-"
// with up to four "0" an exponent, text in quotes and other characters as they stand, and up to
// three sections separated by ";" for positive, negative and zero values (an empty one falls back
// to the first; the negative section shows no minus sign of its own). Digits beyond the integer
// placeholders are shown before the first of them. An empty format or an empty first section, or
// more than 18 integer digits without an exponent, gives the general form of 15 digits.
QString formatFloat(const QString &format, double value, const LocaleSettings &locale = LocaleSettings::fixed());

} // namespace qiv::text
