/*
 * Sends keys to HandleDataSetKey and checks how they move, edit, post, cancel, insert into or
 * delete from a dataset of four records. The key is passed by reference: one that is taken comes
 * back as 0, one that is left alone keeps its value. Before every test and every data row, init
 * builds a new dataset and sets the process-wide delete confirmation to one that agrees, so no run
 * depends on the one before. The remaining tests cover a refused delete, a read-only dataset,
 * Enter moving the focus between controls, and a call without a dataset.
 */
#include "shell/entryform/HandleDataSetKey.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

using qiv::shell::HandleDataSetKey;

namespace {

// How the dataset stands before the key: on which record (1-based), in which state.
enum Start { OnFirst, OnSecond, OnLast, Editing, Inserting };
// What the key did.
struct Outcome
{
    int recNo;      // -1 while a new record is being made
    int state;      // TDataSetState
    int records;    // records stored
    bool keyKept;   // the key still holds its value
};

} // namespace

// Lets modifier flags be a column of test data, which QtTest stores and fetches by meta type.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class tst_HandleDataSetKey : public QObject
{
    Q_OBJECT
private slots:
    // The copy must be taken here, before the first init replaces the installed confirmation;
    // refusedDeleteKeepsTheRecord puts it back.
    void initTestCase() { m_askingConfirmation = qiv::shell::deleteConfirmation(); }
    void init();
    void cleanup();
    void keysMoveAndEdit_data();
    void keysMoveAndEdit();
    void refusedDeleteKeepsTheRecord();
    void readOnlyDatasetTakesNoEdits();
    void enterMovesTheFocusAmongTabStops();
    void nothingHappensWithoutADataset();

private:
    void startAt(Start start);

    std::unique_ptr<TClientDataSet> m_cds;
    // The confirmation the shell installs, which asks the message service.
    std::function<bool(TDataSet *)> m_askingConfirmation;
};

void tst_HandleDataSetKey::init()
{
    m_cds = std::make_unique<TClientDataSet>();
    m_cds->FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    m_cds->FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
    m_cds->CreateDataSet();
    // Ids 1 to 4 match the record numbers, so a test can recognise a record by either. Appending
    // leaves the position to startAt.
    for (int i = 1; i <= 4; ++i)
        m_cds->AppendRecord({i, QStringLiteral("第%1人").arg(i)});
    // deleteConfirmation returns a reference to the stored function, so assigning to it changes
    // what the next delete calls.
    qiv::shell::deleteConfirmation() = [](TDataSet *) { return true; };
}

void tst_HandleDataSetKey::cleanup()
{
    m_cds.reset();
}

// Brings the new dataset to the row's starting point. The last two cases leave a change pending on
// purpose, so that posting and cancelling have something to act on.
void tst_HandleDataSetKey::startAt(Start start)
{
    switch (start) {
    case OnFirst: m_cds->First(); break;
    case OnSecond: m_cds->First(); m_cds->Next(); break;
    case OnLast: m_cds->Last(); break;
    case Editing: m_cds->First(); m_cds->Next(); m_cds->Edit(); m_cds->FieldByName(QStringLiteral("姓名"))->SetAsString(QStringLiteral("改")); break;
    // The new record is inserted at the place of record 2. Posting it therefore gives record
    // number 2 with 5 records, and cancelling returns to the old record 2 with 4.
    case Inserting: m_cds->First(); m_cds->Next(); m_cds->Insert(); m_cds->FieldByName(QStringLiteral("id"))->SetAsInteger(9); break;
    }
}

