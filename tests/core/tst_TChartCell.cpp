/*
 * Exercises a chart cell from storage to display: its stored bytes, the call it makes to the chart
 * host when run, and the cases where it has no series, its parameters are refused or its designer
 * is cancelled. A fresh database object and known global settings are put in place before each
 * test. A RecordingQueryHost logs the host calls as text, so a test sets it up before it runs the
 * cell, then compares the log with the calls it expects.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/TChartCell.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>

using qiv::test::goldenStream;
using qiv::test::loadCell;
using qiv::test::RecordingQueryHost;
using qiv::test::storedCell;
using qiv::ui::ScriptedAnswers;

namespace {

// Fills four parallel lists, where entry i of each describes series i: series 0 is 销量, a
// TBarSeries with 月 for X and 数量 for Y.
void designSeries(TChartCell &cell)
{
    cell.SERIESNAME = {QStringLiteral("销量"), QStringLiteral("金额")};
    cell.SERIESTYPE = {QStringLiteral("TBarSeries"), QStringLiteral("TLineSeries")};
    cell.SERIESXVALUE = {QStringLiteral("月"), QStringLiteral("月")};
    cell.SERIESYVALUE = {QStringLiteral("数量"), QStringLiteral("金额")};
}

// The logged form of a run with the designSeries lists under the caption 图表, each list joined by
// commas. A change to designSeries or to that caption has to be made here too.
const QString kChartCall = QStringLiteral("chart:图表|销量,金额|TBarSeries,TLineSeries|月,月|数量,金额|run");

} // namespace

class tst_TChartCell : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void streamIsGolden();
    void runPassesSeriesToChartOverOpenedQuery_data();
    void runPassesSeriesToChartOverOpenedQuery();
    void undesignedChartShowsMessage();
    void unconfirmedParamsOpenNothing();
    void designTrueOnlyWhenConfirmed_data();
    void designTrueOnlyWhenConfirmed();

private:
    std::unique_ptr<qiv::test::SqliteDatabases> m_databases;
};

void tst_TChartCell::init()
{
    appDatabases().UseADO = false;
    appPaths().ReportPath = QStringLiteral("/exe/报表/");
    m_databases.reset(); // a database name belongs to one object at a time
    // The right side runs before an assignment frees the old object, so without the separate reset
    // two objects would hold the name for a moment.
    m_databases = qiv::test::oneRowDatabase();
}

void tst_TChartCell::streamIsGolden()
{
    TChartCell cell;
    cell.SetCELLID(10);
    designSeries(cell);
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral("select 月, 数量, 金额 from 销售")});
    cell.SetMEMO(QStringLiteral("月度销售"));
    const QByteArray bytes = storedCell(cell);
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("chartcell.bin"), bytes).toHex(' '));
    TChartCell back;
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    QCOMPARE(consumed, bytes.size());
    QCOMPARE(back.SERIESNAME, cell.SERIESNAME);
    QCOMPARE(back.SERIESYVALUE, cell.SERIESYVALUE);
    QCOMPARE(back.SQLLines(), cell.SQLLines());
    // Storing the loaded cell again catches a loss in fields not compared above, such as the memo.
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TChartCell::runPassesSeriesToChartOverOpenedQuery_data()
{
    QTest::addColumn<bool>("showForm");
    QTest::newRow("handed to the caller") << false;
    QTest::newRow("shown modally and freed") << true;
}

void tst_TChartCell::runPassesSeriesToChartOverOpenedQuery()
{
    QFETCH(bool, showForm);
    RecordingQueryHost recorder;
    // Turns null when the window is destroyed, which is how the modal case proves the freeing.
    QPointer<QWidget> window;
    bool openWhenMade = false;
    // Copied before the slot is overwritten, so the wrapper below can call the recorder's own
    // function instead of itself.
    auto create = qiv::core::chartHost().createChartDlg;
    qiv::core::chartHost().createChartDlg = [&](const QString &c, TDataSet *d, const QStringList &n, const QStringList &t,
                                         const QStringList &x, const QStringList &y, bool g, TSeSkinEngine *s) {
        openWhenMade = d && d->Active();
        window = create(c, d, n, t, x, y, g, s);
        return window.data();
    };
    // RunForm doesn't return while the modal window is up, so the check and the hide are queued
    // beforehand and run inside its event loop.
    if (showForm)
        QTimer::singleShot(0, this, [&] {
            QVERIFY(window && window->isModal());
            window->hide();
        });
    TChartCell cell;
    cell.SetCaption(QStringLiteral("图表"));
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    designSeries(cell);
    QWidget *returned = cell.RunForm(QString(), nullptr, showForm);
    QCOMPARE(recorder.calls, QStringList{kChartCall});
    QVERIFY(openWhenMade);
    // A window shown modally is freed by RunForm, which returns null; otherwise the caller gets
    // the window and must delete it.
    if (showForm) {
        QCOMPARE(returned, nullptr);
        QVERIFY(!window);
    } else {
        QCOMPARE(returned, window.data());
        delete returned;
    }
}

void tst_TChartCell::undesignedChartShowsMessage()
{
    RecordingQueryHost recorder;
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("chartCell.notDesigned"), qiv::ui::IDYES);
    TChartCell cell;
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("图表尚未设计！"));
    QVERIFY(recorder.calls.isEmpty());
}

void tst_TChartCell::unconfirmedParamsOpenNothing()
{
    RecordingQueryHost recorder;
    recorder.paramsConfirmed = false;
    TChartCell cell;
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t where a = :a")});
    designSeries(cell);
    QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
    // The log ends at the parameter step: no chart call follows.
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("params")});
    QVERIFY(!cell.DATASET()->Active());
}

void tst_TChartCell::designTrueOnlyWhenConfirmed_data()
{
    QTest::addColumn<int>("designerResult");
    QTest::addColumn<bool>("changed");
    // Of the two results tried, 1 makes Design return true and 2 makes it return false.
    QTest::newRow("confirmed") << 1 << true;
    QTest::newRow("cancelled") << 2 << false;
}

void tst_TChartCell::designTrueOnlyWhenConfirmed()
{
    QFETCH(int, designerResult);
    QFETCH(bool, changed);
    RecordingQueryHost recorder;
    recorder.designerResult = designerResult;
    TChartCell cell;
    QCOMPARE(cell.Design(nullptr), changed);
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("designer")});
}

QTEST_MAIN(tst_TChartCell)
#include "tst_TChartCell.moc"
