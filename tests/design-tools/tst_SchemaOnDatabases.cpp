/*
 * Runs the schema commands against a real database, once on SQLite and once on PostgreSQL, and
 * checks each outcome through catalogue queries and plain SQL instead of relying on the commands'
 * return values alone. Before each test, init() opens an empty database or schema and builds the
 * runner on that connection; cleanup() takes both down again. Tests change the schema through
 * commands(), then read it back with column(), values() or the runner. Where a command is expected
 * to ask or report something, the answer has to be scripted before the call, and the recorded
 * questions are checked after it.
 */
#include "design-tools/schema/SchemaCommands.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlSchemaRunner.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/core/PgDatabase_helper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <memory>

using qiv::data::ColumnInfo;
using qiv::data::SqlConnection;
using qiv::data::SqlDriver;
using qiv::designtools::SchemaCommands;
namespace ui = qiv::ui;

// The schema manager's commands on SQLite and on the PostgreSQL test database, each result read
// back from the database's own catalogue.
class tst_SchemaOnDatabases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    // QtTest runs each of these once for every driver row of initTestCase_data(). A slot whose
    // name ends in _data only fills the rows for the slot of the same name, so such a test runs
    // for every pair of driver and row.
    void createsTableWithChineseTitles();
    void addsColumnsWithDefaults();
    void notNullColumnWithoutDefaultNeedsAnEmptyTable();
    void convertsColumnKeepingRowsIndexAndDefaults();
    void failedConversionChangesNothing_data();
    void failedConversionChangesNothing();
    void setsDefaultAndNullRuleOfAColumn();
    void dropsColumnWithItsIndex();
    void uniqueIndexRefusesDuplicates();
    void twoTablesIndexColumnsOfOneName();
    void dropsTableAfterTheQuestion();
    void prefixedNamesOfTheProgramsOwnTablesAreRefused();
    void hostileNames_data();
    void hostileNames();
    void columnsThatLookAlikeInOneTableAreRefused();
    void namesThatReadAsAnotherTablesAreRefused_data();
    void namesThatReadAsAnotherTablesAreRefused();
    void hostileDefaults_data();
    void hostileDefaults();
    void listsViews();

private:
    // A table "goods" (编号 text, 名称 text with a default) with rows, made through the commands.
    void makeGoods(const QList<QStringList> &rows);
    // The values of one column in the order of id, with an invalid QVariant for each null. The
    // table needs an id column, which SaveTable adds by itself.
    QVariantList values(const QString &table, const QString &column);
    // Looks the column up by its exact name, case included. A name that isn't found gives a
    // default-constructed ColumnInfo, not an error.
    ColumnInfo column(const QString &table, const QString &name);
    // Builds a new command object for each call, so nothing but the database itself carries over
    // from one command to the next. No list of protected tables is passed; the test that needs one
    // builds its own object.
    SchemaCommands commands() { return SchemaCommands(*m_runner, nullptr); }
    // Reads the driver from the open connection, so m_db must not be null.
    bool pg() const { return m_db->driver() == SqlDriver::PostgreSQL; }

    // Holds the SQLite file; stays null on PostgreSQL. It is declared before the connection and
    // the runner because members are destroyed in reverse order, which removes the directory last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<SqlConnection> m_db;
    std::unique_ptr<qiv::data::SqlSchemaRunner> m_runner;
    // Set and used on PostgreSQL only: the schema that holds everything a test creates.
    QString m_schema;
};

// Global data: QtTest repeats the whole set of tests for each row here, and init() picks the row
// up with QFETCH_GLOBAL. A further database needs a row here and a branch in init().
void tst_SchemaOnDatabases::initTestCase_data()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