void tst_HandleDataSetKey::keysMoveAndEdit_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::KeyboardModifiers>("shift");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("keyKept");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("PageUp: prior") << int(OnSecond) << none << int(Qt::Key_PageUp) << 1 << int(dsBrowse) << 4 << false;
    // There is no earlier record to go to, but the key still counts as taken.
    QTest::newRow("PageUp on the first: stays") << int(OnFirst) << none << int(Qt::Key_PageUp) << 1 << int(dsBrowse) << 4 << false;
    QTest::newRow("PageDown: next") << int(OnSecond) << none << int(Qt::Key_PageDown) << 3 << int(dsBrowse) << 4 << false;
    QTest::newRow("Ctrl+PageUp: first") << int(OnLast) << ctrl << int(Qt::Key_PageUp) << 1 << int(dsBrowse) << 4 << false;
    QTest::newRow("Ctrl+PageDown: last") << int(OnSecond) << ctrl << int(Qt::Key_PageDown) << 4 << int(dsBrowse) << 4 << false;
    // The new record is not stored yet, so its number is -1 and the count stays at 4.
    QTest::newRow("Insert: append") << int(OnSecond) << none << int(Qt::Key_Insert) << -1 << int(dsInsert) << 4 << false;
    QTest::newRow("F2 browsing: edit") << int(OnSecond) << none << int(Qt::Key_F2) << 2 << int(dsEdit) << 4 << false;
    QTest::newRow("F2 editing: post") << int(Editing) << none << int(Qt::Key_F2) << 2 << int(dsBrowse) << 4 << false;
    QTest::newRow("F2 inserting: post") << int(Inserting) << none << int(Qt::Key_F2) << 2 << int(dsBrowse) << 5 << false;
    QTest::newRow("Ctrl+8: refresh") << int(OnSecond) << ctrl << int(Qt::Key_8) << 2 << int(dsBrowse) << 4 << false;
    QTest::newRow("Ctrl+keypad *: refresh") << int(OnSecond) << Qt::KeyboardModifiers(ctrl | Qt::KeypadModifier)
                                           << int(Qt::Key_Asterisk) << 2 << int(dsBrowse) << 4 << false;
    QTest::newRow("Ctrl+=: insert after") << int(OnSecond) << ctrl << int(Qt::Key_Equal) << -1 << int(dsInsert) << 4 << false;
    QTest::newRow("Ctrl+keypad +: insert after") << int(OnSecond) << Qt::KeyboardModifiers(ctrl | Qt::KeypadModifier)
                                                << int(Qt::Key_Plus) << -1 << int(dsInsert) << 4 << false;
    // After record 2 is deleted the following one moves up into its place, so the number is still
    // 2 while 3 records remain.
    QTest::newRow("Ctrl+-: delete") << int(OnSecond) << ctrl << int(Qt::Key_Minus) << 2 << int(dsBrowse) << 3 << false;
    QTest::newRow("Ctrl+keypad -: delete") << int(OnSecond) << Qt::KeyboardModifiers(ctrl | Qt::KeypadModifier)
                                          << int(Qt::Key_Minus) << 2 << int(dsBrowse) << 3 << false;
    QTest::newRow("Shift+Esc: cancel an edit") << int(Editing) << shift << int(Qt::Key_Escape) << 2 << int(dsBrowse) << 4 << false;
    QTest::newRow("Shift+Esc: cancel an insert") << int(Inserting) << shift << int(Qt::Key_Escape) << 2 << int(dsBrowse) << 4 << false;
    // Escape belongs to the dataset with Shift alone. Without it the key is left and the edit
    // stays open.
    QTest::newRow("Esc alone: left alone") << int(Editing) << none << int(Qt::Key_Escape) << 2 << int(dsEdit) << 4 << true;
    QTest::newRow("Up: left alone") << int(OnSecond) << none << int(Qt::Key_Up) << 2 << int(dsBrowse) << 4 << true;
    // Modifiers have to match exactly: Ctrl with Shift is not taken as Ctrl, so the position stays
    // on record 4.
    QTest::newRow("Ctrl+Shift+PageUp: left alone") << int(OnLast) << ctrlShift << int(Qt::Key_PageUp) << 4 << int(dsBrowse) << 4 << true;
    QTest::newRow("Shift+PageDown: left alone") << int(OnSecond) << shift << int(Qt::Key_PageDown) << 2 << int(dsBrowse) << 4 << true;
    QTest::newRow("Ctrl+F2: left alone") << int(OnSecond) << ctrl << int(Qt::Key_F2) << 2 << int(dsBrowse) << 4 << true;
    QTest::newRow("keypad * without Ctrl: left alone") << int(OnSecond) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                      << int(Qt::Key_Asterisk) << 2 << int(dsBrowse) << 4 << true;
    // The keypad flag separates this 8 from the one in the main row, which refreshes with Ctrl.
    QTest::newRow("Ctrl+keypad 8: left alone") << int(OnSecond) << Qt::KeyboardModifiers(ctrl | Qt::KeypadModifier)
                                              << int(Qt::Key_8) << 2 << int(dsBrowse) << 4 << true;
    QTest::newRow("a letter: left alone") << int(OnSecond) << none << int(Qt::Key_A) << 2 << int(dsBrowse) << 4 << true;
    // Enter is taken even though this test passes false for focus moves and no control.
    QTest::newRow("Enter: taken, record stays") << int(OnSecond) << none << int(Qt::Key_Return) << 2 << int(dsBrowse) << 4 << false;
}

