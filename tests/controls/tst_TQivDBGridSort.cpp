// Sorting by a click on a grid title, on the datasets the nodes show, on SQLite and on PostgreSQL.
#include "tests/data/DataFixture_helper.h"

#include "controls/grid/TQivDBGrid.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using qiv::test::DataFixture;

class tst_TQivDBGridSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();

    void titleClicksSortByPinyinBothWays_data();
    void titleClicksSortByPinyinBothWays();
    void insertAndDeleteKeepTheChosenOrder();
    void titleOfANameWithABlankSortsBothWays();

private:
    TDataSet *openDataSet(const QString &kind);
    void clickTitle(int dataColumn);
    QStringList cities();

    DataFixture m_db;
    std::unique_ptr<QWidget> m_form;
    TQivDBGrid *m_grid = nullptr;
    TDataSource *m_source = nullptr;
    TDataSet *m_data = nullptr;
};

void tst_TQivDBGridSort::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_db.setUp(driver, &why))
        QFAIL(qPrintable(why));
    m_db.recreate(QStringLiteral("cities"), QStringLiteral("id INTEGER PRIMARY KEY, city VARCHAR(20)"));
    const QStringList names = {QStringLiteral("上海"), QStringLiteral("北京"), QStringLiteral("广州"), QStringLiteral("杭州")};
    for (int i = 0; i < names.size(); ++i)
        m_db.exec(QStringLiteral("INSERT INTO cities (id, city) VALUES (?, ?)"), {i + 1, names[i]});
    m_form = std::make_unique<QWidget>();
    m_form->resize(400, 260);
    auto *layout = new QVBoxLayout(m_form.get());
    m_grid = new TQivDBGrid(m_form.get());
    layout->addWidget(m_grid);
    m_source = new TDataSource(m_form.get());
    m_grid->SetDataSource(m_source);
}

void tst_TQivDBGridSort::cleanup()
{
    m_form.reset();
    m_data = nullptr;
    m_db.tearDown();
}

// The dataset kinds a node's grid shows: a data-entry node's table, and the queries of query nodes
// on either road.
TDataSet *tst_TQivDBGridSort::openDataSet(const QString &kind)
{
    const QString sql = QStringLiteral("select id, city from cities");
    if (kind == QLatin1String("table")) {
        auto *table = new TADOTable(m_form.get());
        table->SetConnectionString(m_db.connectionString());
        table->SetTableName(QStringLiteral("cities"));
        m_data = table;
    } else if (kind == QLatin1String("adoquery")) {
        auto *query = new TADOQuery(m_form.get());
        query->SetConnectionString(m_db.connectionString());
        query->SetSQL({sql});
        m_data = query;
    } else {
        auto *query = new TQuery(m_form.get());
        query->SetDatabaseName(m_db.databaseName());
        query->SetSQL({sql});
        query->SetRequestLive(true);
        m_data = query;
    }
    m_source->SetDataSet(m_data);
    m_data->Open();
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return nullptr;
    return m_data;
}

void tst_TQivDBGridSort::clickTitle(int dataColumn)
{
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->CellRect(dataColumn + 1, 0).center());
}

// The cities in the order the grid shows them.
QStringList tst_TQivDBGridSort::cities()
{
    QStringList shown;
    TField *city = m_data->FieldByName(QStringLiteral("city"));
    for (m_data->First(); !m_data->Eof(); m_data->Next())
        shown << city->AsString();
    return shown;
}

void tst_TQivDBGridSort::titleClicksSortByPinyinBothWays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("table") << QStringLiteral("table");
    QTest::newRow("query") << QStringLiteral("query");
    QTest::newRow("ADO query") << QStringLiteral("adoquery");
}

// A click on a title sorts by pinyin, as a Chinese user expects (not by code point: 上海 first);
// the next click on it sorts the other way, and the one after that back again.
void tst_TQivDBGridSort::titleClicksSortByPinyinBothWays()
{
    QFETCH(QString, kind);
    QVERIFY(openDataSet(kind));
    const QStringList ascending = {"北京", "广州", "杭州", "上海"};
    const QStringList descending = {"上海", "杭州", "广州", "北京"};
    clickTitle(1);
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("city"));
    QVERIFY(m_grid->ascending());
    QCOMPARE(cities(), ascending);
    clickTitle(1);
    QVERIFY(!m_grid->ascending());
    QCOMPARE(cities(), descending);
    m_data->First();
    QCOMPARE(m_data->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("上海"));
    clickTitle(1);
    QVERIFY(m_grid->ascending());
    QCOMPARE(cities(), ascending);
}

// After a title click the chosen order holds for records added and deleted: a new city goes where
// its pinyin puts it, not where the cursor was.
void tst_TQivDBGridSort::insertAndDeleteKeepTheChosenOrder()
{
    QVERIFY(openDataSet(QStringLiteral("table")));
    clickTitle(1);
    clickTitle(1); // descending: 上海, 杭州, 广州, 北京
    QVERIFY(m_data->Locate(QStringLiteral("city"), QStringLiteral("杭州"), {}));
    m_data->Insert();
    m_data->FieldByName(QStringLiteral("id"))->SetAsInteger(5);
    m_data->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("北海")); // bei hai: before 北京 bei jing, so last
    m_data->Post();
    QCOMPARE(m_data->RecNo(), 5);
    QCOMPARE(cities(), (QStringList{"上海", "杭州", "广州", "北京", "北海"}));
    QVERIFY(m_data->Locate(QStringLiteral("city"), QStringLiteral("广州"), {}));
    m_data->Delete();
    QCOMPARE(m_data->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("北京"));
    QCOMPARE(cities(), (QStringList{"上海", "杭州", "北京", "北海"}));
}

// A field whose name holds a blank sorts as any other (it is written in brackets in the order).
void tst_TQivDBGridSort::titleOfANameWithABlankSortsBothWays()
{
    m_db.recreate(QStringLiteral("spaced"), QStringLiteral("id INTEGER PRIMARY KEY, \"city name\" VARCHAR(20)"));
    m_db.exec(QStringLiteral("INSERT INTO spaced (id, \"city name\") VALUES (1, '上海'), (2, '北京')"));
    auto *table = new TADOTable(m_form.get());
    table->SetConnectionString(m_db.connectionString());
    table->SetTableName(QStringLiteral("spaced"));
    m_data = table;
    m_source->SetDataSet(table);
    table->Open();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    TField *city = table->FieldByName(QStringLiteral("city name"));
    clickTitle(1);
    QCOMPARE(m_grid->SortFieldName(), QStringLiteral("city name"));
    table->First();
    QCOMPARE(city->AsString(), QStringLiteral("北京"));
    clickTitle(1);
    QVERIFY(!m_grid->ascending());
    table->First();
    QCOMPARE(city->AsString(), QStringLiteral("上海"));
}

QTEST_MAIN(tst_TQivDBGridSort)
#include "tst_TQivDBGridSort.moc"
