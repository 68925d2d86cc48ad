/*
 * Runs a chart window made of a title panel with tools, a design panel for editing the series and
 * an area for the charts. The definition in m_def is the master copy: a class button picks its
 * entries by series class and current chart, and both the chart and the name list are filled from
 * them. Edits go into m_def first and then to the chart, addressed by series name. setUp has to
 * supply the definition and the field names before the controls are of use, and it builds no chart
 * itself. Where code refills the list or the combos, their signals are blocked so that nothing is
 * written back.
 */
#include "charts/ChartDialogBase.h"

#include "charts/TDBChart.h"

#include "platform/data/TDataSet.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/PrintSpool.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/widgets/skin/TSeSkinControls.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QFontInfo>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designtools {

namespace {

// The text serves as the tool tip as well, and listNames reads it back from the class buttons to
// name the other classes.
QToolButton *speedButton(QWidget *parent, const char *name, const QString &text, bool checkable = false)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

QScrollBar *barOf(QWidget *parent, const char *name, int low, int high, int position)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    // The range comes before the position: a new bar runs from 0 to 99, so a position of 360 set
    // first would be cut to 99.
    bar->setRange(low, high);
    bar->setValue(position);
    bar->setMinimumWidth(bar->fontMetrics().averageCharWidth() * 12);
    return bar;
}

} // namespace

void buildSeriesOf(TDBChart *chart, TDataSet *dataSet, const ChartDefinition &definition, const QString &className,
                   const QString &chartName)
{
    // The old series go first, so the chart ends up with exactly the chosen entries, in list
    // order, and a second call does not double them.
    chart->FreeAllSeries();
    for (int i = 0; i < definition.count(); ++i) {
        // Entries of another class or chart are passed over but stay in the definition. The lists
        // are read with at(), so they must be of equal length, which setUp sees to with
        // cutToShortest.
        if (definition.types.at(i) != className || !definition.inChart(i, chartName))
            continue;
        chart->addSeries(definition.names.at(i), className, dataSet, definition.xValues.at(i), definition.yValues.at(i),
                         definition.yValues.at(i));
    }
}

