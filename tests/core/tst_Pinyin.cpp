/*
 * Tests three ways of working with pinyin: initials computed from the GB2312 code of a character,
 * LIKE patterns built from what a user types, and readings looked up in the py table of the system
 * database. The last tests check the built-in pinyinTable() and compare it with the code ranges.
 * The databases are set up once for the whole run, and SysDatabaseName selects the one that
 * lookups read. Tests that change this global put it back, because later ones depend on it.
 */
#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/Pinyin.h"
#include "core/PinyinTable.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/text/Codec.h"

#include <QtTest/QTest>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>

using qiv::text::fromAnsi;
using qiv::text::toAnsi;

namespace {
// Packs a two-byte code with the high byte first, the order toAnsi gives: 0xB0A1 becomes the bytes
// B0 A1.
QByteArray code(int value)
{
    const char bytes[2] = {char(value >> 8), char(value & 0xFF)};
    return QByteArray(bytes, 2);
}
// The null character stands for "no letter"; inside a string of initials it still takes up one
// position.
const QChar kNone(0);
} // namespace

class tst_Pinyin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void initialAtRangeBoundaries_data();
    void initialAtRangeBoundaries();
    void everyLetterOwnsOneRunOfCodesWithoutIUV();
    void initialsPerCharacter_data();
    void initialsPerCharacter();

    void asciiLetterIsEitherInitialOrFinal_data();
    void asciiLetterIsEitherInitialOrFinal();
    void nonAsciiIsNeitherInitialNorFinal();
    void finalDetection_data();
    void finalDetection();
    void likePattern_data();
    void likePattern();
    void initialsPattern_data();
    void initialsPattern();
    void trailBytesAreNeverLetters_data();
    void trailBytesAreNeverLetters();

    void lookupFromTable_data();
    void lookupFromTable();
    void lookupReturnsStringVariant();
    void lookupFindsSystemDatabaseInAnyCase();
    void lookupLeavesSystemDatabaseOpen();
    void lookupFailureRaisesDatabaseError_data();
    void lookupFailureRaisesDatabaseError();

    void generatedTableHoldsEveryGb2312Character();
    void generatedTableSpotChecks_data();
    void generatedTableSpotChecks();
    void generatedFirstLettersAgreeWithRanges();

private:
    std::unique_ptr<qiv::test::SqliteDatabases> m_databases;
    TDatabase *m_aq = nullptr;
};

void tst_Pinyin::initTestCase()
{
    m_databases = std::make_unique<qiv::test::SqliteDatabases>();
    // Besides three normal readings, the rows hold one empty and one null Py1, which the lookups
    // must treat like a missing character.
    m_aq = m_databases->add(
        QStringLiteral("aq"), QStringLiteral("aq.db"),
        {QStringLiteral("create table py (HZName text, Py1 text)"),
         QStringLiteral("insert into py (HZName, Py1) values ('张', 'zhang'), ('三', 'san'), ('绿', 'lv'), "
                        "('空', ''), ('无', null)")});
    // These two fail at different stages: the first opens but has no py table, the second cannot
    // be opened at all.
    m_databases->add(QStringLiteral("noTable"), QStringLiteral("noTable.db"));
    m_databases->addUnopenable(QStringLiteral("unopenable"));
    appDatabases().SysDatabaseName = QStringLiteral("aq");
}

void tst_Pinyin::cleanupTestCase()
{
    m_databases.reset();
    appDatabases().SysDatabaseName.clear();
}

