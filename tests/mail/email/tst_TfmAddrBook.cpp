#include "mail/email/TfmAddrBook.h"
#include "mail/email/TfmWriteMail.h"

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
    void saveAfterAnotherWindowsChangeIsRefusedAndKeepsTheEdit();
    void failedSaveLeavesTheBookAsItWas();
    void emptyBookStartsWithTheAddButtonsEnabled();
    void composeAddButtonsAppendThePickedAddresses_data();
    void composeAddButtonsAppendThePickedAddresses();

private:
    static void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    static QStringList texts(QListWidget *list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    static void nav(TfmAddrBook &dialog, TDBNavigator::TNavigateBtn button)
    {
        QTest::mouseClick(dialog.BiDiDBNavigator1->button(button), Qt::LeftButton);
    }
    static void clickItem(QListWidget *list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
    }
};

namespace {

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
    other.add({QStringLiteral("别人"), QStringLiteral("x@qiv.test"), {}, {}, {}});
    TfmAddrBook dialog(mine, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.PanelExport->isVisible());
    QCOMPARE(texts(dialog.SourceList), QStringList({"A李四", "A李四", "B王五"}));
    clickItem(dialog.SourceList, 0);
    QCOMPARE(dialog.EditEMailAddr->text(), QStringLiteral("lisi1@qiv.test"));
}

void tst_TfmAddrBook::picking_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("two in order") << QStringList{"pick 2", "pick 0"} << true << QStringLiteral("wangwu@qiv.test,lisi1@qiv.test");
    QTest::newRow("none") << QStringList{} << true << QString();
    QTest::newRow("cancel") << QStringList{"all"} << false << QString();
    QTest::newRow("all") << QStringList{"all"} << true << QStringLiteral("lisi1@qiv.test,lisi2@qiv.test,wangwu@qiv.test");
    QTest::newRow("all, one back") << QStringList{"all", "back 1"} << true << QStringLiteral("lisi1@qiv.test,wangwu@qiv.test");
    QTest::newRow("all back") << QStringList{"all", "allback"} << true << QString();
}

void tst_TfmAddrBook::picking()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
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
            click(dialog.BtnRemoveAll);
        }
    }
    QCOMPARE(dialog.BtnAdd->isEnabled(), dialog.SourceList->count() > 0);
    QCOMPARE(dialog.BtnRemoveAll->isEnabled(), dialog.ResultList->count() > 0);
    click(ok ? dialog.BtnOK : dialog.BtnCancel);
    QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(ok ? dialog.pickedAddresses() : QString(), result);
}

void tst_TfmAddrBook::newEntryWithOnlyANameTakesItAsDisplayAndNickname()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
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
    dialog.EditEMailAddr->selectAll();
    QTest::keyClicks(dialog.EditEMailAddr, QStringLiteral("zhao2@qiv.test"));
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(book.entries().size(), 1);
    QCOMPARE(book.entries()[0].EMailAddr, QStringLiteral("zhao2@qiv.test"));
    QCOMPARE(texts(dialog.SourceList), QStringList{"zhao"});
    QCOMPARE(dialog.SourceList->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("zhao2@qiv.test"));
}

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
    clickItem(dialog.SourceList, 1);
    QCOMPARE(dialog.EditEMailAddr->text(), QStringLiteral("lisi2@qiv.test"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbnavigator.confirmDelete"), qiv::ui::IDOK);
    nav(dialog, TDBNavigator::nbDelete);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbnavigator.confirmDelete")});
    QCOMPARE(book.entries().size(), 2);
    QCOMPARE(book.entries()[0].EMailAddr, QStringLiteral("lisi1@qiv.test"));
    QCOMPARE(book.entries()[1].EMailAddr, QStringLiteral("wangwu@qiv.test"));
    QCOMPARE(texts(dialog.SourceList), QStringList({"A李四", "B王五"}));
}

void tst_TfmAddrBook::saveAfterAnotherWindowsChangeIsRefusedAndKeepsTheEdit()
{
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Another window of the same person adds an entry meanwhile.
    AddressBook(f.connection(), 7).add({QStringLiteral("赵六"), QStringLiteral("zhao@qiv.test"), {}, {}, {}});
    nav(dialog, TDBNavigator::nbEdit);
    QTest::keyClick(dialog.EditPetName, Qt::Key_End);
    QTest::keyClicks(dialog.EditPetName, QStringLiteral("-x"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("记录已被其他用户修改")));
    QCOMPARE(dialog.QryAddrBook->State(), dsEdit);
    QCOMPARE(dialog.EditPetName->text(), QStringLiteral("李四-x"));
    QCOMPARE(book.entries().size(), 4);
    // Refreshed, the other window's entry is there and the edit can be made again.
    QTest::mouseClick(dialog.SpeedButton5, Qt::LeftButton);
    QCOMPARE(dialog.QryAddrBook->RecordCount(), 4);
    QCOMPARE(dialog.EditEMailAddr->text(), QStringLiteral("lisi1@qiv.test"));
    nav(dialog, TDBNavigator::nbEdit);
    QTest::keyClick(dialog.EditPetName, Qt::Key_End);
    QTest::keyClicks(dialog.EditPetName, QStringLiteral("-x"));
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(answers.asked().size(), 1);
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
    QVERIFY(trigger.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MiniEMailAddrBook "
                                        "WHEN NEW.Name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    TfmAddrBook dialog(book, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    nav(dialog, TDBNavigator::nbInsert);
    QTest::keyClicks(dialog.EditName, QStringLiteral("bad"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    nav(dialog, TDBNavigator::nbPost);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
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
}

void tst_TfmAddrBook::composeAddButtonsAppendThePickedAddresses()
{
    QFETCH(QString, before);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    MailFixture f;
    AddressBook book(f.connection(), 7);
    fill(book);
    MailStore store = f.store(7);
    TSakMsg msg;
    TfmWriteMail window(&msg, {}, &store);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.EdtCC->setText(before);
    bool picked = false;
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
    QCOMPARE(window.EdtCC->text(), after);
    QVERIFY(window.EdtR->text().isEmpty());
}

QTEST_MAIN(tst_TfmAddrBook)
#include "tst_TfmAddrBook.moc"
