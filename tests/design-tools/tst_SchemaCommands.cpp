/*
 * Checks, without a database, which statements SchemaCommands produces for each command, in what
 * order, with which questions and with what transaction outcome. A test first fills a
 * RecordingSchemaRunner with the tables, rows, columns and indexes the command is to find and with
 * the statement texts that are to fail. It then queues answers by question context in
 * ScriptedAnswers and calls the command. The result is read from three sides: the return value,
 * the runner's log and its commit and rollback counts, and the boxes that were shown.
 */
#include "design-tools/schema/SchemaCommands.h"
#include "tests/design-tools/RecordingSchemaRunner_helper.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

using qiv::data::NullRule;
using qiv::designtools::SchemaCommands;
using qiv::test::RecordingSchemaRunner;
namespace ui = qiv::ui;

// Lets NewColumn, and a QList of it, travel through QtTest's data columns, which hold their values
// by metatype.
Q_DECLARE_METATYPE(SchemaCommands::NewColumn)

namespace {
const QString kT = QStringLiteral("T");

// Builds the expected text of a conversion step. The log is compared character by character, so
// blanks inside and at the end of rest count, as in "int default 0 Not Null ".
QString alter(const QString &rest) { return QStringLiteral("Alter Table T Alter Column f ") + rest; }
} // namespace

// The schema manager's commands, through a runner that records what they would run.
class tst_SchemaCommands : public QObject
{
    Q_OBJECT

private slots:
    void conversionRunsItsStepsInOrder_data();
    void conversionRunsItsStepsInOrder();
    void imageConversionIsRefused_data();
    void imageConversionIsRefused();
    void answeringNoLeavesTheTableAlone();
    void failedConversionIsUndoneWhole();
    void failedNullStepIsShownAndTheRestKept();
    void uniqueIndexIsMadeAgainUnique();
    void addColumnStatements_data();
    void addColumnStatements();
    void addingAnExistingColumnSaysSo();
    void indexOnIndexedFieldIsRefused();
    void indexStatements_data();
    void indexStatements();
    void newTableStatement_data();
    void newTableStatement();
    void newTableRowsAreChecked_data();
    void newTableRowsAreChecked();
    void savingWithoutRowsDropsNothing();
    void overwriteReplacesTheTableInOneTransaction();
    void failedOverwriteKeepsTheOldTable();
    void droppingTableAsksWithNameAndRowCount();
    void dropColumnDropsItsIndexFirst();
    void dropIndexNeedsTableAndIndex_data();
    void dropIndexNeedsTableAndIndex();
    void platformTablesAreRefused_data();
    void platformTablesAreRefused();
};