// Gives each test, and each data row of a test, an empty database of its own, so ids start at 1
// and no table is left from the test before. Many expected values rest on that.
void tst_SchemaOnDatabases::init()
{
    QFETCH_GLOBAL(QString, driver);
    qiv::data::ConnectionTarget target;
    if (driver == QLatin1String("postgresql")) {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a configured server the PostgreSQL run fails instead of being skipped, so a
        // missing database can't pass for a successful run.
        if (env.value(QStringLiteral("QIV_PG_HOST")).isEmpty())
            QFAIL(qiv::test::kPgUnavailable);
        target.driver = SqlDriver::PostgreSQL;
        target.host = env.value(QStringLiteral("QIV_PG_HOST"));
        target.port = env.value(QStringLiteral("QIV_PG_PORT")).toInt();
        target.user = env.value(QStringLiteral("QIV_PG_USER"));
        target.password = env.value(QStringLiteral("QIV_PG_PASSWORD"));
        target.database = env.value(QStringLiteral("QIV_PG_DB"));
        m_db = SqlConnection::acquire(target);
        // The process id keeps two test runs on one server apart. A run that was cut short may
        // have left a schema under an id that is now in use again, hence the DROP before the
        // CREATE.
        m_schema = QStringLiteral("qiv_schema_%1").arg(QCoreApplication::applicationPid());
        m_db->execCommand(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
        m_db->execCommand(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        // Unqualified names now resolve to this schema, both in the plain SQL of the tests and in
        // the commands. The setting belongs to the database session, so it holds only for
        // statements sent over this connection.
        m_db->execCommand(QStringLiteral("SET search_path TO %1").arg(m_schema));
    } else {
        // A new directory for each test means a new database file. The driver keeps the value that
        // ConnectionTarget starts with.
        m_dir = std::make_unique<QTemporaryDir>();
        target.database = m_dir->filePath(QStringLiteral("schema.db"));
        m_db = SqlConnection::acquire(target);
    }
    m_runner = std::make_unique<qiv::data::SqlSchemaRunner>(m_db);
}

// Takes things down in the reverse order of init(): the runner before the connection it works on,
// and the connection before the directory that holds its file.
void tst_SchemaOnDatabases::cleanup()
{
    m_runner.reset();
    // When init() stops at QFAIL, QtTest still calls this function, and m_db is then null; the
    // null check has to come first because pg() dereferences it. CASCADE removes the tables, views
    // and functions inside the schema too.
    if (m_db && pg())
        m_db->execCommand(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
    m_db.reset();
    m_dir.reset();
}

// Each row is {编号, 名称}. A null QString as the first item is stored as NULL, while an empty string
// would be stored as text. Ids follow the order of the rows, from 1 up, which the tests count on
// when they name "id = 2".
void tst_SchemaOnDatabases::makeGoods(const QList<QStringList> &rows)
{
    // A column is described by its title, type word, length and not-null flag, in that order.
    QVERIFY(commands().SaveTable(QStringLiteral("goods"), {{"编号", "文本", "10", "False"}, {"名称", "文本", "20", "False"}}));
    // SaveTable has no place for a default, so the default is set by altering the column to the
    // type it already has. This is done before any row goes in; the tests that alter a filled
    // table script an answer to a conversion question, and none is scripted here.
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("名称"), QStringLiteral("文本"),
                                      QStringLiteral("char"), QStringLiteral("20"), QStringLiteral("无名"), false));
    for (const QStringList &row : rows)
        m_db->execCommand(QStringLiteral("INSERT INTO goods (编号, 名称) VALUES (?, ?)"),
                          {row[0].isNull() ? QVariant() : QVariant(row[0]), row[1]});
}

QVariantList tst_SchemaOnDatabases::values(const QString &table, const QString &name)
{
    QVariantList list;
    // Both names are quoted, so this also reads names such as "select" or "a;b". The two-argument
    // arg() fills both markers in one pass and so never looks for markers inside a name it has
    // just put in. Without ORDER BY the database could return rows in any order, and the list
    // comparisons would not be stable.
    QSqlQuery q = m_db->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(m_db->quote(name), m_db->quote(table)));
    // Nulls are turned into an invalid QVariant because a driver may return a null that still
    // carries a type, which would not compare equal to the QVariant() in the expected lists.
    while (q.next())
        list << (q.isNull(0) ? QVariant() : q.value(0));
    return list;
}

ColumnInfo tst_SchemaOnDatabases::column(const QString &table, const QString &name)
{
    for (const ColumnInfo &c : m_runner->columns(table))
        if (c.name == name)
            return c;
    return ColumnInfo();
}

// Creates one column for each of seven type words and checks the type the catalogue reports. The
// not-null flag is given in several forms: "True" sets the rule, and the "False" of 数量 leaves it
// off. An id column, not asked for, comes first.
void tst_SchemaOnDatabases::createsTableWithChineseTitles()
{
    QVERIFY(commands().SaveTable(QStringLiteral("货品"), {{"名称", "文本", "20", "True"},
                                                          {"数量", "长整型", "", "False"},
                                                          {"单价", "货币", "", QVariant()},
                                                          {"到货", "日期时间", "", ""},
                                                          {"说明", "备注", "", ""},
                                                          {"在库", "是/否", "", ""},
                                                          {"照片", "图片", "", ""}}));
    QVERIFY(m_runner->tables().contains(QStringLiteral("货品")));
    QStringList names;
    for (const ColumnInfo &c : m_runner->columns(QStringLiteral("货品")))
        names << c.name;
    QCOMPARE(names, (QStringList{"id", "名称", "数量", "单价", "到货", "说明", "在库", "照片"}));
    const ColumnInfo name = column(QStringLiteral("货品"), QStringLiteral("名称"));
    QCOMPARE(name.type.type, ftString);
    QCOMPARE(name.type.size, 20);
    QVERIFY(name.notNull);
    QCOMPARE(column(QStringLiteral("货品"), QStringLiteral("数量")).type.type, ftInteger);
    QVERIFY(!column(QStringLiteral("货品"), QStringLiteral("数量")).notNull);
    // Either type is accepted here because the catalogues of the two databases need not report a
    // money column in the same way.
    const TFieldType money = column(QStringLiteral("货品"), QStringLiteral("单价")).type.type;
    QVERIFY(money == ftCurrency || money == ftBCD);
    QCOMPARE(column(QStringLiteral("货品"), QStringLiteral("到货")).type.type, ftDateTime);
    QCOMPARE(column(QStringLiteral("货品"), QStringLiteral("说明")).type.type, ftMemo);
    QCOMPARE(column(QStringLiteral("货品"), QStringLiteral("在库")).type.type, ftBoolean);
    QVERIFY(column(QStringLiteral("货品"), QStringLiteral("在库")).hasDefault);
    QCOMPARE(column(QStringLiteral("货品"), QStringLiteral("照片")).type.type, ftBlob);
    // Rows get their number from the table, so a data-entry form can write them back.
    m_db->execCommand(QStringLiteral("INSERT INTO 货品 (名称) VALUES (?)"), {QStringLiteral("螺丝")});
    m_db->execCommand(QStringLiteral("INSERT INTO 货品 (名称) VALUES (?)"), {QStringLiteral("螺母")});
    QCOMPARE(values(QStringLiteral("货品"), QStringLiteral("id")), (QVariantList{1, 2}));
    QVERIFY(!m_db->tableInfo(QStringLiteral("货品")).keyColumns.isEmpty());
    // The insert didn't mention 在库, so this value comes from the default the column got without
    // asking for one. toBool() evens out the drivers: SQLite has no boolean storage and returns a
    // number.
    QCOMPARE(values(QStringLiteral("货品"), QStringLiteral("在库")).front().toBool(), false);
}

