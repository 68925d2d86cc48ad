/*
 * Checks the popup list TPopupListbox, which opens at the caret of a line edit and leaves the
 * keyboard focus there. The tests therefore send their keys to m_edit, and the open list takes
 * them for its search or its choice. Each test fills the list through OnGetItems, opens it with
 * popup and ends it by Enter, Escape, a click, a focus change or a paste. It then reads shown,
 * closeResult and GetValue from the list and the text from the edit, to see whether an entry was
 * inserted. A separate table checks the placing arithmetic without a screen.
 */
#include "platform/widgets/std/TPopupListbox.h"

#include <QtGui/QClipboard>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using qiv::controls::caretPopupPosition;

namespace {

// keyClicks knows only Latin-1 keys; a Chinese character arrives as a key event with text alone.
void typeText(QWidget *target, const QString &text)
{
    // Walks over UTF-16 units, so a character outside the basic plane would arrive as two events.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            // Key code 0 means no known key: the receiver has just the text to go by.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
}

// Ctrl+V as the window system delivers it, with the control character as its text (QTest would give
// it the text "v"): the shortcut check first, then the key.
void pasteKey(QWidget *target)
{
    const QString text(QChar(0x16));
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier, text);
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, text);
    QApplication::sendEvent(target, &press);
}

} // namespace

class tst_TPopupListbox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void caretPositionKeepsListOnScreen_data();
    void caretPositionKeepsListOnScreen();
    void opensUnderTheCaret();
    void typedLettersSelectFirstMatchingEntry_data();
    void typedLettersSelectFirstMatchingEntry();
    void inputMethodTextSearchesTheList();
    void tabLeavesTheTargetAndClosesTheList();
    void pasteGoesIntoTheTargetAndClosesTheList_data();
    void pasteGoesIntoTheTargetAndClosesTheList();
    void enterInsertsChosenEntry_data();
    void enterInsertsChosenEntry();
    void escapeClosesWithoutValue();
    void backspaceClearsSearchAndSelection();
    void focusChangeOfTargetClosesWithoutInserting();
    void clickIntoTargetClosesWithoutInserting();
    void mouseReleaseOnEntryChoosesIt();
    void refreshOffWithSameKindKeepsItems();
    void otherKindRefills();
    void sendValueEventCanTakeOver();
    void emptyListDoesNotOpen();

private:
    void popup(int kind = 1, bool refresh = true);

    // Parent of the edits and the list; cleanup deletes them all through it, even when a test
    // leaves the list open.
    QWidget *m_form = nullptr;
    QLineEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    TPopupListbox *m_list = nullptr;
    // Counts the calls of OnGetItems, which tells a refill from kept items.
    int m_fills = 0;
};

void tst_TPopupListbox::init()
{
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_edit = new QLineEdit(m_form);
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_form->move(50, 50);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Popup is called with this edit as target, and the tests on focus start from it having the
    // focus.
    m_edit->setFocus();
    m_list = new TPopupListbox(m_form);
    m_fills = 0;
    // Kind 2 gets its own entries. The first two words of the other list share the letters "ap",
    // which the search tests use, and "banana" at index 2 is the one chosen by mouse.
    m_list->OnGetItems = [this](QObject *, int kind, QStringList &lines) {
        ++m_fills;
        lines = kind == 2 ? QStringList{"Abs", "Copy", "Length"} : QStringList{"apple", "Apricot", "banana", "中文"};
    };
}

void tst_TPopupListbox::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void tst_TPopupListbox::popup(int kind, bool refresh)
{
    // Popup takes refresh before kind, the other way round from this helper.
    m_list->Popup(m_edit, nullptr, refresh, kind);
}

