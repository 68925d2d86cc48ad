// Reading SQL text: parameters, statement boundaries, the base table of a simple select, names.
#include "platform/data/SqlDialect.h"
#include "platform/data/SqlText.h"

#include <QtTest/QTest>

using namespace qiv::data;

// QTest pairs each test with the function of the same name ending in _data, so the two must be
// renamed together. The functions tested take and return plain values, and no database is opened.
class tst_SqlText : public QObject
{
    Q_OBJECT

private slots:
    void parametersBecomePlaceholders_data();
    void parametersBecomePlaceholders();
    void placeholdersAreNumberedOutsideQuotes_data();
    void placeholdersAreNumberedOutsideQuotes();
    void severalStatementsAreSeen_data();
    void severalStatementsAreSeen();
    void onlyReadingStatementsAreSeen_data();
    void onlyReadingStatementsAreSeen();
    void simpleSelectNamesItsTable_data();
    void simpleSelectNamesItsTable();
    void identifiersAreQuotedPerDatabase_data();
    void identifiersAreQuotedPerDatabase();
    void declaredTypesReadAsFieldTypes_data();
    void declaredTypesReadAsFieldTypes();
};

void tst_SqlText::parametersBecomePlaceholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << "SELECT * FROM t WHERE a = :a" << "SELECT * FROM t WHERE a = ?" << QStringList{"a"};
    // A question mark is bound by position, so a name used twice must be listed twice, once for
    // each mark.
    QTest::newRow("repeated") << "a = :x OR b = :x" << "a = ? OR b = ?" << QStringList{"x", "x"};
    QTest::newRow("chinese name") << "名称 = :名称" << "名称 = ?" << QStringList{"名称"};
    // A quoted name may hold a blank; its quotes are dropped from the listed name.
    QTest::newRow("quoted name") << "a = :\"my param\"" << "a = ?" << QStringList{"my param"};
    QTest::newRow("inside text") << "a = ':no' AND b = :yes" << "a = ':no' AND b = ?" << QStringList{"yes"};
    // A colon inside a quoted identifier is part of the column's name, so the quoted part is
    // copied unchanged.
    QTest::newRow("inside name") << "\"a:b\" = :c" << "\"a:b\" = ?" << QStringList{"c"};
    // Both colons of the cast must be passed over together; otherwise the second one would make a
    // parameter called text.
    QTest::newRow("cast") << "SELECT x::text FROM t" << "SELECT x::text FROM t" << QStringList{};
    // The line comment ends at the line break and the block comment at its closing mark, so :yes
    // after them is a parameter again. The comments themselves stay in the text.
    QTest::newRow("comments") << "-- :no\nSELECT /* :no */ :yes" << "-- :no\nSELECT /* :no */ ?" << QStringList{"yes"};
    QTest::newRow("time in text") << "t > '10:30'" << "t > '10:30'" << QStringList{};
    // A colon followed by an equals sign starts no name and is left as it is.
    QTest::newRow("assignment") << "x := 1" << "x := 1" << QStringList{};
}

void tst_SqlText::parametersBecomePlaceholders()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const ParsedSql parsed = parseParams(sql);
    QCOMPARE(parsed.text, text);
    // The order counts too: the list must follow the marks from left to right, or values would be
    // bound to the wrong places.
    QCOMPARE(parsed.names, names);
}

void tst_SqlText::placeholdersAreNumberedOutsideQuotes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("in order") << "SELECT * FROM t WHERE a = ? AND b > ? OFFSET ?"
                              << "SELECT * FROM t WHERE a = $1 AND b > $2 OFFSET $3";
    // Six question marks stand here but just two are placeholders. The count must not advance for
    // those in quotes and comments, so c gets $1 and d, on the line after the comment, gets $2.
    QTest::newRow("quoted marks stay") << "SELECT '?', \"a?\" FROM t /* ? */ WHERE c = ? -- ?\n AND d = ?"
                                       << "SELECT '?', \"a?\" FROM t /* ? */ WHERE c = $1 -- ?\n AND d = $2";
    QTest::newRow("none") << "SELECT 1" << "SELECT 1";
}

void tst_SqlText::placeholdersAreNumberedOutsideQuotes()
{
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    QCOMPARE(qiv::data::numberedPlaceholders(sql), numbered);
}

void tst_SqlText::severalStatementsAreSeen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("several");
    QTest::newRow("one") << "DELETE FROM t" << false;
    // A semicolon alone does not make a second statement; something other than blanks or comments
    // has to follow it, as the last row checks with a comment.
    QTest::newRow("trailing semicolon") << "DELETE FROM t;  " << false;
    QTest::newRow("two") << "DELETE FROM t; DROP TABLE t" << true;
    // The text after this semicolon looks like a statement but lies inside quotes, so it must not
    // count.
    QTest::newRow("semicolon in text") << "UPDATE t SET a = 'x; DROP TABLE t'" << false;
    QTest::newRow("semicolon in comment") << "SELECT 1 -- ; DROP TABLE t" << false;
    QTest::newRow("comment after") << "SELECT 1; -- done" << false;
}

