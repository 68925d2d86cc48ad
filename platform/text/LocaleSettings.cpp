/*
 * Builds the shared settings from the header's member defaults, month names included.
 */
#include "platform/text/LocaleSettings.h"

namespace qiv::text {

QStringList LocaleSettings::months()
{
    return {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"), QStringLiteral("四月"),
            QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"), QStringLiteral("八月"),
            QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
}

const LocaleSettings &LocaleSettings::fixed()
{
    // Made on the first call, once even when threads race; the reference stays valid until static
    // destruction.
    static const LocaleSettings settings;
    return settings;
}

} // namespace qiv::text
