/*
 * Checks the functions that run SQL on the platform database, the grid footer's Filter and Sum,
 * and the copying of a neighbouring record into a new one. Most tests build an expression text,
 * evaluate it through eval() with the shared dataset and variable lists, and then look at the
 * returned text, the variables or the table T. T is refilled before each test, so the expected
 * numbers all rest on the same three rows. Local tables that are put into the shared list must be
 * taken out again before they go out of scope.
 */
#include "tests/expr/ExprTest_helper.h"

#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "expr/StdFunctions.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "expr/TVLInterpreter.h"
#include "expr/TVLVariableList.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/Codec.h"

#include <QtTest/QTest>

namespace {

// Counts the moves that a bound control (a grid) would follow.
class ScrollCounter : public TDataLink
{
public:
    // Counts notifications only and ignores the distance moved, since the footer test wants none
    // at all.
    void DataSetScrolled(int) override { ++scrolled; }
    int scrolled = 0;
};

} // namespace

// The functions that run SQL on the platform database, the grid footer's Filter and Sum, and the
// copying of a neighbour's values into a new record.
class tst_StdSqlFunctions : public QObject
{
    Q_OBJECT

private:
    qiv::test::SqliteDatabases m_databases;
    TDatabase *m_db = nullptr;
    // Holds plain pointers to tables that live inside single tests. It is empty between tests.
    TVLDatasetList m_lists;
    TVLVariableList m_vars;

    // Hands over the member lists, so names in the text resolve to the variables made in
    // initTestCase and to the tables a test has added.
    QString eval(const QString &text) { return exprtest::textOf(text, &m_lists, &m_vars); }
    QVariant scalar(const QString &sql) { return m_db->sqlConnection()->scalar(sql); }
    void exec(const QString &sql) { m_db->sqlConnection()->execCommand(sql); }
    TVLVariable *var(const char *name) { return m_vars.FindVariable(name); }
    // Table name and object name are set alike, so T.B means column B whichever of the two names a
    // lookup goes by.
    static void openTable(TTable &table, const QString &name)
    {
        table.SetDatabaseName(QStringLiteral("aq"));
        table.SetTableName(name);
        table.setObjectName(name);
        table.Open();
    }

private slots:
    // N and K supply values for SQL parameters, x and y receive query results. The tests set their
    // values but never add or remove a variable.
    void initTestCase()
    {
        exprtest::registerStdFunctions();
        appDatabases().SysDatabaseName = QStringLiteral("aq");
        m_db = m_databases.add(QStringLiteral("aq"), QStringLiteral("aq.db"),
                               {QStringLiteral("CREATE TABLE T (ID integer, A varchar(20), B integer)"),
                                QStringLiteral("CREATE TABLE E (ID integer)")});
        m_vars.AddVariable("N", dtString, ntNone);
        m_vars.AddVariable("K", dtNumeric, ntInteger);
        m_vars.AddVariable("x", dtString, ntNone);
        m_vars.AddVariable("y", dtNumeric, ntInteger);
    }

    // Record 2 has a NULL in B, the largest ID is 7 with a gap before it, and B adds up to 40.
    // Many expected values below follow from these rows.
    void init()
    {
        exec(QStringLiteral("DELETE FROM T"));
        exec(QStringLiteral("INSERT INTO T VALUES (1, '甲', 10), (2, '乙', NULL), (7, 'c', 30)"));
    }

    // The library keeps one query of its own between calls. It is closed while the database it ran
    // on still exists.
    void cleanupTestCase()
    {
        qiv::expr::stdLibraryState().libraryQuery().Close();
        appDatabases().SysDatabaseName.clear();
    }