// One row exists before the columns are added and one is inserted afterwards without naming them,
// so a list such as {7, 7} shows that the default reached the old row as well as the new one.
// AddColumn takes the default before the length, the other way round from AlterFieldType.
void tst_SchemaOnDatabases::addsColumnsWithDefaults()
{
    makeGoods({{"1", "甲"}});
    QVERIFY(commands().AddColumn(QStringLiteral("goods"), QStringLiteral("产地"), QStringLiteral("char"),
                                 QStringLiteral("北京"), QString(), false));
    QVERIFY(commands().AddColumn(QStringLiteral("goods"), QStringLiteral("库存"), QStringLiteral("int"),
                                 QStringLiteral("7"), QString(), true));
    QVERIFY(commands().AddColumn(QStringLiteral("goods"), QStringLiteral("停用"), QStringLiteral("bit"), QString(),
                                 QString(), true));
    m_db->execCommand(QStringLiteral("INSERT INTO goods (编号) VALUES ('2')"));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("产地")), (QVariantList{"北京", "北京"}));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("库存")), (QVariantList{7, 7}));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("停用")).back().toBool(), false);
    // No length was given for 产地, and the column came out with 10.
    QCOMPARE(column(QStringLiteral("goods"), QStringLiteral("产地")).type.size, 10);
    QVERIFY(column(QStringLiteral("goods"), QStringLiteral("库存")).notNull);
    // Not null was asked for, but a bit column without a default is added as nullable, and the
    // command still succeeds although the table has a row.
    QVERIFY(!column(QStringLiteral("goods"), QStringLiteral("停用")).notNull);
}

// The same request is made twice, first on an empty table and then with one row in it. An existing
// row would have no value for the new column, so the second request is refused with a message and
// leaves no column behind.
void tst_SchemaOnDatabases::notNullColumnWithoutDefaultNeedsAnEmptyTable()
{
    QVERIFY(commands().SaveTable(QStringLiteral("empty"), {{"a", "长整型", "", ""}}));
    QVERIFY(commands().AddColumn(QStringLiteral("empty"), QStringLiteral("b"), QStringLiteral("int"), QString(),
                                 QString(), true));
    QVERIFY(column(QStringLiteral("empty"), QStringLiteral("b")).notNull);
    m_db->execCommand(QStringLiteral("INSERT INTO empty (a, b) VALUES (1, 2)"));
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.addFieldFailed"), ui::IDOK);
    QVERIFY(!commands().AddColumn(QStringLiteral("empty"), QStringLiteral("c"), QStringLiteral("int"), QString(),
                                  QString(), true));
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("必须有默认值")));
    QVERIFY(!m_runner->columnExists(QStringLiteral("empty"), QStringLiteral("c")));
}

// Converts a text column to numbers and back, checking that everything around it survives: row
// order and ids, the other column, the unique index and the defaults.
void tst_SchemaOnDatabases::convertsColumnKeepingRowsIndexAndDefaults()
{
    makeGoods({{"12", "甲"}, {" 7 ", "乙"}, {QString(), "丙"}});
    QVERIFY(commands().AddIndex(QStringLiteral("goods"), QStringLiteral("编号"), true));
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("文本"),
                                      QStringLiteral("int"), QString(), QStringLiteral("0"), false));
    QCOMPARE(column(QStringLiteral("goods"), QStringLiteral("编号")).type.type, ftInteger);
    // " 7 " becomes 7, so blanks around a number don't stop the conversion. The null stays null
    // even though the same call sets a default of 0: a default counts for later inserts, not for
    // rows already there.
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("编号")), (QVariantList{12, 7, QVariant()}));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("名称")), (QVariantList{"甲", "乙", "丙"}));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("id")), (QVariantList{1, 2, 3}));
    const auto index = m_runner->indexOn(QStringLiteral("goods"), QStringLiteral("编号"));
    QVERIFY(index);
    QVERIFY(index->unique);
    // The other column's default, and the new one.
    m_db->execCommand(QStringLiteral("INSERT INTO goods (id) VALUES (10)"));
    // The row was inserted with id 10, above the existing 1 to 3, so ordering by id puts it last
    // and back() reads exactly that row.
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("名称")).back(), QVariant(QStringLiteral("无名")));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("编号")).back(), QVariant(0));
    // And back to text: numbers become their digits.
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("长整型"),
                                      QStringLiteral("char"), QStringLiteral("4"), QString(), false));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("编号")),
             (QVariantList{QStringLiteral("12"), QStringLiteral("7"), QVariant(), QStringLiteral("0")}));
    QCOMPARE(column(QStringLiteral("goods"), QStringLiteral("编号")).type.size, 4);
}

