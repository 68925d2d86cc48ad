#include "core/ListTableFields.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

namespace {

const QString kMemory = QStringLiteral("fields-memory");
const QString kFile = QStringLiteral("fields-file");
const QString kUnopenable = QStringLiteral("fields-unopenable");

void exec(const QString &connection, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

} // namespace

class tst_ListTableFields : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fieldsInTableOrder_data();
    void fieldsInTableOrder();
    void unreadableTableGivesFalseAndEmptyList_data();
    void unreadableTableGivesFalseAndEmptyList();
    void closedConnectionIsOpenedAndClosedAgain();
    void openConnectionStaysOpen();

private:
    QTemporaryDir m_dir;
};

void tst_ListTableFields::initTestCase()
{
    QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kMemory);
    memory.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(memory.open());
    exec(kMemory, QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT, amount REAL, note TEXT)"));
    exec(kMemory, QStringLiteral("CREATE TABLE \"客户\" (\"编号\" INTEGER, \"名称\" TEXT)"));
    exec(kMemory, QStringLiteral("CREATE TABLE \"order items\" (\"item no\" INTEGER, qty INTEGER)"));

    QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kFile);
    file.setDatabaseName(m_dir.filePath(QStringLiteral("fields.db")));
    QVERIFY(file.open());
    exec(kFile, QStringLiteral("CREATE TABLE parts (code TEXT, weight REAL)"));
    file.close();

    QSqlDatabase unopenable = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kUnopenable);
    unopenable.setDatabaseName(m_dir.filePath(QStringLiteral("no/such/folder/x.db")));
}

void tst_ListTableFields::cleanupTestCase()
{
    for (const QString &name : {kMemory, kFile, kUnopenable}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void tst_ListTableFields::fieldsInTableOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "orders" << QStringList{"id", "customer", "amount", "note"};
    QTest::newRow("chinese names") << QStringLiteral("客户") << QStringList{QStringLiteral("编号"), QStringLiteral("名称")};
    QTest::newRow("names with spaces") << "order items" << QStringList{"item no", "qty"};
}

void tst_ListTableFields::fieldsInTableOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QStringList list{QStringLiteral("left over")};
    QVERIFY(ListTableFields(kMemory, table, list));
    QCOMPARE(list, fields);
}

void tst_ListTableFields::unreadableTableGivesFalseAndEmptyList_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("table");
    QTest::newRow("no such table") << kMemory << "missing";
    QTest::newRow("empty table name") << kMemory << "";
    QTest::newRow("no such connection") << "never-added" << "orders";
    QTest::newRow("connection that cannot open") << kUnopenable << "orders";
}

void tst_ListTableFields::unreadableTableGivesFalseAndEmptyList()
{
    QFETCH(QString, connection);
    QFETCH(QString, table);
    QStringList list{QStringLiteral("left over")};
    QVERIFY(!ListTableFields(connection, table, list));
    QCOMPARE(list, QStringList());
}

void tst_ListTableFields::closedConnectionIsOpenedAndClosedAgain()
{
    QVERIFY(!QSqlDatabase::database(kFile, false).isOpen());
    QStringList list;
    QVERIFY(ListTableFields(kFile, QStringLiteral("parts"), list));
    QCOMPARE(list, (QStringList{"code", "weight"}));
    QVERIFY(!QSqlDatabase::database(kFile, false).isOpen());
}

void tst_ListTableFields::openConnectionStaysOpen()
{
    QStringList list;
    QVERIFY(ListTableFields(kMemory, QStringLiteral("orders"), list));
    // Closing it would have dropped the in-memory tables.
    QVERIFY(QSqlDatabase::database(kMemory, false).isOpen());
    QVERIFY(ListTableFields(kMemory, QStringLiteral("orders"), list));
}

QTEST_MAIN(tst_ListTableFields)
#include "tst_ListTableFields.moc"
