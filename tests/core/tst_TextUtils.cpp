/*
 * Tests two text helpers: WildcardMatch on pairs of text and pattern, and GetWordAtCaret on real
 * edit widgets. The matching rows fix a comparison that works on the bytes of the ANSI encoding,
 * ignores the case of letters only and does not backtrack. The caret rows run against each kind of
 * edit that editWithCaret builds, and the rows with several lines leave out the single-line edit.
 */
#include "core/TextUtils.h"
#include "platform/text/Codec.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtTest/QTest>

#include <memory>

using qiv::text::fromAnsi;

namespace {

// An edit of the given kind holding text, with the caret at position.
std::unique_ptr<QWidget> editWithCaret(const QString &kind, const QString &text, int position)
{
    if (kind == QLatin1String("line")) {
        auto edit = std::make_unique<QLineEdit>(text);
        edit->setCursorPosition(position);
        return edit;
    }
    // QPlainTextEdit and QTextEdit offer the same cursor calls but share no base class that
    // declares them, hence the generic lambda.
    auto setCaret = [position](auto *edit) {
        QTextCursor cursor(edit->document());
        // The position counts through the whole document, with a line break as one character, and
        // not from the start of the line.
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    };
    if (kind == QLatin1String("plain")) {
        auto edit = std::make_unique<QPlainTextEdit>(text);
        setCaret(edit.get());
        return edit;
    }
    auto edit = std::make_unique<QTextEdit>();
    // The text is set as plain text because the QTextEdit constructor would read it as HTML.
    edit->setPlainText(text);
    setCaret(edit.get());
    return edit;
}

} // namespace

class tst_TextUtils : public QObject
{
    Q_OBJECT
private slots:
    void wildcardMatch_data();
    void wildcardMatch();
    void wordAtCaret_data();
    void wordAtCaret();
    void wordAtCaretReadsOnlyTheCaretLine_data();
    void wordAtCaretReadsOnlyTheCaretLine();
    void wordAtCaretOfOtherWidgetsIsEmpty();
};

void tst_TextUtils::wildcardMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("trailing star") << "abc" << "ab*" << true;
    QTest::newRow("letters ignore case") << "abc" << "ABC" << true;
    QTest::newRow("pattern longer") << "abc" << "abcd" << false;
    QTest::newRow("text longer") << "abcd" << "abc" << false;
    // The star stops at the first "a", the next letter is "a" and not "b", and the match fails;
    // starting again at the second "a" would have succeeded.
    QTest::newRow("no backtracking") << "aab" << "*ab" << false;
    // The first "b" is followed by "c", so the "bd" at the end is not reached.
    QTest::newRow("only first occurrence tried") << "abcbd" << "*bd" << false;
    QTest::newRow("lone star") << "anything at all" << "*" << true;
    QTest::newRow("lone star, empty text") << "" << "*" << true;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("empty pattern") << "abc" << "" << false;
    QTest::newRow("empty text") << "" << "a" << false;
    QTest::newRow("star matches nothing") << "abc" << "ab*c" << true;
    QTest::newRow("star in the middle") << "abXYc" << "a*c" << true;
    QTest::newRow("star search ignores case") << "xxABC" << "*bc" << true;
    QTest::newRow("two stars") << "a1b2c" << "a*b*c" << true;
    QTest::newRow("star not found") << "abc" << "*x" << false;
    QTest::newRow("question mark") << "abc" << "a?c" << true;
    // A question mark beyond the end of the text counts as matched; a letter there does not, as
    // "ab?c" against "ab" shows below.
    QTest::newRow("question mark at text end") << "abc" << "abc?" << true;
    QTest::newRow("question marks at text end") << "abc" << "abc??" << true;
    QTest::newRow("question mark, empty text") << "" << "?" << true;
    QTest::newRow("question mark then letter past end") << "ab" << "ab?c" << false;
    QTest::newRow("chinese prefix") << QStringLiteral("主副表") << QStringLiteral("主*") << true;
    QTest::newRow("chinese suffix") << QStringLiteral("主副表") << QStringLiteral("*表") << true;
    // The middle character takes two bytes. One question mark uses up the first, and the second is
    // then compared with the start of the last character and fails.
    QTest::newRow("question mark is one byte") << QStringLiteral("主副表") << QStringLiteral("主?表") << false;
    QTest::newRow("two question marks, one character") << QStringLiteral("主副表") << QStringLiteral("主??表") << true;
    QTest::newRow("case beside chinese") << QStringLiteral("表Name") << QStringLiteral("表NAME") << true;
    QTest::newRow("exact chinese") << QStringLiteral("中") << QStringLiteral("中") << true;
    // Each pair differs in the 0x20 bit of one byte only, which makes letters, not characters, alike.
    QTest::newRow("lead bytes differ in 0x20") << QStringLiteral("中") << QStringLiteral("鲂") << false;
    QTest::newRow("trail bytes differ in 0x20") << QStringLiteral("中") << QStringLiteral("逐") << false;
    // The second bytes are the codes of "A" and "a". They would be equal as letters, but here they
    // are halves of two different characters.
    QTest::newRow("letter-range trail bytes differ in 0x20")
        << fromAnsi("\x81\x41") << fromAnsi("\x81\x61") << false;
    QTest::newRow("star search past differing character") << QStringLiteral("a中b") << QStringLiteral("*鲂b") << false;
    // The text is one two-byte character whose second byte has the code of "A"; the star search
    // must not stop inside it.
    QTest::newRow("letter does not match a trail byte") << fromAnsi("\x81\x41") << QStringLiteral("*A") << false;
    // The search has to step over the whole character and then find the real letter behind it.
    QTest::newRow("letter after a character") << (fromAnsi("\x81\x41") + "A") << QStringLiteral("*A") << true;
}