void tst_SqlText::severalStatementsAreSeen()
{
    QFETCH(QString, sql);
    QFETCH(bool, several);
    QCOMPARE(hasSeveralStatements(sql), several);
}

void tst_SqlText::onlyReadingStatementsAreSeen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("reads");
    QTest::newRow("select") << "select distinct code, name from cities" << true;
    // The parenthesis before the first word must not hide that this is a select.
    QTest::newRow("select in parentheses") << "(SELECT 1)" << true;
    QTest::newRow("values") << "VALUES (1), (2)" << true;
    QTest::newRow("with select") << "WITH c AS (SELECT 1 AS x) SELECT x FROM c" << true;
    QTest::newRow("trailing semicolon") << "SELECT 1;" << true;
    // The word replace names a function here and a writing statement in the row "replace into", so
    // finding the word is not enough to decide.
    QTest::newRow("replace function") << "SELECT replace(name, 'a', 'b') FROM t" << true;
    QTest::newRow("words in text and names") << "SELECT 'delete', \"update\" FROM t -- insert" << true;
    QTest::newRow("delete") << "DELETE FROM t" << false;
    QTest::newRow("update") << "update t set a = 1" << false;
    QTest::newRow("insert") << "INSERT INTO t VALUES (1)" << false;
    QTest::newRow("replace into") << "REPLACE INTO t VALUES (1)" << false;
    QTest::newRow("drop") << "DROP TABLE t" << false;
    QTest::newRow("pragma") << "PRAGMA writable_schema = 1" << false;
    QTest::newRow("second statement") << "SELECT 1; DELETE FROM t" << false;
    // The statement starts with WITH and ends in a select, yet it deletes rows on the way; the
    // first and last keywords do not settle the answer.
    QTest::newRow("delete inside with") << "WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d" << false;
    QTest::newRow("with then insert") << "WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c" << false;
    // In PostgreSQL this creates the table copy and fills it, although it begins like any other
    // select.
    QTest::newRow("select into") << "SELECT * INTO copy FROM t" << false;
    // Nothing is changed, but the rows are locked against other writers, which counts as more than
    // reading.
    QTest::newRow("row lock") << "SELECT * FROM t FOR UPDATE" << false;
    // With the comment passed over no statement is left, and the answer for nothing at all is
    // false.
    QTest::newRow("empty") << "  -- nothing" << false;
}

void tst_SqlText::onlyReadingStatementsAreSeen()
{
    QFETCH(QString, sql);
    QFETCH(bool, reads);
    QCOMPARE(onlyReads(sql), reads);
}

// An empty table name in a row means that simpleSelect must give no result. The refused selects
// join, group or merge rows, or read from a subquery, so a result row does not stand for one row
// of one named table.
void tst_SqlText::simpleSelectNamesItsTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("qualifier");
    QTest::newRow("star") << "SELECT * FROM people" << "people" << "people";
    QTest::newRow("where, order") << "select a, b from people where a > 1 order by b" << "people" << "people";
    // With an alias the statement's columns must be qualified by p, since SQL no longer accepts
    // people as a prefix there; the table's real name is still reported separately.
    QTest::newRow("alias") << "SELECT p.a FROM people p WHERE p.a = 1" << "people" << "p";
    QTest::newRow("as alias") << "SELECT p.a FROM people AS p" << "people" << "p";
    // The table name comes without quotes, while the qualifier keeps them as written so that it
    // can be put back into SQL text.
    QTest::newRow("quoted") << "SELECT * FROM \"员工 表\"" << "员工 表" << "\"员工 表\"";
    QTest::newRow("brackets") << "SELECT * FROM [员工]" << "员工" << "[员工]";
    // The join belongs to the inner select; only the outer FROM decides, so the statement still
    // counts as simple.
    QTest::newRow("subquery in where") << "SELECT * FROM a WHERE x IN (SELECT x FROM b JOIN c ON 1=1)" << "a" << "a";
    QTest::newRow("join") << "SELECT * FROM a JOIN b ON a.x = b.x" << "" << "";
    QTest::newRow("comma") << "SELECT * FROM a, b" << "" << "";
    QTest::newRow("group by") << "SELECT x, COUNT(*) FROM a GROUP BY x" << "" << "";
    QTest::newRow("aggregate") << "SELECT SUM(x) FROM a" << "" << "";
    QTest::newRow("distinct") << "SELECT DISTINCT x FROM a" << "" << "";
    QTest::newRow("union") << "SELECT x FROM a UNION SELECT x FROM b" << "" << "";
    QTest::newRow("not a select") << "UPDATE a SET x = 1" << "" << "";
    QTest::newRow("subquery table") << "SELECT * FROM (SELECT * FROM a) q" << "" << "";
}