void tst_TPopupListbox::caretPositionKeepsListOnScreen_data()
{
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QPoint>("expected");
    // caret height 14, list 100 x 130, screen 800 x 600
    QTest::newRow("under the caret line") << QPoint(40, 100) << QPoint(40, 114);
    // Below the line the list would start at 514 and end at 644, past the 600 of the screen, so it
    // goes above: 500 - 130 = 370.
    QTest::newRow("near the bottom: above the caret line") << QPoint(40, 500) << QPoint(40, 370);
    // From 750 the list would reach 850, past 800, so it moves left by its full width to 650; the
    // height is still 100 + 14.
    QTest::newRow("near the right edge: moved left by its width") << QPoint(750, 100) << QPoint(650, 114);
}

void tst_TPopupListbox::caretPositionKeepsListOnScreen()
{
    QFETCH(QPoint, caret);
    QFETCH(QPoint, expected);
    QCOMPARE(caretPopupPosition(caret, 14, QSize(100, 130), QSize(800, 600)), expected);
}

void tst_TPopupListbox::opensUnderTheCaret()
{
    m_edit->setText(QStringLiteral("xx"));
    int caretHeight = 0;
    QPoint caretPos;
    // Height and position come by reference and could be changed by a handler; this one just notes
    // them for the comparison below.
    m_list->OnPopup = [&](QObject *, int &height, QPoint &pos) {
        caretHeight = height;
        caretPos = pos;
    };
    popup();
    QVERIFY(m_list->shown());
    QVERIFY(m_list->isVisible());
    QVERIFY(caretHeight > 0);
    // The form sits near the top left of the screen, so the plain case applies: the list starts
    // one caret height below the caret.
    QCOMPARE(m_list->pos(), caretPos + QPoint(0, caretHeight));
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(m_fills, 1);
}

void tst_TPopupListbox::typedLettersSelectFirstMatchingEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("search");
    QTest::newRow("one letter, any case") << "A" << "apple" << "A";
    QTest::newRow("two letters") << "ap" << "apple" << "ap";
    // "apple" no longer fits the third letter, so the selection moves on to the next entry that
    // starts with it.
    QTest::newRow("third letter picks the later entry") << "apr" << "Apricot" << "apr";
    // The z is dropped from the search text as well, so later letters continue from "ap".
    QTest::newRow("a letter that matches nothing is ignored") << "apz" << "apple" << "ap";
    QTest::newRow("chinese character") << "中" << "中文" << "中";
}

void tst_TPopupListbox::typedLettersSelectFirstMatchingEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, search);
    popup();
    typeText(m_edit, typed);
    // Ends the test if nothing is selected, before the item is used below.
    QVERIFY(m_list->currentItem());
    QCOMPARE(m_list->currentItem()->text(), selected);
    QCOMPARE(m_list->searchText(), search);
    QCOMPARE(m_edit->text(), QString()); // the keys went to the list, not the edit
}

void tst_TPopupListbox::enterInsertsChosenEntry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    // The caret ends after the word: 2 characters before it plus 6 of "banana" make 8.
    QTest::newRow("plain entry replaces the selection") << 1 << "b" << "x banana y" << 8;
    // Here 2 + 6 for "Length" + 1 for the opening parenthesis make 9, so the caret is ready for an
    // argument.
    QTest::newRow("kind 2: parentheses, caret between") << 2 << "le" << "x Length() y" << 9;
}

void tst_TPopupListbox::enterInsertsChosenEntry()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    m_edit->setText(QStringLiteral("x SEL y"));
    // Selects "SEL", the part that the chosen entry replaces.
    m_edit->setSelection(2, 3);
    // Cleared so that the check after Enter shows the insertion itself marking the edit as
    // changed.
    m_edit->setModified(false);
    popup(kind);
    QTest::keyClicks(m_edit, typed);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QVERIFY(!m_list->shown());
    QCOMPARE(m_list->closeResult(), TPopupListbox::crAccepted);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->cursorPosition(), cursor);
    QVERIFY(m_edit->isModified());
    // A single undo brings back the old text, selection included: the replacement is one step for
    // the user.
    m_edit->undo();
    QCOMPARE(m_edit->text(), QStringLiteral("x SEL y"));
}

