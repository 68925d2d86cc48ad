#include "core/Pinyin.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/text/Codec.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <array>
#include <string_view>

namespace {

// The lists are compared with one character at a time, so only their one-letter entries can match;
// the longer ones stay because they are the lists users of pinyin know.
constexpr std::array<std::string_view, 23> kInitials{"b", "p", "m", "f", "d", "t", "n", "l",
                                                     "g", "k", "h", "j", "q", "x", "zh", "ch",
                                                     "sh", "r", "z", "c", "s", "y", "w"};
constexpr std::array<std::string_view, 15> kFinals{"a",  "o",  "e",  "i",  "u",   "v",   "ai", "ei",
                                                   "ao", "ou", "an", "en", "ang", "eng", "ong"};

// Level-1 GB2312 characters are ordered by pinyin, so each first letter owns one code range
// (first byte * 256 + second byte). There is no I, U or V; level 2 is ordered by radical.
struct LetterRange
{
    char letter;
    int from;
    int to;
};
constexpr std::array<LetterRange, 23> kLetterRanges{{
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
    {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
    {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
    {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
    {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    // X runs to D1B8: the 24 characters D1A1-D1B8 (选 学 雪 血 寻 训 迅 ...) all read x-; a table
    // ending X at D188 leaves them without a letter, so "xs" would never find 学生.
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
}};

constexpr bool rangesAscendWithoutGaps()
{
    for (std::size_t i = 0; i < kLetterRanges.size(); ++i) {
        if (kLetterRanges[i].from > kLetterRanges[i].to)
            return false;
        if (i > 0 && kLetterRanges[i].from != kLetterRanges[i - 1].to + 1)
            return false;
    }
    return true;
}
static_assert(rangesAscendWithoutGaps(), "letter ranges must ascend and touch");

template <std::size_t N>
bool isOneLetterEntry(const std::array<std::string_view, N> &list, QChar c)
{
    if (c.unicode() >= 0x80)
        return false;
    const char lower = char(c.toLower().unicode());
    for (std::string_view entry : list) {
        if (entry.size() == 1 && entry.front() == lower)
            return true;
    }
    return false;
}

// Calls f(bytes of one character, whether it is a one-byte character) for each whole character.
template <typename F>
void forEachAnsiChar(QByteArrayView text, F f)
{
    for (qsizetype pos = 0; pos < text.size();) {
        const int len = qiv::text::ansiCharLength(text, pos);
        f(text.sliced(pos, len), len == 1);
        pos += len;
    }
}

// The database's own words, as the dataset layer reports them.
QString databaseText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

QVariant lookupPinyin(const QString &text, bool initialOnly)
{
    QString result;
    if (text.isEmpty())
        return result;

    const std::shared_ptr<qiv::data::SqlConnection> connection = qiv::core::connectionOf(appDatabases().SysDatabaseName);
    // One prepared statement serves every character; only the bound character changes.
    QSqlQuery query(connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("select Py1 from py where HZName=:HZName")))
        throw EDatabaseError(databaseText(query.lastError()));

    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.sliced(i, len);
        i += len;

        query.bindValue(QStringLiteral(":HZName"), ch);
        if (!query.exec())
            throw EDatabaseError(databaseText(query.lastError()));
        const QString pinyin = query.next() ? query.value(0).toString() : QString();
        query.finish();

        if (!pinyin.isEmpty())
            result += initialOnly ? pinyin.left(1).toUpper() : pinyin.toUpper();
        else
            result += qiv::text::toAnsi(ch).size() == 1 ? ch : QStringLiteral("#");
    }
    return result;
}

} // namespace

QChar GetPinyinInitial(QByteArrayView ansi)
{
    if (ansi.size() < 2)
        return QChar(0);
    const auto lead = static_cast<unsigned char>(ansi[0]);
    const auto trail = static_cast<unsigned char>(ansi[1]);
    // GBK characters with a trail byte below 0xA1 share lead bytes with level 1 but are ordered by
    // radical, not pinyin: a range letter for them would be arbitrary.
    if (trail < 0xA1 || trail > 0xFE)
        return QChar(0);
    const int code = lead * 256 + trail;
    for (const LetterRange &range : kLetterRanges) {
        if (code >= range.from && code <= range.to)
            return QChar::fromLatin1(range.letter);
    }
    return QChar(0);
}

QString GetPinyinInitials(const QString &text)
{
    QString result;
    forEachAnsiChar(qiv::text::toAnsi(text), [&](QByteArrayView ch, bool) {
        if (ch.size() == 2)
            result += GetPinyinInitial(ch);
    });
    return result;
}

QVariant LookupPinyinInitials(const QString &text)
{
    return lookupPinyin(text, true);
}

QVariant LookupPinyin(const QString &text)
{
    return lookupPinyin(text, false);
}

bool IsPinyinInitial(QChar c)
{
    return isOneLetterEntry(kInitials, c);
}

bool IsPinyinFinal(QChar c)
{
    return isOneLetterEntry(kFinals, c);
}

bool HasPinyinFinal(QByteArrayView text)
{
    bool found = false;
    forEachAnsiChar(text, [&](QByteArrayView ch, bool oneByte) {
        found = found || (oneByte && IsPinyinFinal(QChar::fromLatin1(ch[0])));
    });
    return found;
}

QByteArray MakePinyinPattern(QByteArrayView text)
{
    QByteArray result;
    forEachAnsiChar(text, [&](QByteArrayView ch, bool oneByte) {
        result += ch;
        if (oneByte && IsPinyinInitial(QChar::fromLatin1(ch[0])))
            result += '%';
    });
    if (!result.isEmpty() && !result.endsWith('%'))
        result += '%';
    return result;
}

QByteArray MakeLikePattern(QByteArrayView text)
{
    if (text.isEmpty())
        return {};
    if (!HasPinyinFinal(text))
        return MakePinyinPattern(text);
    QByteArray result = text.toByteArray();
    if (!result.endsWith('%'))
        result += '%';
    return result;
}

QByteArray PinyinPattern(QByteArrayView text)
{
    return MakePinyinPattern(text);
}
