/*
 * Tests how a query-entry cell is stored, loaded, run, written back and designed. The stream tests
 * fill a cell, turn it into bytes and load those into a second cell that must end up with the same
 * values. The database tests start from openCell(), which builds the SQLite database "qdb" and a
 * cell with its dataset open on it; those about the dictionary then call useDictionaryOfQdb(), and
 * scalarInt() reads results back through a query of its own. Settings such as UseADO and the
 * dictionary table name belong to the whole process, so init() and cleanup() put them back around
 * each run.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/FieldDictionary.h"
#include "core/PlatformSchema.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TQueryTableCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>

using qiv::test::goldenStream;
using qiv::test::loadCell;
using qiv::test::RecordingQueryHost;
using qiv::test::storedCell;

namespace {

// The zero byte in the middle proves that the layout is kept by its length: code that stopped at
// the first zero would lose "end" and fail the comparisons.
const QByteArray kDesign = QByteArray("design-layout") + QByteArray(1, '\0') + "end";
const QByteArray kTemplateProps = QByteArray("TPF0") + QByteArray(1, '\0');

// A query-entry cell with every stored item set: two field properties, an event, a layout, a
// hand-written query with one parameter, a description, the master/detail texts and the
// properties of the form's components.
void fill(TQueryTableCell &cell, bool withTemplateProps)
{
    cell.SetCELLID(1203);
    cell.SetDataSetName(QStringLiteral("订单查询"));
    cell.SetISMAIL(true);
    cell.SetTEMPLATE(QStringLiteral("浏览编辑"));
    auto *id = new TFieldProp(QStringLiteral("id"));
    id->SetEDITABLE(false);
    cell.FIELDPROPS()->AddProp(id);
    auto *name = new TFieldProp(QStringLiteral("名称"));
    name->SetEVENTNAME(QStringLiteral("选名称"));
    cell.FIELDPROPS()->AddProp(name);
    TEvent event(QStringLiteral("MainTable.BeforePost"));
    event.SetText(QStringLiteral("begin end;"));
    cell.UpdateEvent(event, QString());
    cell.SetDESIGNSTREAM(kDesign);
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral("select * from 订单 where id > :id")});
    // The parameter exists because the SQL text names :id, so SetSQLText() must come before this
    // line. The value goes in as the integer 42 and is stored as the text "42".
    TParam *p = cell.QUERY()->Params()->Items(0);
    p->SetDataType(ftInteger);
    p->SetValue(42);
    cell.SetMEMO(QStringLiteral("按编号查订单"));
    cell.INDEXFIELDS = QStringLiteral("id");
    cell.MASTERFIELDS = QStringLiteral("客户号");
    // When left unset, the item still takes one byte at the end of the stream, which
    // olderStreamWithoutTemplatePropsLoads() cuts off.
    if (withTemplateProps)
        cell.SetTemplateProps(kTemplateProps);
}

// The counterpart of fill(): a value added there needs a check here, or its loss in loading can go
// unnoticed. A failing check returns from this function only, so the calling test goes on with its
// next line.
void compareLoaded(TQueryTableCell &back, bool withTemplateProps)
{
    QCOMPARE(back.GetCellID(), 1203);
    QCOMPARE(back.GetDataSetName(), QStringLiteral("订单查询"));
    QVERIFY(back.ISMAIL());
    QCOMPARE(back.TEMPLATE(), QStringLiteral("浏览编辑"));
    QCOMPARE(back.FIELDPROPS()->Count(), 2);
    QVERIFY(!back.FIELDPROPS()->GetProp(0)->EDITABLE());
    QCOMPARE(back.FIELDPROPS()->GetProp(1)->EVENTNAME(), QStringLiteral("选名称"));
    QVERIFY(back.EVENTS());
    QCOMPARE(back.EVENTS()->FindEvent(QStringLiteral("MainTable.BeforePost"))->GetText(), QStringLiteral("begin end;"));
    QCOMPARE(back.DESIGNSTREAM(), kDesign);
    QVERIFY(back.MANUALSQL());
    QCOMPARE(back.SQLLines(), QStringList{QStringLiteral("select * from 订单 where id > :id")});
    QCOMPARE(back.QUERY()->Params()->Items(0)->Value().toString(), QStringLiteral("42"));
    QCOMPARE(back.MEMO(), QStringLiteral("按编号查订单"));
    QCOMPARE(back.INDEXFIELDS, QStringLiteral("id"));
    QCOMPARE(back.MASTERFIELDS, QStringLiteral("客户号"));
    QCOMPARE(back.TemplateProps(), withTemplateProps ? kTemplateProps : QByteArray());
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and around each row where a
// _data function supplies rows, so a row starts without the cell and database of the one before.
class tst_TQueryTableCell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void streamIsGolden();
    void olderStreamWithoutTemplatePropsLoads();
    void detailCellKeepsNoLayout();
    void staleParamIsDroppedAndTheNodeStillLoads_data();
    void staleParamIsDroppedAndTheNodeStillLoads();
    void classIsRegisteredForItsKind();
    void templateChoosesForm();
    void commandRunsExpressionAndOpensNoForm();
    void singleTableQueryWritesBack_data();
    void singleTableQueryWritesBack();
    void joinRefusesToPostAndWritesNothing_data();
    void joinRefusesToPostAndWritesNothing();
    void dictionaryFollowsCellId();
    void filteredCellOpensFromDictionaryThenFindDialog();
    void fieldGoneFromQueryLosesItsProperty();
    void designRunsQueryEntryDesigner_data();
    void designRunsQueryEntryDesigner();

private:
    TQueryTableCell *openCell(const QString &sql, bool useAdo = false);
    int scalarInt(const QString &sql);
    // The platform tables, the query-entry dictionary among them, in the database "qdb".
    static void useDictionaryOfQdb();

    // Owns the databases, while m_db merely points at one of them. Members are destroyed in
    // reverse order, so m_cell, declared last, goes before the databases its dataset works on.
    std::unique_ptr<qiv::test::SqliteDatabases> m_dbs;
    TDatabase *m_db = nullptr;
    std::unique_ptr<TQueryTableCell> m_cell;
};

void tst_TQueryTableCell::init()
{
    appDatabases().UseADO = false;
    // The cursor belongs to the class and not to one list, so a position left by an earlier test
    // would carry over into this one.
    TFieldPropList::searchCursor() = 0;
}

// The cell goes first because its dataset is open on a database that m_dbs owns. The process-wide
// names follow, and last the objects waiting for a deferred delete are destroyed now, so that none
// of them lives on into the next test.
void tst_TQueryTableCell::cleanup()
{
    m_cell.reset();
    m_dbs.reset();
    m_db = nullptr;
    appDatabases().SysDatabaseName.clear();
    appPaths().DBFilePath.clear();
    appDatabases().QueryDictTableName = QStringLiteral("aq_Columns1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Compares the stored bytes with the golden file, then loads them again. Hex text is compared so
// that a failure shows which bytes differ.
void tst_TQueryTableCell::streamIsGolden()
{
    TQueryTableCell cell;
    fill(cell, true);
    const QByteArray bytes = storedCell(cell);
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("querytablecell.bin"), bytes).toHex(' '));
    QVERIFY(bytes.contains(kDesign));
    QVERIFY(bytes.endsWith(kTemplateProps));

    TQueryTableCell back;
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    // Reading must end exactly at the last byte; a smaller or larger count means that reader and
    // writer disagree about the items.
    QCOMPARE(consumed, bytes.size());
    compareLoaded(back, true);
    // Storing the loaded cell must give the same bytes, which also covers values that
    // compareLoaded() does not look at.
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TQueryTableCell::olderStreamWithoutTemplatePropsLoads()
{
    TQueryTableCell cell;
    fill(cell, false);
    QByteArray bytes = storedCell(cell);
    // Streams from before forms kept their components' properties end with the master fields.
    bytes.chop(1);
    const QByteArray golden = goldenStream(QStringLiteral("querytablecell-older.bin"), bytes);
    QCOMPARE(golden.toHex(' '), bytes.toHex(' '));
    TQueryTableCell back;
    // Set beforehand so that the test can tell a reset from a value never touched: the stream has
    // no such item, and compareLoaded() expects the property to be empty after loading.
    back.SetTemplateProps(kTemplateProps);
    qint64 consumed = 0;
    loadCell(back, golden, &consumed);
    QCOMPARE(consumed, golden.size());
    compareLoaded(back, false);
}

// fill() gives the cell a layout, yet a detail cell must not write it. The loading cell is marked
// as a detail before it reads, and the full byte count and MASTERFIELDS, which lies near the end
// of the stream, show that it stays in step without the layout.
void tst_TQueryTableCell::detailCellKeepsNoLayout()
{
    TQueryTableCell cell;
    fill(cell, false);
    cell.SetISMASTERDETAIL(true);
    const QByteArray bytes = storedCell(cell);
    QVERIFY(!bytes.contains(kDesign));

    TQueryTableCell back;
    back.SetISMASTERDETAIL(true);
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    QCOMPARE(consumed, bytes.size());
    QVERIFY(back.DESIGNSTREAM().isEmpty());
    QCOMPARE(back.MASTERFIELDS, QStringLiteral("客户号"));
}

void tst_TQueryTableCell::staleParamIsDroppedAndTheNodeStillLoads_data()
{
    QTest::addColumn<bool>("unknownType");
    QTest::newRow("a type this program does not know") << true;
    QTest::newRow("more entries than the query has") << false;
}

void tst_TQueryTableCell::staleParamIsDroppedAndTheNodeStillLoads()
{
    QFETCH(bool, unknownType);
    TQueryTableCell cell;
    fill(cell, true);
    QByteArray bytes = storedCell(cell);
    // The parameter entry: the type as a one-character string, then the value "42", after the
    // count of entries (a one-byte integer).
    const QByteArray entry = QByteArray("\x06\x01", 2) + char(ftInteger) + QByteArray("\x06\x02" "42", 4);
    // With its count the entry is nine bytes: 02 01 for one entry, 06 01 and the type, then 06 02
    // and "42". The literal above is split before "42" because a hex escape would otherwise take
    // those digits in as well.
    const QByteArray counted = QByteArray("\x02\x01", 2) + entry;
    const qsizetype at = bytes.indexOf(counted);
    // indexOf() gives -1 when the pattern is absent; without this check the edit below would hit
    // the wrong place.
    QVERIFY(at > 0);
    // Counted from the start of the pattern, bytes 0 and 1 hold the count, 2 and 3 the string
    // head, and 4 the type, so only the type changes here. The other case raises the count to 2
    // and writes the entry twice, while the SQL still names a single parameter.
    if (unknownType)
        bytes[at + 4] = char(200);
    else
        bytes.replace(at, counted.size(), QByteArray("\x02\x02", 2) + entry + entry);
    TQueryTableCell back;
    loadCell(back, bytes);
    // What follows the parameters is read from its own place.
    QCOMPARE(back.MEMO(), QStringLiteral("按编号查订单"));
    QCOMPARE(back.INDEXFIELDS, QStringLiteral("id"));
    QCOMPARE(back.MASTERFIELDS, QStringLiteral("客户号"));
    QCOMPARE(back.TemplateProps(), kTemplateProps);
    QCOMPARE(back.SQLLines(), QStringList{QStringLiteral("select * from 订单 where id > :id")});
    // An entry of unknown type is dropped with its value, so the parameter made from the SQL stays
    // empty. With a surplus entry the first one still applies and only the second is dropped.
    QCOMPARE(back.QUERY()->Params()->Items(0)->Value().toString(), unknownType ? QString() : QStringLiteral("42"));
}

// Kinds 10 and 138 must both lead to this class. The meta objects are compared, so a base or
// derived class would not pass.
void tst_TQueryTableCell::classIsRegisteredForItsKind()
{
    qiv::vcl::ClassRegistry registry;
    qiv::core::registerCoreClasses(registry);
    QCOMPARE(qiv::core::cellClassOfKind(10, registry).metaObject(), &TQueryTableCell::staticMetaObject);
    QCOMPARE(qiv::core::cellClassOfKind(138, registry).metaObject(), &TQueryTableCell::staticMetaObject);
    QCOMPARE(KindCaption(10), QStringLiteral("查询录入"));
}

// The form class is found through the template's name: a cell without a template has none, and
// naming the registered one yields TFixForm.
void tst_TQueryTableCell::templateChoosesForm()
{
    RegisterQueryTableTemplate(QStringLiteral("浏览编辑"), TDBTemplateClass::of<TFixForm>());
    TQueryTableCell cell;
    QVERIFY(!cell.GetFormClass());
    cell.SetTEMPLATE(QStringLiteral("浏览编辑"));
    QCOMPARE(cell.GetFormClass(), TDBTemplateClass::of<TFixForm>());
    QVERIFY(!cell.showsResultLayout());
    QVERIFY(cell.runsFormEvents());
}

// A text that starts with a colon is evaluated as an expression instead of being opened as a
// query. The cell has a valid template, so an unchanged number of TFixForm instances shows that
// the form was skipped by choice and not for want of a class.
void tst_TQueryTableCell::commandRunsExpressionAndOpensNoForm()
{
    RecordingQueryHost recorder;
    RegisterQueryTableTemplate(QStringLiteral("浏览编辑"), TDBTemplateClass::of<TFixForm>());
    TQueryTableCell cell;
    cell.SetTEMPLATE(QStringLiteral("浏览编辑"));
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral(":ShowMessage('好')")});
    const int forms = TFixForm::instances.size();
    QCOMPARE(cell.RunForm(QStringLiteral("录入"), nullptr, true), nullptr);
    QCOMPARE(TFixForm::instances.size(), forms);
    QCOMPARE(recorder.evaluated.size(), 1);
}

// Builds tables t and u with one row each and opens the given SQL on them. UseADO is set before
// the cell is made because it decides the dataset's class. The caller gets a plain pointer that
// m_cell owns and that is valid until cleanup(). Call it once per test: a second call would free
// the old databases while the old cell still refers to them.
TQueryTableCell *tst_TQueryTableCell::openCell(const QString &sql, bool useAdo)
{
    m_dbs = std::make_unique<qiv::test::SqliteDatabases>();
    m_db = m_dbs->add(QStringLiteral("qdb"), QStringLiteral("q.db"),
                      {QStringLiteral("create table t(id integer primary key, a varchar(10))"),
                       QStringLiteral("create table u(id integer primary key, b varchar(10))"),
                       QStringLiteral("insert into t values (1, '甲')"), QStringLiteral("insert into u values (1, '乙')")});
    appDatabases().UseADO = useAdo;
    appPaths().DBFilePath = m_db->paramValue(QStringLiteral("DATABASE NAME"));
    m_cell = std::make_unique<TQueryTableCell>();
    m_cell->SetMANUALSQL(true);
    m_cell->SetDatabaseName(QStringLiteral("qdb"));
    m_cell->SetSQLText({sql});
    m_cell->DATASET()->Open();
    return m_cell.get();
}

// Needs the database "qdb", so openCell() has to run first. It points the process-wide names at
// qdb and its table qdb_Columns1, then has the platform tables made there; cleanup() undoes the
// names.
void tst_TQueryTableCell::useDictionaryOfQdb()
{
    appDatabases().SysDatabaseName = QStringLiteral("qdb");
    appDatabases().QueryDictTableName = QStringLiteral("qdb_Columns1");
    qiv::core::withConnectionOf(QStringLiteral("qdb"), [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), QStringLiteral("qdb"));
    });
}

// Reads the first field of the first row through a separate query, so the answer comes from the
// database and not from what the cell's dataset holds. Use it with SQL that yields a row, as
// count(*) does.
int tst_TQueryTableCell::scalarInt(const QString &sql)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("qdb"));
    q.SetSQL({sql});
    q.Open();
    return q.Fields()->Fields(0)->AsInteger();
}

void tst_TQueryTableCell::singleTableQueryWritesBack_data()
{
    QTest::addColumn<bool>("useAdo");
    QTest::newRow("engine") << false;
    QTest::newRow("ADO") << true;
}

// Changes the only row of t from 甲 to 丙 through the dataset, then counts it in the database, so a
// change kept only in memory would fail.
void tst_TQueryTableCell::singleTableQueryWritesBack()
{
    QFETCH(bool, useAdo);
    TQueryTableCell *cell = openCell(QStringLiteral("select id, a from t"), useAdo);
    TDataSet *ds = cell->DATASET();
    // Either road's dataset raises the cell's script events.
    QCOMPARE(QByteArray(ds->metaObject()->className()), useAdo ? QByteArray("TADOCellQuery") : QByteArray("TCellQuery"));
    QCOMPARE(ds->objectName(), QStringLiteral("MainTable"));
    ds->Edit();
    ds->FieldByName(QStringLiteral("a"))->SetAsString(QStringLiteral("丙"));
    ds->Post();
    QCOMPARE(ds->State(), dsBrowse);
    QCOMPARE(scalarInt(QStringLiteral("select count(*) from t where a = '丙' and id = 1")), 1);
}

void tst_TQueryTableCell::joinRefusesToPostAndWritesNothing_data()
{
    singleTableQueryWritesBack_data();
}

// A join cannot be written back, so both editing and appending must raise the read-only error and
// leave the dataset browsing. The try block spans the whole sequence, so the test does not fix
// which of the calls raises it.
void tst_TQueryTableCell::joinRefusesToPostAndWritesNothing()
{
    QFETCH(bool, useAdo);
    TQueryTableCell *cell = openCell(QStringLiteral("select t.id, t.a, u.b from t, u where t.id = u.id"), useAdo);
    TDataSet *ds = cell->DATASET();
    QVERIFY(!ds->CanModify());
    for (bool append : {false, true}) {
        try {
            if (append)
                ds->Append();
            else
                ds->Edit();
            ds->FieldByName(QStringLiteral("a"))->SetAsString(QStringLiteral("丁"));
            ds->Post();
            QFAIL("the join took a change");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message, QStringLiteral("不能修改只读数据集"));
        }
        QCOMPARE(ds->State(), dsBrowse);
    }
    // One row in total means nothing was appended, and 甲 still being there means the edit did not
    // reach the table.
    QCOMPARE(scalarInt(QStringLiteral("select count(*) from t")), 1);
    QCOMPARE(scalarInt(QStringLiteral("select count(*) from t where a = '甲'")), 1);
}

// The query has two fields, so each cell id gets two dictionary rows: 77 brings two, 78 two more,
// four in all. The rows of 77 must survive the change of id.
void tst_TQueryTableCell::dictionaryFollowsCellId()
{
    TQueryTableCell *cell = openCell(QStringLiteral("select id, a from t"));
    useDictionaryOfQdb();
    cell->SetCELLID(77);
    TQuery dict;
    dict.SetDatabaseName(QStringLiteral("qdb"));
    cell->OpenDict(&dict);
    QCOMPARE(dict.RecordCount(), 2);
    QCOMPARE(dict.FieldByName(QStringLiteral("tablecode"))->AsString(), QStringLiteral("77"));
    // Another id has rows of its own, made from the same query when first asked.
    cell->SetCELLID(78);
    cell->OpenDict(&dict);
    QCOMPARE(scalarInt(QStringLiteral("select count(*) from qdb_Columns1 where tablecode = '78'")), 2);
    QCOMPARE(scalarInt(QStringLiteral("select count(*) from qdb_Columns1")), 4);
}

// With filtering on, OpenDataset() makes a property for each of the two fields, leaves the dataset
// open on its row and asks for the find dialog once.
void tst_TQueryTableCell::filteredCellOpensFromDictionaryThenFindDialog()
{
    RecordingQueryHost recorder;
    TQueryTableCell *cell = openCell(QStringLiteral("select id, a from t"));
    useDictionaryOfQdb();
    cell->SetCELLID(5);
    cell->SetDATAFILTERED(true);
    cell->OpenDataset();
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->FIELDPROPS()->Count(), 2);
    QCOMPARE(cell->DATASET()->FieldByName(QStringLiteral("a"))->AsString(), QStringLiteral("甲"));
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("find:2")});
}

// Starts with properties for id and a, then takes a out of the SQL. The sync must drop both the
// property and its dictionary row, leaving one of each, and clearing the properties afterwards
// returns the cell to default fields.
void tst_TQueryTableCell::fieldGoneFromQueryLosesItsProperty()
{
    TQueryTableCell *cell = openCell(QStringLiteral("select id, a from t"));
    useDictionaryOfQdb();
    cell->SetCELLID(6);
    cell->OpenDataset();
    QCOMPARE(cell->FIELDPROPS()->Count(), 2);
    // The dictionary has the name as the query gave it; the property is matched without case.
    cell->FIELDPROPS()->GetProp(1)->SetNAME(QStringLiteral("A"));
    cell->SetSQLText({QStringLiteral("select id from t")});
    QVERIFY(SyncQueryFieldDefs(cell->DATASET(), cell));
    QCOMPARE(cell->FIELDPROPS()->Count(), 1);
    QCOMPARE(cell->FIELDPROPS()->GetProp(0)->NAME(), QStringLiteral("id"));
    QCOMPARE(scalarInt(QStringLiteral("select count(*) from qdb_Columns1 where tablecode = '6'")), 1);
    cell->ClearFieldProps();
    QVERIFY(cell->DefaultFields());
}

void tst_TQueryTableCell::designRunsQueryEntryDesigner_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<int>("result");
    QTest::newRow("confirmed") << false << 1;
    QTest::newRow("cancelled") << false << 2;
    QTest::newRow("detail confirmed") << true << 1;
}

// Design() must pass the cell's detail flag to the designer and report a change exactly once when
// the result is 1, and not at all when it is 2.
void tst_TQueryTableCell::designRunsQueryEntryDesigner()
{
    QFETCH(bool, detail);
    QFETCH(int, result);
    RecordingQueryHost recorder;
    QList<bool> asked;
    // The lambda refers to locals of this function, so it may be called only while the test is
    // running.
    qiv::core::sqlDesignHost().executeQueryTableDesigner = [&](TQueryCell &, TSeSkinEngine *, bool isDetail) {
        asked << isDetail;
        return result;
    };
    TQueryTableCell cell;
    cell.SetISMASTERDETAIL(detail);
    int changes = 0;
    cell.OnChanged = [&](QObject *) { ++changes; };
    QCOMPARE(cell.Design(nullptr), result == 1);
    QCOMPARE(asked, QList<bool>{detail});
    QCOMPARE(changes, result == 1 ? 1 : 0);
    // The query cell's own designer is not the one.
    QVERIFY(!recorder.calls.contains(QStringLiteral("designer")));
}

QTEST_MAIN(tst_TQueryTableCell)
#include "tst_TQueryTableCell.moc"
