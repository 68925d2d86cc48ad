/*
 * Tests the dialog that picks a database and one of its tables, using real SQLite files and
 * simulated keys and clicks. init() registers a main and an extra database in the process-wide
 * DatabaseList, keeps a third that cannot be opened out of it, and builds the dialog, which reads
 * that list. Tests either show the dialog directly or run it with exec(), in which case onModal()
 * must be given its steps beforehand. tableCaptions() reads the result from the list widget, so
 * what is checked is what a user would see.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/TSelectTableDlg.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

using qiv::test::click;
using qiv::test::onModal;

class tst_TSelectTableDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showListsDatabasesAndSortedTables();
    void listingLeavesOpenDatabaseOpen();
    void choosingDatabaseLoadsItsTablesAndSection();
    void reshowKeepsChosenDatabase();
    void patternFiltersOnEnterWithoutClosing_data();
    void patternFiltersOnEnterWithoutClosing();
    void leavingChangedPatternReloads();
    void setTableNameSelectsInAnyCase_data();
    void setTableNameSelectsInAnyCase();
    void setDatabaseNameLoadsItsTables();
    void unknownDatabaseRaisesEngineError_data();
    void unknownDatabaseRaisesEngineError();
    void failingDatabaseOnShowIsReported();
    void chosenNameFollowsButtonsAndKeys_data();
    void chosenNameFollowsButtonsAndKeys();
    void matchesPattern_data();
    void matchesPattern();

private:
    QStringList tableCaptions() const;
    void typePattern(const QString &pattern);

    std::unique_ptr<qiv::test::SqliteDatabases> m_databases;
    TDatabase *m_main = nullptr;
    TDatabase *m_broken = nullptr;
    std::unique_ptr<TSelectTableDlg> m_dlg;
};

// The list holds plain pointers made with new, which cleanup() frees. The broken database is left
// out so that only the tests that name or add it meet the failure.
void tst_TSelectTableDlg::init()
{
    m_databases = std::make_unique<qiv::test::SqliteDatabases>();
    // The AUTOINCREMENT key makes SQLite add its own table, which is no table of the user's.
    m_main = m_databases->add(
        QStringLiteral("dbMain"), QStringLiteral("main.db"),
        {QStringLiteral("create table orders (id integer)"), QStringLiteral("create table Customers (id integer)"),
         QStringLiteral("create table Products (id integer primary key autoincrement)"),
         QStringLiteral("create table aq_cells (id integer)"),
         // A user's table whose name merely begins like SQLite's own.
         QStringLiteral("create table SqliteLog (id integer)"),
         QStringLiteral("create view v_orders as select * from orders")});
    TDatabase *extra = m_databases->add(QStringLiteral("dbExtra"), QStringLiteral("extra.db"),
                                        {QStringLiteral("create table Stock (id integer)")});
    m_broken = m_databases->addUnopenable(QStringLiteral("dbBroken"));
    appDatabases().DatabaseList << new DBRecord{m_main, QStringLiteral("数据库")} << new DBRecord{extra, QStringLiteral("AdditionDB1")};
    m_dlg = std::make_unique<TSelectTableDlg>();
}

// Goes from user to used: the dialog first, then the records it works with, then the databases
// those records point at.
void tst_TSelectTableDlg::cleanup()
{
    m_dlg.reset();
    qDeleteAll(appDatabases().DatabaseList);
    appDatabases().DatabaseList.clear();
    m_databases.reset();
}

QStringList tst_TSelectTableDlg::tableCaptions() const
{
    const auto *list = m_dlg->findChild<QListWidget *>(QStringLiteral("lstTables"));
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Types through key events, as a user would, and stops before Enter, so the caller decides what
// sets off the reload. Backspace removes the selected old pattern, which leaves the field empty
// when the new pattern is empty.
void tst_TSelectTableDlg::typePattern(const QString &pattern)
{
    auto *edit = m_dlg->findChild<QLineEdit *>(QStringLiteral("edtPattern"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, pattern);
}

// Tables and views are sorted together without regard to case: aq_cells comes before Customers and
// orders before Products, which an order by character code would not give.
void tst_TSelectTableDlg::showListsDatabasesAndSortedTables()
{
    m_dlg->show();
    const auto *combo = m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("dbMain"));
    QCOMPARE(combo->itemText(1), QStringLiteral("dbExtra"));
    QCOMPARE(combo->currentText(), QStringLiteral("dbMain"));
    QCOMPARE(tableCaptions(), (QStringList{QStringLiteral("aq_cells"), QStringLiteral("Customers"),
                                           QStringLiteral("orders"), QStringLiteral("Products"),
                                           QStringLiteral("SqliteLog"), QStringLiteral("v_orders")}));
    // The section name comes from the second value of the chosen DBRecord, not from the name shown
    // in the box.
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("数据库"));
    // Listing opened the database for itself and let it go again.
    QVERIFY(!m_main->Connected());
}

// The counterpart of the check above: a database that was already open before listing must not be
// closed by it.
void tst_TSelectTableDlg::listingLeavesOpenDatabaseOpen()
{
    m_main->Open();
    m_dlg->show();
    QCOMPARE(tableCaptions().size(), 6);
    QVERIFY(m_main->Connected());
}

// The down key moves the box from dbMain to dbExtra, and the tables and the section name have to
// follow at once.
void tst_TSelectTableDlg::choosingDatabaseLoadsItsTablesAndSection()
{
    m_dlg->show();
    auto *combo = m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase"));
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("AdditionDB1"));
}

// Showing the dialog again must not fall back to the first database, so the choice has to outlast
// hiding.
void tst_TSelectTableDlg::reshowKeepsChosenDatabase()
{
    m_dlg->show();
    QTest::keyClick(m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase")), Qt::Key_Down);
    m_dlg->hide();
    m_dlg->show();
    QCOMPARE(m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase"))->currentText(), QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("AdditionDB1"));
}

void tst_TSelectTableDlg::patternFiltersOnEnterWithoutClosing_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shownPattern");
    QTest::addColumn<QStringList>("tables");
    const QStringList all{QStringLiteral("aq_cells"), QStringLiteral("Customers"), QStringLiteral("orders"),
                          QStringLiteral("Products"), QStringLiteral("SqliteLog"), QStringLiteral("v_orders")};
    QTest::newRow("prefix") << QStringLiteral("c*") << QStringLiteral("c*") << QStringList{QStringLiteral("Customers")};
    QTest::newRow("any case") << QStringLiteral("*ORD*") << QStringLiteral("*ORD*")
                              << QStringList{QStringLiteral("orders"), QStringLiteral("v_orders")};
    QTest::newRow("single character") << QStringLiteral("?rders") << QStringLiteral("?rders")
                                      << QStringList{QStringLiteral("orders")};
    QTest::newRow("empty is all") << QString() << QStringLiteral("*.*") << all;
    QTest::newRow("no match") << QStringLiteral("zz*") << QStringLiteral("zz*") << QStringList();
}

// Enter must apply the pattern and leave the dialog open. An empty pattern is replaced by *.* in
// the field and lists all six names.
void tst_TSelectTableDlg::patternFiltersOnEnterWithoutClosing()
{
    QFETCH(QString, pattern);
    QFETCH(QString, shownPattern);
    QFETCH(QStringList, tables);

    // The steps run inside exec(). typePattern() and tableCaptions() work on m_dlg, which is the
    // very dialog handed in here as dlg.
    onModal<TSelectTableDlg>([=, this](TSelectTableDlg *dlg) {
        typePattern(pattern);
        QTest::keyClick(dlg->findChild<QLineEdit *>(QStringLiteral("edtPattern")), Qt::Key_Return);
        QVERIFY(dlg->isVisible()); // Enter reloads and goes no further
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("edtPattern"))->text(), shownPattern);
        QCOMPARE(tableCaptions(), tables);
        click(dlg, QStringLiteral("取消"));
    });
    // Rejected comes from the cancel click; had Enter reached the OK button, the result would be
    // Accepted.
    QCOMPARE(m_dlg->exec(), int(QDialog::Rejected));
}

void tst_TSelectTableDlg::leavingChangedPatternReloads()
{
    m_dlg->show();
    // Focus changes reach the widgets only while their window is active, so without this wait the
    // reload on leaving the field might not happen.
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
    typePattern(QStringLiteral("p*"));
    // Typing alone changes nothing: the six names stay until the field loses the focus.
    QCOMPARE(tableCaptions().size(), 6); // not yet
    m_dlg->findChild<QListWidget *>(QStringLiteral("lstTables"))->setFocus();
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Products")});
}

void tst_TSelectTableDlg::setTableNameSelectsInAnyCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("other case") << QStringLiteral("CUSTOMERS") << QStringLiteral("Customers") << QStringLiteral("Customers");
    QTest::newRow("same case") << QStringLiteral("orders") << QStringLiteral("orders") << QStringLiteral("orders");
    QTest::newRow("absent") << QStringLiteral("gone") << QString() << QStringLiteral("gone");
}

// A name in another case selects the entry and takes on its spelling, so CUSTOMERS becomes
// Customers. A name that is not in the list is kept as given, with nothing selected.
void tst_TSelectTableDlg::setTableNameSelectsInAnyCase()
{
    QFETCH(QString, name);
    QFETCH(QString, selected);
    QFETCH(QString, chosen);
    m_dlg->show();
    // Selects another table first, so the row with the absent name also shows that an old
    // selection is cleared.
    m_dlg->SetTableName(QStringLiteral("Products"));
    m_dlg->SetTableName(name);
    const QList<QListWidgetItem *> items =
        m_dlg->findChild<QListWidget *>(QStringLiteral("lstTables"))->selectedItems();
    QCOMPARE(items.isEmpty() ? QString() : items.constFirst()->text(), selected);
    QCOMPARE(m_dlg->GetTableName(), chosen);
}

// Works before the dialog has been shown: setting the name loads the tables straight away, and
// showing it afterwards must keep that database.
void tst_TSelectTableDlg::setDatabaseNameLoadsItsTables()
{
    m_dlg->SetDatabaseName(QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("AdditionDB1"));
    m_dlg->show(); // the named database stays chosen
    QCOMPARE(m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase"))->currentText(), QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
}

void tst_TSelectTableDlg::unknownDatabaseRaisesEngineError_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("no such database") << QStringLiteral("noSuchDatabase") << QStringLiteral("noSuchDatabase");
    QTest::newRow("database that cannot open") << QStringLiteral("dbBroken") << QString();
}

// The error must reach the caller of SetDatabaseName() as an EDatabaseError, both for a name
// nobody registered and for a database that fails to open.
void tst_TSelectTableDlg::unknownDatabaseRaisesEngineError()
{
    QFETCH(QString, database);
    QFETCH(QString, messagePart);
    // Fills the list first, so that finding it empty after the failure proves that the old tables
    // were removed.
    m_dlg->SetDatabaseName(QStringLiteral("dbMain"));
    QVERIFY(!tableCaptions().isEmpty());
    try {
        m_dlg->SetDatabaseName(database);
        QFAIL("no EDatabaseError");
    } catch (const EDatabaseError &e) {
        QVERIFY2(!e.Message.isEmpty() && e.Message.contains(messagePart), qPrintable(e.Message));
    }
    QVERIFY(tableCaptions().isEmpty());
    QVERIFY(!m_broken->Connected());
}

// While the dialog is being shown, the error does not reach the caller but is reported in a
// message, and the dialog stays usable with an empty table list.
void tst_TSelectTableDlg::failingDatabaseOnShowIsReported()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // Placed first because the dialog opens with the first entry of the list. cleanup() frees this
    // record along with the others.
    appDatabases().DatabaseList.prepend(new DBRecord{m_broken, QStringLiteral("AdditionDB9")});
    m_dlg->show();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY(!answers.asked().constFirst().text.isEmpty());
    QVERIFY(m_dlg->isVisible());
    QVERIFY(tableCaptions().isEmpty());
}

// Row numbers refer to the sorted list: 0 aq_cells, 1 Customers, 2 orders, 3 Products. Adding a
// table in init() can shift them.
void tst_TSelectTableDlg::chosenNameFollowsButtonsAndKeys_data()
{
    QTest::addColumn<int>("row"); // -1: none selected
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("chosen");
    const int ok = QDialog::Accepted;
    QTest::newRow("ok takes selection") << 1 << QStringLiteral("ok") << ok << QStringLiteral("Customers");
    QTest::newRow("ok without selection keeps name") << -1 << QStringLiteral("ok") << ok << QStringLiteral("preset");
    QTest::newRow("double click accepts") << 3 << QStringLiteral("double") << ok << QStringLiteral("Products");
    QTest::newRow("enter in list accepts") << 2 << QStringLiteral("enter") << ok << QStringLiteral("orders");
    QTest::newRow("enter without selection stays")
        << -1 << QStringLiteral("enter") << int(QDialog::Rejected) << QStringLiteral("preset");
}

// The preset name matches no table, so it survives unless a row is really chosen. That is why OK
// without a selection still returns "preset".
void tst_TSelectTableDlg::chosenNameFollowsButtonsAndKeys()
{
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QString, chosen);

    m_dlg->SetTableName(QStringLiteral("preset"));
    onModal<TSelectTableDlg>([=](TSelectTableDlg *dlg) {
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("lstTables"));
        if (row >= 0) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            // A single click already sets the name, before any button confirms it.
            QCOMPARE(dlg->GetTableName(), list->item(row)->text());
            if (action == QLatin1String("double"))
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }
        if (action == QLatin1String("ok"))
            click(dlg, QStringLiteral("确定"));
        if (action == QLatin1String("enter")) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        }
        // Reached with the dialog open only when the action did not close it, as for Enter without
        // a selection. It then has to be cancelled here, or exec() would not return.
        if (dlg->isVisible()) {
            QCOMPARE(result, int(QDialog::Rejected));
            click(dlg, QStringLiteral("取消"));
        }
    });
    QCOMPARE(m_dlg->exec(), result);
    QCOMPARE(m_dlg->GetTableName(), chosen);
}

void tst_TSelectTableDlg::matchesPattern_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("*.* takes a name without extension") << QStringLiteral("orders") << QStringLiteral("*.*") << true;
    QTest::newRow("* takes all") << QStringLiteral("a.b") << QStringLiteral("*") << true;
    QTest::newRow("stem.* takes the bare stem") << QStringLiteral("cust") << QStringLiteral("cu*.*") << true;
    QTest::newRow("stem.* takes an extension") << QStringLiteral("cust.db") << QStringLiteral("cu*.*") << true;
    QTest::newRow("case ignored") << QStringLiteral("Orders") << QStringLiteral("oRD*") << true;
    QTest::newRow("whole name") << QStringLiteral("orders2") << QStringLiteral("orders") << false;
    QTest::newRow("question mark is one") << QStringLiteral("ab") << QStringLiteral("a??") << false;
    QTest::newRow("a bracket is itself") << QStringLiteral("[月报]") << QStringLiteral("[*") << true;
    QTest::newRow("a lone bracket finds no other name") << QStringLiteral("orders") << QStringLiteral("[") << false;
    QTest::newRow("brackets are no class") << QStringLiteral("a") << QStringLiteral("[ab]") << false;
    QTest::newRow("a backslash is itself") << QStringLiteral("a\\b") << QStringLiteral("a\\*") << true;
    QTest::newRow("a dot is itself") << QStringLiteral("axb") << QStringLiteral("a.b") << false;
}

// Calls the static function directly, without showing the dialog. The pattern must cover the whole
// name, so orders does not match orders2.
void tst_TSelectTableDlg::matchesPattern()
{
    QFETCH(QString, table);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(TSelectTableDlg::matchesPattern(table, pattern), matches);
}

QTEST_MAIN(tst_TSelectTableDlg)
#include "tst_TSelectTableDlg.moc"
