#include "shell/masterdetail/DetailLinkFilter.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TField.h"

#include <QtTest/QTest>

// The filter a query master/detail form puts on the shown detail when the master record moves.
class tst_DetailLinkFilter : public QObject
{
    Q_OBJECT
private slots:
    void filterTextByType_data();
    void filterTextByType();
    void filterShowsExactlyTheLinkedRows_data();
    void filterShowsExactlyTheLinkedRows();
    void typesWithoutComparisonLeaveTheFilter();
};

namespace {

// A master with one field of the type, holding the value.
std::unique_ptr<TClientDataSet> masterOf(TFieldType type, const QVariant &value)
{
    auto master = std::make_unique<TClientDataSet>();
    master->FieldDefs()->Add(QStringLiteral("link"), type, type == ftString ? 20 : 0);
    master->CreateDataSet();
    master->AppendRecord({value});
    master->First();
    return master;
}

} // namespace

void tst_DetailLinkFilter::filterTextByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("detailField");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << int(ftString) << QVariant(QStringLiteral("张三")) << "owner" << "owner='张三'";
    // A quote in the value stays inside the literal.
    QTest::newRow("text with a quote") << int(ftString) << QVariant(QStringLiteral("O'Brien")) << "owner"
                                       << "owner='O''Brien'";
    QTest::newRow("integer") << int(ftInteger) << QVariant(42) << "order_id" << "order_id=42";
    QTest::newRow("small integer") << int(ftSmallint) << QVariant(-7) << "n" << "n=-7";
    QTest::newRow("large integer") << int(ftLargeint) << QVariant(qint64(9000000000)) << "n" << "n=9000000000";
    QTest::newRow("true is -1") << int(ftBoolean) << QVariant(true) << "flag" << "flag=-1";
    QTest::newRow("false is 0") << int(ftBoolean) << QVariant(false) << "flag" << "flag=0";
    // A fraction is kept: rounding would link another master's rows.
    QTest::newRow("float keeps its fraction") << int(ftFloat) << QVariant(2.5) << "price" << "price=2.5";
    QTest::newRow("date quoted") << int(ftDate) << QVariant(QDate(2024, 1, 5)) << "day" << "day='2024-01-05'";
    QTest::newRow("date-time at midnight") << int(ftDateTime) << QVariant(QDateTime(QDate(2024, 1, 5), QTime(0, 0)))
                                           << "at" << "at='2024-01-05'";
    QTest::newRow("date-time with a time") << int(ftDateTime) << QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 30)))
                                           << "at" << "at='2024-01-05 08:30:00'";
    // A field name that is not a bare name is bracketed.
    QTest::newRow("name with a blank") << int(ftInteger) << QVariant(3) << "order id" << "[order id]=3";
    QTest::newRow("null link shows nothing") << int(ftInteger) << QVariant() << "order_id"
                                             << qiv::shell::noDetailRowsFilter();
}

void tst_DetailLinkFilter::filterTextByType()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, detailField);
    QFETCH(QString, expected);
    auto master = masterOf(TFieldType(type), value);
    const std::optional<QString> filter =
        qiv::shell::detailLinkFilter(detailField, *master->FieldByName(QStringLiteral("link")));
    QVERIFY(filter);
    QCOMPARE(*filter, expected);
}

void tst_DetailLinkFilter::filterShowsExactlyTheLinkedRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("text") << int(ftString) << QVariant(QStringLiteral("O'Brien")) << 2;
    QTest::newRow("integer") << int(ftInteger) << QVariant(1) << 1;
    QTest::newRow("date") << int(ftDate) << QVariant(QDate(2024, 1, 5)) << 1;
    // The no-rows filter holds even for a row that carries the value an older filter used for it.
    QTest::newRow("null link") << int(ftInteger) << QVariant() << 0;
    QTest::newRow("null text link") << int(ftString) << QVariant() << 0;
}

void tst_DetailLinkFilter::filterShowsExactlyTheLinkedRows()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    // Detail rows whose link value is of the master field's type, among them an empty one and
    // the value an older link filter used for "no rows".
    TClientDataSet detail;
    detail.FieldDefs()->Add(QStringLiteral("link"), TFieldType(type), type == ftString ? 20 : 0);
    detail.FieldDefs()->Add(QStringLiteral("n"), ftInteger);
    detail.CreateDataSet();
    const QVariantList links = type == ftString ? QVariantList{QStringLiteral("O'Brien"), QStringLiteral("O'Brien"),
                                                               QStringLiteral("99999999"), QVariant()}
                               : type == ftDate ? QVariantList{QDate(2024, 1, 5), QDate(2024, 1, 6), QVariant()}
                                                : QVariantList{1, 2, 99999999, QVariant()};
    int n = 0;
    for (const QVariant &link : links)
        detail.AppendRecord({link, ++n});
    auto master = masterOf(TFieldType(type), value);
    const std::optional<QString> filter = qiv::shell::detailLinkFilter(QStringLiteral("link"), *master->FieldByName(QStringLiteral("link")));
    QVERIFY(filter);
    detail.SetFilter(*filter);
    detail.SetFiltered(true);
    int rows = 0;
    for (detail.First(); !detail.Eof(); detail.Next())
        ++rows;
    QCOMPARE(rows, expected);
}

void tst_DetailLinkFilter::typesWithoutComparisonLeaveTheFilter()
{
    auto master = masterOf(ftBlob, QByteArray("\x01\x02"));
    QVERIFY(!qiv::shell::detailLinkFilter(QStringLiteral("link"), *master->FieldByName(QStringLiteral("link"))));
}

QTEST_MAIN(tst_DetailLinkFilter)
#include "tst_DetailLinkFilter.moc"
