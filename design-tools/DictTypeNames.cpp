#include "design-tools/DictTypeNames.h"

#include <array>

namespace qiv::designtools {

namespace {

// Indexed by the data-access field-type ordinal (0 unknown ... 37 FMT BCD); only the types an
// entry form edits have a name.
const std::array<const char16_t *, 38> kTypeNames = {
    u"",         u"字符",   u"短整数", u"长整数", u"无符号数", u"逻辑", u"浮点数", u"货币",
    u"",         u"日期",   u"时间",   u"日期时间", u"",       u"",     u"",       u"数据",
    u"备注",     u"图片",   u"",       u"",       u"",         u"多媒体", u"",     u"字符",
    u"字符",     u"长整数", u"",       u"",       u"",         u"",     u"",       u"",
    u"",         u"",       u"",       u"",       u"",         u"",
};

// The forced types come from the codes below this one.
constexpr int kForcedTypeEnd = 23;

} // namespace

QString dictTypeName(const QVariant &code)
{
    if (code.isNull() || !code.isValid())
        return QString();
    bool ok = false;
    const int value = int(code.toDouble(&ok));
    if (!ok)
        return QString();
    const int index = value & 0x7F;
    return index < int(kTypeNames.size()) ? QString::fromUtf16(kTypeNames[index]) : QString();
}

QList<QPair<int, QString>> forcedTypeChoices()
{
    QList<QPair<int, QString>> choices;
    for (int code = 0; code < kForcedTypeEnd; ++code)
        if (kTypeNames[code][0] != u'\0')
            choices.append({code, QString::fromUtf16(kTypeNames[code])});
    return choices;
}

} // namespace qiv::designtools
