#include "platform/text/LookAlikeNames.h"

#include <QtCore/QChar>
#include <QtCore/QList>

namespace qiv::text {

std::optional<char32_t> invisibleCharacter(QStringView name)
{
    // By code point: the tag characters (U+E0001...) lie beyond the 16-bit range.
    for (const uint c : name.toUcs4())
        if (QChar::category(char32_t(c)) == QChar::Other_Format)
            return char32_t(c);
    return std::nullopt;
}

QString invisibleCharacterProblem(const QString &what, QStringView name)
{
    const std::optional<char32_t> c = invisibleCharacter(name);
    if (!c)
        return QString();
    // The name is not shown back: a direction override in it would turn the message around too.
    return QStringLiteral("%1不能含有看不见的字符（U+%2）：它会让名称看起来和别的名称一样。")
        .arg(what, QStringLiteral("%1").arg(uint(*c), 4, 16, QLatin1Char('0')).toUpper());
}

QString lookAlikeKey(const QString &name)
{
    QString visible;
    visible.reserve(name.size());
    for (const uint u : QStringView(name).toUcs4()) {
        const char32_t c = char32_t(u);
        if (QChar::category(c) != QChar::Other_Format)
            visible += QString::fromUcs4(&c, 1);
    }
    // Unicode's caseless match of identifiers: NFKC, case folding, NFKC again.
    return visible.normalized(QString::NormalizationForm_KC).toCaseFolded().normalized(QString::NormalizationForm_KC);
}

} // namespace qiv::text