    // The second row needs both places of :K filled from one variable. The third puts quotes and a
    // whole statement into N, which must end up in column A as plain text.
    void execSqlBindsEveryParameterByEvaluatingItsName_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variables") << "update T set A=:N where ID=:K" << "新";
        QTest::newRow("a name used twice") << "update T set A=:N where ID=:K and :K > 0" << "新";
        QTest::newRow("a value that is SQL text") << "update T set A=:N where ID=:K" << "x'; delete from T; --";
    }
    void execSqlBindsEveryParameterByEvaluatingItsName()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // Variables hold bytes in the ANSI code page, so the expected text is converted before it
        // is stored.
        var("N")->SetAsString(qiv::text::toAnsi(expected));
        var("K")->SetAsInteger(2);
        // The statement is placed between single quotes inside the expression, so the SQL texts of
        // this test must not contain a quote themselves.
        QCOMPARE(eval(QStringLiteral("ExecSQL('%1')").arg(sql)), QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT A FROM T WHERE ID=2")).toString(), expected);
        // All three rows are still there, so the statement text held in N was stored and not run.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 3);
    }

    void execSqlAssignsTheFirstRowAndKeepsTargetsOfNulls()
    {
        var("x")->SetAsString("旧");
        var("y")->SetAsInteger(5);
        QCOMPARE(eval(QStringLiteral("ExecSQL('select A, B from T where ID=1', x, y)")), QStringLiteral("0"));
        QCOMPARE(var("x")->text(), QStringLiteral("甲"));
        QCOMPARE(var("y")->GetAsInteger(), 10);
        // Set back from 10 to 5, so that the NULL in row 2 can be told apart: the variable must
        // still be 5 afterwards, neither 10 nor 0.
        var("y")->SetAsInteger(5);
        QCOMPARE(eval(QStringLiteral("ExecSQL('select A, B from T where ID=2', x, y)")), QStringLiteral("0"));
        QCOMPARE(var("x")->text(), QStringLiteral("乙"));
        QCOMPARE(var("y")->GetAsInteger(), 5);
        // More targets than columns: the extra ones are left alone.
        QCOMPARE(eval(QStringLiteral("ExecSQL('select B from T where ID=7', y, x)")), QStringLiteral("0"));
        QCOMPARE(var("y")->GetAsInteger(), 30);
        QCOMPARE(var("x")->text(), QStringLiteral("乙"));
    }

    // Descending order puts ID 7 first, which gives 'c'. The sum skips the NULL, so 10 + 30 + 1
    // makes 41. A query without rows gives an empty value.
    void getSqlResultGivesTheFirstValue()
    {
        QCOMPARE(eval(QStringLiteral("GetSQLResult('select A from T order by ID desc')")), QStringLiteral("c"));
        QCOMPARE(eval(QStringLiteral("GetSQLResult('select sum(B) from T') + 1")), QStringLiteral("41"));
        QCOMPARE(eval(QStringLiteral("Str(GetSQLResult('select A from T where ID=99'))")), QString());
        // The wording comes from the database driver, so only the name of the unknown column is
        // looked for.
        QVERIFY(eval(QStringLiteral("GetSQLResult('select nope from T')")).contains(QLatin1String("nope")));
    }

    // The largest ID is 7, so the next is 8, and an empty table starts at 1. Table and column
    // names are matched without regard to case, and a name that matches nothing is reported whole,
    // which is also how a name containing SQL ends.
    void getMaxIdIsTheLargestPlusOne_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rows") << "GetMaxID('ID', 'T')" << "8";
        QTest::newRow("any letter case") << "GetMaxID('id', 't')" << "8";
        QTest::newRow("empty table") << "GetMaxID('ID', 'E')" << "1";
        QTest::newRow("not a column") << "GetMaxID('Nope', 'T')" << "错误: 表“T”没有字段“Nope”";
        QTest::newRow("not a table") << "GetMaxID('ID', 'Nope')" << "错误: 表“Nope”不存在";
        QTest::newRow("SQL in the column") << "GetMaxID('ID) from T; delete from T; --', 'T')"
                                           << "错误: 表“T”没有字段“ID) from T; delete from T; --”";
        QTest::newRow("SQL in the table") << "GetMaxID('ID', 'T where 1=0')" << "错误: 表“T where 1=0”不存在";
        // The largest text of the column is '甲': the error never shows a stored value.
        QTest::newRow("a text column") << "GetMaxID('A', 'T')" << "文本不是有效的整数";
    }
    void getMaxIdIsTheLargestPlusOne()
    {
        QFETCH(QString, call);
        QFETCH(QString, expected);
        QCOMPARE(eval(call), expected);
        // The count shows that none of the calls, including those with a delete in a name, removed
        // a row.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 3);
    }

    // Points the platform name at a database that was not added. The functions look the name up on
    // each call, so no new registration is needed, and the last line makes the database reachable
    // again.
    void withoutThePlatformDatabaseTheSqlFunctionsSaySo()
    {
        appDatabases().SysDatabaseName = QStringLiteral("none");
        QCOMPARE(eval(QStringLiteral("GetMaxID('ID', 'T')")), QStringLiteral("未知的数据库：none"));
        QVERIFY(eval(QStringLiteral("GetSQLResult('select 1')")).contains(QLatin1String("none")));
        appDatabases().SysDatabaseName = QStringLiteral("aq");
    }

    // For a query the result is the text behind where, in lower case, with a line break after each
    // line. "WHERE ID=1" gives " id=1" with its leading blank, and quoted values are lowered too,
    // so 'X' becomes 'x'. A table returns its filter unchanged.
    void filterGivesTheConditionOfTheGridsDataset_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("query with where") << "query" << "SELECT * FROM T WHERE ID=1" << " id=1\r\n";
        QTest::newRow("query on two lines") << "query" << "SELECT * FROM T\nWhere A='X'\nORDER BY ID" << " a='x'\r\norder by id\r\n";
        QTest::newRow("query without where") << "query" << "SELECT * FROM T" << "";
        QTest::newRow("table") << "table" << "ID > 1" << "ID > 1";
        QTest::newRow("none") << "none" << "" << "";
    }
    void filterGivesTheConditionOfTheGridsDataset()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TQuery query;
        TTable table;
        // The shared pointer refers to a local dataset, so each row sets it anew. The row "none"
        // comes last and leaves it null.
        if (kind == QLatin1String("query")) {
            query.SetSQL(text.split(QLatin1Char('\n')));
            qiv::expr::stdLibraryState().filterDataSet = &query;
        } else if (kind == QLatin1String("table")) {
            table.SetFilter(text);
            qiv::expr::stdLibraryState().filterDataSet = &table;
        } else {
            qiv::expr::stdLibraryState().filterDataSet = nullptr;
        }
        QCOMPARE(eval(QStringLiteral("Filter()")), expected);
    }

    // Sum has to visit all records to get 10 + 30 = 40, yet the bound link must see no move, the
    // table must still be on record 2, and its controls must be enabled again.
    void footerSumsTheColumnWithoutMovingTheGrid()
    {
        TTable table;
        openTable(table, QStringLiteral("T"));
        TDataSource source;
        source.SetDataSet(&table);
        ScrollCounter grid;
        grid.SetDataSource(&source);
        table.Next();
        // The Next() above was already reported to the link, so counting starts over here.
        grid.scrolled = 0;
        TVLInterpreter footer;
        footer.AddDataset(&table);
        footer.Execute(QStringLiteral("begin Result(Str(Sum(T.B))); end"));
        QCOMPARE(TVLObject::textOf(qiv::expr::stdLibraryState().resultText), QStringLiteral("40"));
        QCOMPARE(grid.scrolled, 0);
        QCOMPARE(table.RecNo(), 2);
        QVERIFY(!table.ControlsDisabled());
    }

    // Insert takes its values from the record it was called on, Append from the last one.
    // Inserting at record 2 therefore gives 乙 and an empty B, because B is NULL there, while
    // appending from record 1 gives c and 30. A plain field list leaves the other fields empty.
    // With 0 as the second argument all fields are copied, even ID.
    void inheritedDataComesFromTheNeighbour_data()
    {
        QTest::addColumn<int>("recNo");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("id");
        QTest::newRow("inserted before the current record") << 2 << false << "继承数据(A, B)" << "乙" << "" << "";
        QTest::newRow("appended after the last") << 1 << true << "继承数据(A, B)" << "c" << "30" << "";
        QTest::newRow("named fields only") << 1 << false << "继承数据(A)" << "甲" << "" << "";
        QTest::newRow("every field") << 1 << false << "继承数据(A, 0)" << "甲" << "10" << "1";
    }
    void inheritedDataComesFromTheNeighbour()
    {
        QFETCH(int, recNo);
        QFETCH(bool, append);
        QFETCH(QString, call);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, id);
        TTable table;
        openTable(table, QStringLiteral("T"));
        table.SetRecNo(recNo);
        if (append)
            table.Append();
        else
            table.Insert();
        m_lists.Add(&table);
        const QString outcome = eval(call);
        // Removed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the list pointing at a destroyed table.
        m_lists.Remove(&table);
        QCOMPARE(outcome, QStringLiteral("0"));
        // Copying fills the new record but does not post it. The Cancel() at the end then drops
        // it, and T stays as it was.
        QCOMPARE(table.State(), dsInsert);
        QCOMPARE(table.FieldByName(QStringLiteral("A"))->AsString(), a);
        QCOMPARE(table.FieldByName(QStringLiteral("B"))->AsString(), b);
        QCOMPARE(table.FieldByName(QStringLiteral("ID"))->AsString(), id);
        table.Cancel();
    }

    void inheritedDataNeedsARecordBeingInserted()
    {
        TTable table;
        openTable(table, QStringLiteral("E"));
        table.Insert();
        m_lists.Add(&table);
        // No neighbour in an empty table, and nothing to fill outside an insert.
        QCOMPARE(eval(QStringLiteral("继承数据(ID)")), QStringLiteral("0"));
        QVERIFY(table.FieldByName(QStringLiteral("ID"))->IsNull());
        table.Cancel();
        QCOMPARE(eval(QStringLiteral("继承数据(ID)")), QStringLiteral("0"));
        // After Cancel() the call must not start an insert or edit of its own.
        QCOMPARE(table.State(), dsBrowse);
        m_lists.Remove(&table);
    }
};

QTEST_MAIN(tst_StdSqlFunctions)
#include "tst_StdSqlFunctions.moc"