void tst_TPopupListbox::escapeClosesWithoutValue()
{
    int closes = 0;
    m_list->OnCloseUp = [&](QObject *) { ++closes; };
    popup();
    QTest::keyClicks(m_edit, QStringLiteral("b"));
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QVERIFY(!m_list->shown());
    QVERIFY(!m_list->isVisible());
    QCOMPARE(m_list->GetValue(), QString());
    QCOMPARE(m_list->closeResult(), TPopupListbox::crCancelled);
    QCOMPARE(m_edit->text(), QString());
    // The close event must come once, not again for the hiding of the window.
    QCOMPARE(closes, 1);
    // The handler refers to a local counter, and the list lives until cleanup, so it is taken off
    // here.
    m_list->OnCloseUp = nullptr;
}

void tst_TPopupListbox::backspaceClearsSearchAndSelection()
{
    popup();
    QTest::keyClicks(m_edit, QStringLiteral("ba"));
    // One Backspace drops the whole search, both letters, and not just the last.
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QCOMPARE(m_list->searchText(), QString());
    QVERIFY(m_list->selectedItems().isEmpty());
    QTest::keyClick(m_edit, Qt::Key_Return); // nothing selected: the close counts as cancelled
    QCOMPARE(m_list->closeResult(), TPopupListbox::crCancelled);
    QCOMPARE(m_edit->text(), QString());
}

void tst_TPopupListbox::focusChangeOfTargetClosesWithoutInserting()
{
    popup();
    QTest::keyClicks(m_edit, QStringLiteral("b"));
    // "banana" is selected at this moment; losing the focus must close the list without taking
    // that as a choice.
    m_other->setFocus();
    QVERIFY(!m_list->shown());
    QCOMPARE(m_list->GetValue(), QString());
    QCOMPARE(m_edit->text(), QString());
}

void tst_TPopupListbox::clickIntoTargetClosesWithoutInserting()
{
    popup();
    QTest::keyClicks(m_edit, QStringLiteral("b"));
    // The click goes to the edit, not the list, and counts as turning away from it.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_list->shown());
    QCOMPARE(m_list->GetValue(), QString());
    QCOMPARE(m_edit->text(), QString());
}

void tst_TPopupListbox::mouseReleaseOnEntryChoosesIt()
{
    popup();
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    const QRect row = m_list->visualItemRect(m_list->item(2));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(!m_list->shown());
    QCOMPARE(m_list->GetValue(), QStringLiteral("banana"));
    QCOMPARE(m_edit->text(), QStringLiteral("banana"));
}

void tst_TPopupListbox::refreshOffWithSameKindKeepsItems()
{
    // Even with refresh off the first opening fills the list, since it has no items for this kind
    // yet.
    popup(1, false);
    QTest::keyClick(m_edit, Qt::Key_Escape);
    // Had the second opening asked again, the list would now hold "other" and the count would be
    // 2.
    m_list->OnGetItems = [this](QObject *, int, QStringList &lines) {
        ++m_fills;
        lines = {"other"};
    };
    popup(1, false);
    QCOMPARE(m_fills, 1);
    QCOMPARE(m_list->Items().first(), QStringLiteral("apple"));
}

void tst_TPopupListbox::otherKindRefills()
{
    popup(1, false);
    QTest::keyClick(m_edit, Qt::Key_Escape);
    // Refresh is still off, yet the new kind makes the kept items useless, so they are fetched
    // again.
    popup(2, false);
    QCOMPARE(m_fills, 2);
    QCOMPARE(m_list->Items(), (QStringList{"Abs", "Copy", "Length"}));
}

