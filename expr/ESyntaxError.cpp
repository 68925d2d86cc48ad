#include "expr/ESyntaxError.h"

#include "platform/text/Codec.h"

namespace qiv::expr {

void raiseSyntaxError(const QString &message)
{
    throw ESyntaxError(QStringLiteral("错误: ") + message);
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
