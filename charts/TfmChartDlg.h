#pragma once

#include "core/ChartHost.h"
#include "charts/ChartDialogBase.h"

#include <QtCore/QStringList>

class QToolButton;

// The chart window "图表分析" over a dataset: one chart of the series of the class whose button is
// down and, with its design panel, the editing of the series definition it was given. "多图表"
// opens the four-chart window on the same data.
class TfmChartDlg : public qiv::designtools::ChartDialogBase
{
    Q_OBJECT

public:
    explicit TfmChartDlg(QWidget *parent = nullptr);
    ~TfmChartDlg() override;

    TDBChart *currentChart() const override { return DBChart1; }
    // Takes the definition and builds the first class it has, in the order bar, pie, line.
    void prepare(const QString &Title, TDataSet *DataSet, const qiv::designtools::ChartDefinition &definition,
                 bool Design, TSeSkinEngine *SkinEngine);
    void SpeedButton7Click();

    TDBChart *DBChart1 = nullptr;
    QToolButton *SpeedButton7 = nullptr; // 多图表

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

// The chart window over the dataset, prepared and not shown; the caller shows it and frees it.
TfmChartDlg *CreateChartDlg(const QString &Title, TDataSet *DataSet, const QStringList &Names, TSeSkinEngine *SkinEngine,
                            bool Design, const QStringList &YValues, const QStringList &XValues, const QStringList &Types);
// The chart window with its design panel, shown modally: true, and the caller's lists take the
// window's definition, only when that differs from theirs.
bool DesignChart(const QString &Title, TDataSet *DataSet, QStringList &Names, TSeSkinEngine *SkinEngine,
                 QStringList &YValues, QStringList &XValues, QStringList &Types);
// Builds the chart's series of one class from the four lists.
void BuildSeries(TDBChart *Chart, TDataSet *DataSet, const QStringList &Names, const QString &ClassName,
                 const QStringList &YValues, const QStringList &XValues, const QStringList &Types);

namespace qiv::designtools {

// What makes the chart cells, the query result form and the SQL designers open these windows.
qiv::core::ChartHost chartDialogs();
// Gives them to the chart host at once (a program that links this library).
void installChartDialogs();

} // namespace qiv::designtools
