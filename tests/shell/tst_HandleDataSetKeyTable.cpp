/*
 * Checks how HandleDataSetKey turns a key press into a dataset command, and that a key it takes is
 * set to 0 while a key it leaves keeps its code. A data table of keys feeds one test function;
 * separate tests cover a cancelled deletion, a read-only dataset, moving the focus with Enter, and
 * a call without a dataset. The question before a deletion is answered by a script object, which
 * also records what was asked.
 */
#include "shell/entryform/HandleDataSetKey.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using qiv::shell::HandleDataSetKey;

namespace {

// Five records numbered 1 to 5, on the record given.
void fill(TClientDataSet &data, int at)
{
    data.FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
    data.FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
    data.CreateDataSet();
    for (int i = 1; i <= 5; ++i)
        data.AppendRecord({i, QStringLiteral("用户%1").arg(i)});
    // Appending leaves the cursor at the end, so it goes back to record 1 before the step: at = 3
    // then moves by 2 and stands on record 3.
    data.First();
    data.MoveBy(at - 1);
}

// The 编号 value serves as the record's identity, 1 to 5 in the order of appending, so it tells
// where the cursor stands.
int current(TClientDataSet &data)
{
    return data.FieldByName(QStringLiteral("编号"))->AsInteger();
}

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Keypad = Qt::KeypadModifier;

} // namespace

// Datasets are local to the test functions, so no records are shared. What is shared is the
// deletion hook, which one test replaces for a while.
class tst_HandleDataSetKeyTable : public QObject
{
    Q_OBJECT
private slots:
    void keyTable_data();
    void keyTable();
    void deleteAsksTheHookAndKeepsTheRecordOnCancel();
    void readOnlyDataSetIsNotChangedButTheKeyIsTaken();
    void enterMovesFocusAmongTabStops();
    void nothingWithoutDataSet();
};

void tst_HandleDataSetKeyTable::keyTable_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shift");
    // The record afterwards (0: a new record), the state, the record count, whether the key was taken.
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("taken");

    // Reads as start, key, modifiers, then record, state, count and taken: from record 3 to 2,
    // still browsing, five records, key taken.
    QTest::newRow("Page Up steps back") << 3 << int(Qt::Key_PageUp) << 0 << 2 << int(dsBrowse) << 5 << true;
    // At the edge nothing moves, yet the key still counts as taken.
    QTest::newRow("Page Up at the first record stays") << 1 << int(Qt::Key_PageUp) << 0 << 1 << int(dsBrowse) << 5 << true;
    QTest::newRow("Page Down steps on") << 3 << int(Qt::Key_PageDown) << 0 << 4 << int(dsBrowse) << 5 << true;
    QTest::newRow("Ctrl+Page Up goes to the first") << 4 << int(Qt::Key_PageUp) << int(Ctrl) << 1 << int(dsBrowse) << 5 << true;
    QTest::newRow("Ctrl+Page Down goes to the last") << 2 << int(Qt::Key_PageDown) << int(Ctrl) << 5 << int(dsBrowse) << 5 << true;
    // The count stays 5 because the new record is not posted yet. Record 0 makes keyTable look for
    // an empty 编号 instead of a number.
    QTest::newRow("Insert appends") << 2 << int(Qt::Key_Insert) << 0 << 0 << int(dsInsert) << 5 << true;
    QTest::newRow("F2 edits") << 2 << int(Qt::Key_F2) << 0 << 2 << int(dsEdit) << 5 << true;
    QTest::newRow("Ctrl+8 refreshes") << 2 << int(Qt::Key_8) << int(Ctrl) << 2 << int(dsBrowse) << 5 << true;
    QTest::newRow("Ctrl+keypad * refreshes") << 2 << int(Qt::Key_Asterisk) << int(Ctrl | Keypad) << 2 << int(dsBrowse) << 5 << true;
    QTest::newRow("Ctrl+= inserts after") << 2 << int(Qt::Key_Equal) << int(Ctrl) << 0 << int(dsInsert) << 5 << true;
    QTest::newRow("Ctrl+keypad + inserts after") << 2 << int(Qt::Key_Plus) << int(Ctrl | Keypad) << 0 << int(dsInsert) << 5 << true;
    // Deleting record 2 of 5 leaves four, and the cursor lands on the one that followed, number 3.
    QTest::newRow("Ctrl+- deletes") << 2 << int(Qt::Key_Minus) << int(Ctrl) << 3 << int(dsBrowse) << 4 << true;
    QTest::newRow("Ctrl+keypad - deletes") << 2 << int(Qt::Key_Minus) << int(Ctrl | Keypad) << 3 << int(dsBrowse) << 4 << true;
    // Other keys and other combinations are left alone.
    QTest::newRow("Ctrl+Shift+Page Up is not a key of the table") << 3 << int(Qt::Key_PageUp) << int(Ctrl | Shift) << 3 << int(dsBrowse) << 5 << false;
    QTest::newRow("Shift+Page Down is not a key of the table") << 3 << int(Qt::Key_PageDown) << int(Shift) << 3 << int(dsBrowse) << 5 << false;
    QTest::newRow("keypad * without Ctrl") << 3 << int(Qt::Key_Asterisk) << int(Keypad) << 3 << int(dsBrowse) << 5 << false;
    // Same key code and Ctrl as the refreshing row above; the keypad flag alone makes the
    // difference, whereas Ctrl+- deletes with or without it.
    QTest::newRow("Ctrl+keypad 8 is not the key 8") << 3 << int(Qt::Key_8) << int(Ctrl | Keypad) << 3 << int(dsBrowse) << 5 << false;
    QTest::newRow("a letter") << 3 << int(Qt::Key_A) << 0 << 3 << int(dsBrowse) << 5 << false;
    // keyTable passes false for moving the focus, so Enter changes nothing but is taken all the
    // same.
    QTest::newRow("Enter without moving the focus") << 3 << int(Qt::Key_Return) << 0 << 3 << int(dsBrowse) << 5 << true;
}