// The rows in the table will be "12", "abc" and "x". For int, "12" passes and row 2 is the first
// to fail. For a length of 2, "12" just fits and "abc", with three characters, doesn't. For a
// date, "12" already fails, so row 1 is named.
void tst_SchemaOnDatabases::failedConversionChangesNothing_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("where");
    QTest::newRow("not a number") << "int" << "" << "此字段内容中包含非数字字符，不能转化" << "第2行（id = 2）的值“abc”";
    QTest::newRow("too long for the new length") << "char" << "2" << "此类型不能向字符型转化，转化发生错误！"
                                                 << "第2行（id = 2）的值“abc”";
    QTest::newRow("not a date") << "DateTime" << "" << "这两种类型不兼容，不能转化" << "第1行（id = 1）的值“12”";
}

// Asks for a new type and the not-null rule in one call, lets the conversion fail on the data, and
// checks that the type, length, null rule, values and index are all as before.
void tst_SchemaOnDatabases::failedConversionChangesNothing()
{
    QFETCH(QString, word);
    QFETCH(QString, length);
    QFETCH(QString, failure);
    QFETCH(QString, where);
    makeGoods({{"12", "甲"}, {"abc", "乙"}, {"x", "丙"}});
    QVERIFY(commands().AddIndex(QStringLiteral("goods"), QStringLiteral("编号"), false));
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    answers.answer(QStringLiteral("dbManage.conversionFailed"), ui::IDOK);
    QVERIFY(!commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("文本"), word,
                                       length, QString(), true));
    const QString message = answers.asked().back().text;
    QVERIFY2(message.startsWith(failure), qPrintable(message));
    // The first row that stood in the way, by its place and its number.
    QVERIFY2(message.contains(where), qPrintable(message));
    const ColumnInfo kept = column(QStringLiteral("goods"), QStringLiteral("编号"));
    QCOMPARE(kept.type.type, ftString);
    QCOMPARE(kept.type.size, 10);
    QVERIFY(!kept.notNull);
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("编号")), (QVariantList{"12", "abc", "x"}));
    QVERIFY(m_runner->indexOn(QStringLiteral("goods"), QStringLiteral("编号")));
    // A depth of 0 shows that the failed command closed its transaction. One left open would take
    // in every later statement on this connection.
    QCOMPARE(m_db->transactionDepth(), 0);
}

// Alters the column to the type it already has, so only the default and the null rule change. The
// conversion question still comes each time, because the table has rows.
void tst_SchemaOnDatabases::setsDefaultAndNullRuleOfAColumn()
{
    makeGoods({{"1", "甲"}, {QString(), "乙"}});
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    answers.answer(QStringLiteral("dbManage.stepFailed"), ui::IDOK);
    // A null in the column keeps the rule from being set, and says which row has it.
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("文本"),
                                      QStringLiteral("char"), QStringLiteral("10"), QStringLiteral("新"), true));
    QVERIFY(answers.asked().back().text.contains(QStringLiteral("id = 2")));
    QVERIFY(!column(QStringLiteral("goods"), QStringLiteral("编号")).notNull);
    QVERIFY(column(QStringLiteral("goods"), QStringLiteral("编号")).hasDefault);
    m_db->execCommand(QStringLiteral("UPDATE goods SET 编号 = '2' WHERE id = 2"));
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    // With the null in row 2 filled in, the same rule can now be set; the call after it takes the
    // rule off again.
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("文本"),
                                      QStringLiteral("char"), QStringLiteral("10"), QString(), true));
    QVERIFY(column(QStringLiteral("goods"), QStringLiteral("编号")).notNull);
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("文本"),
                                      QStringLiteral("char"), QStringLiteral("10"), QString(), false));
    QVERIFY(!column(QStringLiteral("goods"), QStringLiteral("编号")).notNull);
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("名称")), (QVariantList{"甲", "乙"}));
}

void tst_SchemaOnDatabases::dropsColumnWithItsIndex()
{
    makeGoods({{"1", "甲"}, {"2", "乙"}});
    // The index is there so that dropping the column has to deal with it; afterwards neither may
    // be left in the catalogue.
    QVERIFY(commands().AddIndex(QStringLiteral("goods"), QStringLiteral("编号"), false));
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmDropField"), ui::IDYES);
    QVERIFY(commands().DropColumn(QStringLiteral("goods"), QStringLiteral("编号")));
    QVERIFY(!m_runner->columnExists(QStringLiteral("goods"), QStringLiteral("编号")));
    QVERIFY(!m_runner->indexOn(QStringLiteral("goods"), QStringLiteral("编号")));
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("名称")), (QVariantList{"甲", "乙"}));
}

