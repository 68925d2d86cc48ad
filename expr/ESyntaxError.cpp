/*
 * Throws the expression errors on behalf of the header's inline and template helpers.
 * raiseSyntaxError adds the prefix itself, so callers pass the bare message.
 */
#include "expr/ESyntaxError.h"

#include "platform/text/Codec.h"

#include <cmath>

namespace qiv::expr {

void raiseSyntaxError(const QString &message)
{
    throw ESyntaxError(QStringLiteral("错误: ") + message);
}

void raiseZeroDivide()
{
    throw EZeroDivide(QStringLiteral("Floating point division by zero"));
}

void raiseInvalidOp()
{
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

void raiseNotFinite(double value)
{
    if (std::isinf(value))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    // What is not infinite is taken for NaN, as checkedFloat sends no finite value here.
    raiseInvalidOp();
}

QString argText(const QByteArray &bytes)
{
    return text::fromAnsi(bytes);
}

} // namespace qiv::expr

void VLNotSupported(const char *operation)
{
    qiv::expr::raiseSyntaxError(QStringLiteral("不支持的操作“%1”").arg(QLatin1String(operation)));
}
