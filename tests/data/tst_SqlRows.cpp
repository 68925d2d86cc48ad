// The rows of a SQLite select read as field types: what comes straight from the statement must be
// what the general conversion of the raw value gives, for every kind of value SQLite keeps, and
// texts that are no date in the one form read fast must still read as the general way reads them.
#include "tests/data/DataFixture_helper.h"

#include "platform/data/SqlDialect.h"
#include "platform/data/SqlRows.h"

#include <QtCore/QDate>
#include <QtCore/QMetaEnum>
#include <QtTest/QTest>

using qiv::data::SqlRows;
using qiv::test::DataFixture;

// The first test compares two readings with each other, so an error they shared would pass it; the
// second holds the typed reading against literal values and closes that gap.
class tst_SqlRows : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every data row, not once per test function, so each expression is
    // read from a database set up anew and no row depends on an earlier one.
    void init();
    void cleanup() { m_db.tearDown(); }

    void typedReadingIsTheGeneralConversion_data();
    void typedReadingIsTheGeneralConversion();
    void valuesComeInTheTypesCanonicalForm_data();
    void valuesComeInTheTypesCanonicalForm();

private:
    // The single value of SELECT <expression>, read as the type, and the raw value converted.
    void read(const QString &expression, TFieldType type, QVariant &typed, QVariant &general);

    DataFixture m_db;
};

void tst_SqlRows::init()
{
    // Filled by the fixture when the set-up fails. QFAIL then ends init, and QTest does not run
    // the test function for that row.
    QString why;
    if (!m_db.setUp(QStringLiteral("sqlite"), &why))
        QFAIL(qPrintable(why));
}

// QVERIFY returns from this helper alone, not from the test that called it. If the select gives no
// row, both variants stay invalid and the caller's comparisons still run, but the failure is
// already recorded.
void tst_SqlRows::read(const QString &expression, TFieldType type, QVariant &typed, QVariant &general)
{
    SqlRows rows = m_db.sql().select(QStringLiteral("SELECT ") + expression);
    QVERIFY(rows.next());
    // Both readings come from the same current row with no next() between them, so a difference
    // can only come from the way the value is read.
    typed = rows.value(0, type);
    general = qiv::data::fromDatabase(rows.value(0), type);
}

void tst_SqlRows::typedReadingIsTheGeneralConversion_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("type");
    // These are SQL expressions, so the single quotes inside the strings belong to SQL: '' is an
    // empty text, not NULL, and '12' is text where 42 is an integer. No table is involved, so no
    // declared column type can influence the reading.
    const QString expressions[] = {
        QStringLiteral("NULL"), QStringLiteral("42"), QStringLiteral("-7"), QStringLiteral("3000000000"),
        QStringLiteral("-3000000000"), QStringLiteral("2.5"), QStringLiteral("1e300"), QStringLiteral("''"),
        QStringLiteral("'编号12号'"), QStringLiteral("'12'"), QStringLiteral("'2024-03-01'"),
        QStringLiteral("' 2024-03-01 '"), QStringLiteral("'20240301'"), QStringLiteral("'2024/3/1'"),
        QStringLiteral("'2024.03.01'"), QStringLiteral("'2024-13-01'"), QStringLiteral("'2024-03-01 08:30:00'"),
        QStringLiteral("'２０２４-03-01'"), QStringLiteral("'2024-03-01                      '"),
        QStringLiteral("'2024-3'"), QStringLiteral("'T'"), QStringLiteral("x'00ff'"),
    };
    // Each expression is crossed with each type, senseless pairs such as a blob read as a date
    // included: 22 expressions by 20 types make 440 rows.
    const TFieldType types[] = {ftUnknown,  ftVariant, ftSmallint, ftInteger, ftWord,     ftAutoInc,
                                ftLargeint, ftFloat,   ftCurrency, ftBCD,     ftFMTBcd,   ftString,
                                ftMemo,     ftWideString, ftDate,  ftTime,    ftDateTime, ftBoolean,
                                ftBlob,     ftBytes};
    // Turns the enum value into its name for the row's tag, so a failure reads like "NULL as
    // ftDate".
    const QMetaEnum names = QMetaEnum::fromType<TFieldType>();
    for (const QString &e : expressions)
        for (TFieldType t : types)
            QTest::addRow("%s as %s", qPrintable(e), names.valueToKey(t)) << e << int(t);
}

void tst_SqlRows::typedReadingIsTheGeneralConversion()
{
    QFETCH(QString, expression);
    QFETCH(int, type);
    QVariant typed;
    QVariant general;
    read(expression, TFieldType(type), typed, general);
    // The type is compared by itself because QVariant's equality converts between number types: an
    // int 42 equals a qlonglong 42, and the next comparison alone would let that difference
    // through.
    QCOMPARE(typed.typeId(), general.typeId());
    QCOMPARE(typed, general);
}

void tst_SqlRows::valuesComeInTheTypesCanonicalForm_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");
    // The expected variant is an invalid one, so the type comparison also refuses a null that
    // carries the int type.
    QTest::newRow("null stays null") << QStringLiteral("NULL") << int(ftInteger) << QVariant();
    QTest::newRow("integer") << QStringLiteral("42") << int(ftInteger) << QVariant(42);
    // 3000000000 lies above the largest int, 2147483647, so the value must come as qlonglong
    // rather than be cut to 32 bits.
    QTest::newRow("integer too wide for int is kept")
        << QStringLiteral("3000000000") << int(ftInteger) << QVariant(qlonglong(3000000000));
    // 7 would fit an int; the field type, not the size of the number, decides on qlonglong here.
    QTest::newRow("large integer") << QStringLiteral("7") << int(ftLargeint) << QVariant(qlonglong(7));
    QTest::newRow("float") << QStringLiteral("2.5") << int(ftFloat) << QVariant(2.5);
    QTest::newRow("Chinese text") << QStringLiteral("'编号12号'") << int(ftString) << QVariant(QStringLiteral("编号12号"));
    QTest::newRow("ISO date") << QStringLiteral("'2024-03-01'") << int(ftDate) << QVariant(QDate(2024, 3, 1));
    QTest::newRow("date with blanks") << QStringLiteral("' 2024-03-01 '") << int(ftDate) << QVariant(QDate(2024, 3, 1));
    QTest::newRow("date without separators") << QStringLiteral("'20240301'") << int(ftDate) << QVariant(QDate(2024, 3, 1));
    QTest::newRow("date of a date-time") << QStringLiteral("'2024-03-01 08:30:00'") << int(ftDate)
                                         << QVariant(QDate(2024, 3, 1));
    // There is no month 13, so the text itself comes back as a string, neither an invalid QDate
    // nor a null.
    QTest::newRow("no date is kept as read") << QStringLiteral("'2024-13-01'") << int(ftDate)
                                             << QVariant(QStringLiteral("2024-13-01"));
}

void tst_SqlRows::valuesComeInTheTypesCanonicalForm()
{
    QFETCH(QString, expression);
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    QVariant typed;
    QVariant general;
    read(expression, TFieldType(type), typed, general);
    QCOMPARE(typed.typeId(), expected.typeId());
    QCOMPARE(typed, expected);
}

QTEST_GUILESS_MAIN(tst_SqlRows)
#include "tst_SqlRows.moc"