// 名称 holds the same value twice and 编号 doesn't, so the same command fails on one column and
// succeeds on the other. The index is then tested by what it does: it stops a second '1', and once
// it is dropped the same insert goes through.
void tst_SchemaOnDatabases::uniqueIndexRefusesDuplicates()
{
    makeGoods({{"1", "甲"}, {"2", "甲"}});
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.indexFailed"), ui::IDOK);
    QVERIFY(!commands().AddIndex(QStringLiteral("goods"), QStringLiteral("名称"), true));
    QVERIFY(answers.asked().front().text.startsWith(QStringLiteral("此字段现有内容中含有相同值，创建唯一索引失败")));
    QVERIFY(!m_runner->indexOn(QStringLiteral("goods"), QStringLiteral("名称")));

    QVERIFY(commands().AddIndex(QStringLiteral("goods"), QStringLiteral("编号"), true));
    const auto index = m_runner->indexOn(QStringLiteral("goods"), QStringLiteral("编号"));
    QVERIFY(index && index->unique);
    // The index name is taken from the catalogue, since AddIndex is given only the table and the
    // column, and DropIndex needs the name.
    QVERIFY(m_runner->indexes(QStringLiteral("goods")).contains(index->name));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             m_db->execCommand(QStringLiteral("INSERT INTO goods (编号) VALUES ('1')")));
    QVERIFY(commands().DropIndex(QStringLiteral("goods"), index->name));
    QVERIFY(!m_runner->indexes(QStringLiteral("goods")).contains(index->name));
    m_db->execCommand(QStringLiteral("INSERT INTO goods (编号) VALUES ('1')"));
}

// Index names are shared by all tables of an SQLite database or a PostgreSQL schema. A name made
// from the column alone would clash at the second table.
void tst_SchemaOnDatabases::twoTablesIndexColumnsOfOneName()
{
    for (const QString &t : {QStringLiteral("甲表"), QStringLiteral("乙表")}) {
        QVERIFY(commands().SaveTable(t, {{"名称", "文本", "", ""}}));
        QVERIFY(commands().AddIndex(t, QStringLiteral("名称"), false));
    }
    QVERIFY(m_runner->indexOn(QStringLiteral("甲表"), QStringLiteral("名称")));
    QVERIFY(m_runner->indexOn(QStringLiteral("乙表"), QStringLiteral("名称")));
}

void tst_SchemaOnDatabases::dropsTableAfterTheQuestion()
{
    makeGoods({{"1", "甲"}, {"2", "乙"}});
    ui::ScriptedAnswers answers;
    // Answers under one context are used in the order they were added: the first DropTable gets No
    // and leaves the table, the second gets Yes. The question has to show the table's name and its
    // number of records.
    answers.answer(QStringLiteral("dbManage.confirmDropTable"), ui::IDNO);
    answers.answer(QStringLiteral("dbManage.confirmDropTable"), ui::IDYES);
    QVERIFY(!commands().DropTable(QStringLiteral("goods")));
    QVERIFY(m_runner->tableExists(QStringLiteral("goods")));
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("“goods”")));
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("2条记录")));
    QVERIFY(commands().DropTable(QStringLiteral("goods")));
    QVERIFY(!m_runner->tableExists(QStringLiteral("goods")));
    QVERIFY(!m_runner->tables().contains(QStringLiteral("goods")));
}

