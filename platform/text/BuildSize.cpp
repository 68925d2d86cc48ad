#include "platform/text/BuildSize.h"

#include "platform/text/Exception.h"

namespace qiv::text {

void refuseBuildSize(qint64 bytes, const char *what)
{
    throw EOutOfMemory(QStringLiteral("%1需要 %2 字节，超过一次所能生成的上限 %3 字节")
                           .arg(QString::fromUtf8(what))
                           .arg(bytes)
                           .arg(kMaxBuildBytes));
}

} // namespace qiv::text
