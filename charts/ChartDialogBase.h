#pragma once

#include "charts/ChartDefinition.h"

#include "platform/widgets/vcl/TForm.h"

#include <QtCore/QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class TDBChart;
class TDataSet;
class TSeSkinEngine;
class TSeSkinPanel;

namespace qiv::designtools {

// What the chart window and the four-chart window share: the title panel (copy, printing, the
// class buttons, 3D, animation, grey and colour, zoom, scrolling and pages), the design panel
// (X and Y field, series list, new and delete) and the definition they edit. Every operation works
// on the current chart, which the windows name.
class ChartDialogBase : public TForm
{
    Q_OBJECT

public:
    ~ChartDialogBase() override;

    const ChartDefinition &definition() const { return m_def; }
    TDataSet *dataSet() const;
    QString chartTitle() const { return m_title; }
    virtual TDBChart *currentChart() const = 0;
    // The chart name the definition's chart list uses for the current chart; empty where the
    // definition has no chart list.
    virtual QString currentChartName() const { return QString(); }
    // The class whose button is down.
    QString pressedClass() const;
    bool designPanelOpen() const { return m_designOpen; }

    // The handlers, as the clicks and changes run them.
    void classButtonClick(const QString &className);
    void ListBox1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void CheckBox1Click();
    void CheckBox3Click();
    void ScrollBar1Change();
    void ScrollBar2Change();
    void ScrollBar3Change();
    void Timer1Timer();
    void greyClick();
    void colourClick();
    void zoomClick(double factor);
    void scrollClick(Qt::Orientation orientation, int direction);
    void zoomResetClick();
    void DBChart1PageChange();
    void BFirstPageClick();
    void ButtonPreviousClick();
    void ButtonNextClick();
    void BLastPageClick();
    void printClick();
    void printerSetupClick();
    // The printer setup; false when it was cancelled.
    bool printerSetup();
    QString jobName() const;
    static QString pdfName(const QString &title);
    void copyClick();
    void Button3Click();

    TSeSkinPanel *SeSkinPanel1 = nullptr; // the title panel, rolled up by its caption bar
    QToolButton *SpeedButton1 = nullptr; // 剪切图像
    QToolButton *SpeedButton2 = nullptr; // 打印设置
    QToolButton *SpeedButton3 = nullptr; // 打印
    QToolButton *SpeedButton4 = nullptr; // 直方图
    QToolButton *SpeedButton5 = nullptr; // 圆饼图
    QToolButton *SpeedButton6 = nullptr; // 曲线图
    QToolButton *Button3 = nullptr;      // the design panel's toggle
    QCheckBox *CheckBox1 = nullptr;      // 动画效果
    QCheckBox *CheckBox3 = nullptr;      // 3D效果
    QToolButton *BFirstPage = nullptr;
    QToolButton *ButtonPrevious = nullptr;
    QToolButton *ButtonNext = nullptr;
    QToolButton *BLastPage = nullptr;
    QLabel *pageLabel = nullptr;
    QScrollBar *ScrollBar1 = nullptr; // the animation interval
    QScrollBar *ScrollBar2 = nullptr; // the 3D depth
    QScrollBar *ScrollBar3 = nullptr; // the rotation
    QPushButton *btnClose = nullptr;
    QToolButton *SpeedButton9 = nullptr;  // 单色显示
    QToolButton *SpeedButton10 = nullptr; // 彩色显示
    QToolButton *SpeedButton11 = nullptr; // zoom in
    QToolButton *SpeedButton12 = nullptr; // zoom out
    QToolButton *SpeedButton13 = nullptr; // zoom reset
    QToolButton *SpeedButton14 = nullptr; // scroll left
    QToolButton *SpeedButton15 = nullptr; // scroll right
    QToolButton *SpeedButton16 = nullptr; // scroll up
    QToolButton *SpeedButton17 = nullptr; // scroll down
    QWidget *SeSkinPanel2 = nullptr;      // the design panel
    QComboBox *ComboBox1 = nullptr;       // X field
    QComboBox *ComboBox2 = nullptr;       // Y field
    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // 新建
    QPushButton *BitBtn2 = nullptr; // 删除
    // Tells of the chart's series of the other classes, which only their class button shows.
    QLabel *OtherSeriesLabel = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    explicit ChartDialogBase(QWidget *parent);

    // Places a button of the subclass's own (the chart window's "多图表") after the class buttons.
    void addTitleButton(QToolButton *button);

    // Takes the definition (lists of unequal length are cut with a warning), the dataset, the
    // title and whether the design panel is open.
    void setUp(const QString &title, TDataSet *dataSet, ChartDefinition definition, bool design, TSeSkinEngine *skin);
    // Where the subclass puts its chart or charts.
    QWidget *chartArea() const { return m_chartArea; }
    // Builds the class into the current chart and lists its names; no selection sync.
    void buildAndList(const QString &className);
    void listNames(const QString &className);
    // With no selection and a non-empty list the first entry is selected; the combos show the
    // selected series' fields.
    void syncSelection();
    QToolButton *classButton(const QString &className) const;
    void pressClassButton(const QString &className);
    // Connects a chart's page changes to the page display.
    void watchChart(TDBChart *chart);

private:
    int selectedIndex() const;
    int designPanelWidth() const;
    // 65 pixels beside a 13-pixel font, or as high as its two rows need under the caption bar.
    int titlePanelHeight() const;
    void fitTitlePanel();
    void setDesignPanel(bool open);

    ChartDefinition m_def;
    QPointer<TDataSet> m_dataSet;
    QPointer<TSeSkinEngine> m_skin;
    QString m_title;
    QWidget *m_chartArea = nullptr;
    QButtonGroup *m_classGroup = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    QWidget *m_titleBody = nullptr;
    int m_extraAt = 0;
    bool m_designOpen = false;
};

// Builds the chart's series of one class from the definition: every series of the chart goes
// first; then each entry of the class (and, with a chart list, of the chart) becomes a series
// named after it, its X labels and values read from the dataset's fields and titled with its Y
// field.
void buildSeriesOf(TDBChart *chart, TDataSet *dataSet, const ChartDefinition &definition, const QString &className,
                   const QString &chartName = QString());

} // namespace qiv::designtools