// Creates two protected tables with plain SQL and tries to change them through a schema prefix, in
// other letter cases and with blanks around the name. Each command must refuse by itself, so every
// one is tried with every spelling.
void tst_SchemaOnDatabases::prefixedNamesOfTheProgramsOwnTablesAreRefused()
{
    m_db->execCommand(QStringLiteral("CREATE TABLE User_aq (GID int, GroupName varchar(50))"));
    m_db->execCommand(QStringLiteral("INSERT INTO User_aq VALUES (1, 'li')"));
    m_db->execCommand(QStringLiteral("CREATE TABLE aq_setup (key_name varchar(50), lastvalue varchar(50))"));
    m_db->execCommand(QStringLiteral("INSERT INTO aq_setup VALUES ('id', 'x')"));
    makeGoods({});
    SchemaCommands guarded(*m_runner, nullptr, SchemaCommands::platformTables(QStringLiteral("aq")));
    // The schema the database reads the program's tables from, as a prefix.
    const QString schema = pg() ? m_schema : QStringLiteral("main");
    const QStringList names{schema + QStringLiteral(".User_aq"), schema.toUpper() + QStringLiteral(".AQ_SETUP"),
                            QStringLiteral(" ") + schema + QStringLiteral(".user_aq ")};
    for (const QString &name : names) {
        ui::ScriptedAnswers answers;
        // One answer for each of the five commands below. The comparison of askedContexts() then
        // proves that each command asked exactly once, and only about protection.
        for (int i = 0; i < 5; ++i)
            answers.answer(QStringLiteral("dbManage.protectedTable"), ui::IDOK);
        QVERIFY2(guarded.isProtected(name), qPrintable(name));
        QVERIFY(!guarded.DropTable(name));
        QVERIFY(!guarded.AddColumn(name, QStringLiteral("extra"), QStringLiteral("int"), QString(), QString(), false));
        QVERIFY(!guarded.DropColumn(name, QStringLiteral("GID")));
        QVERIFY(!guarded.AddIndex(name, QStringLiteral("GID"), true));
        QVERIFY(!guarded.SaveTable(name, {{"a", "文本", "10", "False"}}));
        QCOMPARE(answers.askedContexts(), QStringList(5, QStringLiteral("dbManage.protectedTable")));
    }
    // Reads the tables back to show that the refusals were real: the row is still there, and two
    // columns mean that neither "extra" was added nor GID dropped. These tables have no id column,
    // so values() can't be used on them.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT GroupName FROM User_aq")).toString(), QStringLiteral("li"));
    QCOMPARE(m_runner->columns(QStringLiteral("User_aq")).size(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM aq_setup")).toInt(), 1);
    QCOMPARE(m_runner->columns(QStringLiteral("aq_setup")).size(), 2);
    // Another table under the same prefix is the administrator's to change.
    QVERIFY(!guarded.isProtected(schema + QStringLiteral(".goods")));
    // Only the prefix of the schema in use counts; the same table name behind another prefix isn't
    // taken for the protected table.
    QVERIFY(!guarded.isProtected(QStringLiteral("nothing.User_aq")));
}

// Names to try both as a table and as a column. The first rows are accepted although they contain
// SQL, because a quoted name can hold a semicolon or a keyword. Quote characters, dots, control
// characters and characters that can't be seen are refused.
void tst_SchemaOnDatabases::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("semicolon") << "a;b" << false;
    QTest::newRow("a statement") << "x); drop table y; --" << false;
    QTest::newRow("keyword") << "select" << false;
    QTest::newRow("chinese with a space") << "货品 清单" << false;
    QTest::newRow("single quote") << "a'b" << true;
    QTest::newRow("double quote") << "a\"b" << true;
    QTest::newRow("backquote") << "a`b" << true;
    QTest::newRow("tab") << "a\tb" << true;
    QTest::newRow("line break") << "a\nb" << true;
    QTest::newRow("empty") << "" << true;
    // 70 characters of three UTF-8 bytes each make 210 bytes, while PostgreSQL by default keeps 63
    // bytes of a name.
    QTest::newRow("too long") << QString(70, QChar(0x957F)) << true;
    QTest::newRow("dot") << "a.b" << true;
    QTest::newRow("schema prefix") << "main.goods" << true;
    QTest::newRow("right-to-left override") << QStringLiteral("ab\u202Ec") << true;
    QTest::newRow("left-to-right embedding") << QStringLiteral("\u202Aab") << true;
    QTest::newRow("first strong isolate") << QStringLiteral("a\u2068b") << true;
    QTest::newRow("pop directional isolate") << QStringLiteral("ab\u2069") << true;
    // Characters that show nothing: "User_aq" followed by one looks like the platform's user table.
    QTest::newRow("zero-width space") << QStringLiteral("User_aq\u200B") << true;
    QTest::newRow("right-to-left mark") << QStringLiteral("ab\u200F") << true;
    QTest::newRow("Arabic letter mark") << QStringLiteral("a\u061Cb") << true;
    QTest::newRow("byte order mark") << QStringLiteral("\uFEFFab") << true;
    // A QString stores this character as two 16-bit units, so it can't be recognised by looking at
    // single QChars.
    QTest::newRow("tag character beyond 16 bits") << QStringLiteral("ab\U000E0041") << true;
    // Ignorable characters of other categories and letters that draw nothing.
    QTest::newRow("combining grapheme joiner") << QStringLiteral("a\u034Fb") << true;
    QTest::newRow("variation selector") << QStringLiteral("ab\uFE0F") << true;
    QTest::newRow("variation selector beyond 16 bits") << QStringLiteral("ab\U000E0100") << true;
    QTest::newRow("Mongolian free variation selector") << QStringLiteral("a\u180Bb") << true;
    QTest::newRow("Khmer inherent vowel") << QStringLiteral("a\u17B4b") << true;
    QTest::newRow("Hangul filler") << QStringLiteral("ab\u3164") << true;
    QTest::newRow("Hangul choseong filler") << QStringLiteral("\u115Fab") << true;
    QTest::newRow("Hangul jungseong filler") << QStringLiteral("a\u1160b") << true;
    QTest::newRow("half-width Hangul filler") << QStringLiteral("ab\uFFA0") << true;
    QTest::newRow("braille blank") << QStringLiteral("ab\u2800") << true;
    QTest::newRow("object replacement character") << QStringLiteral("ab\uFFFC") << true;
    QTest::newRow("start of heading") << QStringLiteral("a\u0001b") << true;
    QTest::newRow("escape") << QStringLiteral("\u001B[31mab") << true;
    // The quote is refused too, but the refusal must not show the override back.
    QTest::newRow("quote and right-to-left override") << QStringLiteral("a'b\u202Ec") << true;
    // Visible Hangul stays allowed, unlike the fillers above: the refusal is for characters that
    // draw nothing, not for a script.
    QTest::newRow("Hangul syllable") << QStringLiteral("한글") << false;
}

// Uses the name first for a table and then for a column. An accepted name must come back from the
// catalogue unchanged and work in an insert and a select; a refused one must leave the list of
// tables as it was.
void tst_SchemaOnDatabases::hostileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    ui::ScriptedAnswers answers;
    // A refused name gives one box each time, which names the reason.
    if (refused)
        for (int i = 0; i < 2; ++i)
            answers.answer(QStringLiteral("dbManage.createFailed"), ui::IDOK);
    // As a table's name.
    const QStringList before = m_runner->tables();
    QCOMPARE(commands().SaveTable(name, {{"a", "长整型", "", ""}}), !refused);
    if (refused)
        QCOMPARE(m_runner->tables(), before);
    else
        QVERIFY(m_runner->tables().contains(name));
    // As a column's name.
    if (refused)
        answers.answer(QStringLiteral("dbManage.rowWithoutName"), ui::IDOK);
    // The table's own name is plain, so a refusal here can only come from the column's name.
    const QString table = QStringLiteral("cols");
    QCOMPARE(commands().SaveTable(table, {{name, "文本", "", ""}}), !refused);
    if (!refused) {
        // Position 0 is the id column that SaveTable adds; the named column follows it.
        QCOMPARE(m_runner->columns(table).at(1).name, name);
        m_db->execCommand(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(m_db->quote(table), m_db->quote(name)),
                          {QStringLiteral("值")});
        QCOMPARE(values(table, name), QVariantList{QStringLiteral("值")});
    }
    // The refusal must come from the command's own check of the name, not from an error that ended
    // up in the general exception box.
    QVERIFY(!answers.askedContexts().contains(QStringLiteral("exception")));
    // A refusal names the character, never shows it.
    for (const ui::Question &q : answers.asked())
        for (const QChar c : name)
            if (c.category() == QChar::Other_Format || c == QChar(0xFFFC)
                || (c.category() == QChar::Other_Control && c != QLatin1Char('\n')))
                QVERIFY2(!q.text.contains(c), qPrintable(q.text));
}

