// A table's filter is tested by the database where it can be: the records it passes must be those
// the record-by-record test passes on the same rows. Every test runs on SQLite and on PostgreSQL.
#include "tests/data/DataFixture_helper.h"

#include "platform/data/FilterExpression.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>

using qiv::data::FilterExpression;
using qiv::test::DataFixture;

// Compares the records a filtered TTable gives with those FilterExpression passes when it
// evaluates each record of the unfiltered table. Further tests count the rows fetched, write
// records while a filter is on, and put SQL text into a value. Before each test init sets up the
// database and fills the table goods; the helpers then open a table on it, and cleanup closes the
// round by dropping the table before the database.
class tst_FilterPushdown : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global: the test functions are run for each of them, and init reads the
    // current one with QFETCH_GLOBAL.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();

    void databasePassesWhatTheRecordTestPasses_data();
    void databasePassesWhatTheRecordTestPasses();
    void translatedFilterReadsOnlyPassingRecords();
    void openingFilteredTableReadsAScreenful();
    void recordWrittenOutsideFilterLeavesIt();
    void valuesAreBoundNeverWrittenIntoSql();

private:
    void fill();
    // Opens goods without a filter. The table belongs to m_table, so the pointer is valid until
    // the next openTable, openMany or idsTestedHere call, or until cleanup.
    TTable *openTable();
    // The table "many" of count records, each every-th of them in the group 华东, opened filtered.
    TTable *openMany(int every, int count, const QString &filter);
    // The ids, in id order, of the records the filter passes when each record is tested here.
    QList<int> idsTestedHere(const QString &filter, TFilterOptions options);

    DataFixture m_db;
    // Declared after m_db so that it is destroyed before the database it is open on.
    std::unique_ptr<TTable> m_table;
};

void tst_FilterPushdown::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    // QFAIL returns from init, so fill does not run on a database that was not set up.
    if (!m_db.setUp(driver, &why))
        QFAIL(qPrintable(why));
    fill();
}

void tst_FilterPushdown::cleanup()
{
    m_table.reset();
    m_db.tearDown();
}