void tst_SqlText::simpleSelectNamesItsTable()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(QString, qualifier);
    const auto s = simpleSelect(sql);
    QCOMPARE(s.has_value(), !table.isEmpty());
    if (s) {
        QCOMPARE(s->table, table);
        QCOMPARE(s->qualifier, qualifier);
        // What lies before columnsAt must be the word SELECT and blanks alone, so the position is
        // where the column list begins. Upper-casing lets the row written in small letters pass as
        // well.
        QCOMPARE(sql.left(s->columnsAt).trimmed().toUpper(), QStringLiteral("SELECT"));
    }
}

void tst_SqlText::identifiersAreQuotedPerDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");
    // PostgreSQL folds unquoted names to lower case, so the plain name is expected folded and bare
    // there, while the SQLite form keeps its case inside quotes.
    QTest::newRow("plain") << "tblMasterName" << "\"tblMasterName\"" << "tblmastername";
    // A reserved word needs quotes in PostgreSQL too, and it is folded before it is quoted, so
    // that it matches a column created as an unquoted name would be.
    QTest::newRow("reserved") << "Order" << "\"Order\"" << "\"order\"";
    QTest::newRow("chinese") << "名称" << "\"名称\"" << "名称";
    QTest::newRow("blank inside") << "my col" << "\"my col\"" << "\"my col\"";
    // A quote within the name is doubled; left single, it would end the identifier early.
    QTest::newRow("quote inside") << "a\"b" << "\"a\"\"b\"" << "\"a\"\"b\"";
    // The dot separates two names, and each is quoted by itself; quotes around the whole would
    // name a single table called s.T.
    QTest::newRow("schema") << "s.T" << "\"s\".\"T\"" << "s.t";
}

void tst_SqlText::identifiersAreQuotedPerDatabase()
{
    QFETCH(QString, name);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QCOMPARE(quoteIdentifier(name, SqlDriver::SQLite), sqlite);
    QCOMPARE(quoteIdentifier(name, SqlDriver::PostgreSQL), postgres);
}

void tst_SqlText::declaredTypesReadAsFieldTypes_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::newRow("varchar") << "VARCHAR(40)" << int(ftString) << 40;
    QTest::newRow("character varying") << "character varying(12)" << int(ftString) << 12;
    QTest::newRow("text") << "TEXT" << int(ftMemo) << 0;
    QTest::newRow("integer") << "INTEGER" << int(ftInteger) << 0;
    QTest::newRow("bigint") << "bigint" << int(ftLargeint) << 0;
    // For a numeric the size is the number of decimals, so (12,2) gives 2, whereas for VARCHAR(40)
    // it is the length, 40.
    QTest::newRow("numeric") << "numeric(12,2)" << int(ftBCD) << 2;
    QTest::newRow("double") << "double precision" << int(ftFloat) << 0;
    QTest::newRow("timestamp") << "timestamp without time zone" << int(ftDateTime) << 0;
    QTest::newRow("date") << "DATE" << int(ftDate) << 0;
    QTest::newRow("bytea") << "bytea" << int(ftBlob) << 0;
    QTest::newRow("boolean") << "BOOLEAN" << int(ftBoolean) << 0;
    // The declaration is not the word bigint, so it reads as a plain integer; SQLite's own rule
    // likewise gives integer affinity to a declaration containing INT.
    QTest::newRow("sqlite affinity") << "UNSIGNED BIG INT" << int(ftInteger) << 0;
    // A declaration that matches nothing falls back to a string of size 0 instead of failing.
    QTest::newRow("unknown") << "WHATEVER" << int(ftString) << 0;
}

void tst_SqlText::declaredTypesReadAsFieldTypes()
{
    QFETCH(QString, declared);
    QFETCH(int, type);
    QFETCH(int, size);
    const ColumnType ct = columnTypeFromDeclaration(declared);
    QCOMPARE(int(ct.type), type);
    // The round trip below compares the type alone, not the size, so a new row here must have a
    // declaration that reads back as its type under both drivers.
    QCOMPARE(ct.size, size);
    // What we declare for a type reads back as that type.
    for (SqlDriver driver : {SqlDriver::SQLite, SqlDriver::PostgreSQL})
        QCOMPARE(int(columnTypeFromDeclaration(columnDeclaration(TFieldType(type), size, 12, driver)).type), type);
}

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_SqlText.moc"