void tst_TextUtils::wildcardMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(WildcardMatch(text, pattern), matches);
}

void tst_TextUtils::wordAtCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("word");

    QTest::newRow("empty edit") << "" << 0 << "";
    // The dot before the caret is dropped from the end, while a dot between two names, as in the
    // next rows, belongs to the word.
    QTest::newRow("after a dot") << "Table1." << 7 << "Table1";
    QTest::newRow("inside a dotted name") << "Table1.Name" << 3 << "Table1.Name";
    QTest::newRow("end of a dotted name") << "Table1.Name" << 11 << "Table1.Name";
    QTest::newRow("column 0 looks at the first character") << "abc def" << 0 << "abc";
    QTest::newRow("column 0 on a separator") << " abc" << 0 << "";
    // The character before the caret is the space, so the word that ends there is taken and not
    // the one that starts at the caret.
    QTest::newRow("after a space: the word before it") << "abc def" << 4 << "abc";
    QTest::newRow("inside the second word") << "abc def" << 5 << "def";
    QTest::newRow("underscore and digits") << "x := a_b1(y)" << 7 << "a_b1";
    QTest::newRow("after a bracket") << "f(a)" << 4 << "a";
    // The caret is counted in characters, not bytes: 8 lies between the two characters before the
    // dot.
    QTest::newRow("chinese names") << QStringLiteral("select 客户.名称 from") << 8 << QStringLiteral("客户.名称");
    QTest::newRow("chinese word before a comma") << QStringLiteral("数量,单价") << 3 << QStringLiteral("数量");
    // Only the first 4097 letters are read. With the caret at 10 the word is cut to that length;
    // with the caret at 4500 there is no word to find.
    QTest::newRow("caret within the read part") << QString(5000, 'a') << 10 << QString(4097, 'a');
    QTest::newRow("caret past the read part") << QString(5000, 'a') << 4500 << "";
}

void tst_TextUtils::wordAtCaret()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, word);
    // QVERIFY2 prints the kind on failure, since the data row alone does not tell which of the
    // three widgets failed.
    for (const char *kind : {"line", "plain", "rich"}) {
        const auto edit = editWithCaret(QLatin1String(kind), text, caret);
        QVERIFY2(GetWordAtCaret(edit.get()) == word, kind);
    }
}

void tst_TextUtils::wordAtCaretReadsOnlyTheCaretLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("word");
    // The first line has 10 characters and a break, so position 14 is column 3 of the second line.
    QTest::newRow("second line") << "first.line\nsecond.word other" << 14 << "second.word";
    QTest::newRow("start of second line") << "first\nsecond" << 6 << "second";
    // Position 6 lies after the dot and before the break, so the next line must not add to the
    // word.
    QTest::newRow("end of first line") << "first.\nsecond" << 6 << "first";
    QTest::newRow("empty line") << "first\n\nthird" << 6 << "";
}

void tst_TextUtils::wordAtCaretReadsOnlyTheCaretLine()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, word);
    for (const char *kind : {"plain", "rich"}) {
        const auto edit = editWithCaret(QLatin1String(kind), text, caret);
        QVERIFY2(GetWordAtCaret(edit.get()) == word, kind);
    }
}

void tst_TextUtils::wordAtCaretOfOtherWidgetsIsEmpty()
{
    // The label shows text that would give a word in an edit, so the empty result comes from the
    // kind of widget.
    QLabel label(QStringLiteral("Table1.Name"));
    QCOMPARE(GetWordAtCaret(&label), QString());
    QCOMPARE(GetWordAtCaret(nullptr), QString());
}

QTEST_MAIN(tst_TextUtils)
#include "tst_TextUtils.moc"
