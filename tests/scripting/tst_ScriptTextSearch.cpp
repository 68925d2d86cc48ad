/*
 * Tests search and replace in a QScintilla editor and the dialogs that go with it. searchReplace
 * takes the editor, the options, both texts and a confirmation callback, returns the number of
 * hits and leaves a found text selected, so most tests read the result back from the editor's
 * selection or text. The callback stands in for the confirmation dialog, which lets answers be
 * scripted without a window. The dialog tests cover where the confirmation is placed, how the text
 * histories are kept and how the focus moves.
 */
#include "scripting/editor/ScriptTextSearch.h"
#include "scripting/editor/TConfirmReplaceDialog.h"
#include "scripting/editor/TTextSearchDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

using qiv::scripting::SearchOptions;
using Answer = TConfirmReplaceDialog::Answer;

namespace {

// The text of the current selection and where it starts.
struct Hit
{
    QString text;
    // Stays at -1 for no position; lines and columns count from 0.
    int line = -1;
    int column = -1;
};

// Reports where the selection starts. The end is fetched because getSelection needs somewhere to
// put it, and is then dropped.
Hit selection(QsciScintilla &editor)
{
    Hit hit;
    int lineTo = 0, columnTo = 0;
    editor.getSelection(&hit.line, &hit.column, &lineTo, &columnTo);
    hit.text = editor.selectedText();
    return hit;
}

} // namespace

class tst_ScriptTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsByTheOptions_data();
    void findsByTheOptions();
    void entireScopeFindsTheFirstHitEachTime();
    void fromCaretGoesOnBothWays();
    void replaceAsksPerHit_data();
    void replaceAsksPerHit();
    void replacingATextByItselfNeverAsks();
    void replaceWithinTheSelectionOnly();
    void confirmationGoesAboveOrBelowTheHit_data();
    void confirmationGoesAboveOrBelowTheHit();
    void historyKeepsTenTexts();
    void tabGoesFromTheSearchTextToTheReplacement();
};

void tst_ScriptTextSearch::findsByTheOptions_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("line"); // of the first hit; -1 none
    QTest::addColumn<int>("column");
    QTest::newRow("plain") << "edit" << false << false << 0 << 2;
    QTest::newRow("case counts") << "Edit1" << true << false << 1 << 2;
    // The word edit1 on the first two lines doesn't count, because a digit follows Edit. On the
    // third line two spaces, two Chinese characters, a space, x and a space put the hit at column
    // 7.
    QTest::newRow("whole word") << "Edit" << false << true << 2 << 7;
    QTest::newRow("Chinese text") << "中文" << false << false << 2 << 2;
    QTest::newRow("missing") << "nothing" << false << false << -1 << -1;
}

void tst_ScriptTextSearch::findsByTheOptions()
{
    QFETCH(QString, search);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWord);
    QFETCH(int, line);
    QFETCH(int, column);
    QsciScintilla editor;
    // Needed for the Chinese text in the document. Columns are still expected in characters: in
    // UTF-8 bytes the whole-word hit would start at 11, not 7.
    editor.setUtf8(true);
    editor.setText(QStringLiteral("  edit1.Text;\n  Edit1.Show;\n  中文 x Edit y"));
    SearchOptions options;
    options.caseSensitive = caseSensitive;
    options.wholeWord = wholeWord;
    options.entireScope = true;
    // Without the replace option the callback has nothing to confirm, so an empty one is passed.
    const int hits = qiv::scripting::searchReplace(editor, options, search, QString(), {});
    QCOMPARE(hits, line < 0 ? 0 : 1);
    if (line < 0) {
        QVERIFY(!editor.hasSelectedText());
        return;
    }
    const Hit hit = selection(editor);
    QCOMPARE(hit.line, line);
    QCOMPARE(hit.column, column);
    QCOMPARE(hit.text.compare(search, Qt::CaseInsensitive), 0);
}