void tst_HandleDataSetKey::keysMoveAndEdit()
{
    QFETCH(int, start);
    QFETCH(Qt::KeyboardModifiers, shift);
    QFETCH(int, key);
    QFETCH(int, recNo);
    QFETCH(int, state);
    QFETCH(int, records);
    QFETCH(bool, keyKept);
    startAt(Start(start));
    // The handler changes its argument, so it gets a copy and the original remains for the
    // comparison.
    int k = key;
    HandleDataSetKey(nullptr, m_cds.get(), k, false, shift);
    QCOMPARE(k == key, keyKept);
    QCOMPARE(int(m_cds->State()), state);
    // Has to be read before the Cancel below, since -1 is reported while the new record is still
    // pending.
    QCOMPARE(m_cds->RecNo(), recNo);
    // Drops a record or edit that was not posted, so the count that follows covers stored records
    // only. After Insert, for example, it is 4 again.
    if (m_cds->State() != dsBrowse)
        m_cds->Cancel();
    QCOMPARE(m_cds->RecordCount(), records);
}

void tst_HandleDataSetKey::refusedDeleteKeepsTheRecord()
{
    // Replaces the agreeing function from init with the one saved in initTestCase, so that the
    // question is really asked.
    qiv::shell::deleteConfirmation() = m_askingConfirmation;
    qiv::ui::ScriptedAnswers answers;
    // The answer is prepared under the question's context name before the key is sent, so no
    // message box has to be operated.
    answers.answer(QStringLiteral("dataSetKey.confirmDelete"), qiv::ui::IDCANCEL);
    startAt(OnSecond);
    int key = Qt::Key_Minus;
    HandleDataSetKey(nullptr, m_cds.get(), key, false, Qt::ControlModifier);
    QCOMPARE(m_cds->RecordCount(), 4);
    // The refusal must also leave the position alone, not just the number of records.
    QCOMPARE(m_cds->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dataSetKey.confirmDelete")});
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("Delete record?"));
    // Without a confirmation the record goes without a question.
    qiv::shell::deleteConfirmation() = nullptr;
    // The variable may have come back as 0 from the first call, so it is set again.
    key = Qt::Key_Minus;
    HandleDataSetKey(nullptr, m_cds.get(), key, false, Qt::ControlModifier);
    QCOMPARE(m_cds->RecordCount(), 3);
    // Still the one question from the first delete, which shows that the second asked nothing.
    QCOMPARE(answers.askedContexts().size(), 1);
}

