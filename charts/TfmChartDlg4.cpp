/*
 * Shows one dataset in a grid of four charts and lets the buttons and list inherited from the base
 * dialog act on whichever chart carries the current mark. DBChart1Click is the path a change of
 * chart takes: it moves the mark, refills the list and presses the class button again, and prepare
 * runs it for each chart after setUp has taken the definition. The functions at the end create the
 * window, run it modally, or build one class of series on a chart without it.
 */
#include "charts/TfmChartDlg4.h"

#include "charts/TDBChart.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <memory>

using qiv::designtools::ChartDefinition;

TfmChartDlg4::TfmChartDlg4(QWidget *parent) : ChartDialogBase(parent)
{
    setObjectName(QStringLiteral("fmChartDlg4"));
    pageLabel->setObjectName(QStringLiteral("Label4"));
    const char *names[] = {"DBChart1", "DBChart2", "DBChart3", "DBChart4"};
    for (int i = 0; i < 4; ++i) {
        auto *chart = new TDBChart(chartArea());
        chart->setObjectName(QLatin1String(names[i]));
        chart->setCurrentMark(false);
        // Each chart names its title and series in plain text.
        m_charts[size_t(i)] = chart;
        connect(chart, &TDBChart::clicked, this, [this, chart] { qiv::ui::guarded(this, [&] { DBChart1Click(chart); }); });
        connect(chart, &TDBChart::doubleClicked, this, [this, chart] { qiv::ui::guarded(this, [&] { chartDblClick(chart); }); });
        watchChart(chart);
    }
    // The array serves the loops and the names serve the layout; both point at the same four
    // charts, m_charts[0] being DBChart1.
    DBChart1 = m_charts[0];
    DBChart2 = m_charts[1];
    DBChart3 = m_charts[2];
    DBChart4 = m_charts[3];
    // The others zoom and pan by mouse as a chart does; this one holds still.
    DBChart2->SetAllowZoom(false);
    DBChart2->SetAllowPanning(false);
    chartArea()->installEventFilter(this);
}

TfmChartDlg4::~TfmChartDlg4() = default;

TDBChart *TfmChartDlg4::maximised() const
{
    return m_maximised.data();
}

// Before the first DBChart1Click no chart is marked, so DBChart1 stands in and callers get a chart
// at any time.
TDBChart *TfmChartDlg4::currentChart() const
{
    for (TDBChart *chart : m_charts)
        if (chart->currentMark())
            return chart;
    return DBChart1;
}

QString TfmChartDlg4::currentChartName() const
{
    return currentChart()->objectName();
}

void TfmChartDlg4::prepare(const QString &Title, TDataSet *DataSet, const ChartDefinition &definition, bool Design,
                           TSeSkinEngine *SkinEngine)
{
    for (TDBChart *chart : m_charts) {
        chart->SetMaxPointsPerPage(8);
        chart->SetScaleLastPage(false);
        chart->setTitleText(Title);
    }
    setUp(Title, DataSet, definition, Design, SkinEngine);
    layOutCharts();
    // DBChart1 last, so that it is current at the end with the list as its class button left it.
    for (TDBChart *chart : {DBChart2, DBChart3, DBChart4, DBChart1}) {
        // The chart is made current first because the class buttons work on currentChart(). A
        // chart with only pie entries is still empty after the bar press and is filled by the
        // second; one without entries stays empty after all three.
        DBChart1Click(chart);
        classButtonClick(qiv::designtools::kBarSeries);
        if (chart->SeriesCount() == 0)
            classButtonClick(qiv::designtools::kPieSeries);
        if (chart->SeriesCount() == 0)
            classButtonClick(qiv::designtools::kLineSeries);
    }
}

void TfmChartDlg4::DBChart1Click(TDBChart *Sender)
{
    for (TDBChart *chart : m_charts)
        chart->setCurrentMark(chart == Sender);
    ListBox1->clear();
    if (Sender->SeriesCount() > 0) {
        const QString className = Sender->firstSeriesClass();
        listNames(className);
        syncSelection();
        classButtonClick(className);
    }
    DBChart1PageChange();
}

void TfmChartDlg4::chartDblClick(TDBChart *Sender)
{
    // Double-clicking the chart that fills the window clears the pointer, and any other chart
    // takes its place.
    m_maximised = m_maximised == Sender ? nullptr : Sender;
    layOutCharts();
}

bool TfmChartDlg4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chartArea() && event->type() == QEvent::Resize)
        layOutCharts();
    return ChartDialogBase::eventFilter(watched, event);
}

void TfmChartDlg4::layOutCharts()
{
    const QRect area = chartArea()->rect();
    // The right column and lower row take what is left, so an odd size leaves no gap: a width of
    // 801 gives 401 and 400.
    const int w = qRound(area.width() / 2.0);
    const int h = qRound(area.height() / 2.0);
    DBChart1->setGeometry(0, 0, w, h);
    DBChart3->setGeometry(w, 0, area.width() - w, h);
    DBChart2->setGeometry(0, h, w, area.height() - h);
    DBChart4->setGeometry(w, h, area.width() - w, area.height() - h);
    // The grid is laid out first in either case, so putting a chart back needs nothing more than a
    // cleared m_maximised.
    if (TDBChart *big = m_maximised.data()) {
        big->setGeometry(area);
        big->raise();
    }
}

TfmChartDlg4 *CreateChartDlg4(const QString &Title, TDataSet *DataSet, const QStringList &Names, TSeSkinEngine *SkinEngine,
                              bool Design, const QStringList &Charts, const QStringList &YValues,
                              const QStringList &XValues, const QStringList &Types)
{
    // The unique_ptr frees the window if prepare raises; release then passes ownership to the
    // caller.
    auto dialog = std::make_unique<TfmChartDlg4>();
    dialog->prepare(Title, DataSet, ChartDefinition::ofCharts(Names, Charts, Types, XValues, YValues), Design, SkinEngine);
    return dialog.release();
}

bool ShowChartDlg4(const QString &Title, TDataSet *DataSet, QStringList &Names, TSeSkinEngine *SkinEngine,
                   QStringList &Charts, QStringList &YValues, QStringList &XValues, QStringList &Types)
{
    std::unique_ptr<TfmChartDlg4> dialog(
        CreateChartDlg4(Title, DataSet, Names, SkinEngine, true, Charts, YValues, XValues, Types));
    dialog->ShowModal();
    // All the lists have one type, so a swapped argument would compile: handOver takes types, X
    // and Y in another order than this function does.
    return dialog->definition().handOver(Names, Types, XValues, YValues, &Charts);
}

void BuildSeries4(TDBChart *Chart, TDataSet *DataSet, const QStringList &Names, const QString &ClassName,
                  const QStringList &Charts, const QStringList &YValues, const QStringList &XValues,
                  const QStringList &Types)
{
    ChartDefinition d = ChartDefinition::ofCharts(Names, Charts, Types, XValues, YValues);
    d.cutToShortest();
    // The chart's object name selects its entries, so it must match the name used in Charts, such
    // as DBChart2.
    qiv::designtools::buildSeriesOf(Chart, DataSet, d, ClassName, Chart->objectName());
}