ChartDialogBase::ChartDialogBase(QWidget *parent) : TForm(parent)
{
    setWindowTitle(QStringLiteral("图表分析"));
    // The hints are listed one by one, which leaves out a minimize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    SeSkinPanel1 = new TSeSkinPanel(this);
    SeSkinPanel1->setObjectName(QStringLiteral("SeSkinPanel1"));
    SeSkinPanel1->SetShowCaption(true);
    SeSkinPanel1->SetButtonKind(TSeSkinPanel::kpbRollup);
    // The controls live in a body under the caption bar, which alone stays when the panel rolls up.
    m_titleBody = new QWidget(SeSkinPanel1);
    SpeedButton1 = speedButton(SeSkinPanel1, "SpeedButton1", QStringLiteral("剪切图像"));
    SpeedButton2 = speedButton(SeSkinPanel1, "SpeedButton2", QStringLiteral("打印设置"));
    SpeedButton3 = speedButton(SeSkinPanel1, "SpeedButton3", QStringLiteral("打印"));
    SpeedButton4 = speedButton(SeSkinPanel1, "SpeedButton4", QStringLiteral("直方图"), true);
    SpeedButton5 = speedButton(SeSkinPanel1, "SpeedButton5", QStringLiteral("圆饼图"), true);
    SpeedButton6 = speedButton(SeSkinPanel1, "SpeedButton6", QStringLiteral("曲线图"), true);
    // Bars are the starting class, which agrees with pressedClass falling back to bars.
    SpeedButton4->setChecked(true);
    m_classGroup = new QButtonGroup(this);
    // In an exclusive group one button always stays down, so pressedClass has a definite answer
    // even after a second click on the same button.
    m_classGroup->setExclusive(true);
    for (QToolButton *b : {SpeedButton4, SpeedButton5, SpeedButton6})
        m_classGroup->addButton(b);
    Button3 = speedButton(SeSkinPanel1, "Button3", QStringLiteral("设计面板"));
    CheckBox1 = new QCheckBox(QStringLiteral("动画效果"), SeSkinPanel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The rotation applies to pies alone, so this box and its speed bar stay disabled until
    // classButtonClick switches to a pie.
    CheckBox1->setEnabled(false);
    CheckBox3 = new QCheckBox(QStringLiteral("3&D效果"), SeSkinPanel1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    BFirstPage = speedButton(SeSkinPanel1, "BFirstPage", QStringLiteral("首页"));
    ButtonPrevious = speedButton(SeSkinPanel1, "ButtonPrevious", QStringLiteral("上页"));
    ButtonNext = speedButton(SeSkinPanel1, "ButtonNext", QStringLiteral("下页"));
    BLastPage = speedButton(SeSkinPanel1, "BLastPage", QStringLiteral("末页"));
    pageLabel = new QLabel(SeSkinPanel1);
    // Room for three digits on each side, so the page buttons beside the label keep their places
    // as the numbers change.
    pageLabel->setMinimumWidth(pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("888/888页")));
    // Milliseconds between two steps of the rotation, the start value being the same 50 that
    // Timer1 is given below; a higher value turns the pie more slowly.
    ScrollBar1 = barOf(SeSkinPanel1, "ScrollBar1", 1, 1000, 50);
    ScrollBar1->setEnabled(false);
    // The depth in percent, starting at the same 15 as the default of Chart3DLayer::View.
    ScrollBar2 = barOf(SeSkinPanel1, "ScrollBar2", 1, 100, 15);
    // Degrees, with the limits that Chart3DLayer clamps to. ScrollBar3Change uses the bar as the
    // rotation of bars and lines or as the elevation of a pie.
    ScrollBar3 = barOf(SeSkinPanel1, "ScrollBar3", 270, 360, 360);
    auto *rotationLabel = new QLabel(QStringLiteral("&R旋转"), SeSkinPanel1);
    rotationLabel->setBuddy(ScrollBar3);
    btnClose = new QPushButton(QStringLiteral("关闭"), SeSkinPanel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    SpeedButton9 = speedButton(SeSkinPanel1, "SpeedButton9", QStringLiteral("单色显示"), true);
    SpeedButton10 = speedButton(SeSkinPanel1, "SpeedButton10", QStringLiteral("彩色显示"), true);
    SpeedButton10->setChecked(true);
    auto *colourGroup = new QButtonGroup(this);
    colourGroup->addButton(SpeedButton9);
    colourGroup->addButton(SpeedButton10);
    SpeedButton11 = speedButton(SeSkinPanel1, "SpeedButton11", QStringLiteral("放大"));
    SpeedButton12 = speedButton(SeSkinPanel1, "SpeedButton12", QStringLiteral("缩小"));
    SpeedButton13 = speedButton(SeSkinPanel1, "SpeedButton13", QStringLiteral("复原"));
    SpeedButton13->setEnabled(false);
    SpeedButton14 = speedButton(SeSkinPanel1, "SpeedButton14", QStringLiteral("左移"));
    SpeedButton15 = speedButton(SeSkinPanel1, "SpeedButton15", QStringLiteral("右移"));
    SpeedButton16 = speedButton(SeSkinPanel1, "SpeedButton16", QStringLiteral("上移"));
    SpeedButton17 = speedButton(SeSkinPanel1, "SpeedButton17", QStringLiteral("下移"));

    auto *panelLayout = new QVBoxLayout(SeSkinPanel1);
    // The top margin keeps the body clear of the caption bar, which has to stay visible and
    // clickable when the panel is rolled up.
    panelLayout->setContentsMargins(0, SeSkinPanel1->CaptionHeight(), 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(m_titleBody);
    auto *titleRows = new QVBoxLayout(m_titleBody);
    // The close button keeps 5 pixels from the panel's right edge, its frame included.
    titleRows->setContentsMargins(2, 2, 5 - SeSkinPanel1->frameWidth(), 2);
    titleRows->setSpacing(2);
    m_titleRow = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton1), static_cast<QWidget *>(SpeedButton2),
                       static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4),
                       static_cast<QWidget *>(SpeedButton5), static_cast<QWidget *>(SpeedButton6),
                       static_cast<QWidget *>(Button3), static_cast<QWidget *>(CheckBox1),
                       static_cast<QWidget *>(CheckBox3)})
        m_titleRow->addWidget(w);
    // The place of Button3 in the row, counted from 0 after the six speed buttons. It must follow
    // when widgets are put in or taken out before Button3, as addTitleButton counts from it.
    m_extraAt = 6;
    m_titleRow->addSpacing(fontMetrics().averageCharWidth() * 2);
    for (QWidget *w : {static_cast<QWidget *>(BFirstPage), static_cast<QWidget *>(ButtonPrevious),
                       static_cast<QWidget *>(pageLabel), static_cast<QWidget *>(ButtonNext),
                       static_cast<QWidget *>(BLastPage)})
        m_titleRow->addWidget(w);
    m_titleRow->addStretch(1);
    m_titleRow->addWidget(btnClose);
    titleRows->addLayout(m_titleRow);
    auto *viewRow = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton9), static_cast<QWidget *>(SpeedButton10),
                       static_cast<QWidget *>(SpeedButton11), static_cast<QWidget *>(SpeedButton12),
                       static_cast<QWidget *>(SpeedButton13), static_cast<QWidget *>(SpeedButton14),
                       static_cast<QWidget *>(SpeedButton15), static_cast<QWidget *>(SpeedButton16),
                       static_cast<QWidget *>(SpeedButton17)})
        viewRow->addWidget(w);
    viewRow->addSpacing(fontMetrics().averageCharWidth() * 2);
    viewRow->addWidget(new QLabel(QStringLiteral("间隔"), SeSkinPanel1));
    viewRow->addWidget(ScrollBar1);
    viewRow->addWidget(new QLabel(QStringLiteral("深度"), SeSkinPanel1));
    viewRow->addWidget(ScrollBar2);
    viewRow->addWidget(rotationLabel);
    viewRow->addWidget(ScrollBar3);
    viewRow->addStretch(1);
    titleRows->addLayout(viewRow);

    SeSkinPanel2 = new QWidget(this);
    SeSkinPanel2->setObjectName(QStringLiteral("SeSkinPanel2"));
    ComboBox1 = new QComboBox(SeSkinPanel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(SeSkinPanel2);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ListBox1 = new QListWidget(SeSkinPanel2);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("新建"), SeSkinPanel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("删除"), SeSkinPanel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto *design = new QVBoxLayout(SeSkinPanel2);
    design->addWidget(new QLabel(QStringLiteral("横坐标："), SeSkinPanel2));
    design->addWidget(ComboBox1);
    design->addWidget(new QLabel(QStringLiteral("纵坐标："), SeSkinPanel2));
    design->addWidget(ComboBox2);
    design->addWidget(new QLabel(QStringLiteral("选择图表"), SeSkinPanel2));
    design->addWidget(ListBox1, 1);
    auto *designButtons = new QHBoxLayout;
    designButtons->addWidget(BitBtn1);
    designButtons->addWidget(BitBtn2);
    design->addLayout(designButtons);
    OtherSeriesLabel = new QLabel(SeSkinPanel2);
    OtherSeriesLabel->setObjectName(QStringLiteral("OtherSeriesLabel"));
    OtherSeriesLabel->setWordWrap(true);
    OtherSeriesLabel->hide();
    design->addWidget(OtherSeriesLabel);

    m_chartArea = new QWidget(this);
    m_chartArea->setObjectName(QStringLiteral("chartArea"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(SeSkinPanel1);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(SeSkinPanel2);
    body->addWidget(m_chartArea, 1);
    outer->addLayout(body, 1);
    // Called once the design panel has its controls and its place in the layout, so the window
    // starts with that panel closed.
    setDesignPanel(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);

    // Connects a signal to a member function without parameters; what the signal carries is
    // dropped, and the handler reads the state from the controls instead. Each call runs inside
    // guarded with this window as its parent.
    auto on = [this](auto *sender, auto signal, auto handler) {
        connect(sender, signal, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    // clicked comes from the user, while setChecked does not emit it. That is why classButtonClick
    // can press its own button without calling itself again.
    for (const QString &className : kSeriesClasses) {
        connect(classButton(className), &QToolButton::clicked, this,
                [this, className] { qiv::ui::guarded(this, [&] { classButtonClick(className); }); });
    }
    on(SpeedButton1, &QToolButton::clicked, &ChartDialogBase::copyClick);
    on(SpeedButton2, &QToolButton::clicked, &ChartDialogBase::printerSetupClick);
    on(SpeedButton3, &QToolButton::clicked, &ChartDialogBase::printClick);
    on(Button3, &QToolButton::clicked, &ChartDialogBase::Button3Click);
    on(CheckBox1, &QCheckBox::clicked, &ChartDialogBase::CheckBox1Click);
    on(CheckBox3, &QCheckBox::clicked, &ChartDialogBase::CheckBox3Click);
    on(BFirstPage, &QToolButton::clicked, &ChartDialogBase::BFirstPageClick);
    on(ButtonPrevious, &QToolButton::clicked, &ChartDialogBase::ButtonPreviousClick);
    on(ButtonNext, &QToolButton::clicked, &ChartDialogBase::ButtonNextClick);
    on(BLastPage, &QToolButton::clicked, &ChartDialogBase::BLastPageClick);
    on(ScrollBar1, &QScrollBar::valueChanged, &ChartDialogBase::ScrollBar1Change);
    on(ScrollBar2, &QScrollBar::valueChanged, &ChartDialogBase::ScrollBar2Change);
    on(ScrollBar3, &QScrollBar::valueChanged, &ChartDialogBase::ScrollBar3Change);
    on(btnClose, &QPushButton::clicked, &ChartDialogBase::close);
    on(SpeedButton9, &QToolButton::clicked, &ChartDialogBase::greyClick);
    on(SpeedButton10, &QToolButton::clicked, &ChartDialogBase::colourClick);
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { zoomClick(1.2); });
    connect(SpeedButton12, &QToolButton::clicked, this, [this] { zoomClick(0.8); });
    on(SpeedButton13, &QToolButton::clicked, &ChartDialogBase::zoomResetClick);
    // The direction is -1 for left and up and 1 for right and down.
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { scrollClick(Qt::Horizontal, -1); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { scrollClick(Qt::Horizontal, 1); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { scrollClick(Qt::Vertical, -1); });
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { scrollClick(Qt::Vertical, 1); });
    on(ListBox1, &QListWidget::itemSelectionChanged, &ChartDialogBase::ListBox1Click);
    on(ComboBox1, &QComboBox::currentIndexChanged, &ChartDialogBase::ComboBox1Change);
    on(ComboBox2, &QComboBox::currentIndexChanged, &ChartDialogBase::ComboBox2Change);
    on(BitBtn1, &QPushButton::clicked, &ChartDialogBase::BitBtn1Click);
    on(BitBtn2, &QPushButton::clicked, &ChartDialogBase::BitBtn2Click);
    on(Timer1, &QTimer::timeout, &ChartDialogBase::Timer1Timer);

    // The panel reports each roll up or down, and the height is fitted anew. The direct call after
    // it sets the height for the start, before any such report.
    SeSkinPanel1->OnRollup = [this](QObject *) { fitTitlePanel(); };
    fitTitlePanel();

    const QFontMetrics metrics = fontMetrics();
    // Measured in characters and lines, 130 wide and 40 high, so the window grows with the font.
    resize(metrics.averageCharWidth() * 130, metrics.height() * 40);
}

ChartDialogBase::~ChartDialogBase() = default;

TDataSet *ChartDialogBase::dataSet() const
{
    return m_dataSet.data();
}

void ChartDialogBase::addTitleButton(QToolButton *button)
{
    button->setParent(SeSkinPanel1);
    // Goes directly behind Button3. As the place does not move on, a button added later stands
    // before those added earlier.
    m_titleRow->insertWidget(m_extraAt + 1, button);
}

// Takes over the definition and fills the combos with the data set's fields; without a data set
// they are left empty. The chart and the name list are not touched here: they are filled when
// classButtonClick runs.
void ChartDialogBase::setUp(const QString &title, TDataSet *dataSet, ChartDefinition definition, bool design,
                            TSeSkinEngine *skin)
{
    // Has to come before the definition is stored, since the handlers index all its lists by one
    // number. Lists of 4, 4, 3 and 4 entries drop 1, and the message then speaks of the first 3
    // series.
    if (const int dropped = definition.cutToShortest(); dropped > 0) {
        // A damaged cell: the lists are read as far as they agree, never past the end of one.
        const QString text = QStringLiteral("图表定义已损坏：各列表的长度不一致，只显示前 %1 个序列。");
        qiv::ui::messageBox(this, QStringLiteral("chartDlg.unequalLists"), text.arg(definition.count()), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    }
    m_def = std::move(definition);
    m_dataSet = dataSet;
    m_skin = skin;
    m_title = title;
    setDesignPanel(design);
    QStringList fields;
    if (dataSet)
        dataSet->GetFieldNames(fields);
    // Clearing and filling a combo changes its current index. Unblocked, that would run
    // ComboBox1Change or ComboBox2Change and write the first field into a selected series.
    const QSignalBlocker block1(ComboBox1);
    const QSignalBlocker block2(ComboBox2);
    ComboBox1->clear();
    ComboBox1->addItems(fields);
    ComboBox2->clear();
    ComboBox2->addItems(fields);
}

QString ChartDialogBase::pressedClass() const
{
    if (SpeedButton5->isChecked())
        return kPieSeries;
    if (SpeedButton6->isChecked())
        return kLineSeries;
    return kBarSeries;
}

// The reverse of pressedClass. A class name that is neither pie nor line leads to the bar button,
// so the result is never null.
QToolButton *ChartDialogBase::classButton(const QString &className) const
{
    if (className == kPieSeries)
        return SpeedButton5;
    if (className == kLineSeries)
        return SpeedButton6;
    return SpeedButton4;
}

void ChartDialogBase::pressClassButton(const QString &className)
{
    classButton(className)->setChecked(true);
}

// Several charts may be watched, but the window has a single page label and one set of page
// buttons. A change on a chart that is not current is therefore ignored.
void ChartDialogBase::watchChart(TDBChart *chart)
{
    connect(chart, &TDBChart::PageChange, this, [this, chart] {
        if (chart == currentChart())
            qiv::ui::guarded(this, [&] { DBChart1PageChange(); });
    });
}

// The list holds the names of one class in the current chart, so its rows are not positions in
// m_def; selectedIndex goes back by name.
void ChartDialogBase::listNames(const QString &className)
{
    // Emptying the list can change the selection, which would run ListBox1Click while the list is
    // half filled.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(m_def.namesOf(className, currentChartName()));
    // A chart draws one class at a time; the others' series are kept, and the panel says so.
    QStringList others;
    for (const QString &other : kSeriesClasses) {
        // The shown class counts as 0 and so stays out of the notice. With bars shown, 2 pies and
        // 1 line are listed as “圆饼图 2 个” and “曲线图 1 个”, joined by “、”.
        const qsizetype n = other == className ? 0 : m_def.namesOf(other, currentChartName()).size();
        if (n > 0)
            others << QStringLiteral("%1 %2 个").arg(classButton(other)->text()).arg(n);
    }
    OtherSeriesLabel->setText(others.isEmpty() ? QString()
                                               : QStringLiteral("另有%1序列，点击其图表按钮显示。")
                                                     .arg(others.join(QStringLiteral("、"))));
    OtherSeriesLabel->setVisible(!others.isEmpty());
}

// The chart and the list get the same class and chart name, so a name picked in the list is a
// series the chart has.
void ChartDialogBase::buildAndList(const QString &className)
{
    buildSeriesOf(currentChart(), m_dataSet.data(), m_def, className, currentChartName());
    listNames(className);
}

// Shows one class of series in the current chart and sets the controls that depend on it. It is
// also the way back from grey, as the series are built anew.
void ChartDialogBase::classButtonClick(const QString &className)
{
    pressClassButton(className);
    TDBChart *chart = currentChart();
    if (className == kPieSeries) {
        {
            const QSignalBlocker block(CheckBox1);
            CheckBox1->setEnabled(true);
            CheckBox1->setChecked(true);
        }
        ScrollBar1->setEnabled(true);
        // A pie starts turning at once, at the interval the timer was last given.
        Timer1->start();
        buildAndList(className);
        // One pie at a time.
        BitBtn1->setEnabled(chart->SeriesCount() == 0);
    } else {
        {
            const QSignalBlocker block(CheckBox1);
            CheckBox1->setChecked(false);
            CheckBox1->setEnabled(false);
        }
        ScrollBar1->setEnabled(false);
        // Without this the timer would go on calling rotatePie after the pie is gone.
        Timer1->stop();
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(true);
        ListBox1->setEnabled(true);
        buildAndList(className);
    }
    {
        const QSignalBlocker block(SpeedButton10);
        // Freshly built series appear in colour, so the colour button has to be down even when
        // grey was chosen before.
        SpeedButton10->setChecked(true);
    }
    // Comes last, because buildAndList has just refilled the list and left it without a selection.
    syncSelection();
}

// The position in m_def of the series selected in the list, or -1. With s1 a bar, s2 a pie and s3
// a bar, row 1 of the bar list is s3 and the result is 2. The lookup takes the first match, so
// names must be unique over all classes and charts; nextSeriesName looks at all names for this
// reason.
int ChartDialogBase::selectedIndex() const
{
    const QListWidgetItem *item = ListBox1->currentItem();
    // Qt keeps the current item and the selection apart, so an item can be current without being
    // selected.
    if (!item || !item->isSelected())
        return -1;
    return m_def.indexOfName(item->text());
}

void ChartDialogBase::syncSelection()
{
    // A list with entries gets its first row selected when nothing is. The signal is blocked
    // because ListBox1Click is called right below, which also covers a selection that was there
    // already.
    if (ListBox1->count() > 0 && selectedIndex() < 0) {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(0);
    }
    ListBox1Click();
}

void ChartDialogBase::ListBox1Click()
{
    const int i = selectedIndex();
    if (i < 0)
        return;
    // Showing a series must not count as editing it: unblocked, the combos would write their new
    // values back through their change handlers.
    const QSignalBlocker block1(ComboBox1);
    const QSignalBlocker block2(ComboBox2);
    // findText gives -1 for a field the data set lacks. The combo then shows no choice, while the
    // name stays as it is in the definition.
    ComboBox1->setCurrentIndex(ComboBox1->findText(m_def.xValues.at(i)));
    ComboBox2->setCurrentIndex(ComboBox2->findText(m_def.yValues.at(i)));
}

void ChartDialogBase::ComboBox1Change()
{
    const int i = selectedIndex();
    // With no series selected the choice changes nothing yet; BitBtn1Click reads it from the combo
    // for the next new series.
    if (i < 0)
        return;
    m_def.xValues[i] = ComboBox1->currentText();
    // The one series is given its new field by name; no rebuild is needed, so the other series and
    // the selection stay.
    currentChart()->setSeriesXField(m_def.names.at(i), m_def.xValues.at(i));
}

void ChartDialogBase::ComboBox2Change()
{
    const int i = selectedIndex();
    if (i < 0)
        return;
    m_def.yValues[i] = ComboBox2->currentText();
    currentChart()->setSeriesYField(m_def.names.at(i), m_def.yValues.at(i));
}

// Adds a series of the pressed class from the two combos. A pair of fields that is not yet drawn
// is taken as it stands; otherwise another value field is looked for under the same X field.
void ChartDialogBase::BitBtn1Click()
{
    const QString className = pressedClass();
    const QString xValue = ComboBox1->currentText();
    QString yValue = ComboBox2->currentText();
    // The combos show the selected series, so a new one on them would draw it a second time: it
    // takes the first field the chart does not draw yet.
    if (m_def.draws(className, currentChartName(), xValue, yValue)) {
        yValue.clear();
        for (int i = 0; i < ComboBox2->count() && yValue.isEmpty(); ++i) {
            const QString field = ComboBox2->itemText(i);
            // With the fields Month, Sales and Cost and a series of Sales by Month, Month is
            // passed over as the X field and Sales as drawn already, so Cost is taken and ends the
            // loop.
            if (field != xValue && !m_def.draws(className, currentChartName(), xValue, field))
                yValue = field;
        }
        if (yValue.isEmpty()) {
            qiv::ui::messageBox(this, QStringLiteral("chartDlg.everyFieldDrawn"),
                                QStringLiteral("横坐标“%1”的每个字段都已有序列，没有新的可画。").arg(xValue), windowTitle(),
                                qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
            // Leaves before the definition is touched, so nothing has to be undone.
            return;
        }
    }
    const QString name = m_def.nextSeriesName();
    m_def.append(name, className, xValue, yValue, currentChartName());
    buildAndList(className);
    // buildAndList has emptied the selection, and the new series is found again by its name.
    // syncSelection then keeps it and sets the combos to its fields, which matters when another
    // value field was taken.
    const QList<QListWidgetItem *> added = ListBox1->findItems(name, Qt::MatchExactly);
    if (!added.isEmpty()) {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentItem(added.constFirst());
    }
    if (className == kPieSeries)
        BitBtn1->setEnabled(false);
    syncSelection();
}

void ChartDialogBase::BitBtn2Click()
{
    const int i = selectedIndex();
    if (i < 0)
        return;
    // Copied before the entry goes, because the chart knows the series by name and not by
    // position.
    const QString name = m_def.names.at(i);
    m_def.removeAt(i);
    currentChart()->removeSeries(name);
    {
        const QSignalBlocker block(ListBox1);
        delete ListBox1->currentItem();
        // Qt makes a neighbour current when the current item is deleted. Clearing that lets
        // syncSelection start from the first row; if the list is now empty, the combos keep what
        // they show.
        ListBox1->setCurrentRow(-1);
    }
    if (pressedClass() == kPieSeries)
        BitBtn1->setEnabled(currentChart()->SeriesCount() == 0);
    syncSelection();
}

void ChartDialogBase::CheckBox1Click()
{
    if (CheckBox1->isChecked()) {
        // The interval is read again here, so the pie starts at the speed the bar shows.
        Timer1->setInterval(ScrollBar1->value());
        Timer1->start();
    } else {
        Timer1->stop();
    }
    ScrollBar1->setEnabled(CheckBox1->isChecked());
}

void ChartDialogBase::CheckBox3Click()
{
    const bool view3D = CheckBox3->isChecked();
    currentChart()->SetView3D(view3D);
    // Depth and rotation mean nothing in a flat chart, and ScrollBar3Change relies on its bar
    // being disabled then.
    ScrollBar2->setEnabled(view3D);
    ScrollBar3->setEnabled(view3D);
}

void ChartDialogBase::ScrollBar1Change()
{
    // Takes effect at once while the timer runs, and does not start a stopped one.
    Timer1->setInterval(ScrollBar1->value());
}

void ChartDialogBase::ScrollBar2Change()
{
    currentChart()->SetChart3DPercent(ScrollBar2->value());
}

void ChartDialogBase::ScrollBar3Change()
{
    if (!ScrollBar3->isEnabled())
        return;
    TDBChart *chart = currentChart();
    chart->SetOrthogonal(false);
    // One bar serves two angles, chosen by what the chart holds. For a pie 270 looks from above
    // and 360 from the side; for bars and lines it turns the direction of the depth.
    if (chart->firstSeriesClass() == kPieSeries)
        chart->SetElevation(ScrollBar3->value());
    else
        chart->SetRotation(ScrollBar3->value());
}

void ChartDialogBase::Timer1Timer()
{
    // At the starting interval of 50 milliseconds this runs about 20 times a second.
    currentChart()->rotatePie(2);
}

void ChartDialogBase::greyClick()
{
    currentChart()->paintGrey();
}

void ChartDialogBase::colourClick()
{
    // The grey is not undone series by series: the series are rebuilt from the definition. For a
    // pie this also switches the rotation on again.
    classButtonClick(pressedClass());
}

void ChartDialogBase::zoomClick(double factor)
{
    currentChart()->zoomBy(factor);
    // Zooming and scrolling both leave the plain view, so either one enables the reset button;
    // zoomResetClick and a change of page disable it.
    SpeedButton13->setEnabled(true);
}

void ChartDialogBase::scrollClick(Qt::Orientation orientation, int direction)
{
    currentChart()->scrollAxes(orientation, direction);
    SpeedButton13->setEnabled(true);
}

void ChartDialogBase::zoomResetClick()
{
    currentChart()->UndoZoom();
    SpeedButton13->setEnabled(false);
}

void ChartDialogBase::DBChart1PageChange()
{
    TDBChart *chart = currentChart();
    // A new page starts unzoomed, since a zoom made on the old page belongs to other data.
    chart->UndoZoom();
    SpeedButton13->setEnabled(false);
    const int page = chart->Page();
    const int pages = chart->NumPages();
    pageLabel->setText(QStringLiteral("%1/%2页").arg(page).arg(pages));
    // On page 1 of 3 only the two forward buttons are enabled, and on page 1 of 1 none. The
    // handlers for one page back and forward do no range check of their own and lean on this.
    BFirstPage->setEnabled(page > 1);
    ButtonPrevious->setEnabled(page > 1);
    ButtonNext->setEnabled(page < pages);
    BLastPage->setEnabled(page < pages);
}

void ChartDialogBase::BFirstPageClick()
{
    // The page buttons set the page and nothing else; the label and the button states follow in
    // DBChart1PageChange when the chart reports the change.
    currentChart()->SetPage(1);
}

void ChartDialogBase::ButtonPreviousClick()
{
    currentChart()->SetPage(currentChart()->Page() - 1);
}

void ChartDialogBase::ButtonNextClick()
{
    currentChart()->SetPage(currentChart()->Page() + 1);
}

void ChartDialogBase::BLastPageClick()
{
    currentChart()->SetPage(currentChart()->NumPages());
}

void ChartDialogBase::printClick()
{
    // Without a printer and without a file chosen, the setup offers printing to a PDF file first.
    const bool setUp = qiv::ui::PagePrinter::pdfFile().isEmpty() && qiv::ui::PagePrinter::printerName().isEmpty()
                       && !qiv::ui::PagePrinter::hasPrinter();
    // A cancelled setup ends the print, as there is still nowhere to print to.
    if (setUp && !printerSetup())
        return;
    // Printing to a file, each chart names its own (offered beside the last one) unless the setup
    // just named it; the print asks before it replaces a file there.
    if (!setUp && !qiv::ui::PagePrinter::pdfFile().isEmpty()) {
        // With a last file of /docs/a.pdf and a chart titled Sales, /docs/Sales.pdf is offered.
        const QString offered = QFileInfo(qiv::ui::PagePrinter::pdfFile()).dir().filePath(pdfName(jobName()));
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("打印到文件"), offered, QStringLiteral("PDF 文件 (*.pdf)"),
                                                          nullptr, QFileDialog::DontConfirmOverwrite);
        // An empty name means the dialog was cancelled; the file set before stays.
        if (file.isEmpty())
            return;
        qiv::ui::PagePrinter::setPdfFile(file);
    }
    TDBChart *chart = currentChart();
    // Paper takes no background gradient.
    chart->setGradientVisible(false);
    const QImage picture = chart->picture();
    // Put back as soon as the picture is taken, so the window looks as before whatever becomes of
    // the print.
    chart->setGradientVisible(true);
    const QString error = qiv::ui::PagePrinter::printImage(picture, qiv::ui::PagePrinter::FitToPage, logicalDpiX(),
                                                           jobName());
    // An empty text stands for success; any other is shown to the user.
    if (!error.isEmpty())
        qiv::ui::messageBox(this, QStringLiteral("chartDlg.printFailed"), error, windowTitle(), qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Warning);
}

// Names the print job and the PDF files. A chart without a title falls back on the window's.
QString ChartDialogBase::jobName() const
{
    return m_title.isEmpty() ? windowTitle() : m_title;
}

void ChartDialogBase::printerSetupClick()
{
    printerSetup();
}

// Lets the user choose a printer or a PDF file and hands the choice to PagePrinter, where
// printClick finds it. A file set earlier comes before a chosen printer, and without either the
// system's default decides. The result is false when the dialog is cancelled, and the earlier
// choice then stands.
bool ChartDialogBase::printerSetup()
{
    QPrinter printer;
    printer.setDocName(jobName());
    const QString chosen = qiv::ui::PagePrinter::printerName();
    if (!qiv::ui::PagePrinter::pdfFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(qiv::ui::PagePrinter::pdfFile());
    } else if (!chosen.isEmpty()) {
        printer.setPrinterName(chosen);
    } else if (printer.outputFormat() == QPrinter::PdfFormat) {
        // No printer: the file offered is named after the chart, in the user's documents.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const bool there = !folder.isEmpty() && QFileInfo(folder).isDir();
        printer.setOutputFileName(QDir(there ? folder : QDir::homePath()).filePath(pdfName(jobName())));
    }
    QPrintDialog setup(&printer, this);
    setup.setWindowTitle(QStringLiteral("打印设置"));
    if (qiv::ui::execPrintDialog(setup) != QDialog::Accepted)
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // A folder, or a name without one, gets a file of the chart's name in it.
        QString file = printer.outputFileName();
        const QFileInfo info(file);
        // If the name given is the folder /docs/ and the chart is titled Sales, the file becomes
        // /docs/Sales.pdf; an empty name puts it in the home folder.
        if (file.isEmpty() || file.endsWith(QLatin1Char('/')) || info.isDir())
            file = QDir(file.isEmpty() ? QDir::homePath() : file).filePath(pdfName(jobName()));
        qiv::ui::PagePrinter::setPdfFile(file);
    } else {
        // The file has to be cleared, or printClick and the next setup would still go by it
        // instead of the printer.
        qiv::ui::PagePrinter::setPdfFile(QString());
        qiv::ui::PagePrinter::setPrinterName(printer.printerName());
    }
    return true;
}

// Turns a title into a file name: “A/B: 2” becomes “A_B_ 2.pdf”. A title that is empty or only
// blanks gives “图表.pdf”.
QString ChartDialogBase::pdfName(const QString &title)
{
    QString name = title.trimmed();
    // Characters a file name cannot hold.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("图表") : name) + QStringLiteral(".pdf");
}

void ChartDialogBase::copyClick()
{
    TDBChart *chart = currentChart();
    // The picture is taken with a white gradient end and a dark blue title. Afterwards both get
    // fixed colours rather than the ones found before, so these values must be kept in step with
    // the look the chart should have on screen.
    chart->setGradientEnd(Qt::white);
    chart->setTitleColor(QColor(0, 0, 0x80));
    qiv::os::clipboard().setImage(chart->picture());
    chart->setGradientEnd(QColor(0, 0x80, 0x80));
    chart->setTitleColor(QColor(0xFF, 0xFF, 0));
}

// The product is formed before the division, so a fraction is lost only once: a 16-pixel font
// gives 3600 / 13 = 276.
int ChartDialogBase::designPanelWidth() const
{
    // 225 pixels beside a 13-pixel font; as wide again for each size larger.
    return QFontInfo(font()).pixelSize() * 225 / 13;
}

int ChartDialogBase::titlePanelHeight() const
{
    const int designed = QFontInfo(font()).pixelSize() * 65 / 13;
    // The designed height is 65 pixels for a 13-pixel font and 80 for 16. If the caption and the
    // two rows of controls need more, their height wins and nothing is cut off.
    return std::max(designed, SeSkinPanel1->CaptionHeight() + m_titleBody->sizeHint().height());
}

void ChartDialogBase::fitTitlePanel()
{
    const bool rolled = SeSkinPanel1->Rolled();
    // The body is hidden as well as the height reduced, so its controls cannot take the focus
    // while rolled up.
    m_titleBody->setVisible(!rolled);
    SeSkinPanel1->setFixedHeight(rolled ? SeSkinPanel1->CaptionHeight() : titlePanelHeight());
}

void ChartDialogBase::setDesignPanel(bool open)
{
    m_designOpen = open;
    // Closed means a width of 0, not hidden; disabling the panel then keeps the keyboard from
    // reaching controls nobody can see. The width is worked out at each opening and so follows the
    // font.
    SeSkinPanel2->setFixedWidth(open ? designPanelWidth() : 0);
    SeSkinPanel2->setEnabled(open);
}

void ChartDialogBase::Button3Click()
{
    setDesignPanel(!m_designOpen);
}

} // namespace qiv::designtools
