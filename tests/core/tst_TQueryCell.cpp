/*
 * Drives a query cell through its life: storing and loading its stream, taking SQL and parameters,
 * and running, opening and designing the query. Stream cases compare the written bytes with golden
 * data or a fixed tail, or load a hand-built older layout, then check that the values come back.
 * Behaviour cases replace the surroundings with a recording host, scripted dialog answers and a
 * fixture form, then check which calls were made. The database choice, the form registry and the
 * fixture form's static fields are shared by the whole process, so they are set or cleared around
 * every case.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/CoreClasses.h"
#include "core/GlobalState.h"
#include "core/TADOCellTable.h"
#include "core/TChartCell.h"
#include "core/TQueryCell.h"
#include "core/TReportCell.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

using qiv::test::goldenStream;
using qiv::test::loadCell;
using qiv::test::RecordingQueryHost;
using qiv::test::storedCell;
using qiv::ui::ScriptedAnswers;

namespace {

// The designer's state is opaque to the cell: any bytes, a zero byte among them.
const QByteArray kBuildData = QByteArray::fromHex("0100") + "designer";

// Two lines and two named parameters: id sits at index 0 and name at index 1, the positions the
// cases below pass to the parameter helpers. The Chinese table name makes the byte length differ
// from the character count.
const QString kQuery = QStringLiteral("select * from 客户\nwhere id = :id and name = :name");

// Reaches the parameter through QUERY(), so it serves only cells built with UseADO off. The index
// must already exist, which means the SQL naming the parameter has to be set or built first.
void setParam(TQueryCell &cell, int index, TFieldType type, const QVariant &value)
{
    TParam *p = cell.QUERY()->Params()->Items(index);
    p->SetDataType(type);
    p->SetValue(value);
}

// Flattens the value to text, the form in which the stream keeps it: an integer 42 reads as "42",
// and a parameter that never got a value reads as an empty string.
QString paramText(TQueryCell &cell, int index)
{
    return cell.QUERY()->Params()->Items(index)->Value().toString();
}

TFieldType paramType(TQueryCell &cell, int index)
{
    return cell.QUERY()->Params()->Items(index)->DataType();
}

// The stream of a query cell after an older base part (no series block, no cell id), written
// value by value; params are (type ordinal, text) pairs.
QByteArray olderLayout(const QByteArray &sql, const QList<QPair<int, QString>> &params, const QString &memo)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter w(&buffer);
    w.WriteString(QStringLiteral("T1"));
    w.WriteBoolean(false);
    w.WriteString(QStringLiteral("数据库"));
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    // The length counts encoded bytes, not characters, so the caller passes SQL that is already
    // encoded. The raw bytes follow with no type mark or terminator, and a wrong length would
    // shift everything read after them.
    w.WriteInteger(sql.size());
    w.Write(sql.constData(), sql.size());
    w.WriteInteger(params.size());
    for (const auto &p : params) {
        // The type ordinal goes out as a single character, so 200 still fits in one byte even
        // though it names no known type.
        w.WriteChar(char(p.first));
        w.WriteString(p.second);
    }
    // The memo comes last, directly after the parameters. Reading it correctly therefore shows
    // that the loader stopped exactly at the end of the parameter block.
    w.WriteString(memo);
    return buffer.data();
}

} // namespace

// QtTest runs the private slots as cases, with init and cleanup around each one and around each
// data row. A slot ending in _data only fills the table for the slot of the same name without the
// suffix.
class tst_TQueryCell : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void manualQueryStreamIsGolden();
    void generatedQueryStreamIsGolden();
    void olderBaseLayoutStillLoads();
    void unappliableParamsAreDroppedAndMemoStillRead_data();
    void unappliableParamsAreDroppedAndMemoStillRead();
    void cellClassesAreRegistered();
    void eachRoadKeepsSqlAndParamsInStream_data();
    void eachRoadKeepsSqlAndParamsInStream();

    void setSQLTextCarriesParamsByPosition();
    void resetClearsOnlyGeneratedSQL();
    void commandRunsExpressionAndShowsNothing_data();
    void commandRunsExpressionAndShowsNothing();
    void commandErrorIsShownNotRaised();
    void sqlQueryRunsInQueryResultForm();
    void openErrorIsShownAndFilteredQueryOpensFindDialog_data();
    void openErrorIsShownAndFilteredQueryOpensFindDialog();
    void designTrueWhenConfirmedOrReportFileChanged_data();
    void designTrueWhenConfirmedOrReportFileChanged();
    void paramChangedFiresWithCellAsSender();
};

void tst_TQueryCell::init()
{
    // Cells choose their query class from this flag, so the engine query is the starting point and
    // a case wanting ADO must switch it before constructing a cell.
    appDatabases().UseADO = false;
    appPaths().ReportPath = QStringLiteral("/exe/报表/");
    TFixForm::prepareResult = 1;
    TFixForm::onExecute = nullptr;
}

void tst_TQueryCell::cleanup()
{
    // Registering an empty class takes the result form away again. Without this, the case that
    // expects no form class would find the one an earlier case registered.
    RegisterFormClass(QLatin1String(TQueryCell::kResultFormClass), {});
    // Deferred deletes normally wait for an event loop. Sending them here destroys objects
    // released with deleteLater before the next case starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_TQueryCell::manualQueryStreamIsGolden()
{
    TQueryCell cell;
    cell.SetCELLID(7);
    cell.SetDataSetName(QStringLiteral("客户"));
    cell.SetDATAFILTERED(true);
    cell.SetMANUALSQL(true);
    // Setting the text creates the parameters, so it has to come before the setParam calls, which
    // index into them.
    cell.SetSQLText(kQuery.split('\n'));
    setParam(cell, 0, ftInteger, 42);
    setParam(cell, 1, ftString, QStringLiteral("张三"));
    cell.SetMEMO(QStringLiteral("按编号查客户"));
    // Both flags are true and show up as the bytes 09 09 just before the SQL length. That length
    // is a one-byte integer marked 02: with two bytes per Chinese character the lines take 18 + 2
    // and 31 + 2 bytes, 53 in all, below the 127 such an integer can hold.
    const QByteArray bytes = storedCell(cell);
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("querycell-manual.bin"), bytes).toHex(' '));
    // The SQL is kept as its bytes with every line ended by CR LF, its length in front.
    const QByteArray sql = qiv::text::toAnsi(QStringLiteral("select * from 客户\r\nwhere id = :id and name = :name\r\n"));
    QVERIFY(bytes.contains(QByteArray::fromHex("0909") + char(0x02) + char(sql.size()) + sql));

    TQueryCell back;
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    QCOMPARE(consumed, bytes.size());
    QVERIFY(back.DATAFILTERED());
    QVERIFY(back.MANUALSQL());
    // The stored SQL ends with CR LF, yet no empty third line may appear after loading.
    QCOMPARE(back.SQLLines(), kQuery.split('\n'));
    QCOMPARE(back.ParamCount(), 2);
    QCOMPARE(paramType(back, 0), ftInteger);
    QCOMPARE(paramText(back, 0), QStringLiteral("42"));
    QCOMPARE(paramText(back, 1), QStringLiteral("张三"));
    QCOMPARE(back.MEMO(), QStringLiteral("按编号查客户"));
    // Storing the loaded cell again must give identical bytes, which also covers fields not
    // compared one by one above.
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TQueryCell::generatedQueryStreamIsGolden()
{
    RecordingQueryHost recorder;
    recorder.builtSQL = {QStringLiteral("select * from t"), QStringLiteral("where a > :a")};
    TQueryCell cell;
    cell.SetCELLID(8);
    cell.InitBuildData();
    cell.SetBUILDDATA(kBuildData);
    // Builds the SQL through the host; its ":a" creates the parameter that the next line fills.
    // Before this call there is no index 0 to set.
    cell.PrepareQuery();
    setParam(cell, 0, ftFloat, 2.5);
    const QByteArray bytes = storedCell(cell);
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("querycell-generated.bin"), bytes).toHex(' '));

    // Loading with parameters builds the SQL from the designer's state, so the values have
    // parameters to go to.
    recorder.calls.clear();
    TQueryCell back;
    loadCell(back, bytes);
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("buildSQL")});
    QVERIFY(!back.MANUALSQL());
    QCOMPARE(back.BUILDDATA(), kBuildData);
    QCOMPARE(back.SQLLines(), recorder.builtSQL);
    QCOMPARE(paramType(back, 0), ftFloat);
    QCOMPARE(paramText(back, 0), QStringLiteral("2.5"));
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TQueryCell::olderBaseLayoutStillLoads()
{
    // The text mixes a bare LF between the lines with CR LF at the end. The loader has to accept
    // both and still return the two original lines.
    const QByteArray bytes = olderLayout(qiv::text::toAnsi(kQuery + QStringLiteral("\r\n")),
                                         {{int(ftInteger), QStringLiteral("5")}, {int(ftString), QStringLiteral("李")}},
                                         QStringLiteral("旧格式"));
    const QByteArray golden = goldenStream(QStringLiteral("querycell-older-base.bin"), bytes);
    QCOMPARE(golden.toHex(' '), bytes.toHex(' '));
    TQueryCell cell;
    qint64 consumed = 0;
    loadCell(cell, golden, &consumed);
    QCOMPARE(consumed, golden.size());
    QCOMPARE(cell.GetDataSetName(), QStringLiteral("T1"));
    // This layout carries no cell id, so the cell reports -1 after loading.
    QCOMPARE(cell.GetCellID(), -1);
    QCOMPARE(cell.SQLLines(), kQuery.split('\n'));
    QCOMPARE(paramText(cell, 0), QStringLiteral("5"));
    QCOMPARE(paramText(cell, 1), QStringLiteral("李"));
    QCOMPARE(cell.MEMO(), QStringLiteral("旧格式"));
}

void tst_TQueryCell::unappliableParamsAreDroppedAndMemoStillRead_data()
{
    QTest::addColumn<int>("firstType");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("firstValue");
    // The SQL has one parameter but the stream holds four entries: the first sets a to "1" and the
    // other three have nowhere to go.
    QTest::newRow("more entries than parameters") << int(ftInteger) << 4 << QStringLiteral("1");
    // Type 200 stops the values from being applied, so a stays empty although its entry carries
    // "1". Both entries must still be read past, or the memo would start in the middle of the
    // block.
    QTest::newRow("unknown type ends the block at once") << 200 << 2 << QString();
}

void tst_TQueryCell::unappliableParamsAreDroppedAndMemoStillRead()
{
    QFETCH(int, firstType);
    QFETCH(int, entries);
    QFETCH(QString, firstValue);
    QList<QPair<int, QString>> params{{firstType, QStringLiteral("1")}};
    for (int i = 1; i < entries; ++i)
        params.append({int(ftString), QStringLiteral("多余%1").arg(i)});
    const QByteArray bytes = olderLayout("select * from t where a = :a", params, QStringLiteral("说明"));
    TQueryCell cell;
    qint64 consumed = 0;
    loadCell(cell, bytes, &consumed);
    // Full consumption matters because a stream may hold more data after the cell; bytes left over
    // or read in excess would misplace whatever follows.
    QCOMPARE(consumed, bytes.size());
    QCOMPARE(cell.ParamCount(), 1);
    QCOMPARE(paramText(cell, 0), firstValue);
    QCOMPARE(cell.MEMO(), QStringLiteral("说明"));
}

void tst_TQueryCell::cellClassesAreRegistered()
{
    qiv::vcl::ClassRegistry registry;
    qiv::core::registerCoreClasses(registry);
    for (const char *name : {"TQueryCell", "TReportCell", "TChartCell"}) {
        const auto *entry = registry.FindClass(QString::fromLatin1(name));
        QVERIFY2(entry, name);
        // The factory is called without an owner, so the test owns the object and deletes it.
        std::unique_ptr<QObject> made(entry->factory(nullptr));
        QVERIFY(made);
        QCOMPARE(made->metaObject()->className(), name);
    }
}

void tst_TQueryCell::eachRoadKeepsSqlAndParamsInStream_data()
{
    QTest::addColumn<bool>("useAdo");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("engine") << false << QByteArray("TQuery");
    QTest::newRow("ADO") << true << QByteArray("TADOQuery");
}

void tst_TQueryCell::eachRoadKeepsSqlAndParamsInStream()
{
    QFETCH(bool, useAdo);
    QFETCH(QByteArray, className);
    // Set before either cell is constructed, so the storing and the loading cell both use the same
    // kind of query.
    appDatabases().UseADO = useAdo;
    TQueryCell cell;
    // A plain query of the road: no cell events run on it.
    QCOMPARE(cell.DATASET()->metaObject()->className(), className);
    QCOMPARE(cell.DATASET()->objectName(), QStringLiteral("MainQuery"));
    if (auto *ado = qobject_cast<TADOQuery *>(cell.DATASET()))
        QCOMPARE(ado->ConnectionString(), qiv::core::platformConnectionString());
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral("select * from t"), QStringLiteral("where a = :a")});
    QCOMPARE(cell.ParamCount(), 1);
    // The two query classes keep their parameters in different collections with different item
    // types. Going through QObject properties lets the same lines set the type and value on both.
    QObject *param = useAdo ? static_cast<QObject *>(qobject_cast<TADOQuery *>(cell.DATASET())->Parameters()->Items(0))
                            : cell.QUERY()->Params()->Items(0);
    param->setProperty("DataType", QVariant::fromValue(ftSmallint));
    param->setProperty("Value", 7);
    // The expected tail reads 02 01 for a count of one, 06 01 02 for the type, 06 01 37 for the
    // text "7" and 06 00 for the empty memo. It is the same on both roads, so a stream does not
    // reveal which one wrote it.
    const QByteArray bytes = storedCell(cell);
    // One parameter: type 2 (small integer) as a one-character value, then its text.
    QVERIFY(bytes.endsWith(QByteArray::fromHex("0201 060102 060137 0600")));

    TQueryCell back;
    loadCell(back, bytes);
    QCOMPARE(back.SQLLines(), cell.SQLLines());
    QCOMPARE(back.ParamCount(), 1);
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TQueryCell::setSQLTextCarriesParamsByPosition()
{
    TQueryCell cell;
    cell.SetSQLText({QStringLiteral("select * from t where a = :a and b = :b")});
    setParam(cell, 0, ftInteger, 3);
    setParam(cell, 1, ftString, QStringLiteral("x"));
    // Values follow position, not name: c takes over the integer 3 that belonged to a, and the
    // value of b is dropped because there is no second parameter any more.
    cell.SetSQLText({QStringLiteral("select * from u where c = :c")});
    QCOMPARE(cell.ParamCount(), 1);
    QCOMPARE(cell.QUERY()->Params()->Items(0)->Name(), QStringLiteral("c"));
    QCOMPARE(paramType(cell, 0), ftInteger);
    QCOMPARE(paramText(cell, 0), QStringLiteral("3"));
}

void tst_TQueryCell::resetClearsOnlyGeneratedSQL()
{
    RecordingQueryHost recorder;
    recorder.builtSQL = {QStringLiteral("select 1")};
    TQueryCell generated;
    generated.PrepareQuery();
    QCOMPARE(generated.SQLLines(), recorder.builtSQL);
    generated.Reset();
    QVERIFY(generated.SQLLines().isEmpty());
    // Reset left the SQL empty, so preparing again has to ask the host a second time, giving two
    // recorded builds.
    generated.PrepareQuery();
    QCOMPARE(recorder.calls, QStringList({QStringLiteral("buildSQL"), QStringLiteral("buildSQL")}));

    TQueryCell manual;
    manual.SetMANUALSQL(true);
    manual.SetSQLText({QStringLiteral("select 2")});
    manual.Reset();
    // With manual SQL neither Reset nor PrepareQuery may touch the text. The call count checked
    // below stays at the two builds made by the generated cell.
    manual.PrepareQuery();
    QCOMPARE(manual.SQLLines(), QStringList{QStringLiteral("select 2")});
    QCOMPARE(recorder.calls.size(), 2);
}

void tst_TQueryCell::commandRunsExpressionAndShowsNothing_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QByteArray>("evaluated");
    QTest::newRow("colon") << QStringList{QStringLiteral(":n := 1")} << QByteArray("n := 1");
    QTest::newRow("blanks before the colon") << QStringList{QStringLiteral("   :RunNode('a')")} << QByteArray("RunNode('a')");
    // The empty first line is skipped, the colon is removed and the remaining lines are joined by
    // CR LF, with no line end after the last.
    QTest::newRow("several lines") << QStringList{QString(), QStringLiteral(":a"), QStringLiteral("+ b")}
                                   << QByteArray("a\r\n+ b");
    const QString longText = QString(300, QLatin1Char('x'));
    // The limit applies after the colon is removed: of 300 characters exactly 255 remain.
    QTest::newRow("255 bytes after the colon") << QStringList{QLatin1Char(':') + longText} << QByteArray(255, 'x');
    // 254 ASCII bytes and a two-byte character that would end past 255: it is not split.
    QTest::newRow("no half character at the cut")
        << QStringList{QLatin1Char(':') + QString(254, QLatin1Char('y')) + QStringLiteral("中文")} << QByteArray(254, 'y');
}

void tst_TQueryCell::commandRunsExpressionAndShowsNothing()
{
    QFETCH(QStringList, sql);
    QFETCH(QByteArray, evaluated);
    RecordingQueryHost recorder;
    // A usable form class is registered on purpose. The empty instance list then proves that the
    // command path skips the form, not that there was no form to create.
    RegisterFormClass(QLatin1String(TQueryCell::kResultFormClass), TDBTemplateClass::of<TFixForm>());
    TQueryCell cell;
    cell.SetSQLText(sql);
    QVERIFY(!cell.GetCommandStr().isEmpty());
    QCOMPARE(cell.RunForm(QStringLiteral("查询"), nullptr, true), nullptr);
    QCOMPARE(recorder.evaluated, QList<QByteArray>{evaluated});
    QVERIFY(TFixForm::instances.isEmpty());
}

void tst_TQueryCell::commandErrorIsShownNotRaised()
{
    RecordingQueryHost recorder;
    // Replaces the evaluator so that it throws. RunForm must catch this itself, show it in one
    // dialog and return null, because an exception escaping it would fail the case.
    qiv::core::expressionHost().evaluate = [](const QByteArray &) { throw Exception(QStringLiteral("错误: 需要常量或变量")); };
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    TQueryCell cell;
    cell.SetSQLText({QStringLiteral(":= 3")});
    QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QVERIFY(answers.asked().constFirst().text.contains(QStringLiteral("需要常量或变量")));
}

void tst_TQueryCell::sqlQueryRunsInQueryResultForm()
{
    RecordingQueryHost recorder;
    TQueryCell cell;
    // A colon makes a command only when it is the first non-blank character; here it stands inside
    // a comment at the end of ordinary SQL.
    cell.SetSQLText({QStringLiteral("select 1 -- :not a command")});
    QVERIFY(!cell.GetFormClass());
    // With no form class registered, RunForm returns null quietly instead of failing.
    QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);

    RegisterFormClass(QLatin1String(TQueryCell::kResultFormClass), TDBTemplateClass::of<TFixForm>());
    QCOMPARE(cell.GetFormClass(), TDBTemplateClass::of<TFixForm>());
    // The guarded pointer turns null if the form is destroyed early, so the check on the next line
    // also shows that it outlived RunForm. The test deletes it at the end.
    QPointer<QWidget> form = cell.RunForm(QStringLiteral("查询结果"), nullptr, true);
    QVERIFY(form);
    QCOMPARE(TFixForm::instances.size(), 1);
    QCOMPARE(TFixForm::instances.constFirst()->calls, QStringList{QStringLiteral("Execute")});
    QCOMPARE(form->windowTitle(), QStringLiteral("查询结果"));
    QVERIFY(recorder.evaluated.isEmpty());
    delete form.data();
}

void tst_TQueryCell::openErrorIsShownAndFilteredQueryOpensFindDialog_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("opens");
    QTest::newRow("filtered") << QStringLiteral("select * from t") << true << true;
    QTest::newRow("not filtered") << QStringLiteral("select * from t") << false << true;
    // A failed open does not cancel the find dialog: the error is shown once and the filtered
    // query still asks for the dialog.
    QTest::newRow("open fails, filtered") << QStringLiteral("select * from missing") << true << false;
}

void tst_TQueryCell::openErrorIsShownAndFilteredQueryOpensFindDialog()
{
    QFETCH(QString, sql);
    QFETCH(bool, filtered);
    QFETCH(bool, opens);
    // Held in a local so that the fixture databases stay available until the cell has been opened
    // and checked.
    const auto databases = qiv::test::oneRowDatabase();
    RecordingQueryHost recorder;
    ScriptedAnswers answers;
    // An answer is scripted only for the row that should fail, and the count below confirms that
    // successful rows ask nothing.
    if (!opens)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    TQueryCell cell;
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetDATAFILTERED(filtered);
    cell.SetSQLText({sql});
    cell.OpenDataset();
    QCOMPARE(cell.DATASET()->Active(), opens);
    QCOMPARE(answers.askedContexts().size(), opens ? 0 : 1);
    QCOMPARE(recorder.calls, filtered ? QStringList{QStringLiteral("find:2")} : QStringList());
}

void tst_TQueryCell::designTrueWhenConfirmedOrReportFileChanged_data()
{
    QTest::addColumn<int>("designerResult");
    QTest::addColumn<bool>("changeReport");
    QTest::addColumn<bool>("changed");
    QTest::newRow("confirmed") << 1 << false << true;
    QTest::newRow("cancelled") << 2 << false << false;
    // The designer result alone would mean no change, but the report file was set while it ran, so
    // Design must still return true.
    QTest::newRow("cancelled but report file changed") << 0 << true << true;
}

void tst_TQueryCell::designTrueWhenConfirmedOrReportFileChanged()
{
    QFETCH(int, designerResult);
    QFETCH(bool, changeReport);
    QFETCH(bool, changed);
    RecordingQueryHost recorder;
    TQueryCell cell;
    TSeSkinEngine skin;
    qiv::core::sqlDesignHost().executeQueryDesigner = [&](TQueryCell &c, TSeSkinEngine *) {
        if (changeReport)
            c.SetREPORTFILE(QStringLiteral("/exe/报表/新.fr3"));
        return designerResult;
    };
    QCOMPARE(cell.Design(&skin), changed);
    QCOMPARE(cell.DesignSkinEngine(), &skin);
}

void tst_TQueryCell::paramChangedFiresWithCellAsSender()
{
    TQueryCell cell;
    // The first call runs with no handler assigned and must simply do nothing.
    cell.ParamChanged();
    QObject *sender = nullptr;
    cell.ONPARAMCHANGED = [&](QObject *s) { sender = s; };
    cell.ParamChanged();
    QCOMPARE(sender, &cell);
}

// Creates the application object that widgets and posted events depend on. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_TQueryCell)
#include "tst_TQueryCell.moc"
