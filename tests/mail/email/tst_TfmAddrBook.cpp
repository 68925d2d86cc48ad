/*
 * Works the address book window with mouse and keys, then compares its lists and fields with what
 * the database holds. Most tests build a MailFixture, an AddressBook and a TfmAddrBook over it,
 * wait until the window is exposed and act through the click helpers of the class. The window's
 * second argument decides whether it is opened for picking addresses or only for editing the book.
 * Where a step raises a question, a ScriptedAnswers with the reply has to be in place before the
 * click. The last test reaches the window through the compose window instead.
 */
#include "mail/email/TfmAddrBook.h"
#include "mail/email/TfmWriteMail.h"

#include "core/DesignStore.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TClientDataSet.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/mail/TSakMsg.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtCore/QTimer>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

using namespace qiv::mail;
using qiv::test::MailFixture;

// The address book over a platform database of its own.
class tst_TfmAddrBook : public QObject
{
    Q_OBJECT

private slots:
    void entriesAreListedByDisplayThenAddress();
    void picking_data();
    void picking();
    void newEntryWithOnlyANameTakesItAsDisplayAndNickname();
    void identicalEntriesAreChangedOneAtATime();
    void deleteRemovesOnlyThatEntry();
    void storeAfterAnotherProgramsChangeIsAskedAbout_data();
    void storeAfterAnotherProgramsChangeIsAskedAbout();
    void failedSaveLeavesTheBookAsItWas();
    void emptyBookStartsWithTheAddButtonsEnabled();
    void composeAddButtonsAppendThePickedAddresses_data();
    void composeAddButtonsAppendThePickedAddresses();

private:
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Keeps the order of the lines, so a comparison with it checks the sorting as well as the
    // content.
    static QStringList texts(QListWidget *list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    // Goes through the navigator's button, so its confirmation before a delete takes part in the
    // test.
    static void nav(TfmAddrBook &dialog, TDBNavigator::TNavigateBtn button)
    {
        QTest::mouseClick(dialog.BiDiDBNavigator1->button(button), Qt::LeftButton);
    }
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. The row has to exist and be in view.
    static void clickItem(QListWidget *list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
    }
};

namespace {

// Added out of order, so that a sorted list is proof of sorting. Two entries share the display
// "A李四", which leaves the address to decide: row 0 is lisi1, row 1 lisi2, row 2 wangwu. The tests
// below rely on these row numbers.
void fill(AddressBook &book)
{
    book.add({QStringLiteral("王五"), QStringLiteral("wangwu@qiv.test"), QStringLiteral("B王五"), {}, {}});
    book.add({QStringLiteral("李四"), QStringLiteral("lisi2@qiv.test"), QStringLiteral("A李四"), {}, {}});
    book.add({QStringLiteral("李四"), QStringLiteral("lisi1@qiv.test"), QStringLiteral("A李四"), {}, {}});
}

} // namespace

void tst_TfmAddrBook::entriesAreListedByDisplayThenAddress()
{
    MailFixture f;
    AddressBook mine(f.connection(), 7);
    AddressBook other(f.connection(), 8);
    fill(mine);
    // Same database, another id: this entry must not turn up in the list of 7.
    other.add({QStringLiteral("别人"), QStringLiteral("x@qiv.test"), {}, {}, {}});
    TfmAddrBook dialog(mine, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.PanelExport->isVisible());
    QCOMPARE(texts(dialog.SourceList), QStringList({"A李四", "A李四", "B王五"}));
    // The first two lines read the same, so only the address field shows that lisi1 comes before
    // lisi2.
    clickItem(dialog.SourceList, 0);
    QCOMPARE(dialog.EditEMailAddr->text(), QStringLiteral("lisi1@qiv.test"));
}

void tst_TfmAddrBook::picking_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    // The book also holds entries kept only for a name, listed after the others.
    QTest::addColumn<bool>("withoutAddress");
    QTest::newRow("all, some without an address") << QStringList{"all"} << true
                                                   << QStringLiteral("lisi1@qiv.test,lisi2@qiv.test,wangwu@qiv.test") << true;
    QTest::newRow("one without an address between two")
        << QStringList{"pick 0", "pick 2", "pick 1"} << true << QStringLiteral("lisi1@qiv.test,wangwu@qiv.test") << true;
    // The result follows the order of picking, not that of the book.
    QTest::newRow("two in order") << QStringList{"pick 2", "pick 0"} << true << QStringLiteral("wangwu@qiv.test,lisi1@qiv.test") << false;
    QTest::newRow("none") << QStringList{} << true << QString() << false;
    QTest::newRow("cancel") << QStringList{"all"} << false << QString() << false;
    QTest::newRow("all") << QStringList{"all"} << true << QStringLiteral("lisi1@qiv.test,lisi2@qiv.test,wangwu@qiv.test") << false;
    QTest::newRow("all, one back") << QStringList{"all", "back 1"} << true << QStringLiteral("lisi1@qiv.test,wangwu@qiv.test") << false;
    QTest::newRow("all back") << QStringList{"all", "allback"} << true << QString() << false;
}