void tst_HandleDataSetKeyTable::keyTable()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, shift);
    QFETCH(int, record);
    QFETCH(int, state);
    QFETCH(int, count);
    QFETCH(bool, taken);
    qiv::ui::ScriptedAnswers answers;
    // The deletion rows need this OK; without it the record would stay and the count would be 5
    // instead of 4.
    answers.answer(QStringLiteral("dataSetKey.confirmDelete"), qiv::ui::IDOK);
    TClientDataSet data;
    fill(data, start);
    // The handler changes its key argument in place, so it gets a copy and the original stays for
    // the comparison below.
    int k = key;
    HandleDataSetKey(nullptr, &data, k, false, Qt::KeyboardModifiers(shift));
    QCOMPARE(k, taken ? 0 : key);
    QCOMPARE(int(data.State()), state);
    if (record)
        QCOMPARE(current(data), record);
    else
        QVERIFY(data.FieldByName(QStringLiteral("编号"))->IsNull());
    QCOMPARE(data.RecordCount(), count);
}

void tst_HandleDataSetKeyTable::deleteAsksTheHookAndKeepsTheRecordOnCancel()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dataSetKey.confirmDelete"), qiv::ui::IDCANCEL);
    TClientDataSet data;
    fill(data, 2);
    int key = Qt::Key_Minus;
    HandleDataSetKey(nullptr, &data, key, false, Ctrl);
    // Comparing whole lists also catches a second question or one asked under another context.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dataSetKey.confirmDelete")});
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("Delete record?"));
    QCOMPARE(data.RecordCount(), 5);
    QCOMPARE(current(data), 2);
    // Without a hook the record goes without a question.
    const auto saved = qiv::shell::deleteConfirmation();
    // The function gives access to the hook itself, so this assignment holds for all later callers
    // until it is undone.
    qiv::shell::deleteConfirmation() = nullptr;
    key = Qt::Key_Minus;
    HandleDataSetKey(nullptr, &data, key, false, Ctrl);
    // Put back before the checks: a failing QCOMPARE returns from the function at once and would
    // leave later tests without the hook.
    qiv::shell::deleteConfirmation() = saved;
    QCOMPARE(data.RecordCount(), 4);
    // Still the one question from the first half, so the second deletion asked nothing.
    QCOMPARE(answers.askedContexts().size(), 1);
}

void tst_HandleDataSetKeyTable::readOnlyDataSetIsNotChangedButTheKeyIsTaken()
{
    TClientDataSet data;
    fill(data, 2);
    // Read-only comes after fill, which has to append records.
    data.SetReadOnly(true);
    // The first element names std::pair and so fixes the type for the plain brace lists after it.
    for (const auto &[key, shift] : {std::pair{int(Qt::Key_Insert), Qt::KeyboardModifiers()}, {int(Qt::Key_F2), {}},
                                     {int(Qt::Key_Equal), Ctrl}, {int(Qt::Key_Minus), Ctrl}}) {
        int k = key;
        HandleDataSetKey(nullptr, &data, k, false, shift);
        QCOMPARE(k, 0);
        // The four rounds share one dataset, so a change let through by one key would upset the
        // rounds after it too.
        QCOMPARE(data.State(), dsBrowse);
        QCOMPARE(data.RecordCount(), 5);
        QCOMPARE(current(data), 2);
    }
}

void tst_HandleDataSetKeyTable::enterMovesFocusAmongTabStops()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QLineEdit *edits[3];
    for (auto &e : edits) {
        e = new QLineEdit(&window);
        layout->addWidget(e);
    }
    edits[1]->setFocusPolicy(Qt::NoFocus); // not a tab stop
    window.show();
    // Until the window is active, QApplication::focusWidget() may be null and the focus checks
    // would mean nothing.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TClientDataSet data;
    fill(data, 1);
    edits[0]->setFocus();
    int key = Qt::Key_Return;
    HandleDataSetKey(edits[0], &data, key, true, Qt::NoModifier);
    QCOMPARE(key, 0);
    // Enter on edits[0] passes over edits[1]. The check is repeated for a while, since the focus
    // may change later, when events are processed.
    QTRY_COMPARE(QApplication::focusWidget(), edits[2]);
    // Shift+Enter goes back, wrapping around the window's tab stops.
    key = Qt::Key_Enter;
    // The step is expected to count from edits[0], the widget passed in, although the focus is on
    // edits[2] by now; counted from there it would end on edits[0].
    HandleDataSetKey(edits[0], &data, key, true, Shift);
    QCOMPARE(key, 0);
    QTRY_COMPARE(QApplication::focusWidget(), edits[2]);
    // Shift+Esc cancels an edit.
    data.Edit();
    key = Qt::Key_Escape;
    HandleDataSetKey(edits[0], &data, key, true, Shift);
    QCOMPARE(key, 0);
    QCOMPARE(data.State(), dsBrowse);
}

// Page Down is in the key table and moving the focus is allowed, yet without a dataset the key has
// to keep its code.
void tst_HandleDataSetKeyTable::nothingWithoutDataSet()
{
    int key = Qt::Key_PageDown;
    HandleDataSetKey(nullptr, nullptr, key, true, Qt::NoModifier);
    QCOMPARE(key, int(Qt::Key_PageDown));
}

QTEST_MAIN(tst_HandleDataSetKeyTable)
#include "tst_HandleDataSetKeyTable.moc"