void tst_Pinyin::initialAtRangeBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QChar>("letter");
    // The ranges join without gaps: A ends at B0C4 and B starts at B0C5, and so on up to D7F9.
    // Testing both ends of a range catches a bound that is off by one. I, U and V have no entry
    // because no pinyin syllable begins with them.
    const struct
    {
        char letter;
        int from;
        int to;
    } ranges[] = {
        {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
        {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
        {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
        {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
        {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
        {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
    };
    for (const auto &r : ranges) {
        QTest::addRow("%c first %X", r.letter, r.from) << code(r.from) << QChar::fromLatin1(r.letter);
        QTest::addRow("%c last %X", r.letter, r.to) << code(r.to) << QChar::fromLatin1(r.letter);
    }
    // 选学雪血寻训讯迅 and their neighbours read x-; they must not fall into a gap.
    QTest::newRow("学 D1A7") << toAnsi(QStringLiteral("学")) << QChar(u'X');
    QTest::newRow("迅 D1B8") << toAnsi(QStringLiteral("迅")) << QChar(u'X');
    // B0A0 lies one below the first range and D7FA one above the last, so neither may pick up the
    // neighbouring letter.
    QTest::newRow("before level 1 B0A0") << code(0xB0A0) << kNone;
    QTest::newRow("end of row D7 D7FA") << code(0xD7FA) << kNone;
    QTest::newRow("level 2 first D8A1") << code(0xD8A1) << kNone;
    QTest::newRow("level 2 last F7FE") << code(0xF7FE) << kNone;
    QTest::newRow("full-width ！ A3A1") << code(0xA3A1) << kNone;
    QTest::newRow("ideographic space A1A1") << code(0xA1A1) << kNone;
    QTest::newRow("full-width Ａ A3C1") << code(0xA3C1) << kNone;
    // GBK characters between level-1 codes are ordered by radical, not by pinyin.
    QTest::newRow("GBK 襲 D275 inside Y") << toAnsi(QStringLiteral("襲")) << kNone;
    // As a number B140 falls between B0C5 and B2C0, the range of B, but its second byte 40 is
    // below A1. Comparing the whole value is therefore not enough; the second byte has to be
    // checked too.
    QTest::newRow("GBK B140 inside B") << code(0xB140) << kNone;
    QTest::newRow("extra bytes ignored") << toAnsi(QStringLiteral("中国")) << QChar(u'Z');
    // Input shorter than two bytes must give no letter rather than lead to a read past its end.
    QTest::newRow("one byte") << QByteArray("\xD6") << kNone;
    QTest::newRow("ascii") << QByteArray("ab") << kNone;
    QTest::newRow("empty") << QByteArray() << kNone;
}

void tst_Pinyin::initialAtRangeBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, letter);
    QCOMPARE(GetPinyinInitial(bytes), letter);
}

void tst_Pinyin::everyLetterOwnsOneRunOfCodesWithoutIUV()
{
    // Walking every GB2312 code in order, each letter must appear in one unbroken run.
    QString runs;
    QChar previous = kNone;
    for (int lead = 0xA1; lead <= 0xFE; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const QChar letter = GetPinyinInitial(code(lead * 256 + trail));
            if (letter != kNone && letter != previous)
                runs += letter;
            // Codes without a letter are remembered too, so a hole inside a range shows up: the
            // letter would be added again after it, giving for example "XX" instead of "X".
            previous = letter;
        }
    }
    QCOMPARE(runs, QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ"));
}

void tst_Pinyin::initialsPerCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("name") << QStringLiteral("张三丰") << QStringLiteral("ZSF");
    QTest::newRow("digits dropped") << QStringLiteral("1号张3三") << QStringLiteral("HZS");
    QTest::newRow("ascii only") << QStringLiteral("abc 123") << QString();
    QTest::newRow("x- characters") << QStringLiteral("学生") << QStringLiteral("XS");
    // A two-byte character without a letter leaves a null character, so this result has three
    // positions: Z, null, G. One-byte and four-byte characters are dropped and leave no position
    // behind.
    QTest::newRow("symbol keeps its place")
        << QStringLiteral("中，国") << (QStringLiteral("Z") + kNone + QStringLiteral("G"));
    QTest::newRow("level 2 keeps its place") << QStringLiteral("亍中") << (kNone + QStringLiteral("Z"));
    QTest::newRow("four-byte character dropped") << QStringLiteral("中😀国") << QStringLiteral("ZG");
    QTest::newRow("empty") << QString() << QString();
}

void tst_Pinyin::initialsPerCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(GetPinyinInitials(text), initials);
}

void tst_Pinyin::asciiLetterIsEitherInitialOrFinal_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<bool>("initial");
    // The letter v counts as a final because it stands for ü, as in "lv" for 绿. The remaining 20
    // letters are initials, so for ASCII letters the two functions are exact opposites.
    const QByteArray finals("aoeiuv");
    for (char c = 'a'; c <= 'z'; ++c) {
        const bool isFinal = finals.contains(c);
        QTest::addRow("%c", c) << QChar::fromLatin1(c) << !isFinal;
        // Subtracting 32 gives the upper-case letter: 'a' is 97 and 'A' is 65. Case must not
        // change the answer.
        QTest::addRow("%c", c - 32) << QChar::fromLatin1(char(c - 32)) << !isFinal;
    }
}

