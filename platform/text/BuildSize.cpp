/*
 * Words and throws the refusals behind the header's inline checks, which call in here only once a
 * bound is passed. The scan for an overlong line also lives here, as it must walk the text.
 */
#include "platform/text/BuildSize.h"

#include "platform/text/Exception.h"

#include <algorithm>

namespace qiv::text {

void refuseBuildSize(qint64 bytes, const char *what)
{
    throw EOutOfMemory(QStringLiteral("%1需要 %2 字节，超过一次所能生成的上限 %3 字节")
                           .arg(QString::fromUtf8(what))
                           .arg(bytes)
                           .arg(kMaxBuildBytes));
}

void HeldBytes::refuse(qint64 bytes, const char *what)
{
    throw EOutOfMemory(QStringLiteral("%1需要 %2 字节，脚本已持有 %3 字节，超过脚本所能持有的上限 %4 字节")
                           .arg(QString::fromUtf8(what))
                           .arg(bytes)
                           .arg(s_held)
                           .arg(kBudget));
}

void refuseShownLine(qint64 length)
{
    throw EOutOfMemory(QStringLiteral("文本的一行有 %1 个字符，超过控件一行所能显示的上限 %2 个字符")
                           .arg(length)
                           .arg(kMaxShownLine));
}

void refuseControlGeometry(qint64 value, const char *what, bool position)
{
    const QString given = QStringLiteral("%1为 %2 像素，").arg(QString::fromUtf8(what)).arg(value);
    // The arguments bind to the second literal alone, so its numbering starts again at %1.
    throw EOutOfMemory(position ? given + QStringLiteral("超出控件位置的范围 %1 至 %2 像素").arg(-kMaxControlExtent).arg(kMaxControlExtent)
                                : given + QStringLiteral("超过控件尺寸的上限 %1 像素").arg(kMaxControlExtent));
}

void checkShownLines(QStringView text)
{
    if (text.size() <= kMaxShownLine) [[likely]]
        return;
    qsizetype longest = 0;
    qsizetype start = 0;
    // The step at i == size closes the last line, which no break ends; testing it first keeps
    // text[i] inside the text.
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            // In "ab\r\ncde" the lengths are 2, 0 and 3: the pair \r\n adds an empty line, which
            // cannot raise the maximum.
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    if (longest > kMaxShownLine)
        refuseShownLine(longest);
}

} // namespace qiv::text