void tst_SchemaCommands::conversionRunsItsStepsInOrder_data()
{
    QTest::addColumn<QString>("oldType");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<bool>("notNull");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("expected");
    const QString check = QStringLiteral("select * from T");
    const QString lookup = QStringLiteral("<indexes of T>");

    // The table's rows and the field's indexes are read before anything changes. Then each step
    // repeats the type and adds one part: int, int default 0, int default 0 Not Null.
    QTest::newRow("text to long integer, default 0, not null")
        << "文本" << "int" << "" << "0" << true << ""
        << QStringList{check, lookup, alter("int"), alter("int default 0"), alter("int default 0 Not Null ")};
    // An empty length becomes 10. A text type that may be null gets Null written out, after two
    // blanks; the number types below get no such step.
    QTest::newRow("text to text without a length: char(10) and an explicit null")
        << "文本" << "char" << "" << "" << false << ""
        << QStringList{check, lookup, alter("char(10)"), alter("char(10)  Null")};
    // The index is away while the type changes. The new one takes the field's name f, so the old
    // name ix_old is not kept.
    QTest::newRow("indexed field: index dropped first, made again under the field's name")
        << "长整型" << "float" << "" << "" << false << "ix_old"
        << QStringList{check, lookup, QStringLiteral("drop index ix_old on T"), alter("float"),
                       QStringLiteral("create index f on T(f)")};
    // Five changes for one field: bit's own three, with 0 put in for the empty default, then the
    // general type and null steps, which carry no default.
    QTest::newRow("text to yes/no goes on with the last case")
        << "文本" << "bit" << "" << "" << true << ""
        << QStringList{check, lookup, alter("bit"), alter("bit Default 0"), alter("bit Default 0 Not Null "),
                       alter("bit"), alter("bit Not Null ")};
    QTest::newRow("text to short integer without default")
        << "字符" << "smallint" << "" << "" << false << "" << QStringList{check, lookup, alter("smallint")};
    // The default of a text type is quoted, x becoming 'x', where int takes 0 as it is.
    QTest::newRow("char with default and not null")
        << "长整型" << "char" << "8" << "x" << true << ""
        << QStringList{check, lookup, alter("char(8)"), alter("char(8) Default 'x'"),
                       alter("char(8) Default 'x' Not Null")};
    // The memo is first turned into char without a length, before the index lookup; the usual
    // steps with char(20) follow.
    QTest::newRow("memo: its own conversion first")
        << "备注" << "char" << "20" << "" << false << ""
        << QStringList{check, alter("char"), lookup, alter("char(20)"), alter("char(20)  Null")};
    // The type word goes into the text as passed, capitals included.
    QTest::newRow("other types: default in lower case")
        << "长整型" << "DateTime" << "" << "2024-01-02" << false << ""
        << QStringList{check, lookup, alter("DateTime"), alter("DateTime default 2024-01-02")};
}

void tst_SchemaCommands::conversionRunsItsStepsInOrder()
{
    QFETCH(QString, oldType);
    QFETCH(QString, word);
    QFETCH(QString, length);
    QFETCH(QString, defaultValue);
    QFETCH(bool, notNull);
    QFETCH(QString, index);
    QFETCH(QStringList, expected);
    RecordingSchemaRunner runner;
    // Rows in the table make the command ask before converting. The runner's keys are in lower
    // case, hence t for T and t|f for its field.
    runner.rows.insert(QStringLiteral("t"), 2);
    if (!index.isEmpty())
        runner.indexes.insert(QStringLiteral("t|f"), {index, false});
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDYES);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(commands.AlterFieldType(kT, QStringLiteral("f"), oldType, word, length, defaultValue, notNull));
    QCOMPARE(runner.log, expected);
    // All steps share a single transaction, and a depth of 0 shows that it was closed.
    QCOMPARE(runner.commits, 1);
    QCOMPARE(runner.rollbacks, 0);
    QCOMPARE(runner.depth, 0);
}

void tst_SchemaCommands::imageConversionIsRefused_data()
{
    QTest::addColumn<QString>("oldType");
    QTest::addColumn<QString>("word");
    // The old type comes as its Chinese label and the new one as the SQL word, so the picture type
    // has to be recognised in both forms.
    QTest::newRow("from a picture") << "图片" << "int";
    QTest::newRow("to a picture") << "文本" << "image";
}

void tst_SchemaCommands::imageConversionIsRefused()
{
    QFETCH(QString, oldType);
    QFETCH(QString, word);
    RecordingSchemaRunner runner;
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.imageConversion"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.AlterFieldType(kT, QStringLiteral("f"), oldType, word, QString(), QString(), false));
    // Refused before even the rows are looked at: the log would show that read too.
    QVERIFY(runner.log.isEmpty());
    QCOMPARE(answers.asked().front().text, QStringLiteral("image 不能与其他类型相互转化！"));
}

void tst_SchemaCommands::answeringNoLeavesTheTableAlone()
{
    // The question comes before any statement, a memo's own conversion included.
    RecordingSchemaRunner runner;
    runner.rows.insert(QStringLiteral("t"), 1);
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmConversion"), ui::IDNO);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.AlterFieldType(kT, QStringLiteral("f"), QStringLiteral("备注"), QStringLiteral("char"), QString(),
                                     QString(), false));
    // log also holds reads while statements holds changes alone, so one entry in the first and
    // none in the second means that just the row check ran.
    QCOMPARE(runner.log, QStringList{QStringLiteral("select * from T")});
    QVERIFY(runner.statements.isEmpty());
}