void tst_TfmAddrBook::picking()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    QFETCH(bool, withoutAddress);
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    if (withoutAddress) {
        // One address is empty and one is only spaces; neither may leave a stray comma in the
        // result.
        book.add({QStringLiteral("无地址"), QString(), QStringLiteral("C无地址"), {}, {}});
        book.add({QStringLiteral("空白"), QStringLiteral("  "), QStringLiteral("C空白"), {}, {}});
    }
    TfmAddrBook dialog(book, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.BtnAdd->isEnabled());
    QVERIFY(!dialog.BtnRemove->isEnabled());
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("pick"))) {
            clickItem(dialog.SourceList, step.section(' ', 1).toInt());
            click(dialog.BtnAdd);
        } else if (step == QLatin1String("all")) {
            click(dialog.BtnAddAll);
        } else if (step.startsWith(QLatin1String("back"))) {
            clickItem(dialog.ResultList, step.section(' ', 1).toInt());
            click(dialog.BtnRemove);
        } else {
            // The step left over is "allback".
            click(dialog.BtnRemoveAll);
        }
    }
    // Once lines have been moved, a button is enabled exactly when its list has something to move.
    // With no steps this holds too, as the source list is full.
    QCOMPARE(dialog.BtnAdd->isEnabled(), dialog.SourceList->count() > 0);
    QCOMPARE(dialog.BtnRemoveAll->isEnabled(), dialog.ResultList->count() > 0);
    click(ok ? dialog.BtnOK : dialog.BtnCancel);
    QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // After a cancel the picked addresses are not read; the row expects an empty result.
    QCOMPARE(ok ? dialog.pickedAddresses() : QString(), result);
}

void tst_TfmAddrBook::newEntryWithOnlyANameTakesItAsDisplayAndNickname()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Display and nickname are left untouched here; the post has to fill both from the name.
    nav(dialog, TDBNavigator::nbInsert);
    QTest::keyClicks(dialog.EditName, QStringLiteral("zhao"));
    QTest::keyClicks(dialog.EditEMailAddr, QStringLiteral("zhao@qiv.test"));
    nav(dialog, TDBNavigator::nbPost);
    const QList<AddrEntry> stored = book.entries();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].Display, QStringLiteral("zhao"));
    QCOMPARE(stored[0].PetName, QStringLiteral("zhao"));
    QCOMPARE(dialog.EditDisplay->text(), QStringLiteral("zhao"));
    QCOMPARE(texts(dialog.SourceList), QStringList{"zhao"});
    // Saving an edited entry replaces it, and its line stays one line.
    clickItem(dialog.SourceList, 0);
    nav(dialog, TDBNavigator::nbEdit);
    // Selected first, so that the typing replaces the old address instead of adding to it.
    dialog.EditEMailAddr->selectAll();
    QTest::keyClicks(dialog.EditEMailAddr, QStringLiteral("zhao2@qiv.test"));
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(book.entries().size(), 1);
    QCOMPARE(book.entries()[0].EMailAddr, QStringLiteral("zhao2@qiv.test"));
    QCOMPARE(texts(dialog.SourceList), QStringList{"zhao"});
    // The display is still "zhao", so the line's text cannot show the change; the address kept in
    // the item's data can.
    QCOMPARE(dialog.SourceList->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("zhao2@qiv.test"));
}