void tst_TPopupListbox::sendValueEventCanTakeOver()
{
    QString sent;
    m_list->OnSendValue = [&](QObject *, int, QString &s, int &, bool &autoSend) {
        sent = s;
        // Turning autoSend off leaves the insertion to the handler; as this one inserts nothing,
        // the edit stays empty.
        autoSend = false;
    };
    popup(2);
    QTest::keyClicks(m_edit, QStringLiteral("c"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    // The handler gets the bare entry, without the parentheses that kind 2 adds on insertion.
    QCOMPARE(sent, QStringLiteral("Copy"));
    QCOMPARE(m_edit->text(), QString());
    m_list->OnSendValue = nullptr;
}

void tst_TPopupListbox::emptyListDoesNotOpen()
{
    m_list->OnGetItems = [](QObject *, int, QStringList &lines) { lines.clear(); };
    popup();
    QVERIFY(!m_list->shown());
    // With no list open the keys are ordinary typing and land in the edit.
    QTest::keyClicks(m_edit, QStringLiteral("ab"));
    QCOMPARE(m_edit->text(), QStringLiteral("ab"));
}

// Chinese typed through an input method searches the list as typed characters do; nothing of it
// lands in the target.
void tst_TPopupListbox::inputMethodTextSearchesTheList()
{
    m_edit->setText(QStringLiteral("x"));
    popup();
    // Text still being composed, which must reach neither the search nor the edit.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(m_edit, &composing);
    QInputMethodEvent committed;
    // Just the committed character is searched for: the search text below is this one character,
    // with nothing left of "zhong".
    committed.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(m_edit, &committed);
    QVERIFY(m_list->shown());
    QCOMPARE(m_list->searchText(), QStringLiteral("中"));
    QCOMPARE(m_list->currentItem()->text(), QStringLiteral("中文"));
    QCOMPARE(m_edit->text(), QStringLiteral("x"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    // The caret stood after the x, so the entry is added there.
    QCOMPARE(m_edit->text(), QStringLiteral("x中文"));
}

void tst_TPopupListbox::tabLeavesTheTargetAndClosesTheList()
{
    popup();
    QVERIFY(m_list->shown());
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QVERIFY(!m_list->shown());
    // The focus change is polled for rather than expected at once.
    QTRY_VERIFY(m_other->hasFocus());
    QVERIFY(m_edit->text().isEmpty());
}

void tst_TPopupListbox::pasteGoesIntoTheTargetAndClosesTheList_data()
{
    QTest::addColumn<bool>("passUnmatched");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // passUnmatched decides what becomes of the letters typed so far. Off, "ap" is dropped and the
    // paste follows the x; on, "ap" goes into the edit first and the paste comes after it.
    QTest::newRow("nothing typed") << false << QString() << QStringLiteral("x商品.价格 > 1");
    QTest::newRow("typed search dropped") << false << QStringLiteral("ap") << QStringLiteral("x商品.价格 > 1");
    QTest::newRow("typed search kept, typing goes on") << true << QStringLiteral("ap") << QStringLiteral("xap商品.价格 > 1");
}

// A list that opens as an empty box is entered must not swallow the paste that was meant for it.
void tst_TPopupListbox::pasteGoesIntoTheTargetAndClosesTheList()
{
    QFETCH(bool, passUnmatched);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // This replaces whatever the clipboard held, and the test does not put it back.
    QGuiApplication::clipboard()->setText(QStringLiteral("商品.价格 > 1"));
    m_list->SetPassUnmatched(passUnmatched);
    m_edit->setText(QStringLiteral("x"));
    popup();
    QVERIFY(m_list->shown());
    QTest::keyClicks(m_edit, typed);
    pasteKey(m_edit);
    QVERIFY(!m_list->shown());
    // In the rows with "ap" typed an entry was selected, yet a paste closes the list as cancelled
    // and the entry is not inserted.
    QCOMPARE(m_list->closeResult(), TPopupListbox::crCancelled);
    QCOMPARE(m_edit->text(), expected);
    QVERIFY(m_edit->hasFocus());
}

QTEST_MAIN(tst_TPopupListbox)
#include "tst_TPopupListbox.moc"
