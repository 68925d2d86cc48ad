#pragma once

#include "platform/vcl/TDateTime.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

// The run-time library's Format, and its date-times handed to the format engine (qiv::text, with
// the fixed locale), which writes every other number and date text of the library.
namespace qiv::scripting {

// One argument of Format, as a script's array of const holds it.
struct FormatArg {
    enum Kind { Integer, Float, Text, Boolean, Object, Empty } kind = Empty;
    qint64 i = 0;
    double f = 0;
    QByteArray text;
};
// %[index:][-][width][.precision]type with d u e f g n m p s x and %%; an index, width or
// precision "*" takes the next argument, an integer (a negative width justifies left, a negative
// precision counts as none). A specifier its argument does not suit raises EConvertError
// "Format '...' invalid or incompatible with argument".
QByteArray formatText(const QByteArray &format, const std::vector<FormatArg> &args);

// FormatDateTime of the engine on a TDateTime.
QString formatDateTime(const QString &format, TDateTime value);

} // namespace qiv::scripting
