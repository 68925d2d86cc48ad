#include "platform/text/LookAlikeNames.h"

#include <QtCore/QChar>
#include <QtCore/QList>

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <memory>

namespace qiv::text {

namespace {

// Letters and symbols that draw nothing though they are not ignorable: the braille blank, the
// Hangul fillers (ignorable too, listed here so that no table of ICU's can lose them) and the
// object replacement character, which stands for an object the text does not hold.
constexpr char32_t kBlankLetters[] = {0x2800, 0x3164, 0xFFA0, 0x115F, 0x1160, 0x1D159, 0xFFFC};

// Control characters (C0, DEL, C1: the escape that starts a terminal's commands, a line feed) and
// the line and paragraph separators, which break a name over lines.
bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

bool showsNothing(char32_t c)
{
    if (QChar::category(c) == QChar::Other_Format || u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return true;
    for (const char32_t blank : kBlankLetters)
        if (c == blank)
            return true;
    return false;
}

struct SpoofCloser
{
    void operator()(USpoofChecker *checker) const { uspoof_close(checker); }
};

// ICU's checker, made once; finding a skeleton only reads it, from any thread.
const USpoofChecker *spoofChecker()
{
    static const std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCloser> made(uspoof_open(&status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return checker.get();
}

// The confusable skeleton of Unicode's security mechanisms: "wаng" with a Cyrillic "а" and
// "wang" have the same one. Without ICU's data the text stays as it is.
QString skeleton(const QString &text)
{
    const USpoofChecker *checker = spoofChecker();
    if (!checker || text.isEmpty())
        return text;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    QString out(text.size() * 2 + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeleton(checker, 0, source, int32_t(text.size()), reinterpret_cast<UChar *>(out.data()),
                                        int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        status = U_ZERO_ERROR;
        length = uspoof_getSkeleton(checker, 0, source, int32_t(text.size()), reinterpret_cast<UChar *>(out.data()),
                                    int32_t(out.size()), &status);
    }
    if (U_FAILURE(status))
        return text;
    out.truncate(length);
    return out;
}

} // namespace

std::optional<char32_t> invisibleCharacter(QStringView name)
{
    // By code point: the tag characters (U+E0001...) and the variation selectors beyond U+E0100
    // lie beyond the 16-bit range.
    for (const uint c : name.toUcs4())
        if (showsNothing(char32_t(c)))
            return char32_t(c);
    return std::nullopt;
}

QString invisibleCharacterProblem(const QString &what, QStringView name)
{
    // The name is not shown back: a direction override in it would turn the message around too.
    const auto codePoint = [](char32_t c) { return QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); };
    for (const uint u : name.toUcs4())
        if (isControl(char32_t(u)))
            return QStringLiteral("%1不能含有控制字符或换行（U+%2）。").arg(what, codePoint(char32_t(u)));
    const std::optional<char32_t> c = invisibleCharacter(name);
    if (!c)
        return QString();
    return QStringLiteral("%1不能含有看不见的字符（U+%2）：它会让名称看起来和别的名称一样。").arg(what, codePoint(*c));
}

QString storedNameProblem(const QString &what, QStringView name, int maxLength)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("%1不能为空。").arg(what);
    // A column that is not cut by the database would keep it whole, and every other reader cut it.
    if (maxLength > 0 && name.size() > maxLength)
        return QStringLiteral("%1最多 %2 个字，这个有 %3 个。").arg(what).arg(maxLength).arg(name.size());
    return invisibleCharacterProblem(what, name);
}

QString visibleCharacters(QStringView name)
{
    QString visible;
    visible.reserve(name.size());
    for (const uint u : name.toUcs4()) {
        const char32_t c = char32_t(u);
        if (!showsNothing(c) && !isControl(c))
            visible += QString::fromUcs4(&c, 1);
    }
    return visible;
}

QString lookAlikeKey(const QString &name)
{
    const QString visible = visibleCharacters(name);
    // Unicode's caseless match of identifiers (NFKC, case folding, NFKC again), then the letters
    // of other scripts that look like these taken for them.
    return skeleton(visible.normalized(QString::NormalizationForm_KC).toCaseFolded().normalized(QString::NormalizationForm_KC));
}

} // namespace qiv::text