void tst_Pinyin::asciiLetterIsEitherInitialOrFinal()
{
    QFETCH(QChar, letter);
    QFETCH(bool, initial);
    QCOMPARE(IsPinyinInitial(letter), initial);
    QCOMPARE(IsPinyinFinal(letter), !initial);
}

void tst_Pinyin::nonAsciiIsNeitherInitialNorFinal()
{
    // Outside the ASCII letters both functions say no, also for accented and full-width letters.
    // QStringLiteral takes its length from the literal, so the null character at the end is tested
    // as well.
    for (const QChar c : QStringLiteral("%0_ ÀÉàéüＢＡ中\u0000")) {
        QVERIFY2(!IsPinyinInitial(c), qPrintable(QString(c)));
        QVERIFY2(!IsPinyinFinal(c), qPrintable(QString(c)));
    }
}

void tst_Pinyin::finalDetection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hasFinal");
    QTest::newRow("consonants") << QByteArray("zgr") << false;
    QTest::newRow("all initials") << QByteArray("bpmfdtnlgkhjqxrzcsyw") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("digits and %") << QByteArray("12%") << false;
    for (const char c : QByteArray("aeiouvAEIOUV"))
        QTest::addRow("zg%c", c) << (QByteArray("zg") + c) << true;
    QTest::newRow("chinese then final") << toAnsi(QStringLiteral("张a")) << true;
    QTest::newRow("chinese only") << toAnsi(QStringLiteral("张三")) << false;
}

void tst_Pinyin::finalDetection()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, hasFinal);
    QCOMPARE(HasPinyinFinal(text), hasFinal);
}

void tst_Pinyin::likePattern_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("pattern");
    // Without a final the input is read as initials, and a % follows each letter: z%, g%, r%. One
    // final anywhere, as in "zhang", makes it a full spelling that is copied whole and closed with
    // a single %.
    QTest::newRow("initials") << QByteArray("zgr") << QByteArray("z%g%r%");
    QTest::newRow("two initials") << QByteArray("zg") << QByteArray("z%g%");
    QTest::newRow("full spelling") << QByteArray("zhang") << QByteArray("zhang%");
    QTest::newRow("full spelling upper") << QByteArray("ZHANG") << QByteArray("ZHANG%");
    QTest::newRow("full spelling with %") << QByteArray("zhang%") << QByteArray("zhang%");
    // The two letters become z% and h%, then the typed % is copied, which makes z%h%%. The closing
    // % is added only when the pattern does not already end in one.
    QTest::newRow("typed % kept, none added") << QByteArray("zh%") << QByteArray("z%h%%");
    QTest::newRow("zg%") << QByteArray("zg%") << QByteArray("z%g%%");
    QTest::newRow("upper initials") << QByteArray("ZGR") << QByteArray("Z%G%R%");
    // Here z becomes z%, while 1 and _ are copied without a % of their own; the closing % then
    // gives z%1_%.
    QTest::newRow("non-letters copied") << QByteArray("z1_") << QByteArray("z%1_%");
    // Empty input must stay empty, since a lone % would match any text in a LIKE comparison.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("chinese kept whole") << toAnsi(QStringLiteral("张s")) << toAnsi(QStringLiteral("张s%"));
}

