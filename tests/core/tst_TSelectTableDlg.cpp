#include "ModalDriver_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "core/GlobalState.h"
#include "core/TSelectTableDlg.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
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
    void initTestCase();
    void init();
    void cleanupTestCase();
    void showListsDatabasesAndSortedTables();
    void choosingDatabaseLoadsItsTablesAndSection();
    void reshowKeepsChosenDatabase();
    void patternFiltersOnEnterWithoutClosing_data();
    void patternFiltersOnEnterWithoutClosing();
    void leavingChangedPatternReloads();
    void setTableNameSelectsInAnyCase_data();
    void setTableNameSelectsInAnyCase();
    void setDatabaseNameLoadsItsTables();
    void unknownDatabaseRaisesEngineError();
    void failingDatabaseOnShowIsReported();
    void chosenNameFollowsButtonsAndKeys_data();
    void chosenNameFollowsButtonsAndKeys();
    void matchesPattern_data();
    void matchesPattern();

private:
    QStringList tableCaptions() const;
    void typePattern(const QString &pattern);

    QTemporaryDir m_dir;
    TDatabase m_main;
    TDatabase m_extra;
    TDatabase m_broken;
    std::unique_ptr<TSelectTableDlg> m_dlg;
};

namespace {

void createTables(const QString &connection, const QString &file, const QStringList &statements)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QSqlQuery q(db);
    for (const QString &s : statements)
        QVERIFY2(q.exec(s), qPrintable(s));
    db.close(); // the dialog opens it for the listing
}

} // namespace

void tst_TSelectTableDlg::initTestCase()
{
    createTables(QStringLiteral("dbMain"), m_dir.filePath(QStringLiteral("main.db")),
                 {QStringLiteral("create table orders (id integer)"), QStringLiteral("create table Customers (id integer)"),
                  QStringLiteral("create table Products (id integer)"), QStringLiteral("create table aq_cells (id integer)"),
                  QStringLiteral("create view v_orders as select * from orders")});
    createTables(QStringLiteral("dbExtra"), m_dir.filePath(QStringLiteral("extra.db")),
                 {QStringLiteral("create table Stock (id integer)")});
    // A connection that cannot be opened: a missing file that read-only mode will not create.
    QSqlDatabase broken = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbBroken"));
    broken.setDatabaseName(m_dir.filePath(QStringLiteral("missing.db")));
    broken.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));

    m_main.SetDatabaseName(QStringLiteral("dbMain"));
    // A database object with a database name property is shown by that name, not its object name.
    m_extra.SetDatabaseName(QStringLiteral("dbExtra"));
    m_broken.SetDatabaseName(QStringLiteral("dbBroken"));
    DatabaseList << new DBRecord{&m_main, QStringLiteral("数据库")} << new DBRecord{&m_extra, QStringLiteral("AdditionDB1")};
}

void tst_TSelectTableDlg::init()
{
    m_dlg = std::make_unique<TSelectTableDlg>();
}

void tst_TSelectTableDlg::cleanupTestCase()
{
    m_dlg.reset();
    qDeleteAll(DatabaseList);
    DatabaseList.clear();
}

QStringList tst_TSelectTableDlg::tableCaptions() const
{
    const auto *list = m_dlg->findChild<QListWidget *>(QStringLiteral("lstTables"));
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void tst_TSelectTableDlg::typePattern(const QString &pattern)
{
    auto *edit = m_dlg->findChild<QLineEdit *>(QStringLiteral("edtPattern"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, pattern);
}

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
                                           QStringLiteral("v_orders")}));
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("数据库"));
    // Listing opened the database for itself and let it go again.
    QVERIFY(!QSqlDatabase::database(QStringLiteral("dbMain"), false).isOpen());
}