// The keys of changes are taken, change nothing and say why.
void tst_HandleDataSetKey::readOnlyDatasetTakesNoEdits()
{
    // Set after init has filled the dataset, since a read-only one would refuse the records.
    m_cds->SetReadOnly(true);
    startAt(OnSecond);
    qiv::ui::ScriptedAnswers answers;
    // One answer for each of the four keys below: the dataset's refusal is shown as a message and
    // does not leave the handler as an exception.
    for (int i = 0; i < 4; ++i)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{int(Qt::Key_Insert), Qt::NoModifier},
                                                         {int(Qt::Key_F2), Qt::NoModifier},
                                                         {int(Qt::Key_Equal), Qt::ControlModifier},
                                                         {int(Qt::Key_Minus), Qt::ControlModifier}};
    for (const auto &[key, shift] : keys) {
        int k = key;
        HandleDataSetKey(nullptr, m_cds.get(), k, false, shift);
        // A refused key still counts as taken.
        QCOMPARE(k, 0);
        QCOMPARE(int(m_cds->State()), int(dsBrowse));
        QCOMPARE(m_cds->RecordCount(), 4);
        QCOMPARE(m_cds->RecNo(), 2);
    }
    // One message for each key. The delete adds no question of its own, because the confirmation
    // from init agrees silently.
    QCOMPARE(answers.asked().size(), 4);
    for (const auto &question : answers.asked())
        QCOMPARE(question.text, QStringLiteral("不能修改只读数据集"));
}

void tst_HandleDataSetKey::enterMovesTheFocusAmongTabStops()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *a = new QLineEdit(&window);
    auto *skipped = new QLineEdit(&window);
    // Click focus removes this field from the tab stops while it still sits between the other two,
    // so Enter on the first field has to pass over it.
    skipped->setFocusPolicy(Qt::ClickFocus);
    auto *b = new QLineEdit(&window);
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(skipped), static_cast<QWidget *>(b)})
        layout->addWidget(w);
    window.show();
    // Focus takes effect in an active window, so the window must be on screen before it is
    // activated and the first field gets the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    a->setFocus();
    int key = Qt::Key_Return;
    // The first argument is the control the move starts from, and true turns focus moves on.
    HandleDataSetKey(a, m_cds.get(), key, true, Qt::NoModifier);
    QCOMPARE(key, 0);
    // Retries while events are processed, as the focus may change a little after the call.
    QTRY_COMPARE(QApplication::focusWidget(), b);
    key = Qt::Key_Enter;
    // Shift reverses the direction. Return and the keypad's Enter are separate key codes in Qt,
    // and both have to work.
    HandleDataSetKey(b, m_cds.get(), key, true, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), a);
    // Going back from the first tab stop wraps around to the last.
    key = Qt::Key_Enter;
    HandleDataSetKey(a, m_cds.get(), key, true, Qt::ShiftModifier);
    QCOMPARE(key, 0);
    QTRY_COMPARE(QApplication::focusWidget(), b);
    // The backward move ended on the last field, so the focus is put back before checking that it
    // stays.
    a->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), a);
    // Without focus moves, Enter is still taken and the focus stays.
    key = Qt::Key_Return;
    HandleDataSetKey(a, m_cds.get(), key, false, Qt::NoModifier);
    QCOMPARE(key, 0);
    QCOMPARE(QApplication::focusWidget(), a);
}

void tst_HandleDataSetKey::nothingHappensWithoutADataset()
{
    // With a dataset, Enter is taken even when nothing moves. Without one it is left alone too,
    // although focus moves are turned on.
    for (const int original : {int(Qt::Key_Return), int(Qt::Key_PageDown)}) {
        int key = original;
        HandleDataSetKey(nullptr, nullptr, key, true, Qt::NoModifier);
        QCOMPARE(key, original);
    }
}

// The main function made here provides the application object the widgets need. The class is
// declared in a source file, so its moc output is included after it.
QTEST_MAIN(tst_HandleDataSetKey)
#include "tst_HandleDataSetKey.moc"
