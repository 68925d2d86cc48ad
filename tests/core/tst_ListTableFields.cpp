/*
 * Checks that ListTableFields fills a list with the column names of a table or view in their
 * order, returns false with an emptied list when it cannot read them, and leaves the database open
 * or closed as it found it. init() sets up two SQLite databases and one that cannot be opened,
 * anew for each test. The tests pass the database by name and watch its connection through the
 * TDatabase pointers.
 */
#include "tests/core/SqliteDatabases_helper.h"

#include "core/ListTableFields.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

#include <QtTest/QTest>

namespace {
const QString kShop = QStringLiteral("fields-shop");
const QString kParts = QStringLiteral("fields-parts");
const QString kUnopenable = QStringLiteral("fields-unopenable");
} // namespace

class tst_ListTableFields : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldsInTableOrder_data();
    void fieldsInTableOrder();
    void unreadableTableGivesFalseAndEmptyList_data();
    void unreadableTableGivesFalseAndEmptyList();
    void closedDatabaseIsOpenedAndClosedAgain();
    void openDatabaseStaysOpen();
    void tableCreatedOnOpenDatabaseIsListed();

private:
    std::unique_ptr<qiv::test::SqliteDatabases> m_databases;
    // Set afresh by init() and not cleared by cleanup(), so both pointers are meant for use within
    // a test only.
    TDatabase *m_shop = nullptr;
    TDatabase *m_parts = nullptr;
};

void tst_ListTableFields::init()
{
    m_databases = std::make_unique<qiv::test::SqliteDatabases>();
    // The names with Chinese characters or a blank are quoted here in SQL, but the tests pass them
    // to ListTableFields unquoted.
    m_shop = m_databases->add(
        kShop, QStringLiteral("shop.db"),
        {QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT, amount REAL, note TEXT)"),
         QStringLiteral("CREATE TABLE \"客户\" (\"编号\" INTEGER, \"名称\" TEXT)"),
         QStringLiteral("CREATE TABLE \"order items\" (\"item no\" INTEGER, qty INTEGER)"),
         QStringLiteral("CREATE VIEW big_orders AS SELECT id, amount FROM orders WHERE amount > 100")});
    m_parts = m_databases->add(kParts, QStringLiteral("parts.db"),
                               {QStringLiteral("CREATE TABLE parts (code TEXT, weight REAL)")});
    m_databases->addUnopenable(kUnopenable);
}

void tst_ListTableFields::cleanup()
{
    m_databases.reset();
}

void tst_ListTableFields::fieldsInTableOrder_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << kShop << "orders" << QStringList{"id", "customer", "amount", "note"};
    QTest::newRow("chinese names") << kShop << QStringLiteral("客户")
                                   << QStringList{QStringLiteral("编号"), QStringLiteral("名称")};
    QTest::newRow("names with spaces") << kShop << "order items" << QStringList{"item no", "qty"};
    // A view is read like a table and gives just the two columns it selects, not the four of
    // orders.
    QTest::newRow("view") << kShop << "big_orders" << QStringList{"id", "amount"};
    QTest::newRow("table name in other case") << kShop << "ORDERS" << QStringList{"id", "customer", "amount", "note"};
    // The name is registered in lower case and asked for in upper case, so the database lookup
    // must ignore case.
    QTest::newRow("database name in other case") << kParts.toUpper() << "parts" << QStringList{"code", "weight"};
}

void tst_ListTableFields::fieldsInTableOrder()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    // The stale entry shows that the result replaces the list: appending would give five names
    // instead of four in the first row.
    QStringList list{QStringLiteral("left over")};
    QVERIFY(ListTableFields(database, table, list));
    QCOMPARE(list, fields);
}

void tst_ListTableFields::unreadableTableGivesFalseAndEmptyList_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::newRow("no such table") << kShop << "missing";
    // The table orders exists in the shop database, so this row fails if the search strays beyond
    // the named one.
    QTest::newRow("table of another database") << kParts << "orders";
    QTest::newRow("empty table name") << kShop << "";
    QTest::newRow("no such database") << "never-added" << "orders";
    QTest::newRow("empty database name") << "" << "orders";
    QTest::newRow("database that cannot open") << kUnopenable << "orders";
}

void tst_ListTableFields::unreadableTableGivesFalseAndEmptyList()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    // Starts filled, so the stale entry must be gone after a failed call too.
    QStringList list{QStringLiteral("left over")};
    QVERIFY(!ListTableFields(database, table, list));
    QCOMPARE(list, QStringList());
}

void tst_ListTableFields::closedDatabaseIsOpenedAndClosedAgain()
{
    QVERIFY(!m_parts->Connected());
    QStringList list;
    QVERIFY(ListTableFields(kParts, QStringLiteral("parts"), list));
    QCOMPARE(list, (QStringList{"code", "weight"}));
    QVERIFY(!m_parts->Connected());
    // The failing path has to close the database again just as the successful one does.
    QVERIFY(!ListTableFields(kParts, QStringLiteral("missing"), list));
    QVERIFY(!m_parts->Connected());
}

void tst_ListTableFields::openDatabaseStaysOpen()
{
    m_shop->Open();
    // Comparing connections catches a close followed by a reopen, which Connected() alone would
    // miss. Holding the shared pointer keeps the old object alive, so its address cannot be reused
    // by a new connection.
    const std::shared_ptr<qiv::data::SqlConnection> before = m_shop->sqlConnection();
    QStringList list;
    QVERIFY(ListTableFields(kShop, QStringLiteral("orders"), list));
    // Closing it would have closed the datasets that work on it.
    QVERIFY(m_shop->Connected());
    QCOMPARE(m_shop->sqlConnection(), before);
}

void tst_ListTableFields::tableCreatedOnOpenDatabaseIsListed()
{
    m_shop->Open();
    QStringList list;
    // This failed call comes first on purpose: if its outcome were remembered, the second call
    // would not see the new table.
    QVERIFY(!ListTableFields(kShop, QStringLiteral("later"), list));
    m_shop->sqlConnection()->execCommand(QStringLiteral("CREATE TABLE later (a INTEGER, b TEXT)"));
    QVERIFY(ListTableFields(kShop, QStringLiteral("later"), list));
    QCOMPARE(list, (QStringList{"a", "b"}));
}

QTEST_MAIN(tst_ListTableFields)
#include "tst_ListTableFields.moc"
