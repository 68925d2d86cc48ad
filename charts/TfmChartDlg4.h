#pragma once

#include "charts/ChartDialogBase.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <array>

// The four-chart window "图表分析": four charts of one dataset, two by two, each with its own
// series; a fifth list names the chart of every series. A click makes a chart current (every
// button works on it), a double-click lets it fill the window and another puts it back.
class TfmChartDlg4 : public qiv::designtools::ChartDialogBase
{
    Q_OBJECT

public:
    explicit TfmChartDlg4(QWidget *parent = nullptr);
    ~TfmChartDlg4() override;

    TDBChart *currentChart() const override;
    QString currentChartName() const override;
    // Takes the definition (with its chart list) and builds each chart on its first class.
    void prepare(const QString &Title, TDataSet *DataSet, const qiv::designtools::ChartDefinition &definition,
                 bool Design, TSeSkinEngine *SkinEngine);
    void DBChart1Click(TDBChart *Sender);
    void chartDblClick(TDBChart *Sender);
    TDBChart *maximised() const;

    TDBChart *DBChart1 = nullptr;
    TDBChart *DBChart2 = nullptr;
    TDBChart *DBChart3 = nullptr;
    TDBChart *DBChart4 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Two columns and two rows, each half the area: 1 top left, 3 top right, 2 bottom left,
    // 4 bottom right; a maximised chart covers the area in front of the others.
    void layOutCharts();

    std::array<TDBChart *, 4> m_charts{};
    QPointer<TDBChart> m_maximised;
};

// The four-chart window over the dataset, prepared and not shown; the caller shows it and frees it.
TfmChartDlg4 *CreateChartDlg4(const QString &Title, TDataSet *DataSet, const QStringList &Names, TSeSkinEngine *SkinEngine,
                              bool Design, const QStringList &Charts, const QStringList &YValues,
                              const QStringList &XValues, const QStringList &Types);
// Shown modally with its design panel: true, and the caller's five lists take the window's
// definition, only when that differs from theirs.
bool ShowChartDlg4(const QString &Title, TDataSet *DataSet, QStringList &Names, TSeSkinEngine *SkinEngine,
                   QStringList &Charts, QStringList &YValues, QStringList &XValues, QStringList &Types);
// Builds the chart's series of one class from the entries of that chart.
void BuildSeries4(TDBChart *Chart, TDataSet *DataSet, const QStringList &Names, const QString &ClassName,
                  const QStringList &Charts, const QStringList &YValues, const QStringList &XValues,
                  const QStringList &Types);
