/*
 * Runs small Pascal scripts against the data access classes and compares what they print, and what
 * the database or memory block holds afterwards, with values worked out by hand. Tests that share
 * the staff table call setUp(), which picks the database from the current data row's tag and fills
 * four known rows; others build their own table on SQLite or use only in-memory datasets and
 * lists. A script's outcome tells compiling, running, printed output and report apart, so a test
 * can demand a refusal at the right stage. The output is compared as one string, so the order of
 * the WriteLn calls is part of the expectation. The session configuration file is shared by the
 * whole run and is set once, before the first test.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "tests/data/DataFixture_helper.h"

#include "platform/data/TSession.h"
#include "platform/text/Codec.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

// Scripts that use the database engine's classes (queries, tables, the session, batch moves,
// update objects, blob streams) on SQLite and PostgreSQL, and the in-memory client dataset, each
// checked against what the database or the dataset holds afterwards.
class tst_EngineDatasetScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // QTest calls this after each test function and each data row, including the client dataset
    // tests that never set the fixture up.
    void cleanup() { m_fixture.tearDown(); }

    // The rows added here carry the tag that setUp() reads, so the matching test runs once per
    // row. A test without such a _data partner has no tag and gets SQLite.
    void queryWalksTheRecords_data() { qiv::test::addDriverRows(); }
    void queryWalksTheRecords();
    void queryValuesAreBoundNotPasted_data() { qiv::test::addDriverRows(); }
    void queryValuesAreBoundNotPasted();
    void dateParamsKeepTheirValueAndBindTheirPart_data() { qiv::test::addDriverRows(); }
    void dateParamsKeepTheirValueAndBindTheirPart();
    void badSqlIsAScriptError();
    void tableKeysRangesAndSession_data() { qiv::test::addDriverRows(); }
    void tableKeysRangesAndSession();
    void batchMoveCopiesAndCountsRefusals_data() { qiv::test::addDriverRows(); }
    void batchMoveCopiesAndCountsRefusals();
    void updateSqlWritesTheEditedRecord_data() { qiv::test::addDriverRows(); }
    void updateSqlWritesTheEditedRecord();
    void blobStreamWritesAndReadsTheField();
    void transactionsOfADatabase();
    void sessionAliasesAreSavedAndRead();

    void clientDataSetFillsIndexesAndSums();
    void clientDataSetMadeFromFieldDefs();
    void clientDataSetNeedsNoProvider_data();
    void clientDataSetNeedsNoProvider();
    void lookupList();
    void engineRecordBuffers_data() { qiv::test::addDriverRows(); }
    void engineRecordBuffers();
    void engineBlobDataAndTranslate();
    void clientDataSetRecordLayout();
    void clientDataSetReadsAlternateRecordBuffers();
    void clientDataSetLoadsADataPacket();

private:
    // Returns false after recording a failure. The caller has to return at once then, because the
    // staff table cannot be relied on.
    bool setUp();
    qiv::test::DataFixture m_fixture;
    // Holds the session configuration file, and is removed together with its contents when the
    // test object is destroyed.
    QTemporaryDir m_config;
};

void tst_EngineDatasetScripts::initTestCase()
{
    // Done once for the whole run, ahead of any script.
    installScriptWiring();
    // Points the sessions at a file in the temporary directory, so aliases saved by a script stay
    // out of any real configuration. It must come before the first test that saves or reads an
    // alias.
    TSession::setConfigFile(m_config.filePath(QStringLiteral("sessions.cfg")));
}

// Nothing is prepared here, because several tests use no database. Those that need the staff table
// call setUp() themselves.
void tst_EngineDatasetScripts::init() {}

// Connects the fixture to the database named by the data tag and rebuilds staff from nothing, so
// each test starts from the same four rows whatever the one before changed. The pay values 3000,
// 4200, 3900 and 5100 add up to 16200, and their order differs from the id order, which lets tests
// tell sorting by pay from sorting by key.
bool tst_EngineDatasetScripts::setUp()
{
    QString driver = QStringLiteral("sqlite");
    // The tag is null in a test without data rows, so it is checked before the comparison. Any tag
    // other than postgresql leaves the choice at SQLite.
    if (QTest::currentDataTag() && qstrcmp(QTest::currentDataTag(), "postgresql") == 0)
        driver = QStringLiteral("postgresql");
    QString why;
    if (!m_fixture.setUp(driver, &why)) {
        // The QFAIL macro ends in a plain return, which does not fit a function returning bool.
        // qFail only records the failure, and the return below does the leaving.
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
        return false;
    }
    m_fixture.recreate(QStringLiteral("staff"), QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(40), pay INTEGER"));
    m_fixture.exec(QStringLiteral("INSERT INTO staff (id, name, pay) VALUES (1, '张三', 3000), (2, '李四', 4200), "
                                  "(3, '王五', 3900), (4, '赵六', 5100)"));
    return true;
}

// Covers both uses of a query: Open with a loop over the records, and ExecSQL with a count of the
// changed rows. The same query object is closed and given new SQL in between, so its parameter
// list has to follow the text.
void tst_EngineDatasetScripts::queryWalksTheRecords()
{
    if (!setUp())
        return;
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery; S: string; N: Integer;\n"
        "begin\n"
        "  Q := TQuery.Create(nil);\n"
        "  Q.DatabaseName := 'qivtest';\n"
        "  Q.SQL.Text := 'SELECT id, name, pay FROM staff WHERE pay >= :least ORDER BY pay DESC';\n"
        "  WriteLn(Q.ParamCount);\n"
        "  Q.Params.ParamByName('least').AsInteger := 3900;\n"
        "  Q.Open;\n"
        "  S := ''; N := 0;\n"
        "  while not Q.Eof do begin S := S + Q.FieldByName('name').AsString + ';'; N := N + Q.FieldByName('pay').AsInteger; Q.Next; end;\n"
        "  WriteLn(S, N, ' ', Q.RecordCount, ' ', Q.Active);\n"
        "  Q.Close;\n"
        "  Q.SQL.Text := 'UPDATE staff SET pay = pay + :rise WHERE id <= :last';\n"
        "  Q.ParamByName('rise').AsInteger := 100;\n"
        "  Q.ParamByName('last').AsInteger := 2;\n"
        "  Q.ExecSQL;\n"
        "  WriteLn(Q.RowsAffected);\n"
        "  Q.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The bound 3900 is inclusive, so three rows come back in falling pay order, and 5100 + 4200 +
    // 3900 = 13200. The leading 1 is the parameter count before any value is set, and the final 2
    // is the number of rows with id up to 2.
    QCOMPARE(r.output, QStringLiteral("1\n赵六;李四;王五;13200 3 TRUE\n2\n"));
    // The raise adds 100 to each of two rows: 16200 + 200 = 16400.
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT SUM(pay) FROM staff")).toInt(), 16400);
}

// A value that reads like SQL goes into the column as it is.
void tst_EngineDatasetScripts::queryValuesAreBoundNotPasted()
{
    if (!setUp())
        return;
    // Pascal doubles a quote inside a literal, so the parameter holds x'); DELETE FROM staff; --
    // with a single quote. Pasted into the statement, that quote would close the SQL text early
    // and the DELETE would run.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery;\n"
        "begin\n"
        "  Q := TQuery.Create(nil);\n"
        "  Q.DatabaseName := 'qivtest';\n"
        "  Q.SQL.Text := 'INSERT INTO staff (id, name, pay) VALUES (9, :n, 1)';\n"
        "  Q.ParamByName('n').AsString := 'x''); DELETE FROM staff; --';\n"
        "  Q.ExecSQL;\n"
        "  Q.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Four rows from setUp() plus the inserted one. A DELETE that ran would leave fewer.
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT COUNT(*) FROM staff")).toInt(), 5);
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT name FROM staff WHERE id = 9")).toString(),
             QStringLiteral("x'); DELETE FROM staff; --"));
}

// A date or time parameter reads back the whole value written, and the statement gets its date
// (or its time) only; a statement's binary form is its text.
void tst_EngineDatasetScripts::dateParamsKeepTheirValueAndBindTheirPart()
{
    if (!setUp())
        return;
    m_fixture.recreate(QStringLiteral("days"), QStringLiteral("id INTEGER PRIMARY KEY, d DATE, t TIME"));
    // At holds both a day and a time, 2024-03-05 18:30, and goes whole into both parameters.
    // Reading it back must give the full value, although each column receives only its own half.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery; At: TDateTime;\n"
        "begin\n"
        "  Q := TQuery.Create(nil);\n"
        "  Q.DatabaseName := 'qivtest';\n"
        "  Q.SQLBinary := 'INSERT INTO days (id, d, t)'#13#10'VALUES (1, :d, :t)';\n"
        "  WriteLn(Q.SQL.Count, ' ', Q.ParamCount, ' ', Q.SQLBinary = Q.Text);\n"
        "  At := EncodeDate(2024, 3, 5) + EncodeTime(18, 30, 0, 0);\n"
        "  Q.ParamByName('d').AsDate := At; Q.ParamByName('t').AsTime := At;\n"
        "  WriteLn(Q.ParamByName('d').AsDate = At, ' ', Q.ParamByName('t').AsTime = At, ' ',\n"
        "    Q.ParamByName('d').AsDateTime = At, ' ', Ord(Q.ParamByName('d').DataType), ' ', Ord(Q.ParamByName('t').DataType));\n"
        "  Q.ExecSQL;\n"
        "  Q.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The statement has one line break, so SQL.Count is 2, and it names two parameters. The 9 and
    // 10 are the ordinals of the data types that AsDate and AsTime gave their parameters; a type
    // left alike for both would show here.
    QCOMPARE(r.output, QStringLiteral("2 2 TRUE\nTRUE TRUE TRUE 9 10\n"));
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT d FROM days WHERE id = 1")).toString(), QStringLiteral("2024-03-05"));
    // Only the start is compared, which allows for a driver that writes fractions of a second
    // after 18:30:00.
    QVERIFY(m_fixture.scalar(QStringLiteral("SELECT t FROM days WHERE id = 1")).toString().startsWith(QLatin1String("18:30:00")));
}

// The SQL is only text to the script compiler, so the script must compile and then stop at Open,
// where the database rejects the statement.
void tst_EngineDatasetScripts::badSqlIsAScriptError()
{
    if (!setUp())
        return;
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery;\n"
        "begin\n"
        "  Q := TQuery.Create(nil);\n"
        "  Q.DatabaseName := 'qivtest';\n"
        "  Q.SQL.Text := 'SELEC nothing FROM nowhere';\n"
        "  Q.Open;\n"
        "  WriteLn('not reached');\n"
        "end."));
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    // The error has to end the script at Open; carrying on with an unopened query would print this
    // line.
    QVERIFY(!r.output.contains(QLatin1String("not reached")));
    QVERIFY2(!r.report.isEmpty(), "the database's error is reported");
}

// Goes through a table ordered by pay: key search, range, edit, locate, then the database and
// session reached from the table. The steps depend on each other, since each one leaves the cursor
// and the range for the next.
void tst_EngineDatasetScripts::tableKeysRangesAndSession()
{
    if (!setUp())
        return;
    const ScriptOutcome r = runScript(QStringLiteral(
        "var T: TTable; L: TStringList;\n"
        "begin\n"
        "  T := TTable.Create(nil);\n"
        "  T.DatabaseName := 'qivtest';\n"
        "  T.TableName := 'staff';\n"
        "  T.IndexFieldNames := 'pay';\n"
        "  T.Open;\n"
        "  WriteLn(T.Exists, ' ', T.IndexFieldCount, ' ', T.IndexFields[0].FieldName);\n"
        "  WriteLn(T.FindKey([4200]), ' ', T.FieldByName('name').AsString);\n"
        "  T.SetRange([3500], [5000]);\n"
        "  WriteLn(T.RecordCount);\n"
        "  T.CancelRange;\n"
        "  WriteLn(T.RecordCount);\n"
        "  T.Edit; T.FieldByName('pay').AsInteger := 4300; T.Post;\n"
        "  WriteLn(T.Locate('name', '赵六', []), ' ', T.FieldByName('id').AsInteger);\n"
        "  WriteLn(T.Database.DatabaseName, ' ', T.DBSession.IsAlias('qivtest'));\n"
        "  L := TStringList.Create;\n"
        "  T.DBSession.GetTableNames('qivtest', 'st*', False, False, L);\n"
        "  WriteLn(L.Text);\n"
        "  L.Free; T.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // By pay the ids run 1, 3, 2, 4. Key 4200 finds 李四, the range 3500 to 5000 keeps 3900 and
    // 4200, and cancelling it brings back all 4 rows. qivtest names a database but is no alias,
    // hence FALSE. The list's Text ends its one line with CR LF, and WriteLn adds another line
    // feed.
    QCOMPARE(r.output, QStringLiteral("TRUE 1 pay\nTRUE 李四\n2\n4\nTRUE 4\nqivtest FALSE\nstaff\r\n\n"));
    // Shows where the cursor stood for the edit: cancelling the range left it on the first record
    // by pay, not on 李四 found earlier. The index field itself is being changed, from 3000 to 4300.
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT pay FROM staff WHERE id = 1")).toInt(), 4300); // the first by pay
}

// Moves staff into a table with other column names, where one key is already taken, first
// tolerating key violations and then stopping at them.
void tst_EngineDatasetScripts::batchMoveCopiesAndCountsRefusals()
{
    if (!setUp())
        return;
    m_fixture.recreate(QStringLiteral("archive"), QStringLiteral("code INTEGER PRIMARY KEY, who VARCHAR(40)"));
    // Takes key 3 in advance, with a text that differs from the staff name, so an overwritten row
    // can be told from a refused one.
    m_fixture.exec(QStringLiteral("INSERT INTO archive (code, who) VALUES (3, '旧')"));
    // A mapping reads destination=source, so code=id fills archive.code from staff.id. The second
    // Execute repeats the same move with AbortOnKeyViol on, and by then every source key exists in
    // the archive.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery; T: TTable; B: TBatchMove;\n"
        "begin\n"
        "  Q := TQuery.Create(nil); Q.DatabaseName := 'qivtest';\n"
        "  Q.SQL.Text := 'SELECT id, name FROM staff ORDER BY id';\n"
        "  T := TTable.Create(nil); T.DatabaseName := 'qivtest'; T.TableName := 'archive';\n"
        "  B := TBatchMove.Create(nil);\n"
        "  B.Source := Q; B.Destination := T;\n"
        "  B.Mappings.Add('code=id'); B.Mappings.Add('who=name');\n"
        "  B.AbortOnKeyViol := False;\n"
        "  B.Execute;\n"
        "  WriteLn(B.MovedCount, ' ', B.KeyViolCount, ' ', B.ProblemCount);\n"
        "  B.AbortOnKeyViol := True;\n"
        "  try B.Execute; except WriteLn('stopped'); end;\n"
        "  B.Free; T.Free; Q.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Ids 1, 2 and 4 are moved and id 3 is refused, which counts as a key violation but not as a
    // problem. In the second pass a refused key raises an exception, and the script catches it.
    QCOMPARE(r.output, QStringLiteral("3 1 0\nstopped\n"));
    // One row from before plus the three moved; the aborted second pass adds none.
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT COUNT(*) FROM archive")).toInt(), 4);
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT who FROM archive WHERE code = 3")).toString(), QStringLiteral("旧"));
}

// Applies an edited record through the update object's own statement instead of posting it to the
// dataset.
void tst_EngineDatasetScripts::updateSqlWritesTheEditedRecord()
{
    if (!setUp())
        return;
    // In the statement :name takes the edited value, while :OLD_id takes the id as it was before
    // the edit, so the row is still found if its key is changed. Apply comes while the edit is
    // pending, since Cancel drops the new value. The Cancel also ensures that the changed name can
    // only come from the update object's statement.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery; U: TUpdateSQL;\n"
        "begin\n"
        "  Q := TQuery.Create(nil); Q.DatabaseName := 'qivtest';\n"
        "  Q.SQL.Text := 'SELECT id, name FROM staff WHERE id = 3'; Q.RequestLive := True;\n"
        "  U := TUpdateSQL.Create(nil);\n"
        "  Q.UpdateObject := U;\n"
        "  U.ModifySQL.Text := 'UPDATE staff SET name = :name WHERE id = :OLD_id';\n"
        "  WriteLn(U.SQL[ukModify].Text = U.ModifySQL.Text, ' ', U.Query[ukModify].SQL.Count);\n"
        "  Q.Open;\n"
        "  Q.Edit; Q.FieldByName('name').AsString := '王五五';\n"
        "  U.Apply(ukModify);\n"
        "  Q.Cancel;\n"
        "  WriteLn(U.Query[ukModify].RowsAffected);\n"
        "  U.Free; Q.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The first line shows that SQL[ukModify] and ModifySQL give the same text and that the query
    // behind it has that one line. The last 1 is the single row changed.
    QCOMPARE(r.output, QStringLiteral("TRUE 1\n1\n"));
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT name FROM staff WHERE id = 3")).toString(), QStringLiteral("王五五"));
}

// Writes part of a text through a blob stream, posts it, and reads it back from an offset with a
// count larger than what is left.
void tst_EngineDatasetScripts::blobStreamWritesAndReadsTheField()
{
    // QFAIL returns from the test itself, so nothing below runs without a database.
    if (!m_fixture.setUp(QStringLiteral("sqlite"), nullptr))
        QFAIL("no SQLite fixture");
    m_fixture.recreate(QStringLiteral("docs"), QStringLiteral("id INTEGER PRIMARY KEY, body BLOB"));
    // The blob starts out NULL, so the stream has to write into a field without a value.
    m_fixture.exec(QStringLiteral("INSERT INTO docs (id, body) VALUES (1, NULL)"));
    // The writing stream is freed before Post, so the field has its bytes when the record is
    // stored. The reading stream is opened afterwards on the posted value.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var T: TTable; S: TBlobStream; B: PChar; N: Longint;\n"
        "begin\n"
        "  T := TTable.Create(nil); T.DatabaseName := 'qivtest'; T.TableName := 'docs'; T.Open;\n"
        "  T.Edit;\n"
        "  S := TBlobStream.Create(TBlobField(T.FieldByName('body')), bmWrite);\n"
        "  WriteLn(S.Write('abcdef', 4));\n"
        "  S.Free;\n"
        "  T.Post;\n"
        "  WriteLn(TBlobField(T.FieldByName('body')).BlobSize, ' ', TBlobField(T.FieldByName('body')).Value);\n"
        "  S := TBlobStream.Create(TBlobField(T.FieldByName('body')), bmRead);\n"
        "  S.Seek(1, 0);\n"
        "  N := S.Read(B, 100);\n"
        "  WriteLn(N, ' ', B);\n"
        "  S.Free; T.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The count 4 cuts abcdef to abcd. Seek moves to offset 1 from the start, so asking for 100
    // bytes yields the remaining 3, and the buffer ends after bcd.
    QCOMPARE(r.output, QStringLiteral("4\n4 abcd\n3 bcd\n"));
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT length(body) FROM docs")).toInt(), 4);
}

// Rolls one insert back and commits another on the database object behind the query. Both inserts
// run through the query, so the query and D have to share one connection for the transaction to
// cover them.
void tst_EngineDatasetScripts::transactionsOfADatabase()
{
    if (!m_fixture.setUp(QStringLiteral("sqlite"), nullptr))
        QFAIL("no SQLite fixture");
    m_fixture.recreate(QStringLiteral("t"), QStringLiteral("v INTEGER"));
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TQuery; D: TDatabase;\n"
        "begin\n"
        "  Q := TQuery.Create(nil); Q.DatabaseName := 'qivtest';\n"
        "  D := Q.OpenDatabase;\n"
        "  D.StartTransaction; WriteLn(D.InTransaction);\n"
        "  Q.SQL.Text := 'INSERT INTO t VALUES (1)'; Q.ExecSQL;\n"
        "  D.Rollback; WriteLn(D.InTransaction);\n"
        "  D.StartTransaction; Q.SQL.Text := 'INSERT INTO t VALUES (2)'; Q.ExecSQL; D.Commit;\n"
        "  D.TransIsolation := 2; WriteLn(D.TransIsolation, ' ', D.IsSQLBased);\n"
        "  try D.TransIsolation := 7; except WriteLn('refused'); end;\n"
        "  Q.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // InTransaction goes back to FALSE after the rollback. Isolation level 2 is taken and reads
    // back, while 7 raises an exception.
    QCOMPARE(r.output, QStringLiteral("TRUE\nFALSE\n2 TRUE\nrefused\n"));
    // The two inserts use different values so the sum tells them apart: 2 means only the committed
    // one stayed, while 3 would mean that the rollback had no effect.
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT SUM(v) FROM t")).toInt(), 2);
}

// An alias made by one script opens as a database in another, and outlives the session in its
// configuration file.
void tst_EngineDatasetScripts::sessionAliasesAreSavedAndRead()
{
    // The database file lies in a directory of its own, apart from the fixture, which this test
    // does not use.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.db"));
    // The list L serves first as the alias parameters and then as the target of GetDriverNames,
    // which replaces its content. The second session is created after SaveConfigFile and the
    // freeing of the first, so it can know the alias only from the file. The alias is deleted and
    // the file saved again at the end, because later sessions read the same file.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var S: TSession; L: TStringList; Q: TQuery;\n"
        "begin\n"
        "  S := TSession.Create(nil);\n"
        "  L := TStringList.Create;\n"
        "  L.Add('DATABASE NAME=%1');\n"
        "  S.AddAlias('本地库', 'SQLITE', L);\n"
        "  WriteLn(S.IsAlias('本地库'), ' ', S.GetAliasDriverName('本地库'));\n"
        "  S.GetDriverNames(L); WriteLn(L.CommaText);\n"
        "  try S.AddAlias('本地库', 'SQLITE', L); except WriteLn('twice'); end;\n"
        "  S.SaveConfigFile;\n"
        "  S.Free;\n"
        "  S := TSession.Create(nil);\n"
        "  WriteLn(S.IsAlias('本地库'));\n"
        "  S.OpenDatabase('本地库');\n"
        "  Q := TQuery.Create(nil); Q.DatabaseName := '本地库';\n"
        "  Q.SQL.Text := 'CREATE TABLE x (a INTEGER)'; Q.ExecSQL;\n"
        "  S.DeleteAlias('本地库'); S.SaveConfigFile;\n"
        "  Q.Free; L.Free; S.Free;\n"
        "end.").arg(file));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE SQLITE\nPOSTGRESQL,SQLITE\ntwice\nTRUE\n"));
    // Opens the file directly rather than through the alias, which proves that the path in
    // DATABASE NAME is where the table was created.
    QCOMPARE(sqliteValue(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")), QStringLiteral("x"));
    // A fresh session reads the configuration again, so this fails if the deletion was not saved.
    QVERIFY(!TSession().IsAlias(QStringLiteral("本地库")));
}

// Follows one in-memory dataset through index, key search, range, aggregates and status filter.
// Aggregates and record counts are read again after each change of the range, since they have to
// follow the visible records.
void tst_EngineDatasetScripts::clientDataSetFillsIndexesAndSums()
{
    // Rows 1 to 5 get qty 10 to 50, and row 6 gets qty 5 and no name, so the last row added comes
    // first in the qty index. A second Add puts a different aggregate in A, which is why A still
    // refers to the COUNT entry after Delete(0).
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TClientDataSet; A: TAggregate; I: Integer; F: TField;\n"
        "begin\n"
        "  C := TClientDataSet.Create(nil);\n"
        "  F := TIntegerField.Create(C); F.FieldName := 'code'; F.DataSet := C;\n"
        "  F := TStringField.Create(C); F.FieldName := 'name'; F.Size := 20; F.DataSet := C;\n"
        "  F := TIntegerField.Create(C); F.FieldName := 'qty'; F.DataSet := C;\n"
        "  C.CreateDataSet;\n"
        "  for I := 1 to 5 do C.AppendRecord([I, '物品' + IntToStr(I), I * 10]);\n"
        "  C.Append; C.FieldByName('code').AsInteger := 6; C.FieldByName('qty').AsInteger := 5; C.Post;\n"
        "  WriteLn(C.RecordCount, ' ', C.Active);\n"
        "  C.IndexFieldNames := 'qty';\n"
        "  C.First; WriteLn(C.FieldByName('code').AsInteger, ' ', C.IndexFields[0].FieldName);\n"
        "  WriteLn(C.FindKey([30]), ' ', C.FieldByName('name').AsString, ' ', C.RecNo);\n"
        "  C.RecNo := 2; WriteLn(C.FieldByName('qty').AsInteger);\n"
        "  C.SetRange([10], [30]); WriteLn(C.RecordCount);\n"
        "  A := C.Aggregates.Add; A.Expression := 'SUM(qty)'; A.Active := True; C.AggregatesActive := True;\n"
        "  WriteLn(A.Value);\n"
        "  C.CancelRange; WriteLn(A.Value);\n"
        "  A := C.Aggregates.Add; A.AggregateName := '件数'; A.Expression := 'COUNT(*)'; A.Active := True;\n"
        "  WriteLn(C.Aggregates.Find('件数').Value, ' ', C.Aggregates.IndexOf('件数'));\n"
        "  WriteLn(C.Aggregates.Count, ' ', TAggregate(C.Aggregates.Items[1]).Expression);\n"
        "  C.Aggregates.Delete(0); WriteLn(C.Aggregates.Count, ' ', C.Aggregates.IndexOf('件数'));\n"
        "  try A.Expression := 'qty * 2'; except WriteLn('bad expression'); end;\n"
        "  C.StatusFilter := [usInserted]; WriteLn(C.RecordCount);\n"
        "  C.StatusFilter := []; WriteLn(C.RecordCount);\n"
        "  C.EmptyDataSet; WriteLn(C.RecordCount);\n"
        "  C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // By qty the codes run 6, 1, 2, 3, 4, 5: key 30 is record 4, and record 2 has qty 10. In the
    // range 10 to 30 the sum is 10 + 20 + 30 = 60, and without it 150 + 5 = 155. Deleting
    // aggregate 0 moves 件数 from index 1 to 0. Appended rows do not count as usInserted, so that
    // filter shows 0 records, and clearing it shows all 6.
    QCOMPARE(r.output, QStringLiteral("6 TRUE\n6 qty\nTRUE 物品3 4\n10\n3\n60\n155\n6 1\n2 COUNT(*)\n1 0\nbad expression\n0\n6\n0\n"));
}

// The fields a script defines through FieldDefs are the fields CreateDataSet makes: an empty
// in-memory table that takes appended, posted records. The definitions are the dataset's own list,
// which a script fills but cannot replace.
void tst_EngineDatasetScripts::clientDataSetMadeFromFieldDefs()
{
    // The True in the definition of code makes the field required, which the last Append tests by
    // posting a record with nothing filled in. The two earlier records are complete and must both
    // be kept.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TClientDataSet;\n"
        "begin\n"
        "  C := TClientDataSet.Create(nil);\n"
        "  C.FieldDefs.Add('code', ftInteger, 0, True);\n"
        "  C.FieldDefs.Add('name', ftString, 20, False);\n"
        "  WriteLn(C.FieldDefs.Count, ' ', C.FieldDefs.Items[1].Name, ' ', C.FieldDefs.Items[1].Size);\n"
        "  C.CreateDataSet;\n"
        "  WriteLn(C.Active, ' ', C.RecordCount, ' ', C.FieldCount, ' ', C.FieldByName('name').Size);\n"
        "  C.Append; C.FieldByName('code').AsInteger := 7; C.FieldByName('name').AsString := '张三'; C.Post;\n"
        "  C.Append; C.FieldByName('code').AsInteger := 8; C.FieldByName('name').AsString := '李四'; C.Post;\n"
        "  C.First; WriteLn(C.RecordCount, ' ', C.FieldByName('code').AsInteger, C.FieldByName('name').AsString);\n"
        "  C.Last; WriteLn(C.FieldByName('code').AsInteger, C.FieldByName('name').AsString);\n"
        "  C.Append;\n"
        "  try C.Post; except WriteLn('code required'); end;\n"
        "  C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The size 20 appears twice, from the definition and from the field made out of it, so a size
    // lost in CreateDataSet would show.
    QCOMPARE(r.output, QStringLiteral("2 name 20\nTRUE 0 2 20\n2 7张三\n8李四\ncode required\n"));
    const ScriptOutcome replaced = runScript(QStringLiteral(
        "var C: TClientDataSet;\nbegin\n  C := TClientDataSet.Create(nil);\n  C.FieldDefs := nil;\nend."));
    // Assigning the list has to fail in the compiler, before any script code runs.
    QVERIFY(!replaced.compiled);
    // The script must be refused because of the assignment, not because the class could not be
    // imported, which would also count as not compiled.
    QVERIFY2(!replaced.report.contains(QLatin1String("Cannot Import")), qPrintable(replaced.report));
}

void tst_EngineDatasetScripts::clientDataSetNeedsNoProvider_data()
{
    QTest::addColumn<QString>("call");
    // Each row is a whole statement that is put into the script in place of %1. LogChanges is an
    // assignment, so there the property's setter has to raise the error.
    QTest::newRow("ApplyUpdates") << QStringLiteral("C.ApplyUpdates(0)");
    QTest::newRow("Execute") << QStringLiteral("C.Execute");
    QTest::newRow("FetchParams") << QStringLiteral("C.FetchParams");
    QTest::newRow("GetNextPacket") << QStringLiteral("C.GetNextPacket");
    QTest::newRow("LogChanges") << QStringLiteral("C.LogChanges := True");
}

// What would need an application server says so in a script error; it never succeeds silently.
void tst_EngineDatasetScripts::clientDataSetNeedsNoProvider()
{
    QFETCH(QString, call);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TClientDataSet; F: TField;\n"
        "begin\n"
        "  C := TClientDataSet.Create(nil);\n"
        "  F := TIntegerField.Create(C); F.FieldName := 'a'; F.DataSet := C; C.CreateDataSet;\n"
        "  %1;\n"
        "  WriteLn('went on');\n"
        "end.").arg(call));
    // Compiling is checked on its own: the member has to exist for scripts, and only using it is
    // an error.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY(!r.output.contains(QLatin1String("went on")));
    // The message has to name the reason, with the word for provider or the word for log, so an
    // unrelated runtime error does not pass.
    QVERIFY2(r.report.contains(QStringLiteral("提供者")) || r.report.contains(QStringLiteral("日志")), qPrintable(r.report));
}

// Keys may be numbers and texts in the same list. A key added twice keeps its first value, and a
// key that is not there gives a variant of type 1, the Null variant, instead of an error.
void tst_EngineDatasetScripts::lookupList()
{
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TLookupList;\n"
        "begin\n"
        "  L := TLookupList.Create;\n"
        "  L.Add(1, '一'); L.Add('b', '二'); L.Add(1, '重复');\n"
        "  WriteLn(L.ValueOfKey(1), L.ValueOfKey('b'), (VarGetType(L.ValueOfKey(3)) = 1));\n"
        "  L.Clear; WriteLn((VarGetType(L.ValueOfKey(1)) = 1));\n"
        "  L.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // Key 1 still gives 一 and not 重复. After Clear the same key gives Null, so the list can be used
    // again as an empty one.
    QCOMPARE(r.output, QStringLiteral("一二TRUE\nTRUE\n"));
}

// A table's field data goes into the script's memory block in the field's layout, and its current
// record into a text buffer that has the room; an empty table has no current record.
void tst_EngineDatasetScripts::engineRecordBuffers()
{
    if (!setUp())
        return;
    // Taken before the script runs, so it identifies the first block the script makes, which is P.
    const qint64 first = nextScriptBlock();
    LiveScript script; // keeps the program loaded, and the blocks it made, while they are read
    // The name field is VARCHAR(40) and takes 40 bytes plus a closing zero, so 41 bytes suffice
    // and 40 are refused, however short the actual name is. A field cleared in a pending edit has
    // no data and gives FALSE, as does any field when the range 100 to 200 leaves no record.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var T: TTable; P, Small: Pointer; R, Short: PChar;\n"
        "begin\n"
        "  T := TTable.Create(nil); T.DatabaseName := 'qivtest'; T.TableName := 'staff'; T.IndexFieldNames := 'id'; T.Open;\n"
        "  P := AllocMem(41); Small := AllocMem(40); R := StrAlloc(100); Short := StrAlloc(4);\n"
        "  WriteLn(T.GetFieldData(T.FieldByName('name'), P), T.GetCurrentRecord(R), ' ', Pos('张三', R) > 0);\n"
        "  try T.GetFieldData(T.FieldByName('name'), Small) except WriteLn(ExceptionParam) end;\n"
        "  try T.GetCurrentRecord(Short) except WriteLn(ExceptionParam) end;\n"
        "  try T.GetCurrentRecord('constant text of a sufficient length, which is never a buffer to write into') except WriteLn(ExceptionParam) end;\n"
        "  T.Edit; T.FieldByName('name').Clear; WriteLn(T.GetFieldData(T.FieldByName('name'), P)); T.Cancel;\n"
        "  T.SetRange([100], [200]); WriteLn(T.GetCurrentRecord(R), T.GetFieldData(T.FieldByName('name'), nil));\n"
        "  T.Free;\n"
        "end."), {});
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE TRUE\n"
                                                "GetFieldData: the buffer holds 40 bytes, the field's data takes 41\n"
                                                "GetCurrentRecord: the text does not fit the buffer\n"
                                                "GetCurrentRecord: a constant text is not a buffer\n"
                                                "FALSE\nFALSEFALSE\n"));
    const QByteArray name = qiv::text::toAnsi(QStringLiteral("张三"));
    // The block holds the name in the program's code page and zeros up to 41 bytes. The script
    // called GetFieldData on this block again for the cleared field, so the comparison also shows
    // that a FALSE result leaves the buffer as it was.
    QCOMPARE(scriptBlock(first), name + QByteArray(41 - name.size(), '\0'));
}

// The blob's bytes become the script's byte array; Translate copies the text as it stands, since
// the database and the program share one character set.
void tst_EngineDatasetScripts::engineBlobDataAndTranslate()
{
    if (!m_fixture.setUp(QStringLiteral("sqlite"), nullptr))
        QFAIL("no SQLite fixture");
    m_fixture.recreate(QStringLiteral("docs"), QStringLiteral("id INTEGER PRIMARY KEY, body BLOB"));
    // The first blob starts with a zero byte, so code that treats it as zero-terminated text would
    // lose all of it. The second is NULL.
    m_fixture.exec(QStringLiteral("INSERT INTO docs (id, body) VALUES (1, X'00FF41'), (2, NULL)"));
    // Field numbers start at 1, so 2 is body, and 3 is past the end and raises an error. B is used
    // again for the NULL blob, which has to empty the array rather than leave the three old bytes.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var T: TTable; B: TBlobByteData; D: PChar;\n"
        "begin\n"
        "  T := TTable.Create(nil); T.DatabaseName := 'qivtest'; T.TableName := 'docs'; T.IndexFieldNames := 'id'; T.Open;\n"
        "  WriteLn(T.GetBlobFieldData(2, B), ' ', Length(B), ' ', B[0], ' ', B[1], ' ', B[2]);\n"
        "  T.Next; WriteLn(T.GetBlobFieldData(2, B), ' ', Length(B));\n"
        "  try T.GetBlobFieldData(3, B) except WriteLn(ExceptionParam) end;\n"
        "  D := StrAlloc(8); T.Translate('转换', D, True); WriteLn(StrPas(D), ' ', StrLen(D));\n"
        "  try T.Translate('太长的一段文字', D, False) except WriteLn(ExceptionParam) end;\n"
        "  T.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The bytes 00, FF and 41 come out as 0, 255 and 65. 转换 takes two bytes per character, so
    // StrLen gives 4, and the seven characters of the longer text do not fit the 8 byte buffer.
    QCOMPARE(r.output, QStringLiteral("3 3 0 255 65\n0 0\n没有第 3 号字段\n转换 4\nTranslate: the text does not fit the buffer\n"));
}

// The client dataset's record: each field's native bytes in field order, a 16-bit boolean, times
// in milliseconds, date-times in milliseconds since 0001-01-01 counted from day one, UTF-16 text
// with its zero, BCD digits with their sign and places.
void tst_EngineDatasetScripts::clientDataSetRecordLayout()
{
    // The buffer of 58 bytes is the exact record size: 2 for the smallint, 2 for the boolean, 4
    // for the time, 8 for the date-time, (3 + 1) * 2 = 8 for the wide text and 34 for the BCD
    // value. A field added or resized here changes that sum, the loop bound and the expected bytes
    // together.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TClientDataSet; R: PChar; P: Pointer; S: string; I: Integer; F: TField;\n"
        "begin\n"
        "  C := TClientDataSet.Create(nil);\n"
        "  F := TSmallintField.Create(C); F.FieldName := 'n'; F.DataSet := C;\n"
        "  F := TBooleanField.Create(C); F.FieldName := 'ok'; F.DataSet := C;\n"
        "  F := TTimeField.Create(C); F.FieldName := 't'; F.DataSet := C;\n"
        "  F := TDateTimeField.Create(C); F.FieldName := 'at'; F.DataSet := C;\n"
        "  F := TWideStringField.Create(C); F.FieldName := 'w'; F.Size := 3; F.DataSet := C;\n"
        "  F := TBCDField.Create(C); F.FieldName := 'm'; F.Size := 2; F.DataSet := C;\n"
        "  C.CreateDataSet;\n"
        "  R := StrAlloc(58); P := AllocMem(8);\n"
        "  WriteLn(C.GetCurrentRecord(R), C.GetFieldData(C.FieldByName('w'), P));\n"
        "  C.Append; C.FieldByName('n').AsInteger := -2; C.FieldByName('ok').AsBoolean := True;\n"
        "  C.FieldByName('t').AsDateTime := EncodeTime(6, 30, 0, 0);\n"
        "  C.FieldByName('at').AsDateTime := EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0, 0);\n"
        "  C.FieldByName('w').AsString := 'ab'; C.FieldByName('m').AsFloat := -12.5;\n"
        "  WriteLn(C.GetCurrentRecord(R), C.GetFieldData(C.FieldByName('w'), P));\n"
        "  C.Post;\n"
        "  WriteLn(C.GetCurrentRecord(R), C.GetFieldData(C.FieldByName('w'), P));\n"
        "  S := ''; for I := 1 to 58 do S := S + IntToHex(Ord(R[I]), 2); WriteLn(S);\n"
        "  C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    const QStringList lines = r.output.split(QLatin1Char('\n'));
    // The three lines are the stages of a record. With no record both calls give FALSE; during the
    // Append the field can be read but there is no current record yet; after Post both succeed.
    QCOMPARE(lines.mid(0, 3), QStringList({QStringLiteral("FALSEFALSE"), QStringLiteral("FALSETRUE"), QStringLiteral("TRUETRUE")}));
    // Numbers are stored low byte first: -2 is FEFF, True is all bits set, and 06:30 is 23400000
    // milliseconds, hex 01650E40, which gives 400E6501.
    QByteArray expected = QByteArray::fromHex("FEFF" "FFFF" "400E6501");
    QByteArray at(8, '\0');
    // 2024-03-05 is day 738950 when 0001-01-01 is day 1, and 06:00 adds 6 * 3600000 milliseconds.
    // The result is stored as a double, and the helper fixes its byte order whatever machine runs
    // the test.
    qToLittleEndian(738950.0 * 86400000.0 + 6 * 3600000.0, at.data());
    // The text ab is followed by its zero and the unused third character. For -12.5 with two
    // places the digits are 12 50: 04 counts the digits, and 82 joins the sign bit 80 with the 2
    // places. The 30 zeros fill the value up to 34 bytes.
    expected += at + QByteArray::fromHex("6100620000000000") + QByteArray::fromHex("0482" "1250") + QByteArray(30, '\0');
    QCOMPARE(lines.value(3), QString::fromLatin1(expected.toHex().toUpper()));
}

// While alternate record buffers are set, the fields' OldValue, NewValue and CurValue read the
// values those buffers hold (in the layout GetCurrentRecord writes); empty buffers give the record
// back, and a buffer too short for the record is refused.
void tst_EngineDatasetScripts::clientDataSetReadsAlternateRecordBuffers()
{
    // Three versions of one record are made: O is the first, N is taken after the first edit is
    // posted, and the live record then gets a third name. With a different name in each, the
    // output shows which source a property read. Passing O as both the first and third buffer
    // makes OldValue and CurValue agree.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TClientDataSet; F: TField; O, N: PChar;\n"
        "begin\n"
        "  C := TClientDataSet.Create(nil);\n"
        "  F := TIntegerField.Create(C); F.FieldName := 'code'; F.DataSet := C;\n"
        "  F := TStringField.Create(C); F.FieldName := 'name'; F.Size := 20; F.DataSet := C;\n"
        "  F := TDateTimeField.Create(C); F.FieldName := 'at'; F.DataSet := C;\n"
        "  F := TBCDField.Create(C); F.FieldName := 'm'; F.Size := 2; F.DataSet := C;\n"
        "  F := TBooleanField.Create(C); F.FieldName := 'ok'; F.DataSet := C;\n"
        "  C.CreateDataSet;\n"
        "  C.AppendRecord([1, '螺丝', EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0, 0), -12.5, True]);\n"
        "  O := StrAlloc(100); N := StrAlloc(100); C.GetCurrentRecord(O);\n"
        "  C.Edit; C.FieldByName('code').AsInteger := 2; C.FieldByName('name').AsString := '垫圈';\n"
        "  C.FieldByName('m').AsFloat := 7.25; C.FieldByName('ok').AsBoolean := False; C.Post;\n"
        "  C.GetCurrentRecord(N);\n"
        "  C.Edit; C.FieldByName('name').AsString := '螺母'; C.Post;\n"
        "  try C.SetAltRecBuffers(StrAlloc(3), nil, nil) except WriteLn(ExceptionParam) end;\n"
        "  C.SetAltRecBuffers(O, N, O);\n"
        "  F := C.FieldByName('name'); WriteLn(F.OldValue, ' ', F.NewValue, ' ', F.CurValue, ' ', F.AsString);\n"
        "  WriteLn(C.FieldByName('code').OldValue, ' ', C.FieldByName('code').NewValue, ' ', C.FieldByName('m').OldValue, ' ',\n"
        "          C.FieldByName('m').NewValue, ' ', C.FieldByName('ok').CurValue, ' ', C.FieldByName('ok').NewValue, ' ',\n"
        "          C.FieldByName('at').OldValue = EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0, 0));\n"
        "  C.SetAltRecBuffers(nil, '', nil); WriteLn(F.NewValue);\n"
        "  C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The record takes 4 + 21 + 8 + 34 + 2 = 69 bytes, the 21 being 20 characters and a zero, so 3
    // bytes are refused and 100 are enough. AsString still reads the live 螺母 while the buffers are
    // set. The flags read as variants print True and False, while the comparison is a plain
    // boolean and prints TRUE.
    QCOMPARE(r.output, QStringLiteral("SetAltRecBuffers: a buffer holds 3 bytes, the record takes 69\n"
                                      "螺丝 垫圈 螺丝 螺母\n"
                                      "1 2 -12.5 7.25 True False TRUE\n"
                                      "螺母\n"));
}

// A client dataset reads a data packet from a stream: here one in the program's code page, as the
// plain XML form is written.
void tst_EngineDatasetScripts::clientDataSetLoadsADataPacket()
{
    // The XML header names no encoding, so the names have to be read in the program's code page.
    // Writing leaves the stream at its end, so Position goes back to 0 before each load, and Clear
    // removes the first packet so that the second load sees only the invalid text.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TClientDataSet; M: TMemoryStream; S: string;\n"
        "begin\n"
        "  S := '<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>' +\n"
        "    '<FIELD attrname=\"code\" fieldtype=\"i4\"/><FIELD attrname=\"name\" fieldtype=\"string\" WIDTH=\"10\"/>' +\n"
        "    '</FIELDS></METADATA><ROWDATA><ROW code=\"1\" name=\"螺丝\"/><ROW code=\"2\" name=\"垫圈\"/></ROWDATA></DATAPACKET>';\n"
        "  M := TMemoryStream.Create; M.WriteBuffer(S, Length(S)); M.Position := 0;\n"
        "  C := TClientDataSet.Create(nil); C.LoadFromStream(M);\n"
        "  C.Last; WriteLn(C.RecordCount, ' ', C.FieldByName('code').AsInteger, C.FieldByName('name').AsString);\n"
        "  M.Clear; S := 'not a packet'; M.WriteBuffer(S, Length(S)); M.Position := 0;\n"
        "  try C.LoadFromStream(M) except WriteLn(ExceptionParam) end;\n"
        "  C.Free; M.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // Last stands on the second of the two rows, which shows that the order of the ROW elements is
    // kept. The second load raises an error saying that the data is not a packet in XML form.
    QCOMPARE(r.output, QStringLiteral("2 2垫圈\n不是 XML 形式的数据包\n"));
}

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included here, after the class.
QTEST_MAIN(tst_EngineDatasetScripts)
#include "tst_EngineDatasetScripts.moc"