void tst_Pinyin::likePattern()
{
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, pattern);
    QCOMPARE(MakeLikePattern(typed), pattern);
}

void tst_Pinyin::initialsPattern_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("pattern");
    // This pattern never switches to full spelling: the initials z, h, n and g each get a %, and
    // the final a is copied bare, so "zhang" gives z%h%an%g%.
    QTest::newRow("full spelling taken as initials") << QByteArray("zhang") << QByteArray("z%h%an%g%");
    QTest::newRow("upper") << QByteArray("ZGR") << QByteArray("Z%G%R%");
    QTest::newRow("ends with final") << QByteArray("ba") << QByteArray("b%a%");
    QTest::newRow("only %") << QByteArray("%") << QByteArray("%");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_Pinyin::initialsPattern()
{
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, pattern);
    QCOMPARE(PinyinPattern(typed), pattern);
    // Both functions must return the same pattern for the same input.
    QCOMPARE(MakePinyinPattern(typed), pattern);
}

void tst_Pinyin::trailBytesAreNeverLetters_data()
{
    // GBK characters whose second byte is an ASCII letter: 襲 D2 'u', 發 B0 'l', 時 95 'r'.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasFinal");
    QTest::addColumn<QString>("initialsPattern");
    QTest::addColumn<QString>("likePattern");
    QTest::newRow("襲 trail u") << QStringLiteral("襲") << false << QStringLiteral("襲%") << QStringLiteral("襲%");
    QTest::newRow("發 trail l") << QStringLiteral("發") << false << QStringLiteral("發%") << QStringLiteral("發%");
    // Read byte by byte, the 'l' and 'r' inside 發 and 時 would pass for initials and gain a % each,
    // and the 'u' inside 襲 would pass for a final. Characters have to be stepped over whole, so
    // only the real l gets its own %.
    QTest::newRow("l發時") << QStringLiteral("l發時") << false << QStringLiteral("l%發時%")
                         << QStringLiteral("l%發時%");
    QTest::newRow("發a") << QStringLiteral("發a") << true << QStringLiteral("發a%") << QStringLiteral("發a%");
    QTest::newRow("four-byte 😀 between") << QStringLiteral("z😀g") << false << QStringLiteral("z%😀g%")
                                          << QStringLiteral("z%😀g%");
}

void tst_Pinyin::trailBytesAreNeverLetters()
{
    QFETCH(QString, text);
    QFETCH(bool, hasFinal);
    QFETCH(QString, initialsPattern);
    QFETCH(QString, likePattern);
    const QByteArray bytes = toAnsi(text);
    QCOMPARE(HasPinyinFinal(bytes), hasFinal);
    // Converting back before comparing also shows a character that was split by an inserted %,
    // because its bytes would no longer decode to the same text.
    QCOMPARE(fromAnsi(MakePinyinPattern(bytes)), initialsPattern);
    QCOMPARE(fromAnsi(MakeLikePattern(bytes)), likePattern);
}

