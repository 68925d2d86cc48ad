/*
 * Runs the window with a single chart and offers the chart windows to the rest of the program as a
 * table of functions. CreateChartDlg() builds a window and prepare() fills it: it sets up the
 * chart, stores the definition, builds the series of the first class and then brings the controls
 * in line. DesignChart() shows such a window modally and passes the edited lists back. Each
 * prepared window also records its data in one shared place, from which the four-chart window is
 * opened.
 */
#include "charts/TfmChartDlg.h"

#include "charts/TDBChart.h"
#include "charts/TfmChartDlg4.h"

#include "core/ChartHost.h"
#include "core/GlobalState.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using qiv::designtools::ChartDefinition;

namespace {

// What "多图表" opens the four-chart window on: the last chart window's data.
struct LastChart
{
    QString title;
    // Guarded pointers: they turn null when the dataset or skin is destroyed, so the record may
    // outlive both.
    QPointer<TDataSet> dataSet;
    QPointer<TSeSkinEngine> skin;
};

LastChart &lastChart()
{
    static LastChart last;
    return last;
}

} // namespace

TfmChartDlg::TfmChartDlg(QWidget *parent) : ChartDialogBase(parent)
{
    setObjectName(QStringLiteral("fmChartDlg"));
    DBChart1 = new TDBChart(chartArea());
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    auto *area = new QVBoxLayout(chartArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(DBChart1);
    pageLabel->setObjectName(QStringLiteral("Label1"));
    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("多图表"));
    SpeedButton7->setAutoRaise(true);
    addTitleButton(SpeedButton7);
    // The button's work runs through guarded(), with this window passed along, instead of being
    // called directly from the signal.
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { SpeedButton7Click(); }); });
    watchChart(DBChart1);
}

TfmChartDlg::~TfmChartDlg() = default;

// Call it before the window is shown. The definition is read back through definition() only after
// setUp() has received it.
void TfmChartDlg::prepare(const QString &Title, TDataSet *DataSet, const ChartDefinition &definition, bool Design,
                          TSeSkinEngine *SkinEngine)
{
    // The mouse neither pans nor zooms; a page holds 8 points and the last page is not spread.
    DBChart1->SetAllowZoom(false);
    DBChart1->SetAllowPanning(false);
    DBChart1->SetMaxPointsPerPage(8);
    DBChart1->SetScaleLastPage(false);
    setUp(Title, DataSet, definition, Design, SkinEngine);
    // Overwritten by each window prepared, so the latest one counts, even if it is closed by then.
    lastChart() = {Title, DataSet, SkinEngine};
    DBChart1->setTitleText(Title);
    const QString first = this->definition().firstClass();
    if (first.isEmpty()) {
        DBChart1->FreeAllSeries();
    } else {
        // Only series of the first class are asked for, and the button pressed next matches that
        // class.
        BuildSeries(DBChart1, DataSet, this->definition().names, first, this->definition().yValues,
                    this->definition().xValues, this->definition().types);
        pressClassButton(first);
        // One pie at a time, as the pie button has it.
        if (first == qiv::designtools::kPieSeries)
            BitBtn1->setEnabled(false);
    }
    // These come after the button is pressed, because the list is made for the pressed class.
    listNames(pressedClass());
    syncSelection();
    DBChart1PageChange();
}

// The lists start empty, so the four-chart window gets the data but no series definition from
// here. They are local, and whatever is written to them is dropped.
void TfmChartDlg::SpeedButton7Click()
{
    QStringList names, charts, yValues, xValues, types;
    const LastChart &last = lastChart();
    ShowChartDlg4(last.title, last.dataSet.data(), names, last.skin.data(), charts, yValues, xValues, types);
}

void TfmChartDlg::showEvent(QShowEvent *event)
{
    ChartDialogBase::showEvent(event);
    FormShow();
}

// Runs at every show, so the button follows the current setting rather than the one at creation.
void TfmChartDlg::FormShow()
{
    // Inside the main window the window is closed with the main window's own controls.
    btnClose->setVisible(!appRuntime().EmbeddingForm);
}

// Returns the window without showing it, and the caller owns it. Until release() the unique_ptr
// deletes it if prepare() throws.
TfmChartDlg *CreateChartDlg(const QString &Title, TDataSet *DataSet, const QStringList &Names, TSeSkinEngine *SkinEngine,
                            bool Design, const QStringList &YValues, const QStringList &XValues, const QStringList &Types)
{
    auto dialog = std::make_unique<TfmChartDlg>();
    dialog->prepare(Title, DataSet, ChartDefinition::of(Names, Types, XValues, YValues), Design, SkinEngine);
    return dialog.release();
}

bool DesignChart(const QString &Title, TDataSet *DataSet, QStringList &Names, TSeSkinEngine *SkinEngine,
                 QStringList &YValues, QStringList &XValues, QStringList &Types)
{
    // The window has to live past ShowModal(), as its definition is read afterwards; it is
    // destroyed on return.
    std::unique_ptr<TfmChartDlg> dialog(CreateChartDlg(Title, DataSet, Names, SkinEngine, true, YValues, XValues, Types));
    dialog->ShowModal();
    return dialog->definition().handOver(Names, Types, XValues, YValues);
}

void BuildSeries(TDBChart *Chart, TDataSet *DataSet, const QStringList &Names, const QString &ClassName,
                 const QStringList &YValues, const QStringList &XValues, const QStringList &Types)
{
    // The definition is a local one, so cutting it leaves the caller's lists alone. Note the
    // order: of() takes types, X and then Y values, while this function takes Y, X and then types.
    // All are string lists, so the compiler would not notice a swap.
    ChartDefinition d = ChartDefinition::of(Names, Types, XValues, YValues);
    d.cutToShortest();
    qiv::designtools::buildSeriesOf(Chart, DataSet, d, ClassName);
}

namespace qiv::designtools {

qiv::core::ChartHost chartDialogs()
{
    qiv::core::ChartHost host;
    // The host's functions take types, X and Y values, the dialogs' functions Y, X and types; the
    // lambdas reorder them.
    host.createChartDlg = [](const QString &caption, TDataSet *dataSet, const QStringList &names, const QStringList &types,
                             const QStringList &xValues, const QStringList &yValues, bool designing,
                             TSeSkinEngine *skin) -> QWidget * {
        return CreateChartDlg(caption, dataSet, names, skin, designing, yValues, xValues, types);
    };
    host.designChart = [](const QString &caption, TDataSet *dataSet, QStringList &names, QStringList &types,
                          QStringList &xValues, QStringList &yValues, TSeSkinEngine *skin) {
        return DesignChart(caption, dataSet, names, skin, yValues, xValues, types);
    };
    host.showChartDlg4 = [](const QString &caption, TDataSet *dataSet, TSeSkinEngine *skin) {
        QStringList names, charts, yValues, xValues, types;
        ShowChartDlg4(caption, dataSet, names, skin, charts, yValues, xValues, types);
    };
    return host;
}

void installChartDialogs()
{
    qiv::core::setChartHost(chartDialogs());
}

} // namespace qiv::designtools