void tst_SchemaOnDatabases::columnsThatLookAlikeInOneTableAreRefused()
{
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.createFailed"), ui::IDOK);
    // "GrоupName" with a Cyrillic "о" beside "GroupName".
    QVERIFY(!commands().SaveTable(QStringLiteral("groups"),
                                  {{"GroupName", "文本", "", ""}, {QStringLiteral("Gr\u043EupName"), "文本", "", ""}}));
    // Compared with exact case, since the table doesn't exist yet and the message can only quote
    // the name as it was typed.
    QVERIFY2(answers.asked().back().text.contains(QStringLiteral("看起来和同一表中的字段“GroupName”一样")),
             qPrintable(answers.asked().back().text));
    QVERIFY(!m_runner->tableExists(QStringLiteral("groups")));
    QVERIFY(commands().SaveTable(QStringLiteral("groups"), {{"GroupName", "文本", "", ""}}));
    // Added later, beside the columns the table has.
    const int before = answers.asked().size();
    answers.answer(QStringLiteral("dbManage.addFieldFailed"), ui::IDOK);
    answers.answer(QStringLiteral("dbManage.addFieldFailed"), ui::IDOK);
    for (const QString &name : {QStringLiteral("Gr\u043EupName"), QStringLiteral("ＧｒｏｕｐＮａｍｅ")})
        QVERIFY(!commands().AddColumn(QStringLiteral("groups"), name, QStringLiteral("char"), QString(), QString(), false));
    // Exactly one box for each of the two names: the Cyrillic letter and the full-width spelling
    // are both taken for "GroupName".
    QCOMPARE(answers.asked().size(), before + 2);
    // PostgreSQL keeps the name in small letters.
    QVERIFY2(answers.asked().back().text.contains(QStringLiteral("看起来和同一表中的字段“GroupName”一样"), Qt::CaseInsensitive),
             qPrintable(answers.asked().back().text));
    // Only id and GroupName, so neither lookalike was added. The extra "2" in the next name can be
    // seen, and that is enough for it to be accepted.
    QCOMPARE(m_runner->columns(QStringLiteral("groups")).size(), 2);
    QVERIFY(commands().AddColumn(QStringLiteral("groups"), QStringLiteral("GroupName2"), QStringLiteral("char"), QString(),
                                 QString(), false));
}

// Every refused name here looks like "goods", the table that already exists. The full-width
// capitals show that letter case is ignored as well as width.
void tst_SchemaOnDatabases::namesThatReadAsAnotherTablesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("Cyrillic letters") << QStringLiteral("g\u043E\u043Eds") << true;
    QTest::newRow("full-width letters") << QStringLiteral("ｇｏｏｄｓ") << true;
    QTest::newRow("full-width capitals") << QStringLiteral("ＧＯＯＤＳ") << true;
    QTest::newRow("Greek omicron") << QStringLiteral("go\u03BFds") << true;
    QTest::newRow("another name") << QStringLiteral("goods2") << false;
    QTest::newRow("Chinese name") << QStringLiteral("货品") << false;
}

void tst_SchemaOnDatabases::namesThatReadAsAnotherTablesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    makeGoods({{"1", "甲"}});
    ui::ScriptedAnswers answers;
    // An answer is ready under both contexts, because the check below looks at the text of the
    // first box and not at the context it came under.
    if (refused) {
        answers.answer(QStringLiteral("exception"), ui::IDOK);
        answers.answer(QStringLiteral("dbManage.createFailed"), ui::IDOK);
    }
    QCOMPARE(commands().SaveTable(name, {{"a", "长整型", "", ""}}), !refused);
    QCOMPARE(m_runner->tables().contains(name), !refused);
    // The existing table still has its row, whichever way the new name was decided.
    QCOMPARE(values(QStringLiteral("goods"), QStringLiteral("名称")), QVariantList{QStringLiteral("甲")});
    if (refused)
        QVERIFY2(answers.asked().front().text.contains(QStringLiteral("看起来和已有的表“goods”一样")),
                 qPrintable(answers.asked().front().text));
}