void tst_TSelectTableDlg::choosingDatabaseLoadsItsTablesAndSection()
{
    m_dlg->show();
    auto *combo = m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase"));
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("AdditionDB1"));
}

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
                          QStringLiteral("Products"), QStringLiteral("v_orders")};
    QTest::newRow("prefix") << QStringLiteral("c*") << QStringLiteral("c*") << QStringList{QStringLiteral("Customers")};
    QTest::newRow("any case") << QStringLiteral("*ORD*") << QStringLiteral("*ORD*")
                              << QStringList{QStringLiteral("orders"), QStringLiteral("v_orders")};
    QTest::newRow("single character") << QStringLiteral("?rders") << QStringLiteral("?rders")
                                      << QStringList{QStringLiteral("orders")};
    QTest::newRow("empty is all") << QString() << QStringLiteral("*.*") << all;
    QTest::newRow("no match") << QStringLiteral("zz*") << QStringLiteral("zz*") << QStringList();
}

void tst_TSelectTableDlg::patternFiltersOnEnterWithoutClosing()
{
    QFETCH(QString, pattern);
    QFETCH(QString, shownPattern);
    QFETCH(QStringList, tables);

    onModal<TSelectTableDlg>([=, this](TSelectTableDlg *dlg) {
        typePattern(pattern);
        QTest::keyClick(dlg->findChild<QLineEdit *>(QStringLiteral("edtPattern")), Qt::Key_Return);
        QVERIFY(dlg->isVisible()); // Enter reloads and goes no further
        QCOMPARE(dlg->findChild<QLineEdit *>(QStringLiteral("edtPattern"))->text(), shownPattern);
        QCOMPARE(tableCaptions(), tables);
        click(dlg, QStringLiteral("取消"));
    });
    QCOMPARE(m_dlg->exec(), int(QDialog::Rejected));
}

void tst_TSelectTableDlg::leavingChangedPatternReloads()
{
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
    typePattern(QStringLiteral("p*"));
    QCOMPARE(tableCaptions().size(), 5); // not yet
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

void tst_TSelectTableDlg::setTableNameSelectsInAnyCase()
{
    QFETCH(QString, name);
    QFETCH(QString, selected);
    QFETCH(QString, chosen);
    m_dlg->show();
    m_dlg->SetTableName(QStringLiteral("Products"));
    m_dlg->SetTableName(name);
    const QList<QListWidgetItem *> items =
        m_dlg->findChild<QListWidget *>(QStringLiteral("lstTables"))->selectedItems();
    QCOMPARE(items.isEmpty() ? QString() : items.constFirst()->text(), selected);
    QCOMPARE(m_dlg->GetTableName(), chosen);
}

void tst_TSelectTableDlg::setDatabaseNameLoadsItsTables()
{
    m_dlg->SetDatabaseName(QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
    QCOMPARE(m_dlg->DBSecName(), QStringLiteral("AdditionDB1"));
    m_dlg->show(); // the named database stays chosen
    QCOMPARE(m_dlg->findChild<QComboBox *>(QStringLiteral("cmbDatabase"))->currentText(), QStringLiteral("dbExtra"));
    QCOMPARE(tableCaptions(), QStringList{QStringLiteral("Stock")});
}

void tst_TSelectTableDlg::unknownDatabaseRaisesEngineError()
{
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_dlg->SetDatabaseName(QStringLiteral("noSuchConnection")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_dlg->SetDatabaseName(QStringLiteral("dbBroken")));
    QVERIFY(tableCaptions().isEmpty());
}

void tst_TSelectTableDlg::failingDatabaseOnShowIsReported()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    DatabaseList.prepend(new DBRecord{&m_broken, QStringLiteral("AdditionDB9")});
    m_dlg->show();
    delete DatabaseList.takeFirst();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY(!answers.asked().constFirst().text.isEmpty());
    QVERIFY(m_dlg->isVisible());
    QVERIFY(tableCaptions().isEmpty());
}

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

void tst_TSelectTableDlg::chosenNameFollowsButtonsAndKeys()
{
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QString, chosen);

    m_dlg->SetTableName(QStringLiteral("preset"));
    onModal<TSelectTableDlg>([=, this](TSelectTableDlg *dlg) {
        auto *list = dlg->findChild<QListWidget *>(QStringLiteral("lstTables"));
        if (row >= 0) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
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
}

void tst_TSelectTableDlg::matchesPattern()
{
    QFETCH(QString, table);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(TSelectTableDlg::matchesPattern(table, pattern), matches);
}

QTEST_MAIN(tst_TSelectTableDlg)
#include "tst_TSelectTableDlg.moc"