void tst_FilterPushdown::fill()
{
    m_db.recreate(QStringLiteral("goods"),
                  QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(20), note VARCHAR(40), "
                                 "qty INTEGER, low INTEGER, price DOUBLE PRECISION, made DATE, seen TIMESTAMP, "
                                 "at TIME, ok BOOLEAN"));
    const QVariant null;
    // The rows are chosen for their edge cases. Row 3 has an empty note where row 4 has a null
    // one, row 2 has equal qty and low, and rows 3 and 4 each lack one of the two. Names and notes
    // hold a quote, percent signs, an underscore and stars. Changing a value can take the point
    // out of a filter row below.
    const QList<QVariantList> rows = {
        {1, "张三", "北京", "100%纯棉", 30, 10, 1.5, "2024-03-01", "2024-03-01 08:30:00", "08:30:00", true},
        {2, "O'Brien", "上海", "a_b", 25, 25, 0.1, "2023-12-31", "2023-12-31 23:59:59", "23:59:59", false},
        {3, "王五", null, "", 41, null, 2.25, "2024-01-05", "2024-01-05", "00:00:00", true},
        {4, "Smith", "北京", null, null, 3, null, null, null, null, null},
        {5, "smithers", "广州", "50% off", 25, 30, 0.1, "1999-01-02", "1999-01-02 12:00:00.500", "12:00:00", false},
        {6, "%", "上海", "*star*", 0, 0, -3.0, "2024-03-01", "2024-03-01 00:00:00", "08:30:00", true},
    };
    for (const QVariantList &r : rows)
        m_db.exec(QStringLiteral("INSERT INTO goods (id, name, city, note, qty, low, price, made, seen, at, ok) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  r);
}

TTable *tst_FilterPushdown::openTable()
{
    m_table = std::make_unique<TTable>();
    m_table->SetDatabaseName(m_db.databaseName());
    m_table->SetTableName(QStringLiteral("goods"));
    // The id order makes the lists of ids comparable one to one.
    m_table->SetIndexFieldNames(QStringLiteral("id"));
    m_table->Open();
    return m_table.get();
}

TTable *tst_FilterPushdown::openMany(int every, int count, const QString &filter)
{
    m_db.recreate(QStringLiteral("many"), QStringLiteral("id INTEGER PRIMARY KEY, grp VARCHAR(10), qty INTEGER"));
    // The numbers i become the ids. With every = 3 the ids 3, 6, 9 and so on get the group 华东. In
    // the last column "% 7" is left alone by arg(), since a place marker needs its digit right
    // after the percent sign.
    m_db.fillSequence(QStringLiteral("many"), QStringLiteral("id, grp, qty"),
                      QStringLiteral("i, CASE WHEN i % %1 = 0 THEN '华东' ELSE '西南' END, i % 7").arg(every), count);
    m_table = std::make_unique<TTable>();
    m_table->SetDatabaseName(m_db.databaseName());
    m_table->SetTableName(QStringLiteral("many"));
    m_table->SetFilter(filter);
    // Switched on before Open, so the first read is already a filtered one.
    m_table->SetFiltered(true);
    m_table->Open();
    return m_table.get();
}

QList<int> tst_FilterPushdown::idsTestedHere(const QString &filter, TFilterOptions options)
{
    TTable *t = openTable();
    std::shared_ptr<FilterExpression> expr = FilterExpression::parse(filter);
    // Binding ties the names in the filter to the table's fields, so evaluate() below judges
    // whichever record the table stands on.
    expr->bind([t](const QString &name) { return t->FindField(name); });
    QList<int> ids;
    for (t->First(); !t->Eof(); t->Next())
        if (expr->evaluate(options))
            ids << t->FieldByName(QStringLiteral("id"))->AsInteger();
    return ids;
}

void tst_FilterPushdown::databasePassesWhatTheRecordTestPasses_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("options");
    // Whether the database can test the whole filter (else a part, or none, is tested here).
    QTest::addColumn<bool>("whole");
    // The options travel through the int column as bits; the test turns them back with fromBits.
    const int ci = int(TFilterOptions{foCaseInsensitive}.bits());
    const int noPartial = int(TFilterOptions{foNoPartialCompare}.bits());
    QTest::newRow("chinese text") << "city = '北京'" << 0 << true;
    // In plain SQL, comparing a null city gives null, which would drop row 3. The translation has
    // to agree with the record test on it.
    QTest::newRow("not equal keeps nulls") << "city <> '北京'" << 0 << true;
    QTest::newRow("quote in value") << "name = 'O''Brien'" << 0 << true;
    QTest::newRow("double quotes") << "name = \"张三\"" << 0 << true;
    // Taken as a LIKE pattern, '50%' would match the "50% off" of row 5; as plain text it equals
    // no note.
    QTest::newRow("percent is no wildcard") << "note = '50%'" << 0 << true;
    QTest::newRow("percent value") << "name = '%'" << 0 << true;
    QTest::newRow("underscore is no wildcard") << "note = 'a_b' or note = 'a%b'" << 0 << true;
    QTest::newRow("every row passes") << "name<>'...@#$%^&'" << 0 << true;
    QTest::newRow("prefix") << "name = 'Smi*'" << 0 << true;
    QTest::newRow("prefix with percent") << "note = '100%*'" << 0 << true;
    QTest::newRow("contains percent") << "note = '*%*'" << 0 << true;
    QTest::newRow("suffix, chinese") << "note = '*纯棉'" << 0 << true;
    QTest::newRow("not contains keeps nulls") << "note <> '*%*'" << 0 << true;
    QTest::newRow("lone star") << "name = '*'" << 0 << true;
    QTest::newRow("star inside pattern") << "note = '*star*'" << 0 << true;
    // With foNoPartialCompare the star is an ordinary character, so "Smith" is no match for
    // 'Smi*'.
    QTest::newRow("pattern off") << "name = 'Smi*'" << noPartial << true;
    QTest::newRow("empty text is not null") << "note = ''" << 0 << true;
    QTest::newRow("null") << "city = null" << 0 << true;
    QTest::newRow("not null") << "city <> null" << 0 << true;
    QTest::newRow("null is less than nothing") << "qty < null or low > null" << 0 << true;
    QTest::newRow("is null") << "qty is null or not (low is not null)" << 0 << true;
    QTest::newRow("number") << "qty >= 25 and qty < 41" << 0 << true;
    QTest::newRow("number as text") << "qty >= '30'" << 0 << true;
    QTest::newRow("negative float") << "price < -1" << 0 << true;
    QTest::newRow("float") << "price = 0.1 or price > 2" << 0 << true;
    QTest::newRow("number on the left") << "30 <= qty" << 0 << true;
    QTest::newRow("text order") << "name > 'Smith' and name < '王'" << 0 << true;
    QTest::newRow("text against number") << "note < 5" << 0 << true;
    QTest::newRow("and, or, not") << "(city = '北京' or city = '上海') and not (qty = 25)" << 0 << true;
    QTest::newRow("or over nulls") << "not (city = '北京' or qty > 26)" << 0 << true;
    QTest::newRow("date") << "made > '2024-01-01'" << 0 << true;
    QTest::newRow("date equal") << "made = '2024-03-01'" << 0 << true;
    QTest::newRow("date-time, stored without time") << "seen = '2024-01-05'" << 0 << true;
    // Row 3 was written as "2024-01-05" without a time. Compared as text it would sort before
    // '2024-01-05 00:00:00' and be lost; compared as a moment it is equal and passes. Row 1, at
    // exactly 08:30, falls outside the upper end.
    QTest::newRow("date-time order") << "seen >= '2024-01-05 00:00:00' and seen < '2024-03-01 08:30'" << 0 << true;
    QTest::newRow("date-time with milliseconds") << "seen = '1999-01-02 12:00:00.500'" << 0 << true;
    QTest::newRow("time") << "at >= '08:30' and at < '23:00'" << 0 << true;
    QTest::newRow("boolean") << "ok = true" << 0 << true;
    QTest::newRow("boolean false") << "ok <> TRUE" << 0 << true;
    QTest::newRow("field against field") << "qty = low" << 0 << true;
    QTest::newRow("field against field, nulls") << "qty <> low" << 0 << true;
    QTest::newRow("field order") << "qty > low" << 0 << true;
    // Rows 3 and 6 have midnight in seen, so they match when a date counts as its midnight. Row 1
    // has the same day in both but 08:30 in seen.
    QTest::newRow("dates against each other") << "made = seen" << 0 << true;
    QTest::newRow("case insensitive stays here") << "name = 'smith*'" << ci << false;
    // Rows 2 and 5 have qty 25. Under "and", testing qty alone in the database can only let too
    // many records through, and the test made here then removes row 2.
    QTest::newRow("case insensitive part") << "qty = 25 and name = 'SMITHERS'" << ci << false;
    // Under "or", testing qty = 0 alone would give row 6 and lose row 5, which passes by its name.
    // One half may therefore not be tested without the other.
    QTest::newRow("case insensitive under or") << "qty = 0 or name = 'SMITHERS'" << ci << false;
    QTest::newRow("pattern on a number stays here") << "qty = '2*'" << 0 << false;
    QTest::newRow("two literals stay here") << "1 = 1 and city = '上海'" << 0 << false;
    QTest::newRow("text against a date stays here") << "name = made" << 0 << false;
}