// Default values as a user might type them. Text is stored exactly as written, quotes and SQL
// included. For the other types the whole text has to be a value of that type, so "1; DROP TABLE
// goods" isn't read as 1, and "now()" is refused instead of being passed on as an expression.
void tst_SchemaOnDatabases::hostileDefaults_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    QTest::newRow("quote") << "char" << "it's" << QVariant("it's");
    QTest::newRow("a statement") << "char" << "'); DROP TABLE goods; --" << QVariant("'); DROP TABLE goods; --");
    QTest::newRow("chinese") << "memo" << "中文；默认" << QVariant("中文；默认");
    QTest::newRow("backslash") << "memo" << "a\\b" << QVariant("a\\b");
    QTest::newRow("number") << "int" << "-5" << QVariant(-5);
    QTest::newRow("number with a statement") << "int" << "1; DROP TABLE goods" << QVariant();
    QTest::newRow("float") << "float" << "1e3" << QVariant(1000.0);
    QTest::newRow("yes") << "bit" << "是" << QVariant(true);
    QTest::newRow("not yes or no") << "bit" << "maybe" << QVariant();
    QTest::newRow("date") << "DateTime" << "2024-01-02 03:04:05"
                          << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    QTest::newRow("not a date") << "DateTime" << "now()" << QVariant();
}

// Adds a column with the given default, inserts a row that leaves the column out, and compares
// what the database filled in with the expected value.
void tst_SchemaOnDatabases::hostileDefaults()
{
    QFETCH(QString, word);
    QFETCH(QString, value);
    QFETCH(QVariant, stored);
    makeGoods({});
    ui::ScriptedAnswers answers;
    if (!stored.isValid())
        answers.answer(QStringLiteral("dbManage.addFieldFailed"), ui::IDOK);
    // The length of 40 matters for the text rows: the statement has 24 characters, more than the
    // 10 a char column gets when no length is given.
    QCOMPARE(commands().AddColumn(QStringLiteral("goods"), QStringLiteral("c"), word, value, QStringLiteral("40"), false),
             stored.isValid());
    // Checked for refused and accepted values alike: a DROP TABLE inside a default must not have
    // run.
    QVERIFY(m_runner->tableExists(QStringLiteral("goods")));
    if (!stored.isValid()) {
        QVERIFY(!m_runner->columnExists(QStringLiteral("goods"), QStringLiteral("c")));
        return;
    }
    m_db->execCommand(QStringLiteral("INSERT INTO goods (编号) VALUES ('1')"));
    const QVariant read = values(QStringLiteral("goods"), QStringLiteral("c")).front();
    // Compared in the type of the expected value, because the drivers return different types for
    // one column; a plain QVariant comparison could fail on the type alone.
    switch (stored.typeId()) {
    case QMetaType::Bool:
        QCOMPARE(read.toBool(), stored.toBool());
        break;
    case QMetaType::Int:
        QCOMPARE(read.toInt(), stored.toInt());
        break;
    case QMetaType::Double:
        QCOMPARE(read.toDouble(), stored.toDouble());
        break;
    case QMetaType::QDateTime:
        // A driver may return a date as text. When QVariant can't make a valid QDateTime of it,
        // the text is parsed with this format, which expects milliseconds.
        QCOMPARE(read.toDateTime().isValid() ? read.toDateTime()
                                             : QDateTime::fromString(read.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                 stored.toDateTime());
        break;
    default:
        QCOMPARE(read.toString(), stored.toString());
    }
}

// Views and functions are made with plain SQL, then looked for in the runner's lists. A view must
// not turn up among the tables.
void tst_SchemaOnDatabases::listsViews()
{
    makeGoods({});
    m_db->execCommand(QStringLiteral("CREATE VIEW 货品视图 AS SELECT 名称 FROM goods"));
    QCOMPARE(m_runner->views(), QStringList{QStringLiteral("货品视图")});
    QVERIFY(!m_runner->tables().contains(QStringLiteral("货品视图")));
    // SQLite has no stored procedures, so its list has to be empty.
    if (pg()) {
        m_db->execCommand(QStringLiteral("CREATE FUNCTION 取一() RETURNS integer LANGUAGE sql AS 'SELECT 1'"));
        QCOMPARE(m_runner->procedures(), QStringList{QStringLiteral("取一")});
    } else {
        QVERIFY(m_runner->procedures().isEmpty());
    }
    // A view on the table does not keep its columns from changing.
    ui::ScriptedAnswers answers;
    // The table is empty, so no answer is scripted for this change. The view has to be there
    // afterwards as well, even if the change involved rebuilding the table.
    QVERIFY(commands().AlterFieldType(QStringLiteral("goods"), QStringLiteral("编号"), QStringLiteral("文本"),
                                      QStringLiteral("char"), QStringLiteral("30"), QString(), false));
    QCOMPARE(column(QStringLiteral("goods"), QStringLiteral("编号")).type.size, 30);
    QCOMPARE(m_runner->views(), QStringList{QStringLiteral("货品视图")});
}

// The test class is declared in this source file and not in a header, so the moc output has to be
// included after it; without that the slots have no meta-object code and the program doesn't link.
QTEST_MAIN(tst_SchemaOnDatabases)
#include "tst_SchemaOnDatabases.moc"
