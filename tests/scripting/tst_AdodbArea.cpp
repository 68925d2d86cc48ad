/*
 * Runs Pascal scripts, and some native objects, through the ADO components and compares what the
 * scripts print with exact text. In the tests on two drivers a data row names the driver,
 * connectionString turns it into a connection string, and arg() puts that string and a table name
 * into the script. These tests drop what they created, because the PostgreSQL server outlives
 * them. WriteLn puts nothing between its arguments, so an expected "2name" is the number 2
 * followed by a name. A script's error comes back in the ScriptOutcome, so ran is checked before
 * the output.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "platform/data/TADOCommand.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOStoredProc.h"
#include "platform/data/TField.h"
#include "platform/text/Codec.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

// Scripts reach the platform database through ADO connections and queries, on both drivers: the
// same script runs against an SQLite file and against the PostgreSQL test server.
class tst_AdodbArea : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots. Scripts need the published properties wired
    // before they run.
    void initTestCase() { installScriptWiring(); }
    void queryWithAParameter_data();
    void queryWithAParameter();
    void transactionRollsBack_data() { queryWithAParameter_data(); }
    void transactionRollsBack();
    void failedCommitEndsTheTransaction_data() { queryWithAParameter_data(); }
    void failedCommitEndsTheTransaction();
    void badSqlIsAScriptError();
    void commandBindsItsParameters_data() { queryWithAParameter_data(); }
    void commandBindsItsParameters();
    void dataSetOpensStatementTableAndMemory_data() { queryWithAParameter_data(); }
    void dataSetOpensStatementTableAndMemory();
    void storedProcedures_data() { queryWithAParameter_data(); }
    void storedProcedures();
    void blobStreamWritesTheField();
    void indexFieldsOptionsAndDatasetBlobStream();
    void sortReordersAnOpenQuery_data() { queryWithAParameter_data(); }
    void sortReordersAnOpenQuery();
    void cloneReadsTheSameRows_data() { queryWithAParameter_data(); }
    void cloneReadsTheSameRows();
    void savedRecordsetAndRemoteService();
    void fieldDataFillsTheScriptsBlock_data() { queryWithAParameter_data(); }
    void fieldDataFillsTheScriptsBlock();
    void fieldDataInTheDatasetsFormat();

private:
    // The connection string for the driver, or empty (with the reason) when the server is not set.
    QString connectionString(const QString &driver, QString *why);

    // Holds the SQLite files and is deleted with them when the test object goes.
    QTemporaryDir m_dir;
};

void tst_AdodbArea::queryWithAParameter_data()
{
    QTest::addColumn<QString>("driver");
    // The row's tag is also the end of the table name, so it must stay usable in an SQL
    // identifier.
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

// On SQLite each test function gets a file of its own, named after it, and why is left untouched.
// An empty result means that the server settings are absent and why says so, and callers must test
// for it before they use the string.
QString tst_AdodbArea::connectionString(const QString &driver, QString *why)
{
    if (driver == QLatin1String("sqlite"))
        return QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".db"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("QIV_PG_HOST")).isEmpty() || env.value(QStringLiteral("QIV_PG_DB")).isEmpty()) {
        *why = QStringLiteral("PostgreSQL 测试数据库没有配置：QIV_PG_HOST/QIV_PG_DB 未设置（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
        return QString();
    }
    // One arg() call with five values replaces all places in a single pass, so a password that
    // contains "%1" is not expanded again.
    return QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4;Password=%5")
        .arg(env.value(QStringLiteral("QIV_PG_HOST")), env.value(QStringLiteral("QIV_PG_PORT")),
             env.value(QStringLiteral("QIV_PG_DB")), env.value(QStringLiteral("QIV_PG_USER")),
             env.value(QStringLiteral("QIV_PG_PASSWORD")));
}

// A table name of this run, so that test programs side by side on one server do not meet.
static QString tableName()
{
    // For queryWithAParameter in process 4321 on SQLite this gives s23_querywit_4321_sqlite. Lower
    // case matters because PostgreSQL folds unquoted names to it. Only eight letters of the
    // function are kept, so two tests whose names start alike share a name, which works as long as
    // each drops its table.
    return QStringLiteral("s23_%1_%2_%3")
        .arg(QString::fromLatin1(QTest::currentTestFunction()).left(8).toLower())
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(QTest::currentDataTag()));
}

void tst_AdodbArea::queryWithAParameter()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    // Without a configured server the row fails and is not skipped. QFAIL also returns from the
    // test function, so the script never sees an empty connection string.
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // The insert is written once and executed three times with new values, through both
    // ParamByName and ParamValues, giving quantities 10, 20 and 30. The select is then put
    // together from two lines, with its parameter in the second, so the parameters have to be
    // found again as the text grows.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TADOConnection; Q: TADOQuery; i: Integer;\n"
        "begin\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False;\n"
        "  C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key, name varchar(20), qty integer)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 (id, name, qty) values (:id, :name, :qty)';\n"
        "  for i := 1 to 3 do begin\n"
        "    Q.Parameters.ParamByName('id').Value := i;\n"
        "    Q.Parameters.ParamByName('name').Value := '货品' + IntToStr(i);\n"
        "    Q.Parameters.ParamValues['qty'] := i * 10;\n"
        "    Q.ExecSQL;\n"
        "  end;\n"
        "  WriteLn(Q.RowsAffected);\n"
        "  Q.SQL.Clear; Q.SQL.Add('select name, qty from %2'); Q.SQL.Add('where qty >= :least order by id');\n"
        "  Q.Parameters.ParamByName('least').Value := 20;\n"
        "  Q.Open;\n"
        "  while not Q.Eof do begin WriteLn(Q.FieldByName('name').AsString, Q.FieldByName('qty').AsInteger); Q.Next; end;\n"
        "  Q.Close;\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL;\n"
        "  Q.Free; C.Free;\n"
        "end.").arg(cs, tableName()));
    // The output is part of the failure message because it shows how far the script came before
    // its error.
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The 1 is the row count of the last insert, not of all three. With least = 20 the rows 2 and
    // 3 remain, and name and quantity run together: 货品2 and 20 print as 货品220.
    QCOMPARE(r.output, QStringLiteral("1\n货品220\n货品330\n"));
}

void tst_AdodbArea::transactionRollsBack()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // The table is created before BeginTrans, so the rollback takes back the row but not the
    // table, which the count and the final drop still need.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TADOConnection; Q: TADOQuery;\n"
        "begin\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False; C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key)'; Q.ExecSQL;\n"
        "  C.BeginTrans; WriteLn(C.InTransaction);\n"
        "  Q.SQL.Text := 'insert into %2 values (7)'; Q.ExecSQL;\n"
        "  C.RollbackTrans; WriteLn(C.InTransaction);\n"
        "  Q.SQL.Text := 'select count(*) as n from %2'; Q.Open; WriteLn(Q.Fields.Fields[0].AsInteger); Q.Close;\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL;\n"
        "  Q.Free; C.Free;\n"
        "end.").arg(cs, tableName()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUE\nFALSE\n0\n"));
}

// A commit the database refuses (a deferred reference that does not hold) is an error the script
// catches, and the transaction is over: the next BeginTrans/CommitTrans keeps its row for good,
// which a connection opened afterwards finds.
void tst_AdodbArea::failedCommitEndsTheTransaction()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // Both names are needed because one table refers to the other. The child is dropped first,
    // since its reference would hold the parent.
    const QString parent = tableName() + QStringLiteral("_p");
    const QString child = tableName() + QStringLiteral("_c");
    // Row 1 refers to parent 99, which does not exist. The check is deferred, so the insert passes
    // and the commit is what fails. Row 2 has a null reference, which breaks nothing. SQLite
    // leaves a transaction open after such a failed commit, while PostgreSQL rolls it back, so
    // InTransaction can be FALSE on both only if the connection ends it itself. SQLite also needs
    // its foreign keys switched on for each connection, and that has no effect inside a
    // transaction, so %4 stands before BeginTrans.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TADOConnection; Q: TADOQuery;\n"
        "begin\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False; C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  %4\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'create table %3 (id integer primary key, p integer references %2 (id) deferrable initially deferred)'; Q.ExecSQL;\n"
        "  C.BeginTrans;\n"
        "  Q.SQL.Text := 'insert into %3 values (1, 99)'; Q.ExecSQL;\n"
        "  try C.CommitTrans; WriteLn('kept'); except WriteLn('refused'); end;\n"
        "  WriteLn(C.InTransaction);\n"
        "  C.BeginTrans;\n"
        "  Q.SQL.Text := 'insert into %3 values (2, null)'; Q.ExecSQL;\n"
        "  C.CommitTrans; WriteLn(C.InTransaction);\n"
        "  Q.Free; C.Free;\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False; C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  Q.SQL.Text := 'select count(*) as n from %3'; Q.Open; WriteLn(Q.Fields.Fields[0].AsInteger); Q.Close;\n"
        "  Q.SQL.Text := 'drop table %3'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL;\n"
        "  Q.Free; C.Free;\n"
        "end.").arg(cs, parent, child,
                    driver == QLatin1String("sqlite") ? QStringLiteral("Q.SQL.Text := 'pragma foreign_keys = on'; Q.ExecSQL;")
                                                      : QString()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The final 1 is row 2 alone, counted by the second connection. A 0 would mean that the second
    // commit was lost with the first, and a 2 that the refused row was kept.
    QCOMPARE(r.output, QStringLiteral("refused\nFALSE\nFALSE\n1\n"));
}

void tst_AdodbArea::badSqlIsAScriptError()
{
    QString why;
    // The driver is always SQLite here, so connectionString cannot come back empty and why is not
    // looked at.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TADOQuery;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'selec nothing'; Q.Open;\n"
        "  WriteLn('not reached');\n"
        "end.").arg(connectionString(QStringLiteral("sqlite"), &why)));
    // The faulty SQL is just a string to the compiler, so the script compiles and the error arises
    // at run time in Open. The empty output shows that the script stopped there.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY(r.output.isEmpty());
    QVERIFY(!r.report.isEmpty());
}

// A command prepared by a script (its text, parameters and values) runs with the values bound.
void tst_AdodbArea::commandBindsItsParameters()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // The connection is declared before the command and so outlives it, since locals are destroyed
    // in reverse order.
    TADOConnection connection;
    connection.SetConnectionString(cs);
    TADOCommand command;
    command.SetConnection(&connection);
    const QString table = tableName();
    command.SetCommandText(QStringLiteral("create table %1 (id integer primary key, name varchar(20))").arg(table));
    command.Execute();
    // The script only prepares the command and leaves the execution to the native call below. This
    // shows that text and values set by a script stay in the object. In Pascal a doubled quote
    // stands for one, so the value is 甲'乙, which would break the statement if it were pasted in as
    // text and not bound.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  Cmd.CommandText := 'insert into %1 (id, name) values (:id, :name)';\n"
        "  Cmd.Parameters.ParamByName('id').Value := 7;\n"
        "  Cmd.Parameters.ParamValues['name'] := '甲''乙';\n"
        "  WriteLn(Cmd.Parameters.Items[1].Name, Cmd.CommandType = cmdText, Cmd.ParamCheck);\n"
        "end.").arg(table), "Cmd", "TADOCommand", &command);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("nameTRUETRUE\n"));
    // Execute returns the number of affected rows, here the one inserted.
    QCOMPARE(command.Execute(), 1);
    TADOQuery check;
    check.SetConnection(&connection);
    check.SetSQL({QStringLiteral("select id, name from %1").arg(table)});
    check.Open();
    QCOMPARE(check.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("甲'乙"));
    QCOMPARE(check.FieldByName(QStringLiteral("id"))->AsInteger(), 7);
    // Closed before the drop, because a database can refuse to drop a table that is still being
    // read.
    check.Close();
    command.SetCommandText(QStringLiteral("drop table %1").arg(table));
    command.Execute();
}

// The general dataset opens a statement with parameters, a table by name, and an empty dataset
// in memory from field definitions.
void tst_AdodbArea::dataSetOpensStatementTableAndMemory()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // One dataset is used in two ways: first with a statement, where low = 1 leaves rows 2 and 3,
    // then with the bare table name under cmdTable, which gives all 3 rows. It is closed before
    // its command changes. M has no connection at all; its single text field comes from FieldDefs,
    // and CreateDataSet opens it empty. The doubled quotes in the insert are single quotes by the
    // time the SQL is run.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TADOConnection; Q: TADOQuery; D: TADODataSet; M: TADODataSet;\n"
        "begin\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False; C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key, name varchar(20))'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 values (1, ''一''), (2, ''二''), (3, ''三'')'; Q.ExecSQL;\n"
        "  D := TADODataSet.Create(nil); D.Connection := C;\n"
        "  D.CommandText := 'select name from %2 where id > :low order by id';\n"
        "  D.Parameters.ParamByName('low').Value := 1; D.Open;\n"
        "  while not D.Eof do begin Write(D.Fields.Fields[0].AsString); D.Next; end; WriteLn('');\n"
        "  D.Close; D.CommandType := cmdTable; D.CommandText := '%2'; D.Open; WriteLn(D.RecordCount);\n"
        "  D.Close;\n"
        "  M := TADODataSet.Create(nil);\n"
        "  M.FieldDefs.Add('code', ftString, 10, False); M.CreateDataSet;\n"
        "  M.Append; M.FieldByName('code').AsString := '编码'; M.Post; WriteLn(M.RecordCount, M.Fields.Fields[0].AsString);\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL;\n"
        "  M.Free; D.Free; Q.Free; C.Free;\n"
        "end.").arg(cs, tableName()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The last line is M's record count 1 followed by the field's text.
    QCOMPARE(r.output, QStringLiteral("二三\n3\n1编码\n"));
}

// SQLite has no stored procedures: the error names the driver. On PostgreSQL a function is one:
// its result fills the output parameter, and opened as a dataset it gives its rows. The procedure's
// name is the designer's to set; scripts give its parameters and run it.
void tst_AdodbArea::storedProcedures()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    const bool pg = driver == QLatin1String("postgresql");
    const QString fn = tableName() + QStringLiteral("_add");
    TADOConnection connection;
    connection.SetConnectionString(cs);
    TADOCommand command;
    command.SetConnection(&connection);
    // The function is created on PostgreSQL only. On SQLite its name appears just in the error
    // message.
    if (pg) {
        command.SetCommandText(
            QStringLiteral("create function %1(a integer, b integer) returns integer as 'select a + b' language sql").arg(fn));
        command.Execute();
    }
    TADOStoredProc proc;
    proc.SetConnection(&connection);
    proc.SetProcedureName(fn);
    // The procedure runs twice, once with ExecProc, where 40 + 2 arrives in the return-value
    // parameter, and once with Open, where the same 42 is the first field of the first row. Each
    // call has its own try, so on SQLite the second is still made after the first has failed.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A: TParameter;\n"
        "begin\n"
        "  A := P.Parameters.AddParameter; A.Name := 'a'; A.Direction := pdInput; A.Value := 40;\n"
        "  A := P.Parameters.AddParameter; A.Name := 'b'; A.Direction := pdInput; A.Value := 2;\n"
        "  A := P.Parameters.AddParameter; A.Name := 'Result'; A.Direction := pdReturnValue;\n"
        "  try P.ExecProc; WriteLn(P.Parameters.ParamByName('Result').Value) except WriteLn(ExceptionParam) end;\n"
        "  try P.Open; WriteLn(P.Fields.Fields[0].AsInteger); P.Close except WriteLn(ExceptionParam) end;\n"
        "end."), "P", "TADOStoredProc", &proc);
    // The function is dropped before the checks, because a failing QVERIFY2 leaves the test at
    // once and would leave the function on the server. PostgreSQL identifies a function by its
    // argument types too, so they are part of the drop.
    if (pg) {
        command.SetCommandText(QStringLiteral("drop function %1(integer, integer)").arg(fn));
        command.Execute();
    }
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    if (pg) {
        QCOMPARE(r.output, QStringLiteral("42\n42\n"));
    } else {
        const QString message = QStringLiteral("数据库驱动 SQLite 不支持存储过程，不能执行“%1”").arg(fn);
        // The message is expected twice, once from ExecProc and once from Open.
        QCOMPARE(r.output, message + QLatin1Char('\n') + message + QLatin1Char('\n'));
    }
}

// A blob stream writes into the field of the record being edited and reads it back.
void tst_AdodbArea::blobStreamWritesTheField()
{
    QString why;
    // The first Create is made while the dataset is only browsing and must raise an error. After
    // Edit the stream takes 7 bytes, two for each Chinese character and one for each letter, and
    // truncating at position 4 leaves just 字节. The stream is freed before Post, so that it is done
    // with the field when the record is saved. Closing and opening again makes the last stream
    // read what the database stored. The file belongs to this test alone, so a fixed table name is
    // enough.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TADOQuery; B: TADOBlobStream; S: string;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'create table blobs (id integer primary key, data blob)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into blobs values (1, null)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'select id, data from blobs'; Q.Open;\n"
        "  try B := TADOBlobStream.Create(TBlobField(Q.FieldByName('data')), bmWrite) except WriteLn(ExceptionParam) end;\n"
        "  Q.Edit;\n"
        "  B := TADOBlobStream.Create(TBlobField(Q.FieldByName('data')), bmWrite);\n"
        "  S := '字节abc'; B.WriteBuffer(S, Length(S)); B.Position := 4; B.Truncate; B.Free;\n"
        "  Q.Post; Q.Close; Q.Open;\n"
        "  B := TADOBlobStream.Create(TBlobField(Q.FieldByName('data')), bmRead);\n"
        "  WriteLn(B.Size, Q.FieldByName('data').AsString); B.Free;\n"
        "  Q.Free;\n"
        "end.").arg(connectionString(QStringLiteral("sqlite"), &why)));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The 4 is the size in bytes and not in characters, followed directly by the text.
    QCOMPARE(r.output, QStringLiteral("数据集不在编辑或插入状态\n4字节\n"));
}

// The index fields are the sort order's fields; Supports answers from what the dataset can do; the
// dataset opens a blob stream on its own blob field and refuses any other field.
void tst_AdodbArea::indexFieldsOptionsAndDatasetBlobStream()
{
    QString why;
    // Index fields count from 0, so with the sort order "qty, name" the second is IndexFields[1],
    // and index 2 is already out of range. Assigning id to place 1 replaces name in the sort order
    // and keeps the count at 2. The detail dataset D has no link fields until DataSource,
    // MasterFields and IndexFieldNames are set. After that there is one pair, the field of Q in
    // the first list and the field of D in the second.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TADOQuery; B: TStream; S: string; D: TADODataSet; Src: TDataSource; LM, LD: TList;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'create table goods (id integer primary key, name varchar(20), qty integer, data blob)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into goods values (1, ''b'', 5, null)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into goods values (2, ''a'', 5, null)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'select id, name, qty, data from goods'; Q.Open;\n"
        "  WriteLn(Q.IndexFieldCount);\n"
        "  Q.Sort := 'qty, name'; WriteLn(Q.IndexFieldCount, Q.IndexFields[1].FieldName);\n"
        "  Q.IndexFields[1] := Q.FieldByName('id'); WriteLn(Q.IndexFields[1].FieldName, Q.IndexFieldCount);\n"
        "  try WriteLn(Q.IndexFields[2].FieldName) except WriteLn(ExceptionParam) end;\n"
        "  WriteLn(Q.Supports([coMovePrevious, coBookmark, coUpdate]), Q.Supports([coSeek]));\n"
        "  Q.ExecuteOptions := [eoExecuteNoRecords]; WriteLn(eoExecuteNoRecords in Q.ExecuteOptions, eoAsyncFetch in Q.ExecuteOptions);\n"
        "  Q.Edit; B := Q.CreateBlobStream(Q.FieldByName('data'), bmWrite);\n"
        "  S := '内容'; B.WriteBuffer(S, Length(S)); B.Free; Q.Post;\n"
        "  WriteLn(Q.FieldByName('data').AsString);\n"
        "  try B := Q.CreateBlobStream(Q.FieldByName('name'), bmRead) except WriteLn(ExceptionParam) end;\n"
        "  LM := TList.Create; LD := TList.Create; Src := TDataSource.Create(nil); Src.DataSet := Q;\n"
        "  D := TADODataSet.Create(nil); D.ConnectionString := '%1'; D.CommandText := 'select id, qty from goods';\n"
        "  D.GetDetailLinkFields(LM, LD); WriteLn(LM.Count, LD.Count);\n"
        "  D.DataSource := Src; D.MasterFields := 'id'; D.IndexFieldNames := 'id'; D.Open;\n"
        "  D.GetDetailLinkFields(LM, LD);\n"
        "  WriteLn(LM.Count, LD.Count, ' ', LM.Items[0] = Q.FieldByName('id'), LD.First = D.FieldByName('id'));\n"
        "  D.Free; Src.Free; LM.Free; LD.Free;\n"
        "  Q.Free;\n"
        "end.").arg(connectionString(QStringLiteral("sqlite"), &why)));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The pairs 00 and 11 are the counts of the master and detail lists, before and after linking.
    // The two last TRUE values show that the lists hold the datasets' own field objects.
    QCOMPARE(r.output, QStringLiteral("0\n2name\nid2\nList index out of bounds (2)\nTRUEFALSE\n"
                                      "TRUEFALSE\n内容\n只有备注或图像字段才能作为大字段流打开\n00\n11 TRUETRUE\n"));
}

// Sort re-reads an open query in the new order at once, keeps the current record, comes back as
// the text it was given, refuses a name that is no column and keeps the query writable.
void tst_AdodbArea::sortReordersAnOpenQuery()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // Dump goes through the rows from the first and prints their ids, so each call gives the
    // current order as a string such as 213. It also moves the cursor, which is why the kept
    // position is printed before the first Dump. The select has a bound parameter, and since
    // sorting reads the rows again, its value must survive each change of order.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TADOQuery; S: WideString;\n"
        "procedure Dump; begin Q.First; while not Q.Eof do begin Write(Q.FieldByName('id').AsInteger); Q.Next; end; WriteLn; end;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key, name varchar(20), qty integer)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 values (1, ''b'', 5)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 values (2, ''c'', 7)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 values (3, ''a'', 5)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'select id, name, qty from %2 where qty >= :m'; Q.Parameters.ParamByName('m').Value := 1;\n"
        "  WriteLn(Q.Parameters.Count, Q.Parameters.Items[0].Name); Q.Open; Q.Next;\n"
        "  Q.Sort := 'QTY desc, id'; S := Q.Sort;\n"
        "  WriteLn(S, '|', Q.FieldByName('id').AsInteger, Q.RecNo); Dump;\n"
        "  Q.Sort := '[name]'; Dump;\n"
        "  try Q.Sort := 'nosuch' except WriteLn(ExceptionParam) end;\n"
        "  try Q.Sort := 'qty sideways' except WriteLn(ExceptionParam) end;\n"
        "  WriteLn(Q.Sort); Dump;\n"
        "  Q.Locate('id', 3, []); Q.Edit; Q.FieldByName('name').AsString := 'z'; Q.Post; Q.Refresh; Dump;\n"
        "  Q.Sort := 'name DESC'; Dump; Q.Sort := ''; Dump;\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL; Q.Free;\n"
        "end.").arg(cs, tableName()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The rows are 1 b 5, 2 c 7 and 3 a 5, and the cursor stands on id 2. By quantity downwards
    // and then id the order is 2, 1, 3, so id 2 is now record 1, printed as 21. By name it is 3,
    // 1, 2. The two refused orders change nothing: Sort is still [name] and the rows still 312.
    // After a becomes z, row 3 comes last, giving 123, and descending gives 321.
    QCOMPARE(r.output, QStringLiteral("1m\nQTY desc, id|21\n213\n312\n字段“nosuch”没有找到\n"
                                      "排序项“qty sideways”无效，应为“字段名 [ASC|DESC]”\n[name]\n312\n123\n321\n123\n"));
}

// A clone is a second cursor over the source's rows: it moves on its own, takes the lock type it
// is given, and cannot open again once its source is gone.
void tst_AdodbArea::cloneReadsTheSameRows()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // Cloning a closed source and cloning nil are tried first, and both must raise an error. C is
    // then a read-only clone and E a writable one. E stands on the first row and changes it, and
    // after a refresh both Q and C show the new name. The clones and the source are closed before
    // the table is dropped, and the source is freed before C tries to open again.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q, C, E: TADOQuery;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key, name varchar(20))'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 values (1, ''甲'')'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 values (2, ''乙'')'; Q.ExecSQL;\n"
        "  C := TADOQuery.Create(nil);\n"
        "  try C.Clone(Q, ltUnspecified) except WriteLn(ExceptionParam) end;\n"
        "  Q.SQL.Text := 'select id, name from %2'; Q.Open;\n"
        "  try C.Clone(nil, ltUnspecified) except WriteLn(ExceptionParam) end;\n"
        "  C.Clone(Q, ltReadOnly); C.Last;\n"
        "  WriteLn(C.Active, C.RecordCount, C.FieldByName('name').AsString, Q.FieldByName('name').AsString, C.CanModify);\n"
        "  try C.Edit except WriteLn('只读') end;\n"
        "  E := TADOQuery.Create(nil); E.Clone(Q, ltUnspecified); E.Edit; E.FieldByName('name').AsString := '丙'; E.Post;\n"
        "  Q.Refresh; C.Refresh; C.Locate('id', 1, []); WriteLn(Q.FieldByName('name').AsString, C.FieldByName('name').AsString);\n"
        "  C.Close; E.Close; Q.Close; Q.SQL.Text := 'drop table %2'; Q.ExecSQL; Q.Free;\n"
        "  try C.Open except WriteLn(ExceptionParam) end;\n"
        "  C.Free; E.Free;\n"
        "end.").arg(cs, tableName()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // In the third line C stands on 乙 after Last while Q still stands on 甲, so moving one cursor
    // leaves the other where it was. The final FALSE is CanModify of the read-only clone.
    QCOMPARE(r.output, QStringLiteral("要克隆的数据集没有打开\n没有指定要克隆的数据集\nTRUE2乙甲FALSE\n只读\n丙丙\n克隆的源数据集已经释放\n"));
}

// A script opens a recordset another program saved, works on it without a connection, and finds
// that a remote data service keeps its settings but cannot be reached.
void tst_AdodbArea::savedRecordsetAndRemoteService()
{
    // The path is built from QIV_SOURCE_DIR, which has to be set. Otherwise the sample is not
    // found and the script ends at its first LoadFromFile.
    const QString sample = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_SOURCE_DIR"))
                           + QStringLiteral("/tests/data/data/saved-recordset.xml");
    // For the errors of the missing file and the unreachable service the script looks only for a
    // known part with Pos, so the rest of the message may differ between systems.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TADOQuery; D: TADODataSet; R: TRDSConnection;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.LoadFromFile('%1');\n"
        "  WriteLn(Q.Active, Q.RecordCount, Q.FieldByName('姓名').AsString, Q.FieldByName('Rate').AsString);\n"
        "  Q.Last; WriteLn(Q.FieldByName('ID').AsInteger, Q.FieldByName('姓名').AsString, Q.FieldByName('Hired').IsNull);\n"
        "  Q.Append; Q.FieldByName('姓名').AsString := '王五'; Q.Post; WriteLn(Q.RecordCount, Q.FieldByName('ID').AsInteger);\n"
        "  try Q.LoadFromFile('%1.none') except WriteLn(Pos('无法读取', ExceptionParam) > 0) end;\n"
        "  WriteLn(Q.Active); Q.Free;\n"
        "  R := TRDSConnection.Create(nil); R.ComputerName := 'http://server'; WriteLn(R.ServerName);\n"
        "  D := TADODataSet.Create(nil); D.RDSConnection := R; D.CommandText := 'select 1';\n"
        "  try D.Open except WriteLn(Pos('http://server', ExceptionParam) > 0) end;\n"
        "  WriteLn(D.Active, R.Connected); D.Free; R.Free;\n"
        "end.").arg(sample));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUE2张三12.5\n0李四TRUE\n32\nTRUE\nFALSE\nRDSServer.DataFactory\nTRUE\nFALSEFALSE\n"));
}


// GetFieldData copies the current record's value into the block the script allocated, in the
// field's layout; a null leaves the block as it was and answers False, a nil buffer only asks, a
// block smaller than the data is refused before anything is written. GetBlobFieldData hands the
// blob's bytes over as a byte array.
void tst_AdodbArea::fieldDataFillsTheScriptsBlock()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    // Taken before the script runs, since its four AllocMem calls then get first to first + 3 in
    // the order Id, Name, Amount, Small.
    const qint64 first = nextScriptBlock();
    LiveScript script; // keeps the program loaded, and the blocks it made, while they are read
    // The blocks match the data: 4 bytes for an integer, 11 for ten characters of one byte and a
    // closing zero, 8 for a double. Small has 3 bytes, one too few for the integer.
    // GetBlobFieldData takes the field's number counted from 1, so 4 is data and 1 is id, which
    // must be refused. The column type %3 differs because PostgreSQL calls its binary type bytea.
    // There are no host objects, hence the empty list.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var Q: TADOQuery; Id, Name, Amount, Small: Pointer; B: TBlobByteData; n: Integer;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key, name varchar(10), amount float, data %3)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 (id, name, amount) values (7, ''货品'', 2.5)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 (id) values (8)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'select id, name, amount, data from %2 order by id'; Q.Open;\n"
        "  Q.Edit; Q.FieldByName('data').AsString := 'abdc'; Q.Post;\n"
        "  Id := AllocMem(4); Name := AllocMem(11); Amount := AllocMem(8); Small := AllocMem(3);\n"
        "  WriteLn(Q.GetFieldData(Q.FieldByName('id'), Id, True), Q.GetFieldData(Q.FieldByName('name'), Name, True),\n"
        "          Q.GetFieldData(Q.FieldByName('amount'), Amount, False), Q.GetFieldData(Q.FieldByName('id'), nil, True));\n"
        "  try Q.GetFieldData(Q.FieldByName('id'), Small, True) except WriteLn(ExceptionParam) end;\n"
        "  try Q.GetFieldData(Q.FieldByName('data'), Id, True) except WriteLn(ExceptionParam) end;\n"
        "  n := Q.GetBlobFieldData(4, B); WriteLn(n, ' ', Length(B), ' ', B[0], B[2], B[3]);\n"
        "  try Q.GetBlobFieldData(1, B) except WriteLn(ExceptionParam) end;\n"
        "  Q.Next;\n"
        "  WriteLn(Q.GetFieldData(Q.FieldByName('name'), Name, True), Q.GetFieldData(Q.FieldByName('name'), nil, True),\n"
        "          Q.GetBlobFieldData(4, B), Length(B));\n"
        "  Q.Close; Q.SQL.Text := 'drop table %2'; Q.ExecSQL; Q.Free;\n"
        "end.").arg(cs, tableName(), driver == QLatin1String("sqlite") ? QStringLiteral("blob") : QStringLiteral("bytea")), {});
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The bytes of abdc are 97, 98, 100 and 99, and the elements 0, 2 and 3 print as 9710099. On
    // the second row the name is null, so the answer is FALSE with a buffer and with nil alike,
    // and the empty blob gives length 0 and an empty array.
    QCOMPARE(r.output, QStringLiteral(
                 "TRUETRUETRUETRUE\n"
                 "GetFieldData: the buffer holds 3 bytes, the field's data takes 4\n"
                 "字段“data”是BLOB字段，请用 GetBlobFieldData 读取\n"
                 "4 4 9710099\n"
                 "字段“id”不是BLOB字段\n"
                 "FALSEFALSE00\n"));
    // Read as little-endian whatever the machine, since the block holds raw bytes and not a
    // number.
    QCOMPARE(qFromLittleEndian<qint32>(scriptBlock(first).constData()), 7);
    // The row with no name left the earlier value in place.
    const QByteArray name = qiv::text::toAnsi(QStringLiteral("货品"));
    // AllocMem fills a block with zeros, so the bytes after the text are zero up to the full 11.
    QCOMPARE(scriptBlock(first + 1), name + QByteArray(11 - name.size(), '\0'));
    QCOMPARE(qFromLittleEndian<double>(scriptBlock(first + 2).constData()), 2.5);
    // Still all zeros, so the refused call did not write the 3 bytes that would have fitted.
    QCOMPARE(scriptBlock(first + 3), QByteArray(3, '\0'));
}

// Without the native format dates and times come as TDateTime numbers and BCD as Currency; a
// pointer that is no block of the script's is refused.
void tst_AdodbArea::fieldDataInTheDatasetsFormat()
{
    const qint64 first = nextScriptBlock();
    LiveScript script; // keeps the program loaded, and the blocks it made, while they are read
    // The date is read twice, as an 8-byte TDateTime and, with the native format on, as a 4-byte
    // day number, so the two blocks differ in size. Pointer(D) is an object's address turned into
    // a pointer, which stands for a value that AllocMem never gave out.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var D: TADODataSet; Day, Native, Money: Pointer;\n"
        "begin\n"
        "  D := TADODataSet.Create(nil);\n"
        "  D.FieldDefs.Add('day', ftDate, 0, False); D.FieldDefs.Add('money', ftBCD, 2, False); D.CreateDataSet;\n"
        "  D.Append; D.FieldByName('day').AsDateTime := EncodeDate(2024, 3, 5); D.FieldByName('money').AsFloat := -12.5; D.Post;\n"
        "  Day := AllocMem(8); Native := AllocMem(4); Money := AllocMem(8);\n"
        "  WriteLn(D.GetFieldData(D.FieldByName('day'), Day, False), D.GetFieldData(D.FieldByName('day'), Native, True),\n"
        "          D.GetFieldData(D.FieldByName('money'), Money, False));\n"
        "  try D.GetFieldData(D.FieldByName('day'), Pointer(D), False) except WriteLn(ExceptionParam) end;\n"
        "  D.Free;\n"
        "end."), {});
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUETRUETRUE\nGetFieldData: Invalid pointer operation\n"));
    // 2024-03-05 is day 45356 after 1899-12-30, and day 738950 counting 0001-01-01 as day 1.
    QCOMPARE(qFromLittleEndian<double>(scriptBlock(first).constData()), 45356.0);
    QCOMPARE(qFromLittleEndian<qint32>(scriptBlock(first + 1).constData()), 738950);
    // Currency is a 64-bit integer that counts ten-thousandths, so -12.5 is stored as -125000.
    QCOMPARE(qFromLittleEndian<qint64>(scriptBlock(first + 2).constData()), -125000);
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(tst_AdodbArea)
#include "tst_AdodbArea.moc"