void tst_SchemaCommands::failedConversionIsUndoneWhole()
{
    RecordingSchemaRunner runner;
    // The second step is the one that fails. No rows are entered for the table, so no confirmation
    // is asked and no answer for it is queued.
    runner.failing << alter("int default 5");
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.defaultFailed"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.AlterFieldType(kT, QStringLiteral("f"), QStringLiteral("文本"), QStringLiteral("int"), QString(),
                                     QStringLiteral("5"), true));
    // The first step ran and the second was tried; Not Null is not reached, and the rollback takes
    // the first step back too.
    QCOMPARE(runner.statementTexts(), (QStringList{alter("int"), alter("int default 5")}));
    QCOMPARE(runner.commits, 0);
    QCOMPARE(runner.rollbacks, 1);
    QVERIFY(answers.asked().front().text.startsWith(QStringLiteral("默认值输入错误")));
    // The box carries the runner's own reason behind the fixed opening words.
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("refused")));
}

void tst_SchemaCommands::failedNullStepIsShownAndTheRestKept()
{
    RecordingSchemaRunner runner;
    // With no default given, the null step reads int Not Null. Unlike a failing default, its
    // failure is shown in a box but the type change is still committed and the call returns true.
    runner.failing << alter("int Not Null ");
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.stepFailed"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(commands.AlterFieldType(kT, QStringLiteral("f"), QStringLiteral("长整型"), QStringLiteral("int"), QString(),
                                    QString(), true));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbManage.stepFailed")});
    QCOMPARE(runner.commits, 1);
}

void tst_SchemaCommands::uniqueIndexIsMadeAgainUnique()
{
    RecordingSchemaRunner runner;
    // The index is called T_f and comes back as f; uniqueness has to survive, both in the text and
    // in the statement's unique flag.
    runner.indexes.insert(QStringLiteral("t|f"), {QStringLiteral("T_f"), true});
    SchemaCommands commands(runner, nullptr);
    QVERIFY(commands.AlterFieldType(kT, QStringLiteral("f"), QStringLiteral("长整型"), QStringLiteral("float"), QString(),
                                    QString(), false));
    QCOMPARE(runner.log.back(), QStringLiteral("create unique index f on T(f)"));
    QVERIFY(runner.statements.back().unique);
}

void tst_SchemaCommands::addColumnStatements_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("length");
    QTest::addColumn<bool>("notNull");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("nullRule");
    // bit is the exception: an empty default becomes 0, and a ticked not-null box adds nothing to
    // the text or the rule.
    QTest::newRow("yes/no without default: default 0, no null rule even when checked")
        << "bit" << "" << "" << true << "Alter Table T Add f bit Default 0" << int(NullRule::Unchanged);
    QTest::newRow("yes/no with default") << "bit" << "1" << "" << false << "Alter Table T Add f bit Default 1"
                                         << int(NullRule::Unchanged);
    // The parts come as type with length, null rule, default; two blanks stand between Not Null
    // and Default.
    QTest::newRow("text: length, null rule, quoted default")
        << "char" << "x" << "20" << true << "Alter Table T Add f char(20) Not Null  Default 'x'" << int(NullRule::NotNull);
    // Adding leaves the null rule out when the box is not ticked, where a conversion to char
    // writes Null.
    QTest::newRow("text without length") << "char" << "" << "" << false << "Alter Table T Add f char(10)"
                                         << int(NullRule::Unchanged);
    QTest::newRow("number: default unquoted") << "int" << "5" << "" << true << "Alter Table T Add f int Not Null  Default 5"
                                              << int(NullRule::NotNull);
}