void tst_Pinyin::lookupFromTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("pinyin");
    QTest::newRow("found") << QStringLiteral("张三") << QStringLiteral("ZS") << QStringLiteral("ZHANGSAN");
    QTest::newRow("ü as v") << QStringLiteral("绿") << QStringLiteral("L") << QStringLiteral("LV");
    // A character without a row in py becomes a single # in both results, so the reader can see
    // where a reading is missing.
    QTest::newRow("missing") << QStringLiteral("张李") << QStringLiteral("Z#") << QStringLiteral("ZHANG#");
    // One-byte characters are passed through unchanged, so the typed a stays lower case while the
    // readings around it are raised to upper case.
    QTest::newRow("one-byte kept") << QStringLiteral("张a1 三") << QStringLiteral("Za1 S")
                                   << QStringLiteral("ZHANGa1 SAN");
    QTest::newRow("empty Py1") << QStringLiteral("空三") << QStringLiteral("#S") << QStringLiteral("#SAN");
    QTest::newRow("null Py1") << QStringLiteral("无") << QStringLiteral("#") << QStringLiteral("#");
    QTest::newRow("symbol") << QStringLiteral("，") << QStringLiteral("#") << QStringLiteral("#");
    // The four bytes count as one character and give one #, not one for each pair of bytes.
    QTest::newRow("four-byte") << QStringLiteral("😀张") << QStringLiteral("#Z") << QStringLiteral("#ZHANG");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void tst_Pinyin::lookupFromTable()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QFETCH(QString, pinyin);
    QCOMPARE(LookupPinyinInitials(text).toString(), initials);
    QCOMPARE(LookupPinyin(text).toString(), pinyin);
}

void tst_Pinyin::lookupReturnsStringVariant()
{
    QCOMPARE(LookupPinyinInitials(QStringLiteral("张")).typeId(), QMetaType::QString);
    // Empty text must also give a variant holding a string, not an invalid one.
    QCOMPARE(LookupPinyin(QString()).typeId(), QMetaType::QString);
}

void tst_Pinyin::lookupFindsSystemDatabaseInAnyCase()
{
    appDatabases().SysDatabaseName = QStringLiteral("AQ");
    // A failing QCOMPARE returns from the function at once; the guard puts the name back on that
    // path too, so later lookups still find their database.
    const auto restore = qScopeGuard([] { appDatabases().SysDatabaseName = QStringLiteral("aq"); });
    QCOMPARE(LookupPinyin(QStringLiteral("张三")).toString(), QStringLiteral("ZHANGSAN"));
}

void tst_Pinyin::lookupLeavesSystemDatabaseOpen()
{
    // Closing the database first forces the lookup to open it itself. The check afterwards shows
    // that it is left connected rather than returned to its closed state.
    m_aq->Close();
    QCOMPARE(LookupPinyinInitials(QStringLiteral("张")).toString(), QStringLiteral("Z"));
    QVERIFY(m_aq->Connected());
}

void tst_Pinyin::lookupFailureRaisesDatabaseError_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("messagePart"); // what tells the user which database failed
    QTest::newRow("no table py") << QStringLiteral("noTable") << QStringLiteral("py");
    QTest::newRow("no such database") << QStringLiteral("nowhere") << QStringLiteral("nowhere");
    QTest::newRow("database that cannot open") << QStringLiteral("unopenable") << QString();
}

void tst_Pinyin::lookupFailureRaisesDatabaseError()
{
    QFETCH(QString, database);
    QFETCH(QString, messagePart);
    appDatabases().SysDatabaseName = database;
    const auto restore = qScopeGuard([] { appDatabases().SysDatabaseName = QStringLiteral("aq"); });
    // Both lookups share one signature, so a single loop can hold them to the same error
    // behaviour.
    for (const auto lookup : {&LookupPinyinInitials, &LookupPinyin}) {
        try {
            lookup(QStringLiteral("张"));
            // Reached when the lookup returns normally. QFAIL leaves the function, and the guard
            // above still restores the name.
            QFAIL("no EDatabaseError");
        } catch (const EDatabaseError &e) {
            QVERIFY2(!e.Message.isEmpty() && e.Message.contains(messagePart), qPrintable(e.Message));
        }
    }
}