// The two entries agree in every field, so a change or delete that found its row by field values
// would hit both.
void tst_TfmAddrBook::identicalEntriesAreChangedOneAtATime()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    const AddrEntry twin{QStringLiteral("双"), QStringLiteral("twin@qiv.test"), {}, {}, {}};
    book.add(twin);
    book.add(twin);
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    nav(dialog, TDBNavigator::nbEdit);
    QTest::keyClicks(dialog.MemoOthers, QStringLiteral("note"));
    nav(dialog, TDBNavigator::nbPost);
    const QList<AddrEntry> stored = book.entries();
    QCOMPARE(stored.size(), 2);
    // Holds whichever of the twins was edited, but only if it was just one: a note on both would
    // give "notenote".
    QCOMPARE(stored[0].Others + stored[1].Others, QStringLiteral("note"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbnavigator.confirmDelete"), qiv::ui::IDOK);
    nav(dialog, TDBNavigator::nbDelete);
    QCOMPARE(book.entries().size(), 1);
    QCOMPARE(dialog.SourceList->count(), 1);
}

void tst_TfmAddrBook::deleteRemovesOnlyThatEntry()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Row 1 is lisi2, which shares its display with row 0, so the delete has to tell the two
    // apart.
    clickItem(dialog.SourceList, 1);
    QCOMPARE(dialog.EditEMailAddr->text(), QStringLiteral("lisi2@qiv.test"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbnavigator.confirmDelete"), qiv::ui::IDOK);
    nav(dialog, TDBNavigator::nbDelete);
    // Compared as a whole list: the confirmation has to be asked once, and nothing else.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbnavigator.confirmDelete")});
    QCOMPARE(book.entries().size(), 2);
    QCOMPARE(book.entries()[0].EMailAddr, QStringLiteral("lisi1@qiv.test"));
    QCOMPARE(book.entries()[1].EMailAddr, QStringLiteral("wangwu@qiv.test"));
    QCOMPARE(texts(dialog.SourceList), QStringList({"A李四", "B王五"}));
}

void tst_TfmAddrBook::storeAfterAnotherProgramsChangeIsAskedAbout_data()
{
    // What this window does to 李四 (lisi1, the first record) after another program added 赵六;
    // the answer, and the addresses then stored and the records shown.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("petName"); // lisi1's as stored; empty: lisi1 is not stored
    using qiv::core::DesignStore;
    // Reloading drops this window's change: the three entries of fill and the added one make 4,
    // stored and shown.
    QTest::newRow("post, 重新载入") << "post" << int(DesignStore::Reload) << 4 << 4 << "李四";
    // Overwriting stores the window's own three entries, so the other program's addition is gone.
    QTest::newRow("post, 覆盖") << "post" << int(DesignStore::Overwrite) << 3 << 3 << "李四-x";
    // Going back stores nothing: the database keeps its 4 while the window still shows the 3 it
    // read.
    QTest::newRow("post, 取消") << "post" << int(DesignStore::BackToEdit) << 4 << 3 << "李四";
    QTest::newRow("delete, 重新载入") << "delete" << int(DesignStore::Reload) << 4 << 4 << "李四";
    // The window's 3 less the deleted one are stored over the 4, which leaves 2 and no lisi1.
    QTest::newRow("delete, 覆盖") << "delete" << int(DesignStore::Overwrite) << 2 << 2 << QString();
    QTest::newRow("delete, 取消") << "delete" << int(DesignStore::BackToEdit) << 4 << 3 << "李四";
}

// Two programs, one address book: a post or delete stores the book only over what this window
// read, and asks about what the other program stored meanwhile.
void tst_TfmAddrBook::storeAfterAnotherProgramsChangeIsAskedAbout()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(QString, petName);
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    {
        // The addition has to come after the window has read the book and before it stores, or
        // there would be no conflict to ask about. The second connection is closed again at the
        // end of the block.
        const std::unique_ptr<qiv::data::SqlConnection> other = f.otherProgram();
        AddressBook(*other, 7).add({QStringLiteral("赵六"), QStringLiteral("zhao@qiv.test"), {}, {}, {}});
    }
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    const bool post = action == QLatin1String("post");
    if (post) {
        nav(dialog, TDBNavigator::nbEdit);
        // The cursor goes to the end first, so "李四" becomes "李四-x".
        QTest::keyClick(dialog.EditPetName, Qt::Key_End);
        QTest::keyClicks(dialog.EditPetName, QStringLiteral("-x"));
        nav(dialog, TDBNavigator::nbPost);
    } else {
        // A delete asks twice, first for confirmation and then about the changed book, hence the 2
        // questions counted below against 1 for a post.
        answers.answer(QStringLiteral("dbnavigator.confirmDelete"), qiv::ui::IDOK);
        nav(dialog, TDBNavigator::nbDelete);
    }
    QVERIFY(answers.askedContexts().contains(QStringLiteral("design.changedElsewhere")));
    QVERIFY(answers.asked().last().text.contains(QStringLiteral("地址簿")));
    // 重新载入 reads the book once the post or delete has given up.
    QTRY_COMPARE(dialog.QryAddrBook->RecordCount(), shown);
    QCOMPARE(book.entries().size(), stored);
    // Stays empty when lisi1 is not found, which is what the row for an overwriting delete
    // expects.
    QString storedPetName;
    for (const AddrEntry &e : book.entries())
        if (e.EMailAddr == QLatin1String("lisi1@qiv.test"))
            storedPetName = e.PetName;
    QCOMPARE(storedPetName, petName);
    QCOMPARE(dialog.SourceList->count(), shown);
    const bool back = answer == qiv::core::DesignStore::BackToEdit;
    // Only a post that was sent back leaves the record in edit, with the typed text still in its
    // field; a delete that was sent back returns to browsing.
    QCOMPARE(dialog.QryAddrBook->State(), back && post ? dsEdit : dsBrowse);
    if (!back) {
        QCOMPARE(answers.asked().size(), post ? 1 : 2);
        return;
    }
    if (post)
        QCOMPARE(dialog.EditPetName->text(), QStringLiteral("李四-x"));
    // Refreshed, the other program's entry is there and the edit can be made again, unasked.
    QTest::mouseClick(dialog.SpeedButton5, Qt::LeftButton);
    QCOMPARE(dialog.QryAddrBook->RecordCount(), 4);
    QCOMPARE(dialog.EditEMailAddr->text(), QStringLiteral("lisi1@qiv.test"));
    // Counted before the second attempt, so that only a new question makes the comparison below
    // fail.
    const qsizetype asked = answers.asked().size();
    nav(dialog, TDBNavigator::nbEdit);
    QTest::keyClick(dialog.EditPetName, Qt::Key_End);
    QTest::keyClicks(dialog.EditPetName, QStringLiteral("-x"));
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(answers.asked().size(), asked);
    QCOMPARE(book.entries().size(), 4);
    QCOMPARE(book.entries()[0].PetName, QStringLiteral("李四-x"));
}

void tst_TfmAddrBook::failedSaveLeavesTheBookAsItWas()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    // A trigger body holds a ";", which the one-statement rule of the connection refuses.
    QSqlQuery trigger(f.connection().database());
    // Only the row named 'bad' is refused, so the failure comes from the new entry and not from
    // the three that were there before.
    QVERIFY(trigger.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MiniEMailAddrBook "
                                        "WHEN NEW.Name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    nav(dialog, TDBNavigator::nbInsert);
    QTest::keyClicks(dialog.EditName, QStringLiteral("bad"));
    qiv::ui::ScriptedAnswers answers;
    // The error is shown as a message, which needs its answer ready before the post.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    // The record is still being inserted after the failure, so the user can correct it and post
    // again.
    QCOMPARE(dialog.QryAddrBook->State(), dsInsert);
    // The rows deleted before the refused insert are back.
    QCOMPARE(book.entries().size(), 3);
}

void tst_TfmAddrBook::emptyBookStartsWithTheAddButtonsEnabled()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    TfmAddrBook dialog(book, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The add buttons start enabled even with nothing to add; it takes the first click on one of
    // them to bring all the buttons in line with the empty lists.
    QVERIFY(dialog.BtnAdd->isEnabled());
    QVERIFY(dialog.BtnAddAll->isEnabled());
    QVERIFY(!dialog.BtnRemove->isEnabled());
    QVERIFY(!dialog.BtnRemoveAll->isEnabled());
    click(dialog.BtnAddAll);
    QCOMPARE(dialog.ResultList->count(), 0);
    QVERIFY(!dialog.BtnAdd->isEnabled());
    QVERIFY(!dialog.BtnAddAll->isEnabled());
    click(dialog.BtnOK);
    QVERIFY(dialog.pickedAddresses().isEmpty());
}

void tst_TfmAddrBook::composeAddButtonsAppendThePickedAddresses_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty field") << QString() << true << QStringLiteral("lisi1@qiv.test,lisi2@qiv.test,wangwu@qiv.test");
    QTest::newRow("typed before") << QStringLiteral("a@qiv.test") << true
                                  << QStringLiteral("a@qiv.test,lisi1@qiv.test,lisi2@qiv.test,wangwu@qiv.test");
    QTest::newRow("cancel") << QStringLiteral("a@qiv.test") << false << QStringLiteral("a@qiv.test");
    // Longer than the field shows: the picked addresses go after the whole of it.
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many << QStringLiteral("li%1@qiv.test").arg(i);
    QTest::newRow("longer than the field shows")
        << many.join(QLatin1Char(',')) << true
        << many.join(QLatin1Char(',')) + QStringLiteral(",lisi1@qiv.test,lisi2@qiv.test,wangwu@qiv.test");
}

