/*
 * Runs small Pascal scripts against real datasets, parameters and data sources to check the
 * database area of the script API from both sides, what compiles and what happens at run time. A
 * SQLite file with three known rows is made before each run, and a closed table is pointed at it.
 * The script then prints its findings, and the test compares that text with the expected lines,
 * often also with the file's contents or the raw bytes of a script's memory block. Where handlers
 * or blocks must outlast the script, the test holds on to the engine that ran it.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/AreaTable.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/bindings/ImportDb.h"

#include "core/TCellTable.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TParams.h"
#include "platform/data/TDatabase.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TField.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

using namespace qiv::scripting;

namespace {

// The flags follow the order of the stages, and a stage that was not reached stays false. So
// loaded without ran means a run-time error, which is how the tests tell it from a script that
// never started. After a failed compilation all three are false and error stays empty.
struct Outcome {
    bool compiled = false;
    bool loaded = false;
    bool ran = false;
    QString output;
    QString error; // the load or run-time error
};

// Compiles a script with the table as T (a TADOTable unless named) and runs it as a cell would.
Outcome runOn(TDataSet *table, const QString &source, TIFPSExec *keep = nullptr,
              const QByteArray &tableClass = "TADOTable")
{
    // The same shared description serves both halves: its api tells the compiler what may be
    // declared and called, and its importer binds those names when the program is loaded.
    const FullScriptApi &full = fullScriptApi();
    TIFPSPascalCompiler comp(full.api);
    // Scripts report through Write and WriteLn, so this has to be set before Compile sees the
    // source.
    comp.AllowWrite = true;
    // Declaring T here only gives the compiler a name and a class; the object itself is bound
    // after loading. The reference to tableClass is good for as long as this call, and Compile
    // runs within it.
    comp.OnUses = [&tableClass](TIFPSPascalCompiler &c) { c.DeclareVariable("T", tableClass); };
    Outcome out;
    // The engine works on ANSI bytes, so the source is converted on the way in and the output on
    // the way back. That is what lets the Chinese literals of the tests compare equal again.
    out.compiled = comp.Compile(qiv::text::toAnsi(source));
    if (!out.compiled)
        return out;
    // Without keep the engine ends with this call, together with the program it loaded. A test
    // that fires a script's handler or reads its memory blocks afterwards passes its own engine
    // in.
    TIFPSExec local;
    TIFPSExec &exec = keep ? *keep : local;
    exec.OnWrite = [&out](const QByteArray &b) { out.output += qiv::text::fromAnsi(b); };
    out.loaded = exec.LoadProgram(comp.GetOutput(), full.importer);
    if (!out.loaded) {
        out.error = exec.ExceptionText();
        return out;
    }
    // The variable exists only once the program is loaded, and the script's first statement may
    // already use it, so the binding sits exactly between LoadProgram and RunScript.
    exec.SetVarToInstance("T", table);
    out.ran = exec.RunScript();
    if (!out.ran)
        out.error = exec.ExceptionText();
    // The lambda refers to the local out. An engine kept by the caller must not go on holding it
    // once this function has returned, since a handler that writes later would reach a dead
    // object.
    exec.OnWrite = nullptr;
    return out;
}

// What one class of the area declares: properties and method headings as the area lists them.
struct ClassCount {
    // Compared with the declared class name as it is spelled, case included.
    const char *name;
    int properties;
    int headings;
};

// The order counts: the test compares entry by entry with dbDeclarations(), so a class added in
// the middle needs its row at the same place. A property or method added to a declared class needs
// its number raised here, the first number for properties and the second for headings.
const ClassCount kExpected[] = {
    {"TField", 53, 11},         {"TDataSource", 7, 3},      {"TDataset", 52, 49},      {"TParam", 21, 9},
    {"TParams", 2, 10},         {"TCollectionItem", 4, 2},  {"TCollection", 2, 10},    {"TObjectField", 5, 1},
    {"TDataSetDesigner", 1, 4}, {"TFlatList", 1, 2},        {"TFieldList", 1, 2},      {"TFields", 3, 11},
    {"EDatabaseError", 0, 0},   {"Exception", 2, 8},        {"TGuidField", 0, 1},      {"TVariantField", 0, 1},
    {"TReferenceField", 1, 2},  {"TDataSetField", 2, 1},    {"TArrayField", 0, 1},     {"TADTField", 0, 1},
    {"TGraphicField", 0, 1},    {"TMemoField", 0, 1},       {"TBCDField", 5, 1},       {"TVarBytesField", 0, 1},
    {"TBytesField", 0, 1},      {"TBinaryField", 0, 1},     {"TTimeField", 0, 1},      {"TDateField", 0, 1},
    {"TDateTimeField", 2, 1},   {"TBooleanField", 2, 1},    {"TCurrencyField", 0, 1},  {"TFloatField", 5, 1},
    {"TAutoIncField", 0, 1},    {"TWordField", 0, 1},       {"TLargeintField", 0, 1},  {"TSmallintField", 0, 1},
    {"TIntegerField", 3, 1},    {"TNumericField", 2, 1},    {"TWideStringField", 1, 1}, {"TStringField", 3, 1},
    {"TFieldDefList", 1, 2},    {"TIndexDefs", 1, 7},       {"TIndexDef", 8, 2},       {"TFieldDefs", 3, 5},
    {"TFieldDef", 9, 4},        {"TDefCollection", 2, 3},   {"TNamedItem", 1, 0},
};

} // namespace

// Each test works on the table that init() made and cleanup() deletes, so no test sees another's
// records. The slots ending in _data supply the rows for the slot of the same name, and Qt Test
// runs init() and cleanup() around every row, not just once per slot.
class tst_DbArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void declarationsFollowTheAreaClassByClass();
    void runSideAddsTheBlobFieldClass();
    void fieldByNameReadsAndWritesAsString();
    void eofLoopRecordCountAndLocate();
    void locateThroughADatasetReferenceUsesTheTablesSearch();
    void fieldValuesReadAndWriteByName();
    void paramsByNameAndTheirDataTypes();
    void scriptHandlerOnBeforePostChangesAField();
    void failingHandlerStopsThePost();
    void cellTableNewRecordEventsRunScriptHandlers();
    void scriptsRaiseAndCatchDatabaseErrors();
    void readOnlyPropertyIsRefusedAtCompileTime_data();
    void readOnlyPropertyIsRefusedAtCompileTime();
    void membersForObjectFieldsRunWithoutThem_data();
    void membersForObjectFieldsRunWithoutThem();
    void fieldNamesAndListsFillTheScriptsLists();
    void definitionsAreFoundByName();
    void dataSourceEventsRunScriptHandlers();
    void recordDataOfAnyDataset();
    void fieldTextHandlerConstraintsAndParent();
    void flatListsOfFieldsAndDefinitions();
    void paramBufferRoundTrips_data();
    void paramBufferRoundTrips();
    void paramBuffersRefuseWhatTheyCannotHold();
    void paramBlobDataTakesTheBlocksFirstBytes();
    void fieldValidateSeesTheBuffersValue();

private:
    QString storedName(int id);

    // Removed with its files when the test object goes, so it has to outlast the tables that use
    // them.
    QTemporaryDir m_dir;
    // The current test's database file; storedName() and the TDatabase of the cell table test open
    // it by this path.
    QString m_file;
    // Owned by the fixture: created closed in init(), deleted in cleanup() and null in between.
    TADOTable *m_table = nullptr;
};

// The wiring is installed once, ahead of the first script. A temporary directory that could not be
// made stops the run here instead of failing in each test.
void tst_DbArea::initTestCase()
{
    installScriptWiring();
    QVERIFY(m_dir.isValid());
}

// Builds the file through a separate Qt connection and leaves the table closed. Tests rely on
// that: some open it from the script, and some check what a closed dataset answers, such as a
// RecordSize of 0.
void tst_DbArea::init()
{
    // The function name alone would repeat for each data row, so the running number keeps the
    // files apart. It goes on counting across the tests, and a create table never meets a file
    // that already holds t.
    static int files = 0;
    m_file = m_dir.filePath(QStringLiteral("%1-%2.db").arg(QTest::currentTestFunction()).arg(++files));
    {
        // The inner block ends the lives of db and q before removeDatabase is called. Qt wants no
        // handle or query left on a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t (id integer primary key, name text, amount real)")));
        // The expected outputs lean on these rows: record 1 is current after opening, 2.5 belongs
        // to the second, and the third has a null amount.
        QVERIFY(q.exec(QStringLiteral("insert into t values (1, '甲', 1.5), (2, '乙', 2.5), (3, '丙', null)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    m_table = new TADOTable;
    m_table->setObjectName(QStringLiteral("MainTable"));
    m_table->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
    m_table->SetTableName(QStringLiteral("t"));
}

// Qt Test calls this also after a test that returned early at a failed check, so the table is
// freed on that path too.
void tst_DbArea::cleanup()
{
    delete m_table;
    m_table = nullptr;
}

// Asks the file over sqliteValue and not through m_table, so a test sees what was really written
// and not what the dataset still holds in its buffer.
QString tst_DbArea::storedName(int id)
{
    return sqliteValue(m_file, QStringLiteral("select name from t where id = %1").arg(id));
}

// Checks the length first, which keeps the index into kExpected within range. The name is compared
// ahead of the two counts, so a class out of place is reported as such and not as a wrong number,
// and the class name is the message when a count differs.
void tst_DbArea::declarationsFollowTheAreaClassByClass()
{
    const std::span<const ClassDecls> decls = dbDeclarations();
    QCOMPARE(decls.size(), std::size(kExpected));
    for (size_t k = 0; k < decls.size(); ++k) {
        const ClassDecls &c = decls[k];
        QCOMPARE(QByteArray(c.className), QByteArray(kExpected[k].name));
        QVERIFY2(int(c.properties.size()) == kExpected[k].properties, c.className);
        QVERIFY2(int(c.headings.size()) == kExpected[k].headings, c.className);
    }
    const CompileSideCount n = countDeclarations(decls);
    // The number of rows in kExpected, here counted by countDeclarations() instead of by the
    // length of the span.
    QCOMPARE(n.classes, 47);
    // Every class of the area exists in the tree, so none is skipped.
    for (const ClassDecls &c : decls)
        QVERIFY2(fullScriptApi().api->findClass(QByteArray(c.className).toUpper())
                     || QByteArray(c.className) == "Exception",
                 c.className);
}

// The run side has 48 entries against the 47 declared ones. The extra one, TBlobField, sits at
// index 22 between TMemoField, which has index 21 on both sides, and TBCDField, which moves from
// 22 to 23.
void tst_DbArea::runSideAddsTheBlobFieldClass()
{
    const std::span<const ClassBindings> b = dbBindings();
    QCOMPARE(b.size(), size_t(48));
    QCOMPARE(QByteArray(b[22].className), QByteArray("TBlobField"));
    QCOMPARE(QByteArray(b[21].className), QByteArray("TMemoField"));
    QCOMPARE(QByteArray(b[23].className), QByteArray("TBCDField"));
}

// Field names are found whatever their case, as NAME and name show. Opening leaves the first
// record current, so its amount of 1.5 is doubled and prints as 3, and the new name must be in the
// file after Post.
void tst_DbArea::fieldByNameReadsAndWritesAsString()
{
    const Outcome r = runOn(m_table, QStringLiteral(
        "begin\n"
        "  T.Open;\n"
        "  WriteLn(T.FieldByName('NAME').AsString);\n"
        "  T.Edit;\n"
        "  T.FieldByName('name').AsString := '改过';\n"
        "  T.FieldByName('amount').AsFloat := T.FieldByName('amount').AsFloat * 2;\n"
        "  T.Post;\n"
        "  WriteLn(T.FieldByName('amount').AsString, ' ', T.FieldByName('name').IsNull);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("甲\n3 FALSE\n"));
    QCOMPARE(storedName(1), QStringLiteral("改过"));
}

// The loop collects each name with its record number. Locate then moves to record 2, and the
// search for a missing name returns FALSE and leaves the position there, so the id stays 2 and the
// amount tested next is 2.5, not null. The third line runs together the null test, the count of 3
// fields and the name of the field at index 2.
void tst_DbArea::eofLoopRecordCountAndLocate()
{
    const Outcome r = runOn(m_table, QStringLiteral(
        "var S: string;\n"
        "begin\n"
        "  T.Active := True;\n"
        "  WriteLn(T.RecordCount);\n"
        "  while not T.Eof do begin\n"
        "    S := S + T.FieldByName('name').AsString + IntToStr(T.RecNo);\n"
        "    T.Next;\n"
        "  end;\n"
        "  WriteLn(S);\n"
        "  WriteLn(T.Locate('name', '乙', []), ' ', T.FieldByName('id').AsInteger);\n"
        "  WriteLn(T.Locate('name', '丁', []), ' ', T.FieldByName('id').AsInteger);\n"
        "  WriteLn(T.FieldByName('amount').IsNull, T.Fields.Count, T.Fields.Fields[2].FieldName);\n"
        "  T.Name := T.Name + '2';\n"
        "  WriteLn(T.Name);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("3\n甲1乙2丙3\nTRUE 2\nFALSE 2\nFALSE3amount\nMainTable2\n"));
}

// D has the base class as its declared type, so the calls go through the base declarations and
// must still reach the table's own search. The loCaseInsensitive search ends on id 3, and Lookup
// fetches the name belonging to id 2.
void tst_DbArea::locateThroughADatasetReferenceUsesTheTablesSearch()
{
    const Outcome r = runOn(m_table, QStringLiteral(
        "var D: TDataset;\n"
        "begin\n"
        "  D := T;\n"
        "  D.Open;\n"
        "  if D.Locate('NAME', '丙', [loCaseInsensitive]) then WriteLn(D.FieldByName('id').AsInteger);\n"
        "  WriteLn(D.Lookup('id', 2, 'name'));\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("3\n乙\n"));
}

// Reading an unknown name is the last statement and ends the script with an error. ran is
// therefore false by intention, while the output and the post made before it must still stand.
void tst_DbArea::fieldValuesReadAndWriteByName()
{
    const Outcome r = runOn(m_table, QStringLiteral(
        "begin\n"
        "  T.Open;\n"
        "  WriteLn(T.FieldValues['name']);\n"
        "  T.Edit;\n"
        "  T.FieldValues['name'] := '值';\n"
        "  T.Post;\n"
        "  WriteLn(T.FieldValues['nosuch']);\n"
        "end."));
    QVERIFY(!r.ran);
    QCOMPARE(r.output, QStringLiteral("甲\n"));
    // The platform's own error for a name that is no field.
    QVERIFY2(r.error.contains(QStringLiteral("nosuch")), qPrintable(r.error));
    QCOMPARE(storedName(1), QStringLiteral("值"));
}

// Writing through AsDate, AsTime or AsDateTime changes the parameter's DataType, which prints as
// 9, 10 and 11. The value itself is not cut to its date or time part: 45000.5 reads back whole in
// each of the three cases. ParamValues takes a number where a string was before, so 42 plus 1
// gives 43.
void tst_DbArea::paramsByNameAndTheirDataTypes()
{
    const Outcome r = runOn(m_table, QStringLiteral(
        "var P: TParams;\n"
        "begin\n"
        "  P := TParams.Create(nil);\n"
        "  P.CreateParam(ftString, 'who', ptInput);\n"
        "  P.ParamByName('WHO').AsString := '张三';\n"
        "  WriteLn(P.ParamValues['who'], ' ', P.Items[0].IsNull);\n"
        "  P.ParamValues['who'] := 42;\n"
        "  WriteLn(P.ParamByName('who').AsInteger + 1);\n"
        "  P.ParamByName('who').AsDate := 45000.5;\n"
        "  Write(Ord(P.ParamByName('who').DataType), ' ', P.ParamByName('who').AsDate = 45000.5, ' ');\n"
        "  P.ParamByName('who').AsTime := 45000.5;\n"
        "  Write(Ord(P.ParamByName('who').DataType), ' ', P.ParamByName('who').AsTime = 45000.5, ' ');\n"
        "  P.ParamByName('who').AsDateTime := 45000.5;\n"
        "  WriteLn(Ord(P.ParamByName('who').DataType), ' ', P.ParamByName('who').AsDateTime = 45000.5);\n"
        "  WriteLn(P.FindParam('none') = nil);\n"
        "  try P.ParamByName('') except on E: Exception do WriteLn(E.Message) end;\n"
        "  try P.ParamByName(';') except on E: Exception do WriteLn(E.Message) end;\n"
        "  P.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error));
    // A name that names nothing is not found, like any other.
    QCOMPARE(r.output, QStringLiteral("张三 FALSE\n43\n9 TRUE 10 TRUE 11 TRUE\nTRUE\n参数“”没有找到\n参数“;”没有找到\n"));
}

// The handler is checked twice, once for a post made by the script and once for a native one after
// the script has ended. In both cases it appends its mark after the new name was set and before
// the record is written, so the mark reaches the file.
void tst_DbArea::scriptHandlerOnBeforePostChangesAField()
{
    TIFPSExec exec; // the handler lives as long as its engine
    const Outcome r = runOn(m_table, QStringLiteral(
        "procedure Stamp(DataSet: TDataSet);\n"
        "begin\n"
        "  DataSet.FieldByName('name').AsString := DataSet.FieldByName('name').AsString + '!';\n"
        "end;\n"
        "begin\n"
        "  T.BeforePost := Stamp;\n"
        "  WriteLn(Assigned(T.BeforePost), Assigned(T.AfterPost));\n"
        "  T.Open;\n"
        "  T.Edit;\n"
        "  T.FieldByName('name').AsString := '脚本';\n"
        "  T.Post;\n"
        "end."), &exec);
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("TRUEFALSE\n"));
    QCOMPARE(storedName(1), QStringLiteral("脚本!"));
    // Native code posting later still runs the script's handler.
    m_table->Next();
    m_table->Edit();
    m_table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("原生"));
    m_table->Post();
    QCOMPARE(storedName(2), QStringLiteral("原生!"));
}

// The script only attaches the handler and ends well. The raise happens later, when native code
// posts, and has to cross from the engine into C++ as an exception that carries its text.
void tst_DbArea::failingHandlerStopsThePost()
{
    TIFPSExec exec;
    const Outcome r = runOn(m_table, QStringLiteral(
        "procedure Refuse(DataSet: TDataSet);\n"
        "begin\n"
        "  raise '不许保存';\n"
        "end;\n"
        "begin\n"
        "  T.BeforePost := Refuse;\n"
        "end."), &exec);
    QVERIFY2(r.ran, qPrintable(r.error));
    m_table->Open();
    m_table->Edit();
    m_table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("不该写入"));
    // Native code posting with no script running meets the handler's error in words.
    try {
        m_table->Post();
        // Reached only when Post did not throw, which would mean the handler's refusal was lost.
        QFAIL("the post went through");
    } catch (const EAbort &) {
        QFAIL("the handler's error left without its words");
    } catch (const Exception &e) {
        // The message is the raised text followed by the place where it was raised, so only its
        // beginning is compared. The engine's own ExceptionText, checked below, holds the text
        // alone.
        QVERIFY2(e.Message.startsWith(QStringLiteral("不许保存 在 ")), qPrintable(e.Message));
    }
    // Nothing written, and the edit is kept for the user.
    QCOMPARE(storedName(1), QStringLiteral("甲"));
    QCOMPARE(m_table->State(), dsEdit);
    QCOMPARE(exec.ExceptionText(), QStringLiteral("不许保存"));
}

// Three writes show when the new-record events run. Record 9 is posted through the TDataSet cast,
// so it gains the suffix and prints its line. Record 10 goes through the table's own Post, and
// record 1 is only edited, so both are stored just as they were typed.
void tst_DbArea::cellTableNewRecordEventsRunScriptHandlers()
{
    TDatabase database;
    // With the prompt left on, connecting could wait for an answer that nobody gives in a test
    // run.
    database.SetLoginPrompt(false);
    database.SetDriverName(QStringLiteral("SQLITE"));
    database.SetParams({QStringLiteral("DATABASE NAME=") + m_file});
    // Table and database find each other by this name alone, so it has to match the one given to
    // the table below.
    database.SetDatabaseName(QStringLiteral("dbarea"));
    // Declared after the database and so destroyed before it, which lets the table go while its
    // connection still exists.
    TCellTable table;
    table.SetDatabaseName(QStringLiteral("dbarea"));
    table.SetTableName(QStringLiteral("t"));
    const Outcome r = runOn(&table, QStringLiteral(
        "procedure Mark(DataSet: TDataSet);\n"
        "begin\n"
        "  DataSet.FieldByName('name').AsString := DataSet.FieldByName('name').AsString + '新';\n"
        "end;\n"
        "procedure Done(DataSet: TDataSet);\n"
        "begin\n"
        "  WriteLn('posted ', DataSet.FieldByName('id').AsInteger);\n"
        "end;\n"
        "begin\n"
        "  T.BEFOREPOSTNEW := Mark;\n"
        "  T.AFTERPOSTNEW := Done;\n"
        "  T.Open;\n"
        "  T.Append;\n"
        "  T.FieldByName('id').AsInteger := 9;\n"
        "  T.FieldByName('name').AsString := '记录';\n"
        "  TDataSet(T).Post;\n"
        "  T.Append;\n"
        "  T.FieldByName('id').AsInteger := 10;\n"
        "  T.FieldByName('name').AsString := '静态';\n"
        "  T.Post;\n"
        "  T.First;\n"
        "  T.Edit;\n"
        "  T.FieldByName('name').AsString := '改';\n"
        "  T.Post;\n"
        "  WriteLn(Assigned(T.BEFOREPOSTNEW));\n"
        "end."), nullptr, "TCellTable");
    QVERIFY2(r.ran, qPrintable(r.error));
    // Only the new record runs them, and only when posted through TDataset (Post of the engine's
    // table classes runs the table's own posting); an edited one does not.
    QCOMPARE(r.output, QStringLiteral("posted 9\nTRUE\n"));
    QCOMPARE(storedName(9), QStringLiteral("记录新"));
    QCOMPARE(storedName(10), QStringLiteral("静态"));
    QCOMPARE(storedName(1), QStringLiteral("改"));
}

// CreateFmtHelp fills its text from the array and keeps 7 as the help context, and both are read
// back in the typed except branch. An unknown field name is caught by a plain except. The last
// raise meets no handler, so its text becomes the script's error.
void tst_DbArea::scriptsRaiseAndCatchDatabaseErrors()
{
    const Outcome r = runOn(m_table, QStringLiteral(
        "begin\n"
        "  try\n"
        "    raise EDatabaseError.CreateFmtHelp('表 %s 缺少 %d 列', ['t', 2], 7);\n"
        "  except\n"
        "    on E: EDatabaseError do WriteLn(E.Message, ' ', E.HelpContext);\n"
        "  end;\n"
        "  try\n"
        "    T.Open;\n"
        "    T.FieldByName('nosuch');\n"
        "  except\n"
        "    WriteLn('caught');\n"
        "  end;\n"
        "  raise Exception.Create('普通错误');\n"
        "end."));
    QVERIFY(r.loaded);
    QVERIFY(!r.ran);
    QCOMPARE(r.output, QStringLiteral("表 t 缺少 2 列 7\ncaught\n"));
    QCOMPARE(r.error, QStringLiteral("普通错误"));
}

// Each row pairs an expression with a value of a fitting type, so the pair is valid in a
// comparison and an assignment can fail for no other reason than the missing write access.
void tst_DbArea::readOnlyPropertyIsRefusedAtCompileTime_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::newRow("RecordCount") << QStringLiteral("T.RecordCount") << QStringLiteral("1");
    QTest::newRow("Eof") << QStringLiteral("T.Eof") << QStringLiteral("True");
    QTest::newRow("field IsNull") << QStringLiteral("T.Fields.Fields[0].IsNull") << QStringLiteral("True");
    QTest::newRow("field HasConstraints") << QStringLiteral("T.FieldByName('id').HasConstraints")
                                          << QStringLiteral("False");
    QTest::newRow("collection Count") << QStringLiteral("TCollection(T.Fields).Count") << QStringLiteral("1");
    QTest::newRow("FieldList item") << QStringLiteral("T.FieldList.Fields[0]") << QStringLiteral("nil");
}

// Only the compiler is needed here, so nothing is loaded or run and T never gets an object.
void tst_DbArea::readOnlyPropertyIsRefusedAtCompileTime()
{
    QFETCH(QString, property);
    QFETCH(QString, value);
    TIFPSPascalCompiler comp(fullScriptApi().api);
    comp.AllowWrite = true;
    comp.OnUses = [](TIFPSPascalCompiler &c) { c.DeclareVariable("T", "TADOTable"); };
    const QString reading = QStringLiteral("var V: Variant;\nbegin\n  if %1 = %2 then WriteLn(1);\nend.");
    // Reading has to compile first. Without this check a misspelt property would also make the
    // assignment fail, and the row would pass for the wrong reason.
    QVERIFY(comp.Compile(qiv::text::toAnsi(reading.arg(property, value))));
    QVERIFY(!comp.Compile(qiv::text::toAnsi(QStringLiteral("begin\n  %1 := %2;\nend.").arg(property, value))));
    QVERIFY(comp.MsgCount() > 0);
    // The message names the property written.
    QString member = property.section(QLatin1Char('.'), -1);
    member.truncate(member.indexOf(QLatin1Char('[')) < 0 ? member.size() : member.indexOf(QLatin1Char('[')));
    QCOMPARE(comp.Msg(0).text, QStringLiteral("Property '%1' is read only").arg(member));
}

// Each statement is pasted between begin and end, so a row may hold several parted by semicolons.
// The closing semicolon comes from the frame. Rows that need fields open the table themselves.
void tst_DbArea::membersForObjectFieldsRunWithoutThem_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("output");
    QTest::newRow("object view") << QStringLiteral("T.ObjectView := True; WriteLn(T.ObjectView)") << QStringLiteral("TRUE\n");
    QTest::newRow("parent field") << QStringLiteral("T.Open; WriteLn(T.FieldByName('name').ParentField = nil)")
                                  << QStringLiteral("TRUE\n");
    QTest::newRow("sparse arrays") << QStringLiteral("TDataset(T).SparseArrays := True; WriteLn(T.SparseArrays)")
                                   << QStringLiteral("TRUE\n");
    QTest::newRow("dataset field") << QStringLiteral("WriteLn(T.DataSetField = nil)") << QStringLiteral("TRUE\n");
    // Asks for a message by resource number, where the script must get a readable error in place
    // of the text.
    QTest::newRow("resource message")
        << QStringLiteral("try raise Exception.CreateResFmt(1, [2]); except WriteLn(ExceptionParam); end")
        << QStringLiteral("字符串资源 1 不存在（本程序不带字符串资源）\n");
}

// The dataset members that stand for object fields and nested datasets run on a dataset that has
// none: nothing is nested, the settings read back as given.
void tst_DbArea::membersForObjectFieldsRunWithoutThem()
{
    QFETCH(QString, statement);
    QFETCH(QString, output);
    // The output is compared only after ran, so a failing statement shows its error text and not
    // just a difference in output.
    const Outcome r = runOn(m_table, QStringLiteral("begin\n  %1;\nend.").arg(statement));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, output);
}

// The field list keeps the order of the names asked for, not that of the table: 'amount;id' gives
// amount first and id, with its value 1, second. The call with the unknown name stands last
// because it ends the script, so the complete output and a false ran belong together.
void tst_DbArea::fieldNamesAndListsFillTheScriptsLists()
{
    TParams params;
    params.CreateParam(ftString, QStringLiteral("a"), ptInput);
    params.CreateParam(ftString, QStringLiteral("b"), ptInput);
    const ScriptOutcome r = runScriptWith({{"T", "TDataset", m_table}, {"P", "TParams", &params}}, QStringLiteral(
        "var S: TStringList; L: TList;\n"
        "begin\n"
        "  T.Open;\n"
        "  S := TStringList.Create;\n"
        "  L := TList.Create;\n"
        "  T.GetFieldNames(S);\n"
        "  WriteLn(S.CommaText);\n"
        "  S.Clear;\n"
        "  T.Fields.GetFieldNames(S);\n"
        "  WriteLn(S.Count);\n"
        "  T.GetFieldList(L, 'amount;id');\n"
        "  WriteLn(L.Count, ' ', TField(L.Items[0]).FieldName, ' ', TField(L.Items[1]).AsInteger);\n"
        "  L.Clear;\n"
        "  P.GetParamList(L, 'b');\n"
        "  WriteLn(L.Count, ' ', TParam(L.Items[0]).Name);\n"
        "  T.GetFieldList(L, 'id;nosuch');\n"
        "end."));
    QVERIFY2(r.compiled, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("id,name,amount\n3\n2 amount 1\n1 b\n"));
    // A name the dataset lacks is an error, as FieldByName's.
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("nosuch")), qPrintable(r.report));
}

// D is used through its base class TDefCollection. AMOUNT is found at index 2 in spite of its
// case, while an unknown name gives -1 from IndexOf and nil from Find.
void tst_DbArea::definitionsAreFoundByName()
{
    // Opened here because the script reads the definitions at once and does not open the table
    // itself.
    m_table->Open();
    const ScriptOutcome r = runScriptWith({{"D", "TFieldDefs", m_table->FieldDefs()}, {"T", "TDataset", m_table}},
                                          QStringLiteral(
        "var C: TDefCollection; S: TStringList;\n"
        "begin\n"
        "  C := D;\n"
        "  S := TStringList.Create;\n"
        "  C.GetItemNames(S);\n"
        "  WriteLn(S.CommaText, ' ', C.IndexOf('AMOUNT'), ' ', C.IndexOf('x'), ' ', C.Find('name').Name,\n"
        "          ' ', C.Find('x') = nil, ' ', C.DataSet = T);\n"
        "  C.Updated := False;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("id,name,amount 2 -1 name TRUE TRUE\n"));
    // The script's write to Updated is checked on the native object, so it must have reached the
    // table's own definitions and not a copy.
    QVERIFY(!m_table->FieldDefs()->Updated());
}

// The script only attaches its handlers, while the table is closed, so it prints nothing but the
// test of OnUpdateData. The lines of interest come afterwards, when native code works on the
// table.
void tst_DbArea::dataSourceEventsRunScriptHandlers()
{
    TDataSource source;
    source.SetDataSet(m_table);
    // Holds the engine and collects its output beyond run(), which is why the events below can
    // still call the script and be read from output().
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure StateChanged(Sender: TObject);\n"
        "begin WriteLn('state ', Ord(TDataSource(Sender).State)); end;\n"
        "procedure DataChanged(Sender: TObject; Field: TField);\n"
        "begin if Field = nil then WriteLn('data') else WriteLn('field ', Field.FieldName); end;\n"
        "procedure Updating(Sender: TObject);\n"
        "begin WriteLn('update'); end;\n"
        "begin\n"
        "  D.OnStateChange := @StateChanged;\n"
        "  D.OnDataChange := @DataChanged;\n"
        "  D.OnUpdateData := @Updating;\n"
        "  if D.OnUpdateData <> nil then WriteLn('set');\n"
        "end."), {{"D", "TDataSource", &source}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("set\n"));
    // Each step has its event: opening changes the state to 1 and brings the data, setting the
    // name reports that field, and Post asks for pending updates first.
    m_table->Open();
    m_table->Next();
    m_table->Edit();
    m_table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("新"));
    m_table->Post();
    // The number of data events is left open, so the checks look for lines and not for one exact
    // text. Only the order of update after the field change is fixed.
    const QStringList lines = script.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(QStringLiteral("state 1")), qPrintable(script.output()));
    QVERIFY2(lines.contains(QStringLiteral("data")), qPrintable(script.output()));
    QVERIFY2(lines.contains(QStringLiteral("field name")), qPrintable(script.output()));
    QVERIFY2(lines.contains(QStringLiteral("update")), qPrintable(script.output()));
    QVERIFY(lines.indexOf(QStringLiteral("update")) > lines.indexOf(QStringLiteral("field name")));
}

// Any dataset hands its record over in the layout the ADO and client datasets use: the record's
// size is that of its active buffer and of what GetCurrentRecord copies.
void tst_DbArea::recordDataOfAnyDataset()
{
    // Must be asked before the script runs: it gives the number of the first block the script will
    // allocate, which is P from AllocMem. The blocks for R and D come later in the script and
    // leave that number alone.
    const qint64 first = nextScriptBlock();
    LiveScript script; // keeps the program loaded, and the blocks it made, while they are read
    const ScriptOutcome r = script.run(QStringLiteral(
        "var P: Pointer; R, D: PChar; S: TStream; n: Integer;\n"
        "begin\n"
        "  WriteLn(T.RecordSize, ' ', Length(T.ActiveBuffer));\n"
        "  T.Open; T.Next;\n"
        "  WriteLn(T.RecordSize > 0, ' ', T.RecordSize = Length(T.ActiveBuffer));\n"
        "  P := AllocMem(8);\n"
        "  R := StrAlloc(T.RecordSize + 1);\n"
        "  WriteLn(T.GetFieldData(T.FieldByName('amount'), P), ' ', T.GetCurrentRecord(R));\n"
        "  WriteLn(T.FieldByName('id').Offset, ' ', T.FieldByName('amount').Offset = T.FieldByName('id').DataSize,\n"
        "          ' ', T.FieldByName('amount').Offset + T.FieldByName('amount').DataSize = T.RecordSize);\n"
        "  D := StrAlloc(8); n := T.Translate('转换', D, False); WriteLn(StrPas(D), ' ', n);\n"
        "  S := T.CreateBlobStream(T.FieldByName('name'), bmRead); WriteLn(S.Size); S.Free;\n"
        "  try S := T.CreateBlobStream(T.FieldByName('id'), bmRead) except WriteLn(ExceptionParam) end;\n"
        "end."), {{"T", "TDataset", m_table}});
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // The closed dataset has no record and an empty buffer. Once open, amount starts right where
    // id ends and closes the record, so the text field name takes no room in it. The two
    // characters given to Translate make 4 ANSI bytes, and the stream over the one-character name
    // has 2. A blob stream over id, an ordinary field, is refused.
    QCOMPARE(r.output, QStringLiteral("0 0\nTRUE TRUE\nTRUE TRUE\n0 TRUE TRUE\n转换 4\n2\n只有备注或图像字段才能作为大字段流打开\n"));
    // After one Next the second record is current, so GetFieldData put its amount into P as an
    // 8-byte float.
    QCOMPARE(qFromLittleEndian<double>(scriptBlock(first).constData()), 2.5);
}

// A field without constraints reports FALSE until CustomConstraint is set. The text handler
// returns its result through the var parameter and brackets the value for display, while its other
// branch would add a question mark for editing text.
void tst_DbArea::fieldTextHandlerConstraintsAndParent()
{
    m_table->Open();
    // The handler assigned in the script is called again below, after run() has returned, so its
    // engine has to be alive until then.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure NameText(Sender: TField; var Text: string; DisplayText: Boolean);\n"
        "begin if DisplayText then Text := '【' + Sender.AsString + '】' else Text := Sender.AsString + '?'; end;\n"
        "var F: TField;\n"
        "begin\n"
        "  F := T.FieldByName('name');\n"
        "  WriteLn(F.HasConstraints, ' ', F.HasParent, ' ', F.GetParentComponent = T);\n"
        "  F.CustomConstraint := 'name is not null';\n"
        "  WriteLn(F.HasConstraints);\n"
        "  F.OnGetText := @NameText;\n"
        "  WriteLn(F.DisplayText, ' ', F.OnGetText <> nil);\n"
        "end."), {{"T", "TDataset", m_table}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSE TRUE TRUE\nTRUE\n【甲】 TRUE\n"));
    // The handler stays with the field after the script ran.
    m_table->Next();
    // The same handler must now see the second record, which shows it reads the field at call time
    // and keeps no earlier text.
    QCOMPARE(m_table->FieldByName(QStringLiteral("name"))->DisplayText(), QStringLiteral("【乙】"));
}

// A dataset's field list is a string list of its fields, brought up to date when asked for;
// a definition list made by a script is its own copy until it is updated.
void tst_DbArea::flatListsOfFieldsAndDefinitions()
{
    const ScriptOutcome r = runScriptWith({{"T", "TDataset", m_table}, {"FD", "TFieldDefs", m_table->FieldDefs()}},
                                          QStringLiteral(
        "var D: TFieldDefList; L: TFieldList;\n"
        "begin\n"
        "  WriteLn(T.FieldList.Count);\n"
        "  T.Open;\n"
        "  L := T.FieldList;\n"
        "  WriteLn(L.CommaText, ' ', L.Fields[2] = T.FieldByName('amount'), ' ', L.Find('NAME').FieldName,\n"
        "          ' ', L.Find('x') = nil, ' ', L.DataSet = T);\n"
        "  D := TFieldDefList.Create(T);\n"
        "  WriteLn(D.Count, ' ', D.FieldDefs[1].Name, ' ', D.FieldByName('amount').Name, ' ', D.Find('x') = nil);\n"
        "  T.Close; TCollection(FD).Clear;\n"
        "  WriteLn(D.Count, ' ', T.FieldList.Count);\n"
        "  D.Update;\n"
        "  WriteLn(D.Count);\n"
        "  try L.FieldByName('x') except WriteLn(ExceptionParam) end;\n"
        "  D.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // Closing the table and clearing the definitions empties FieldList at once, giving 0, but D
    // still counts 3. It drops to 0 only after D.Update. A name that is not in the field list
    // gives nil from Find and an error from FieldByName.
    QCOMPARE(r.output, QStringLiteral("0\nid,name,amount TRUE name TRUE TRUE\n3 name amount TRUE\n3 0\n0\n字段“x”没有找到\n"));
}

namespace {

// Builds the expected bytes in little-endian order whatever the order of the machine, so the rows
// compare equal to a block byte for byte.
template <class T>
QByteArray little(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

// A parameter's value goes into a block in its type's native layout and comes back out of it into
// another parameter of that type; the block holds exactly GetDataSize bytes.
void tst_DbArea::paramBufferRoundTrips_data()
{
    // A statement that gives parameter A its type and value. It may hold two statements, as the
    // rows that set DataType before Value do, since that order lets the value be taken under the
    // chosen type.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("bytes");
    // The text B shows after taking over the block. For a blob this is the length instead, because
    // its bytes may include a zero.
    QTest::addColumn<QString>("readBack");
    const QByteArray goods = qiv::text::toAnsi(QStringLiteral("货品"));
    // The full size of a BCD value: one byte for the digit count, one for sign and places, and 32
    // for the digits, two in each byte. 0x84 joins the sign bit 0x80 with 4 places, and the digits
    // 12 50 00 then read as 12.5000. The third digit byte is already zero from the constructor.
    QByteArray bcd(34, '\0');
    bcd[0] = 6; // 12.5000: six digits, four of them places, negative
    bcd[1] = char(0x84);
    bcd[2] = 0x12;
    bcd[3] = 0x50;
    const qint64 day = 738950; // 2024-03-05, counting 0001-01-01 as day 1
    // Text ends with a zero byte that counts towards the size, so these two characters take 4 ANSI
    // bytes plus 1, which makes 5.
    QTest::newRow("string") << "A.AsString := '货品'" << goods + QByteArray(1, '\0') << QStringLiteral("货品");
    // The length of 3 takes in the literal's own closing zero.
    QTest::newRow("fixed char") << "A.DataType := ftFixedChar; A.Value := 'ab'" << QByteArray("ab", 3)
                                << QStringLiteral("ab");
    // Three 16-bit units, the closing zero among them, so 6 bytes for two characters.
    QTest::newRow("wide string") << "A.DataType := ftWideString; A.Value := 'a汉'"
                                 << little(quint16('a')) + little(quint16(0x6C49)) + little(quint16(0))
                                 << QStringLiteral("a汉");
    QTest::newRow("smallint") << "A.AsSmallInt := -2" << little(qint16(-2)) << QStringLiteral("-2");
    QTest::newRow("word") << "A.AsWord := 65535" << little(quint16(65535)) << QStringLiteral("65535");
    // A boolean takes 16 bits, and true has all of them set.
    QTest::newRow("boolean") << "A.AsBoolean := True" << little(qint16(-1)) << QStringLiteral("True");
    QTest::newRow("integer") << "A.AsInteger := -5" << little(qint32(-5)) << QStringLiteral("-5");
    QTest::newRow("largeint") << "A.DataType := ftLargeint; A.Value := '5000000000'"
                              << little(qint64(5000000000LL)) << QStringLiteral("5000000000");
    QTest::newRow("float") << "A.AsFloat := 2.5" << little(2.5) << QStringLiteral("2.5");
    // Currency shares the 8-byte float layout of the row before it.
    QTest::newRow("currency") << "A.AsCurrency := 12.25" << little(12.25) << QStringLiteral("12.25");
    QTest::newRow("bcd") << "A.AsBCD := -12.5" << bcd << QStringLiteral("-12.5");
    QTest::newRow("date") << "A.AsDate := EncodeDate(2024, 3, 5)" << little(qint32(day))
                          << QStringLiteral("2024-03-05");
    // Milliseconds since midnight: 28800000 for 8 hours, 1800000 for 30 minutes and 15000 for 15
    // seconds add up to 30615000.
    QTest::newRow("time") << "A.AsTime := EncodeTime(8, 30, 15, 0)" << little(qint32(30615000))
                          << QStringLiteral("08:30:15");
    // Date and time become one count of milliseconds, the day number times 86400000 plus 43200000
    // for noon, stored as a float and not as an integer.
    QTest::newRow("date-time") << "A.AsDateTime := EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0, 0)"
                               << little(double(day * 86400000 + 43200000)) << QStringLiteral("2024-03-05 12:00:00");
    QTest::newRow("bytes") << "A.DataType := ftBytes; A.Value := 'abc'" << QByteArray("abc") << QStringLiteral("abc");
    // A 16-bit length comes before the bytes, so two characters need 4 bytes. The plain bytes row
    // above has neither a length nor a closing zero.
    QTest::newRow("var-bytes") << "A.DataType := ftVarBytes; A.Value := 'ab'" << little(quint16(2)) + "ab"
                               << QStringLiteral("ab");
    QTest::newRow("memo") << "A.AsMemo := '货品'" << goods << QStringLiteral("货品");
    // A blob is its bytes, a zero among them included.
    QTest::newRow("blob") << "A.AsBlob := 'x' + #0 + 'yz'" << QByteArray("x\0yz", 4) << QStringLiteral("4");
}

// B is created only after the setup statement, as it takes the DataType that statement left in A.
// The printed line checks the size and the value that came back, and the block itself is compared
// with the row's bytes, so an error made alike in GetData and SetData would still show.
void tst_DbArea::paramBufferRoundTrips()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    const qint64 first = nextScriptBlock();
    TIFPSExec keep; // keeps the program loaded, and the blocks it made, while they are read
    const Outcome r = runOn(m_table, QStringLiteral(
        "var P: TParams; A, B: TParam; Buf: Pointer;\n"
        "begin\n"
        "  P := TParams.Create(nil);\n"
        "  A := P.CreateParam(ftUnknown, 'a', ptInput);\n"
        "  %1;\n"
        "  B := P.CreateParam(A.DataType, 'b', ptInput);\n"
        "  Buf := AllocMem(A.GetDataSize);\n"
        "  A.GetData(Buf);\n"
        "  B.SetData(Buf);\n"
        "  if B.DataType = ftBlob then WriteLn(A.GetDataSize, '|', Length(B.AsBlob), '|', B.AsBlob = A.AsBlob)\n"
        "  else WriteLn(A.GetDataSize, '|', B.AsString, '|', B.AsString = A.AsString);\n"
        "  P.Free;\n"
        "end.").arg(setup), &keep);
    QVERIFY2(r.ran, qPrintable(r.error + r.output));
    QCOMPARE(r.output, QStringLiteral("%1|%2|TRUE\n").arg(bytes.size()).arg(readBack));
    QCOMPARE(scriptBlock(first), bytes);
}

// A null writes nothing; a block too small, nil or freed is refused; a parameter of unknown type
// has no layout; text is read up to the block's end when no zero comes first.
void tst_DbArea::paramBuffersRefuseWhatTheyCannotHold()
{
    const qint64 first = nextScriptBlock();
    TIFPSExec keep; // keeps the program loaded, and the blocks it made, while they are read
    // Buf, Small and Gone become the blocks first, first + 1 and first + 2. Freed is a second copy
    // of Gone's address taken before FreeMem, so the script can offer a pointer to a block that is
    // no longer there. The parameter of unknown type is refused until it is given ftString.
    const Outcome r = runOn(m_table, QStringLiteral(
        "var P: TParams; A, B, U: TParam; Buf, Small, Gone, Freed: Pointer;\n"
        "begin\n"
        "  P := TParams.Create(nil);\n"
        "  A := P.CreateParam(ftInteger, 'a', ptInput); A.AsInteger := 7;\n"
        "  Buf := AllocMem(4); Small := AllocMem(3);\n"
        "  A.GetData(Buf); A.Clear; A.GetData(Buf); WriteLn(A.IsNull, ' ', A.GetDataSize);\n"
        "  try A.GetData(Small) except WriteLn(ExceptionParam) end;\n"
        "  try A.SetData(Small) except WriteLn(ExceptionParam) end;\n"
        "  try A.GetData(nil) except WriteLn(ExceptionParam) end;\n"
        "  Gone := AllocMem(4); A.SetData(Buf); WriteLn(A.AsInteger);\n"
        "  Freed := Gone; FreeMem(Gone);\n"
        "  try A.SetData(Freed) except WriteLn(ExceptionParam) end;\n"
        "  U := P.CreateParam(ftUnknown, 'u', ptInput);\n"
        "  try U.GetDataSize except WriteLn(ExceptionParam) end;\n"
        "  try U.SetData(Buf) except WriteLn(ExceptionParam) end;\n"
        "  B := P.CreateParam(ftBytes, 'b', ptInput); B.Value := 'xyz'; B.GetData(Small);\n"
        "  U.DataType := ftString; U.SetData(Small); WriteLn(U.AsString, ' ', U.GetDataSize);\n"
        "  P.Free;\n"
        "end."), &keep);
    QVERIFY2(r.ran, qPrintable(r.error + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUE 4\n"
                                      "GetData: the buffer holds 3 bytes, the parameter's data takes 4\n"
                                      "SetData: the buffer holds 3 bytes, the parameter's data takes 4\n"
                                      "GetData: Invalid pointer operation\n"
                                      "7\n"
                                      "SetData: Invalid pointer operation\n"
                                      "参数“u”的数据类型未知，没有缓冲区的格式\n"
                                      "参数“u”的数据类型未知，没有缓冲区的格式\n"
                                      "xyz 4\n"));
    // The null left the value the block held.
    QCOMPARE(scriptBlock(first), little(qint32(7)));
    // These three bytes fill the block with no closing zero. Read as a string they still give xyz,
    // and GetDataSize then answers 4 because it counts the zero a string would be written with.
    QCOMPARE(scriptBlock(first + 1), QByteArray("xyz"));
}

// SetBlobData makes the parameter a blob of the block's first Size bytes; a Size outside the
// block is refused and leaves the parameter as it was.
void tst_DbArea::paramBlobDataTakesTheBlocksFirstBytes()
{
    TParams params;
    // With its closing zero this text fills exactly the 4 bytes the script allocates, so the block
    // holds abc and a zero.
    params.CreateParam(ftString, QStringLiteral("text"), ptInput)->SetAsString(QStringLiteral("abc"));
    // Starts as an integer with the value 9, so the two refused calls can be seen to change
    // nothing, and the first accepted one to change the type as well as the value.
    TParam *blob = params.CreateParam(ftInteger, QStringLiteral("blob"), ptInput);
    blob->SetAsInteger(9);
    const ScriptOutcome r = runScriptWith({{"P", "TParams", &params}}, QStringLiteral(
        "var A: TParam; Buf: Pointer;\n"
        "begin\n"
        "  Buf := AllocMem(4); P.Items[0].GetData(Buf);\n"
        "  A := P.Items[1];\n"
        "  try A.SetBlobData(Buf, 5) except WriteLn(ExceptionParam) end;\n"
        "  try A.SetBlobData(Buf, -1) except WriteLn(ExceptionParam) end;\n"
        "  WriteLn(A.AsInteger);\n"
        "  A.SetBlobData(Buf, 2); WriteLn(A.DataType = ftBlob, ' ', A.GetDataSize, ' ', A.AsBlob);\n"
        "  A.SetBlobData(nil, 0); WriteLn(A.GetDataSize);\n"
        "  try A.SetBlobData(nil, 1) except WriteLn(ExceptionParam) end;\n"
        "  A.SetBlobData(Buf, 4);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    // Sizes 5 and -1 are refused for a 4-byte block, and the 9 remains. Size 2 takes ab. A nil
    // pointer passes with size 0, giving an empty blob, but not with size 1.
    QCOMPARE(r.output, QStringLiteral("SetBlobData: Size 5 reaches past the buffer's 4 bytes\n"
                                      "SetBlobData: Size -1 is negative\n"
                                      "9\n"
                                      "TRUE 2 ab\n"
                                      "0\n"
                                      "SetBlobData: Invalid pointer operation\n"));
    // The script's last call took all 4 bytes, and the native object must show them, the zero at
    // the end included.
    QCOMPARE(blob->DataType(), ftBlob);
    QCOMPARE(blob->AsBlob(), QByteArray("abc\0", 4));
}

// Validate runs the field's handler while the field presents the buffer's value; afterwards,
// also when the handler raised, the field reads its record again and the record is untouched.
void tst_DbArea::fieldValidateSeesTheBuffersValue()
{
    m_table->Open();
    TField *amount = m_table->FieldByName(QStringLiteral("amount"));
    QStringList seen;
    // Notes what the field shows at the moment of the call. A null passes the limit, and 250 is
    // above it, so the throw crosses from native code into the script's except branch.
    amount->OnValidate = [&seen](TField *Sender) {
        seen << (Sender->IsNull() ? QStringLiteral("null") : Sender->AsString());
        if (Sender->AsFloat() > 100)
            throw EDatabaseError(QStringLiteral("金额不能超过 100"));
    };
    // P is filled from record 2, and T.First then returns to record 1, so the value in the buffer,
    // 2.5, differs from the field's own 1.5. Only that difference can show which of the two the
    // handler sees. Later the parameter X writes 250 into the same 8 bytes.
    const Outcome r = runOn(m_table, QStringLiteral(
        "var P, Small, Gone: Pointer; Q: TParams; X: TParam; F: TField;\n"
        "begin\n"
        "  F := T.FieldByName('amount');\n"
        "  T.Next; P := AllocMem(8); WriteLn(T.GetFieldData(F, P, True)); T.First;\n"
        "  F.Validate(P); WriteLn(F.AsString);\n"
        "  F.Validate(nil); WriteLn(F.IsNull);\n"
        "  Q := TParams.Create(nil); X := Q.CreateParam(ftFloat, 'x', ptInput); X.AsFloat := 250;\n"
        "  X.GetData(P); Q.Free;\n"
        "  try F.Validate(P) except WriteLn(ExceptionParam) end;\n"
        "  WriteLn(F.AsString, ' ', T.Modified, ' ', T.State = dsBrowse);\n"
        "  Small := AllocMem(4);\n"
        "  try F.Validate(Small) except WriteLn(ExceptionParam) end;\n"
        "  Gone := Small; FreeMem(Small);\n"
        "  try F.Validate(Gone) except WriteLn(ExceptionParam) end;\n"
        "  try T.FieldByName('name').Validate(P) except WriteLn(ExceptionParam) end;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.error + r.output));
    // After each validation the field reads 1.5 again, is not null, and the table is neither
    // modified nor out of browsing. A block of 4 bytes, a freed one and a blob field are refused
    // with their own messages.
    QCOMPARE(r.output, QStringLiteral("TRUE\n1.5\nFALSE\n金额不能超过 100\n1.5 FALSE TRUE\n"
                                      "Validate: the buffer holds 4 bytes, the field's data takes 8\n"
                                      "Validate: Invalid pointer operation\n"
                                      "字段“name”是BLOB字段，请用 GetBlobFieldData 读取\n"));
    // Three calls and no more: the buffer that was too small, the freed pointer and the field name
    // were turned away before this handler could run.
    QCOMPARE(seen, QStringList({QStringLiteral("2.5"), QStringLiteral("null"), QStringLiteral("250")}));
    QCOMPARE(amount->AsFloat(), 1.5);
}

// Supplies main() with a QCoreApplication and no GUI, so the tests run without a display. The
// include after it is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(tst_DbArea)
#include "tst_DbArea.moc"
