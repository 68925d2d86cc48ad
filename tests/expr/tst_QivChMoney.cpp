/*
 * Checks chn_intvalue for whole numbers and chn_moneyvalue for amounts against tables of value and
 * expected text, then the range that both share. The two are plain functions, so the tests need no
 * setup and can run in any order.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/QivChMoney.h"

#include <QtTest/QTest>

#include <limits>

// Capital numerals of integers and amounts.
class tst_QivChMoney : public QObject
{
    Q_OBJECT

private slots:
    void integersInCapitals_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        // Digits are read in groups of four, with 万 and 亿 between them. A gap is read as a single
        // 零, however many zeros it holds: 100000001 is 壹亿零壹. Zeros at the end are not read, so
        // 10000 is 壹万.
        const struct
        {
            qint64 value;
            const char *text;
        } rows[] = {{0, "零"}, {5, "伍"}, {10, "壹拾"}, {15, "壹拾伍"}, {105, "壹佰零伍"}, {110, "壹佰壹拾"},
                    {1005, "壹仟零伍"}, {1010, "壹仟零壹拾"}, {10001, "壹万零壹"}, {10010, "壹万零壹拾"},
                    {100000001, "壹亿零壹"}, {2147483647, "贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾柒"},
                    {-35, "负叁拾伍"}, {10000, "壹万"}, {100000, "壹拾万"}, {20500, "贰万零伍佰"},
                    {100010000, "壹亿零壹万"}, {100000000, "壹亿"},
                    {-2147483648LL, "负贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾捌"}};
        for (const auto &r : rows)
            QTest::newRow(QByteArray::number(r.value).constData()) << r.value << QString::fromUtf8(r.text);
    }
    void integersInCapitals()
    {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(chn_intvalue(value), expected);
    }

    void amountsInCapitals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Amounts are rounded to the fen: 0.004 becomes zero and 0.005 one fen. 整 closes an amount
        // without fen, and 零 stands in for missing jiao before fen. Negative zero gets no 负.
        const struct
        {
            double value;
            const char *text;
        } rows[] = {{0, "零元整"}, {0.5, "零元伍角整"}, {0.05, "零元零伍分"}, {1.29, "壹元贰角玖分"},
                    {1234.56, "壹仟贰佰叁拾肆元伍角陆分"}, {-2.5, "负贰元伍角整"}, {10000, "壹万元整"},
                    {0.004, "零元整"}, {0.005, "零元零壹分"}, {0.994, "零元玖角玖分"}, {-0.5, "负零元伍角整"},
                    {-0.0, "零元整"}, {100000000.1, "壹亿元壹角整"},
                    {2147483648.0, "贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾捌元整"},
                    {999999999999.0, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"}};
        // Fifteen digits keep the row names exact; with the default six, 999999999999 would be
        // named 1e+12.
        for (const auto &r : rows)
            QTest::newRow(QByteArray::number(r.value, 'g', 15).constData()) << r.value << QString::fromUtf8(r.text);
    }
    void amountsInCapitals()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(chn_moneyvalue(value), expected);
    }

    void amountsBeyondThreeGroupsAreRefused()
    {
        // 999999999999 fills three groups of four digits, and one more needs a fourth. Amounts
        // fail with the same message as integers.
        QCOMPARE(exprtest::errorOf([] { chn_moneyvalue(1e12); }),
                 QStringLiteral("chn_intvalue error: value(1000000000000) result in overflow."));
        QCOMPARE(exprtest::errorOf([] { chn_intvalue(1000000000000LL); }),
                 QStringLiteral("chn_intvalue error: value(1000000000000) result in overflow."));
        // NaN compares false with any bound, so a plain "too large" test would let it through.
        QVERIFY(exprtest::errorOf([] { chn_moneyvalue(std::numeric_limits<double>::quiet_NaN()); }).contains("overflow"));
    }
};

QTEST_GUILESS_MAIN(tst_QivChMoney)
#include "tst_QivChMoney.moc"