void tst_TfmAddrBook::composeAddButtonsAppendThePickedAddresses()
{
    QFETCH(QString, before);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    // The same id as the book above, so that the window opened from the compose window finds the
    // filled entries.
    MailStore store = f.store(7);
    TSakMsg msg;
    TfmWriteMail window(&msg, {}, &store);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.EdtCC->setText(before);
    bool picked = false;
    // The click on BtnAddCC does not return until the modal address book is closed, so its clicks
    // have to be queued beforehand. The timer fires inside the modal event loop, when the dialog
    // is the active modal widget. picked turns true only if the dialog was found with its picking
    // panel visible, so a dialog that never came up fails the test and does not pass as a cancel.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<TfmAddrBook *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        picked = dialog->PanelExport->isVisible();
        click(dialog->BtnAddAll);
        click(ok ? dialog->BtnOK : dialog->BtnCancel);
    });
    click(window.BtnAddCC);
    QVERIFY(picked);
    // The edited fields reach msg only through this call, so it comes before the comparisons.
    window.FillMessage();
    // The lengths are compared first: for the very long row they say more in a failure than two
    // texts would.
    QCOMPARE(msg.CC.size(), after.size());
    QCOMPARE(msg.CC, after);
    // The picked addresses belong to the field whose button was clicked, so SendTo has to stay
    // empty.
    QVERIFY(msg.SendTo.isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it is
// included at the end.
QTEST_MAIN(tst_TfmAddrBook)
#include "tst_TfmAddrBook.moc"