void tst_FilterPushdown::databasePassesWhatTheRecordTestPasses()
{
    QFETCH(QString, filter);
    QFETCH(int, options);
    QFETCH(bool, whole);
    const TFilterOptions opts = TFilterOptions::fromBits(std::uint32_t(options));
    // Worked out first, because idsTestedHere opens its own table in m_table and the openTable
    // call below replaces it.
    const QList<int> expected = idsTestedHere(filter, opts);

    TTable *t = openTable();
    std::shared_ptr<FilterExpression> expr = FilterExpression::parse(filter);
    expr->bind([t](const QString &name) { return t->FindField(name); });
    FilterExpression::SqlTarget target;
    target.driver = m_db.isPostgres() ? qiv::data::SqlDriver::PostgreSQL : qiv::data::SqlDriver::SQLite;
    target.column = [](const TField *f) { return f->FieldName(); };
    target.columnType = [](const TField *f) { return f->DataType(); };
    const std::optional<qiv::data::SqlCondition> sql = expr->toSql(target, opts);
    // No condition at all counts like a partial one: both leave something to be tested here.
    QCOMPARE(sql && sql->whole, whole);

    // The filter is set on a table that is already open, unlike in openMany, so switching it on
    // has to take effect on the open dataset.
    t->SetFilterOptions(opts);
    t->SetFilter(filter);
    t->SetFiltered(true);
    QList<int> seen;
    for (t->First(); !t->Eof(); t->Next())
        seen << t->FieldByName(QStringLiteral("id"))->AsInteger();
    QCOMPARE(seen, expected);
    QCOMPARE(t->RecordCount(), int(expected.size()));
    // Backwards too: the records are the same ones from either end.
    QList<int> back;
    for (t->Last(); !t->Bof(); t->Prior())
        back.prepend(t->FieldByName(QStringLiteral("id"))->AsInteger());
    QCOMPARE(back, expected);
}