void tst_ScriptTextSearch::entireScopeFindsTheFirstHitEachTime()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("a x\nb x\nc x"));
    SearchOptions options;
    options.entireScope = true;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 1);
        QCOMPARE(selection(editor).line, 0);
    }
}

void tst_ScriptTextSearch::fromCaretGoesOnBothWays()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("a x\nb x\nc x"));
    SearchOptions options;
    editor.setCursorPosition(0, 0);
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 1);
    QCOMPARE(selection(editor).line, 0);
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 1);
    QCOMPARE(selection(editor).line, 1);
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 1);
    QCOMPARE(selection(editor).line, 2);
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 0);
    options.backwards = true;
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 1);
    QCOMPARE(selection(editor).line, 1);
    options.entireScope = true;
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QString(), {}), 1);
    QCOMPARE(selection(editor).line, 2);
}

// The document is two lines of x x, so four hits are possible. YesToAll replaces the current hit
// and the rest without asking again, and Cancel stops but keeps what was already replaced.
void tst_ScriptTextSearch::replaceAsksPerHit_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("asked");
    QTest::newRow("yes, no, yes, no") << QList<int>{Answer::Yes, Answer::No, Answer::Yes, Answer::No} << "y x\ny x" << 4;
    QTest::newRow("no, yes to all") << QList<int>{Answer::No, Answer::YesToAll} << "x y\ny y" << 2;
    QTest::newRow("yes, cancel") << QList<int>{Answer::Yes, Answer::Cancel} << "y x\nx x" << 2;
}

void tst_ScriptTextSearch::replaceAsksPerHit()
{
    QFETCH(QList<int>, answers);
    QFETCH(QString, result);
    QFETCH(int, asked);
    QsciScintilla editor;
    editor.setText(QStringLiteral("x x\nx x"));
    SearchOptions options;
    options.replace = true;
    options.entireScope = true;
    QStringList found;
    QList<QPair<int, int>> where;
    const auto confirm = [&](const QString &text, const QString &, int line, int column) {
        found << text;
        where.append({line, column});
        // The text is appended first, so the first question reads answer 0. Running out of answers
        // gives Cancel, which ends a replacement that asks more often than planned.
        return Answer(answers.value(found.size() - 1, Answer::Cancel));
    };
    QVERIFY(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QStringLiteral("y"), confirm) > 0);
    QCOMPARE(editor.text(), result);
    QCOMPARE(found.size(), asked);
    QCOMPARE(where.value(0), (QPair<int, int>(0, 0)));
    if (asked > 1)
        QCOMPARE(where.value(1), (QPair<int, int>(0, 2)));
}

void tst_ScriptTextSearch::replacingATextByItselfNeverAsks()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("Edit1 edit1 EDIT1"));
    SearchOptions options;
    options.replace = true;
    options.entireScope = true;
    int asked = 0;
    const auto confirm = [&](const QString &, const QString &, int, int) {
        ++asked;
        return Answer::Yes;
    };
    // The result counts all three hits, including the middle one, which already equals the
    // replacement and is passed over without a question.
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("edit1"), QStringLiteral("edit1"), confirm), 3);
    // Only the two hits that differ from the replacement in case are asked about.
    QCOMPARE(asked, 2);
    QCOMPARE(editor.text(), QStringLiteral("edit1 edit1 edit1"));
}

void tst_ScriptTextSearch::replaceWithinTheSelectionOnly()
{
    QsciScintilla editor;
    editor.setText(QStringLiteral("x x x x"));
    // Selects columns 2 to 4, which hold the second and third x. Those at columns 0 and 6 lie
    // outside and must stay.
    editor.setSelection(0, 2, 0, 5);
    SearchOptions options;
    options.replace = true;
    options.selectedOnly = true;
    QCOMPARE(qiv::scripting::searchReplace(editor, options, QStringLiteral("x"), QStringLiteral("y"),
                                           [](const QString &, const QString &, int, int) { return Answer::YesToAll; }),
             2);
    QCOMPARE(editor.text(), QStringLiteral("x y y x"));
}

