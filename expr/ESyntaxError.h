#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QString>

#include <cmath>

// The one error type of the expression language; its Message always begins with "错误: ".
QIV_DECLARE_EXCEPTION(ESyntaxError, Exception)

// The platform's floating-point errors (division by zero, a value no integer can hold), which
// operators and functions let pass as the platform raises them.
QIV_DECLARE_EXCEPTION(EMathError, Exception)
QIV_DECLARE_EXCEPTION(EZeroDivide, EMathError)
QIV_DECLARE_EXCEPTION(EInvalidOp, EMathError)
QIV_DECLARE_EXCEPTION(EOverflow, EMathError)
// An element of another class where a function needs a dataset field.
QIV_DECLARE_EXCEPTION(EInvalidCast, Exception)

namespace qiv::expr {

[[noreturn]] void raiseSyntaxError(const QString &message);

// The platform's floating-point errors, with the platform's texts.
[[noreturn]] void raiseZeroDivide();
[[noreturn]] void raiseInvalidOp();
// A result the platform's floating-point unit would have refused rather than hand on: an infinite
// one raises EOverflow, a NaN EInvalidOp; any other comes back unchanged. Inline, since every
// arithmetic operator of a filter calls it for every record.
[[noreturn]] void raiseNotFinite(double value);
inline double checkedFloat(double value)
{
    if (!std::isfinite(value))
        raiseNotFinite(value);
    return value;
}

inline QString argText(const QString &value) { return value; }
QString argText(const QByteArray &bytes);
inline QString argText(const char *value) { return QString::fromUtf8(value); }
inline QString argText(int value) { return QString::number(value); }

} // namespace qiv::expr

// Raises ESyntaxError with "错误: " and the message, whose %1, %2 ... take the arguments in order
// (byte texts of the language are decoded for the message).
template <typename... Args>
[[noreturn]] void VLError(const QString &format, const Args &...args)
{
    QString message = format;
    ((message = message.arg(qiv::expr::argText(args))), ...);
    qiv::expr::raiseSyntaxError(message);
}

// An accessor that an element's class does not offer (reading an operator as a date-time, writing
// to a function): an error of the language, never a silent default.
[[noreturn]] void VLNotSupported(const char *operation);