void tst_SchemaCommands::addColumnStatements()
{
    QFETCH(QString, word);
    QFETCH(QString, defaultValue);
    QFETCH(QString, length);
    QFETCH(bool, notNull);
    QFETCH(QString, expected);
    QFETCH(int, nullRule);
    RecordingSchemaRunner runner;
    SchemaCommands commands(runner, nullptr);
    QVERIFY(commands.AddColumn(kT, QStringLiteral("f"), word, defaultValue, length, notNull));
    QCOMPARE(runner.log, QStringList{expected});
    QCOMPARE(int(runner.statements.front().column.nullRule), nullRule);
    // The value travels as data, whatever quotes the text gives it.
    if (!defaultValue.isEmpty())
        QCOMPARE(runner.statements.front().column.defaultValue.value_or(QString()), defaultValue);
}

void tst_SchemaCommands::addingAnExistingColumnSaysSo()
{
    RecordingSchemaRunner runner;
    // f is listed as a column and g, added further down, is not. Both additions fail, and that
    // difference decides the message.
    runner.columns.insert(QStringLiteral("t"), {QStringLiteral("f")});
    runner.failing << QStringLiteral("Alter Table T Add f int");
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.addFieldFailed"), ui::IDOK);
    answers.answer(QStringLiteral("dbManage.addFieldFailed"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.AddColumn(kT, QStringLiteral("f"), QStringLiteral("int"), QString(), QString(), false));
    QCOMPARE(answers.asked().back().text, QStringLiteral("此字段名已存在，增加字段失败"));
    // Any other failure is told in the database's words, not as a name that exists.
    runner.failing << QStringLiteral("Alter Table T Add g int");
    QVERIFY(!commands.AddColumn(kT, QStringLiteral("g"), QStringLiteral("int"), QString(), QString(), false));
    QVERIFY(answers.asked().back().text.startsWith(QStringLiteral("增加字段失败")));
    QVERIFY(answers.asked().back().text.contains(QStringLiteral("refused")));
}

void tst_SchemaCommands::indexOnIndexedFieldIsRefused()
{
    RecordingSchemaRunner runner;
    runner.indexes.insert(QStringLiteral("t|f"), {QStringLiteral("f"), false});
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.alreadyIndexed"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    // The index there is plain and the one asked for is unique; the field still counts as indexed.
    QVERIFY(!commands.AddIndex(kT, QStringLiteral("f"), true));
    // statements is checked and not log, since finding the index takes a lookup.
    QVERIFY(runner.statements.isEmpty());
    QCOMPARE(answers.asked().front().text, QStringLiteral("此字段已设为索引"));
}

void tst_SchemaCommands::indexStatements_data()
{
    QTest::addColumn<bool>("unique");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("failure");
    QTest::newRow("index") << false << false << "Create index f on T(f)" << "";
    QTest::newRow("unique index") << true << false << "Create Unique index f on T(f)" << "";
    QTest::newRow("index refused") << false << true << "Create index f on T(f)" << "创建索引失败";
    // A unique index can also fail because of the values already stored, so its message names
    // equal values as the cause.
    QTest::newRow("unique index refused") << true << true << "Create Unique index f on T(f)"
                                          << "此字段现有内容中含有相同值，创建唯一索引失败";
}

void tst_SchemaCommands::indexStatements()
{
    QFETCH(bool, unique);
    QFETCH(bool, fails);
    QFETCH(QString, expected);
    QFETCH(QString, failure);
    RecordingSchemaRunner runner;
    // The expected text doubles as the one to refuse, so the statement is logged in both cases and
    // the return value is what differs.
    if (fails)
        runner.failing << expected;
    ui::ScriptedAnswers answers;
    if (fails)
        answers.answer(QStringLiteral("dbManage.indexFailed"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QCOMPARE(commands.AddIndex(kT, QStringLiteral("f"), unique), !fails);
    QCOMPARE(runner.log, (QStringList{QStringLiteral("<indexes of T>"), expected}));
    QCOMPARE(runner.statements.front().unique, unique);
    if (fails)
        QVERIFY(answers.asked().front().text.startsWith(failure));
}

void tst_SchemaCommands::newTableStatement_data()
{
    using Rows = QList<SchemaCommands::NewColumn>;
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expected");
    // The table starts with an id column that no row asked for. name with length 20 and a ticked
    // box gives char(20) not null; amount with a box reading False gets no null rule.
    QTest::newRow("the example") << Rows{{"name", "文本", "20", "True"}, {"amount", "浮点", "", "False"}}
                                 << "create table T(id int null ,name char(20) not null,amount float)";
    // The null QVariant counts like False, and the empty length again becomes 10.
    QTest::newRow("a box never clicked: no null rule") << Rows{{"name", "文本", "", QVariant()}}
                                                       << "create table T(id int null ,name char(10))";
    // The blanks around flag and 是/否 have to go before the type is looked up. Here bit does take
    // not null, which AddColumn() leaves out.
    QTest::newRow("yes/no gets default 0; values trimmed")
        << Rows{{" flag ", " 是/否 ", "", "True"}, {"note", "备注", "", "False"}, {"pic", "图片", "", "False"}}
        << "create table T(id int null ,flag bit default 0 not null,note memo,pic image)";
    QTest::newRow("every type") << Rows{{"a", "长整型", "", ""}, {"b", "短整型", "", ""}, {"c", "货币", "", ""},
                                        {"d", "日期时间", "", ""}}
                                << "create table T(id int null ,a int,b smallint,c currency,d datetime)";
}

void tst_SchemaCommands::newTableStatement()
{
    QFETCH(QList<SchemaCommands::NewColumn>, rows);
    QFETCH(QString, expected);
    RecordingSchemaRunner runner;
    SchemaCommands commands(runner, nullptr);
    QVERIFY(commands.SaveTable(kT, rows));
    QCOMPARE(runner.log, QStringList{expected});
    const qiv::data::SchemaStatement &s = runner.statements.front();
    // One more than the rows given, for the id column, which comes first and is marked as the row
    // key.
    QCOMPARE(s.columns.size(), rows.size() + 1);
    QVERIFY(s.columns.front().rowKey);
    QCOMPARE(runner.commits, 1);
}

void tst_SchemaCommands::newTableRowsAreChecked_data()
{
    using Rows = QList<SchemaCommands::NewColumn>;
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("context");
    // The first row is good, yet the table is refused as a whole. Two blanks count as no name.
    QTest::newRow("row without a name") << Rows{{"a", "文本", "", ""}, {"  ", "文本", "", ""}}
                                        << "dbManage.rowWithoutName";
    // 浮点 is offered and 浮点数 is not: the label has to match in full.
    QTest::newRow("type not offered") << Rows{{"a", "浮点数", "", ""}} << "dbManage.rowWithoutType";
    QTest::newRow("no type") << Rows{{"a", "", "", ""}} << "dbManage.rowWithoutType";
}

void tst_SchemaCommands::newTableRowsAreChecked()
{
    QFETCH(QList<SchemaCommands::NewColumn>, rows);
    QFETCH(QString, context);
    RecordingSchemaRunner runner;
    ui::ScriptedAnswers answers;
    answers.answer(context, ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.SaveTable(kT, rows));
    QVERIFY(runner.log.isEmpty());
    QCOMPARE(answers.askedContexts(), QStringList{context});
}

void tst_SchemaCommands::savingWithoutRowsDropsNothing()
{
    RecordingSchemaRunner runner;
    // The table exists, so an overwrite would drop it. The missing rows are noticed first, without
    // the overwrite question.
    runner.tables << QStringLiteral("t");
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.noFields"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.SaveTable(kT, {}));
    QVERIFY(runner.log.isEmpty());
    QCOMPARE(answers.asked().front().text, QStringLiteral("没有输入字段或没有保存字段"));
}

void tst_SchemaCommands::overwriteReplacesTheTableInOneTransaction()
{
    RecordingSchemaRunner runner;
    runner.tables << QStringLiteral("t");
    runner.rows.insert(QStringLiteral("t"), 3);
    ui::ScriptedAnswers answers;
    // Queued answers of one context are used in order: No for the first call, Yes for the second.
    answers.answer(QStringLiteral("dbManage.confirmOverwrite"), ui::IDNO);
    answers.answer(QStringLiteral("dbManage.confirmOverwrite"), ui::IDYES);
    SchemaCommands commands(runner, nullptr);
    const QList<SchemaCommands::NewColumn> rows{{"a", "长整型", "", ""}};
    QVERIFY(!commands.SaveTable(kT, rows));
    QVERIFY(runner.log.isEmpty());
    QVERIFY(commands.SaveTable(kT, rows));
    QCOMPARE(runner.log, (QStringList{QStringLiteral("Drop Table T"), QStringLiteral("create table T(id int null ,a int)")}));
    // One commit for the drop and the create together, so the old table is lost only when the new
    // one stands.
    QCOMPARE(runner.commits, 1);
    const QString question = answers.asked().front().text;
    QVERIFY(question.startsWith(QStringLiteral("此表名已经存在，要覆盖吗？")));
    // The name appears as the caller wrote it, T, though the count was entered under t.
    QVERIFY(question.contains(QStringLiteral("“T”中有3条记录")));
}

void tst_SchemaCommands::failedOverwriteKeepsTheOldTable()
{
    RecordingSchemaRunner runner;
    runner.tables << QStringLiteral("t");
    // The drop before it succeeds, so the old table survives only if the rollback covers the drop
    // as well.
    runner.failing << QStringLiteral("create table T(id int null ,a int)");
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmOverwrite"), ui::IDYES);
    answers.answer(QStringLiteral("dbManage.createFailed"), ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.SaveTable(kT, {{"a", "长整型", "", ""}}));
    QCOMPARE(runner.rollbacks, 1);
    QCOMPARE(runner.commits, 0);
    // One box after the question: the failure and its reason together.
    QCOMPARE(answers.askedContexts(),
             (QStringList{QStringLiteral("dbManage.confirmOverwrite"), QStringLiteral("dbManage.createFailed")}));
    QVERIFY(answers.asked().back().text.startsWith(QStringLiteral("建表失败！\n\n")));
    QVERIFY(answers.asked().back().text.size() > QStringLiteral("建表失败！\n\n").size());
}

void tst_SchemaCommands::droppingTableAsksWithNameAndRowCount()
{
    RecordingSchemaRunner runner;
    runner.tables << QStringLiteral("goods");
    runner.rows.insert(QStringLiteral("goods"), 12);
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmDropTable"), ui::IDNO);
    answers.answer(QStringLiteral("dbManage.confirmDropTable"), ui::IDYES);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.DropTable(QStringLiteral("goods")));
    QVERIFY(runner.log.isEmpty());
    QVERIFY(commands.DropTable(QStringLiteral("goods")));
    QCOMPARE(runner.log, QStringList{QStringLiteral("Drop Table goods")});
    const ui::Question &q = answers.asked().front();
    QVERIFY(q.text.contains(QStringLiteral("“goods”")));
    QVERIFY(q.text.contains(QStringLiteral("12条记录")));
    // No is the preset button, so pressing Enter by habit keeps the table.
    QCOMPARE(q.defaultButton, int(ui::IDNO));
}

void tst_SchemaCommands::dropColumnDropsItsIndexFirst()
{
    RecordingSchemaRunner runner;
    runner.indexes.insert(QStringLiteral("t|f"), {QStringLiteral("T_f"), false});
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.confirmDropField"), ui::IDNO);
    answers.answer(QStringLiteral("dbManage.confirmDropField"), ui::IDYES);
    SchemaCommands commands(runner, nullptr);
    QVERIFY(!commands.DropColumn(kT, QStringLiteral("f")));
    // The question comes before the index lookup, which would have been logged.
    QVERIFY(runner.log.isEmpty());
    QVERIFY(commands.DropColumn(kT, QStringLiteral("f")));
    // The index goes by its own name, T_f, found by the lookup, and before the column it covers.
    QCOMPARE(runner.log, (QStringList{QStringLiteral("<indexes of T>"), QStringLiteral("Drop index T_f On T"),
                                      QStringLiteral("Alter Table T Drop Column f")}));
    QCOMPARE(answers.asked().front().text, QStringLiteral("字段删除后将丢失数据，且不能恢复！"));
}

void tst_SchemaCommands::dropIndexNeedsTableAndIndex_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("no table") << "" << "ix" << "没有选择表";
    QTest::newRow("no index") << "T" << "" << "请选择索引名称";
    QTest::newRow("both") << "T" << "ix" << "";
}

void tst_SchemaCommands::dropIndexNeedsTableAndIndex()
{
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QString, message);
    RecordingSchemaRunner runner;
    ui::ScriptedAnswers answers;
    // Each missing argument has its own question context, picked here from the expected text.
    if (!message.isEmpty())
        answers.answer(message == QStringLiteral("没有选择表") ? QStringLiteral("dbManage.noTable")
                                                          : QStringLiteral("dbManage.noIndex"),
                       ui::IDOK);
    SchemaCommands commands(runner, nullptr);
    QCOMPARE(commands.DropIndex(table, index), message.isEmpty());
    if (message.isEmpty()) {
        // The index name is given by the caller, so no lookup is logged.
        QCOMPARE(runner.log, QStringList{QStringLiteral("drop index ix on T")});
        QCOMPARE(runner.statements.front().index, QStringLiteral("ix"));
    } else {
        QVERIFY(runner.log.isEmpty());
        QCOMPARE(answers.asked().front().text, message);
    }
}