// The area spans y 100 to 400, so its lower third starts at 300. A line whose bottom is at 280 +
// 20 = 300 still gets the dialog 4 below it, at 304. One pixel further down the dialog goes above,
// at 281 - 80 - 4 = 197.
void tst_ScriptTextSearch::confirmationGoesAboveOrBelowTheHit_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y1");
    QTest::addColumn<QPoint>("expected");
    const QRect area(100, 100, 600, 300); // lower third starts below y 300
    // The dialog is 200 x 80; its line is 20 high.
    QTest::newRow("upper part: below") << area << 150 << 200 << QPoint(150, 224);
    QTest::newRow("line ends on the border: below") << area << 150 << 280 << QPoint(150, 304);
    QTest::newRow("lower third: above") << area << 150 << 281 << QPoint(150, 281 - 80 - 4);
    QTest::newRow("near the right edge") << area << 650 << 120 << QPoint(700 - 200, 144);
    // The area is narrower than the dialog, so x no longer counts: 100 + (150 - 200) / 2 = 75, and
    // the dialog sticks out equally on both sides.
    QTest::newRow("narrow area: centred") << QRect(100, 100, 150, 300) << 120 << 120 << QPoint(100 - 25, 144);
}

void tst_ScriptTextSearch::confirmationGoesAboveOrBelowTheHit()
{
    QFETCH(QRect, area);
    QFETCH(int, x);
    QFETCH(int, y1);
    QFETCH(QPoint, expected);
    QCOMPARE(TConfirmReplaceDialog::placement(area, QSize(200, 80), x, y1, y1 + 20), expected);
}

// Passes the history through eleven separate dialogs, as the text one returns and the next
// receives. Accepting a dialog puts its text on top, so the eleventh pushes out the first.
void tst_ScriptTextSearch::historyKeepsTenTexts()
{
    QString history;
    for (int i = 1; i <= 11; ++i) {
        TTextSearchDialog dialog;
        dialog.SetSearchTextHistory(history);
        dialog.SetSearchText(QStringLiteral("文本%1").arg(i));
        dialog.accept();
        history = dialog.SearchTextHistory();
    }
    const QStringList lines = history.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first(), QStringLiteral("文本11"));
    QCOMPARE(lines.last(), QStringLiteral("文本2"));
    // A text used again moves to the top instead of being listed twice.
    TTextReplaceDialog dialog;
    dialog.SetSearchTextHistory(history);
    dialog.SetSearchText(QStringLiteral("文本5"));
    dialog.SetReplaceText(QStringLiteral("新"));
    dialog.accept();
    QCOMPARE(dialog.SearchTextHistory().split(QStringLiteral("\r\n")).first(), QStringLiteral("文本5"));
    QCOMPARE(dialog.cbSearchText->count(), 10);
    QCOMPARE(dialog.ReplaceTextHistory(), QStringLiteral("新"));
}

void tst_ScriptTextSearch::tabGoesFromTheSearchTextToTheReplacement()
{
    TTextReplaceDialog dialog;
    dialog.show();
    // Focus can be checked and typed into only once the window is active, so the test waits for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.cbSearchText);
    // Keys go to whichever widget has the focus, so the two texts end up in the right boxes just
    // when Tab moves as expected.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.cbReplaceText);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("43"));
    // From the replacement on to the options, and back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.cbSearchCaseSensitive);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), dialog.cbReplaceText);
    // Return in the replacement box must accept the dialog, not just end the editing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.SearchText(), QStringLiteral("42"));
    QCOMPARE(dialog.ReplaceText(), QStringLiteral("43"));
    // Tab went through this check box and back, which must not have switched it on.
    QVERIFY(!dialog.SearchCaseSensitive());
}

QTEST_MAIN(tst_ScriptTextSearch)
#include "tst_ScriptTextSearch.moc"