void tst_Pinyin::generatedTableHoldsEveryGb2312Character()
{
    const auto &table = qiv::core::pinyinTable();
    // Level 1 has 3755 characters and level 2 has 3008, together 6763. The lead bytes B0 to F7
    // span 72 rows of 94 codes, 6768 in total, of which the five from D7FA to D7FE are unassigned.
    QCOMPARE(table.size(), 3755 + 3008);
    // Lower-case ASCII letters only: tone marks, tone digits and ü would fail, which is why 绿 has
    // to be written "lv".
    static const QRegularExpression syllable(QStringLiteral("^[a-z]+$"));
    QSet<QString> seen;
    for (const auto &[hz, py] : table) {
        const QByteArray bytes = toAnsi(hz);
        QVERIFY2(bytes.size() == 2 && uchar(bytes[0]) >= 0xB0 && uchar(bytes[0]) <= 0xF7
                     && uchar(bytes[1]) >= 0xA1,
                 qPrintable(hz));
        QVERIFY2(syllable.match(py).hasMatch(), qPrintable(hz + QLatin1Char(' ') + py));
        seen.insert(hz);
    }
    // A set drops duplicates, so equal sizes prove that no character is listed twice.
    QCOMPARE(seen.size(), table.size());
}

void tst_Pinyin::generatedTableSpotChecks_data()
{
    QTest::addColumn<QString>("hanzi");
    QTest::addColumn<QString>("pinyin");
    QTest::newRow("中") << QStringLiteral("中") << QStringLiteral("zhong");
    QTest::newRow("绿") << QStringLiteral("绿") << QStringLiteral("lv");
    QTest::newRow("女") << QStringLiteral("女") << QStringLiteral("nv");
    QTest::newRow("张") << QStringLiteral("张") << QStringLiteral("zhang");
    QTest::newRow("啊 first") << QStringLiteral("啊") << QStringLiteral("a");
    QTest::newRow("学") << QStringLiteral("学") << QStringLiteral("xue");
    QTest::newRow("亍 level 2 first") << QStringLiteral("亍") << QStringLiteral("chu");
    QTest::newRow("齄 last") << QStringLiteral("齄") << QStringLiteral("zha");
}

void tst_Pinyin::generatedTableSpotChecks()
{
    QFETCH(QString, hanzi);
    QFETCH(QString, pinyin);
    const auto &table = qiv::core::pinyinTable();
    const auto it = std::find_if(table.cbegin(), table.cend(), [&](const auto &row) { return row.first == hanzi; });
    // QVERIFY returns on failure, so the end iterator is never dereferenced below.
    QVERIFY(it != table.cend());
    QCOMPARE(it->second, pinyin);
}

void tst_Pinyin::generatedFirstLettersAgreeWithRanges()
{
    // Level 1 is sorted by one reading; the generated table gives the most common reading, so a
    // few polyphonic characters (长 chang/zhang, 藏 cang/zang) may differ, no more.
    int level1 = 0, agree = 0;
    QStringList differ;
    for (const auto &[hz, py] : qiv::core::pinyinTable()) {
        const QByteArray bytes = toAnsi(hz);
        // Rebuilds the numeric code from two unsigned bytes; without uchar, bytes above 7F could
        // turn negative where char is signed. Rows outside level 1 are skipped, since the ranges
        // give letters for level 1 alone.
        const int value = uchar(bytes[0]) * 256 + uchar(bytes[1]);
        if (value < 0xB0A1 || value > 0xD7F9)
            continue;
        ++level1;
        // The table holds lower-case readings while GetPinyinInitial returns capitals, so the
        // first letter is raised before comparing.
        if (GetPinyinInitial(bytes) == py.at(0).toUpper())
            ++agree;
        else
            differ << hz + py;
    }
    // Rows B0 to D6 give 39 times 94, or 3666 codes, and D7A1 to D7F9 add 89, which makes 3755.
    QCOMPARE(level1, 3755);
    qInfo("%d of %d level-1 characters agree; differ: %s", agree, level1, qPrintable(differ.join(u' ')));
    // Checks for at least 99 percent in whole numbers. With 3755 characters the right side is
    // 371745, so 3718 must agree and at most 37 may differ.
    QVERIFY(agree * 100 >= level1 * 99);
}

// No widgets are used here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_Pinyin)
#include "tst_Pinyin.moc"