// Over many records, a filter the database tests reads the passing records only.
void tst_FilterPushdown::translatedFilterReadsOnlyPassingRecords()
{
    TTable &t = *openMany(100, 5000, QStringLiteral("grp = '华东' and qty > 2"));
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        QCOMPARE(t.FieldByName(QStringLiteral("grp"))->AsString(), QStringLiteral("华东"));
        QVERIFY(t.FieldByName(QStringLiteral("qty"))->AsInteger() > 2);
        ++n;
    }
    // Of 5000 ids, the 50 multiples of 100 are in the group. Their qty, id % 7, runs 2, 4, 6, 1,
    // 3, 5, 0 and repeats, so four in every seven exceed 2. The first 49 give 28, and id 5000 has
    // qty 2 and fails.
    QCOMPARE(n, 28);
    QCOMPARE(t.RecordCount(), 28);
    QCOMPARE(t.fetchedRowCount(), 28);
}

// Under a filter the database may pass over many rows for each one it hands back: opening reads
// what a grid shows at once, and reading on brings the rest, in order and complete.
void tst_FilterPushdown::openingFilteredTableReadsAScreenful()
{
    TTable &t = *openMany(3, 3000, QStringLiteral("grp = '华东'"));
    QCOMPARE(t.FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    // The limit is far below the 1000 records that pass, so reading everything on opening would
    // fail here.
    QVERIFY2(t.fetchedRowCount() <= 80, qPrintable(QString::number(t.fetchedRowCount())));
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++n;
        QCOMPARE(t.FieldByName(QStringLiteral("id"))->AsInteger(), 3 * n);
    }
    QCOMPARE(n, 1000);
    QCOMPARE(t.fetchedRowCount(), 1000);
}

// A record posted while the filter is on is still judged by the filter: one that does not pass
// leaves the dataset, as with the test made here.
void tst_FilterPushdown::recordWrittenOutsideFilterLeavesIt()
{
    TTable *t = openTable();
    t->SetFilter(QStringLiteral("city = '北京'"));
    t->SetFiltered(true);
    // Rows 1 and 4 are the ones in 北京.
    QCOMPARE(t->RecordCount(), 2);
    t->First();
    t->Edit();
    t->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("深圳"));
    t->Post();
    QCOMPARE(t->RecordCount(), 1);
    // Row 1 left on Post, and the table now stands on the next passing record without having been
    // moved.
    QCOMPARE(t->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    t->Append();
    t->FieldByName(QStringLiteral("id"))->SetAsInteger(7);
    t->FieldByName(QStringLiteral("city"))->SetAsString(QStringLiteral("北京"));
    t->Post();
    // Reads the rows again, so the result rests on what was stored and not on what the dataset
    // still held from the edits.
    t->Refresh();
    QList<int> seen;
    for (t->First(); !t->Eof(); t->Next())
        seen << t->FieldByName(QStringLiteral("id"))->AsInteger();
    QCOMPARE(seen, (QList<int>{4, 7}));
}

// Text that looks like SQL stays a value: it selects nothing and harms nothing.
void tst_FilterPushdown::valuesAreBoundNeverWrittenIntoSql()
{
    TTable *t = openTable();
    // The doubled quote stands for one quote inside the literal, so the value is x' OR 1=1; DROP
    // TABLE goods; -- and no name equals it. Pasted into the SQL unescaped, its quote would end
    // the text and the rest would run as SQL.
    t->SetFilter(QStringLiteral("name = 'x'' OR 1=1; DROP TABLE goods; --'"));
    t->SetFiltered(true);
    QCOMPARE(t->RecordCount(), 0);
    // Counted by a statement of its own, outside the filtered table: all six rows from fill are
    // still there.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM goods")).toInt(), 6);
}

QTEST_GUILESS_MAIN(tst_FilterPushdown)
#include "tst_FilterPushdown.moc"