void tst_SchemaCommands::platformTablesAreRefused_data()
{
    QTest::addColumn<int>("command");
    // One row for each case, 0 to 6, of the switch in the test. A number without a case would
    // leave done at true and fail.
    for (int i = 0; i < 7; ++i)
        QTest::addRow("command %d", i) << i;
}

void tst_SchemaCommands::platformTablesAreRefused()
{
    QFETCH(int, command);
    RecordingSchemaRunner runner;
    runner.tables << QStringLiteral("aq_cells");
    ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("dbManage.protectedTable"), ui::IDOK);
    // The names to protect are passed in, built from the prefix aq; the other tests leave this
    // argument out.
    SchemaCommands commands(runner, nullptr, SchemaCommands::platformTables(QStringLiteral("aq")));
    // Differs in case from the aq_cells above: protection has to hold however the name is written.
    const QString t = QStringLiteral("AQ_Cells");
    const QString f = QStringLiteral("Display");
    bool done = true;
    switch (command) {
    case 0: done = commands.SaveTable(t, {{"a", "长整型", "", ""}}); break;
    case 1: done = commands.DropTable(t); break;
    case 2: done = commands.AddColumn(t, f, QStringLiteral("int"), QString(), QString(), false); break;
    case 3: done = commands.AlterFieldType(t, f, QStringLiteral("文本"), QStringLiteral("int"), {}, {}, false); break;
    case 4: done = commands.DropColumn(t, f); break;
    case 5: done = commands.AddIndex(t, f, false); break;
    case 6: done = commands.DropIndex(t, QStringLiteral("ix")); break;
    }
    QVERIFY(!done);
    // The refusal comes before the commands' own lookups and questions, and protectedTable is the
    // one box shown.
    QVERIFY(runner.log.isEmpty());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("dbManage.protectedTable")});
    // Names that do not start with aq are protected as well, so a check of the prefix would not be
    // enough.
    for (const QString &name : {QStringLiteral("tablefield"), QStringLiteral("qiv_schema_version"),
                                QStringLiteral("User_aq"), QStringLiteral("py")})
        QVERIFY2(commands.isProtected(name), qPrintable(name));
    QVERIFY(!commands.isProtected(QStringLiteral("goods")));
}

QTEST_MAIN(tst_SchemaCommands)
#include "tst_SchemaCommands.moc"
