/*
 * Drives the four-chart window through mouse clicks and drags and checks two things after each
 * step: the window's definition and what the charts draw. The definition is a set of parallel
 * lists, one entry per series, and each series names the chart it belongs to. Clicking a chart
 * makes it current, and the list box, the class buttons and the add and delete buttons then act on
 * that chart alone. One fixture supplies the data to all the tests, while each test opens its own
 * window. The last tests cover the modal call, the way in from the single-chart window, and
 * zooming and panning.
 */
#include "charts/ChartDefinition.h"
#include "charts/TDBChart.h"
#include "charts/TfmChartDlg.h"
#include "charts/TfmChartDlg4.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/charts/ChartFixture_helper.h"

#include "platform/data/TQuery.h"

#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsTextItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

using qiv::test::onModal;

namespace {

using qiv::designtools::kBarSeries;
using qiv::designtools::kLineSeries;
using qiv::designtools::kPieSeries;

// The definition of a window in the order a test reads best: name, chart, class, x field, y field.
// The entries at one index describe one series, so the five lists must be equally long.
struct Lists4
{
    QStringList names, charts, types, x, y;
};

// Opens the window at a fixed 800 by 600, so that tests of clicks and layout do not depend on its
// opening size. CreateChartDlg4 takes the lists in another order (names, charts, y, x, types), and
// all are string lists, so the compiler would not notice a swap here. The caller owns the window.
std::unique_ptr<TfmChartDlg4> chartDlg4(TDataSet *data, const Lists4 &l)
{
    std::unique_ptr<TfmChartDlg4> dlg(
        CreateChartDlg4(QStringLiteral("销售分析"), data, l.names, nullptr, true, l.charts, l.y, l.x, l.types));
    dlg->resize(800, 600);
    dlg->show();
    return dlg;
}

// Makes a chart current as a user would. The event goes to the plot widget, which covers the
// drawing, and not to the TDBChart around it.
void clickChart(TDBChart *chart)
{
    QTest::mouseClick(chart->plotWidget(), Qt::LeftButton, {}, chart->plotWidget()->rect().center());
}

} // namespace

// A slot ending in _data is no test itself: it fills the table from which the test of the same
// name runs once per row.
class tst_TfmChartDlg4 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void emptyDefinitionGivesFourEmptyCharts();
    void seriesAddedGoesToTheCurrentChartOnly();
    void eachChartOpensOnItsFirstClass();
    void pieLabelsAreShownWhole_data();
    void pieLabelsAreShownWhole();
    void deleteKeepsTheFiveListsEqual();
    void chartsShareTheAreaAndADoubleClickMaximises();
    void showChartDlg4ReportsAChange();
    void multiChartButtonOpensAnEmptyFourChartWindow();
    void mouseZoomsAndPansEveryChartButTheSecond_data();
    void mouseZoomsAndPansEveryChartButTheSecond();

private:
    // Empty until initTestCase. The windows are locals of the tests, so each is gone before the
    // fixture that feeds it.
    std::unique_ptr<qiv::test::ChartFixture> m_fixture;
};

void tst_TfmChartDlg4::initTestCase()
{
    m_fixture = std::make_unique<qiv::test::ChartFixture>(5);
}

void tst_TfmChartDlg4::emptyDefinitionGivesFourEmptyCharts()
{
    // Empty lists are a valid start: the window opens with nothing drawn and the first chart
    // current, so a series can be added without clicking a chart first.
    auto dlg = chartDlg4(m_fixture->query(), {});
    for (TDBChart *chart : {dlg->DBChart1, dlg->DBChart2, dlg->DBChart3, dlg->DBChart4})
        QCOMPARE(chart->SeriesCount(), 0);
    QCOMPARE(dlg->ListBox1->count(), 0);
    QCOMPARE(dlg->currentChart(), dlg->DBChart1);
    QCOMPARE(dlg->pageLabel->objectName(), QStringLiteral("Label4"));
    // SpeedButton4 picks the bar class, then BitBtn1 adds a series of it. The new entry must reach
    // both the definition and the drawing.
    QTest::mouseClick(dlg->SpeedButton4, Qt::LeftButton);
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QCOMPARE(dlg->definition().names, QStringList{"s1"});
    QCOMPARE(dlg->definition().charts, QStringList{"DBChart1"});
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s1"});
}

void tst_TfmChartDlg4::seriesAddedGoesToTheCurrentChartOnly()
{
    // Only the first chart has a series, so each later check can tell the current chart from the
    // one that merely has data.
    auto dlg = chartDlg4(m_fixture->query(), {{"s1"}, {"DBChart1"}, {kBarSeries}, {"月"}, {"数量"}});
    clickChart(dlg->DBChart3);
    QCOMPARE(dlg->currentChart(), dlg->DBChart3);
    QVERIFY(dlg->DBChart3->currentMark());
    QVERIFY(!dlg->DBChart1->currentMark());
    // The list box holds the series of the current chart, not those of the window, so it is empty
    // here although s1 exists.
    QCOMPARE(dlg->ListBox1->count(), 0);
    QTest::mouseClick(dlg->SpeedButton6, Qt::LeftButton);
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    // The new series is s2 even though the third chart was empty: numbering runs over the whole
    // window, because names from all charts share one list.
    QCOMPARE(dlg->definition().names, (QStringList{"s1", "s2"}));
    QCOMPARE(dlg->definition().charts, (QStringList{"DBChart1", "DBChart3"}));
    QCOMPARE(dlg->definition().types.last(), kLineSeries);
    QCOMPARE(dlg->DBChart3->drawnNames(), QStringList{"s2"});
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s1"});
    QCOMPARE(dlg->DBChart2->SeriesCount(), 0);
    QCOMPARE(dlg->DBChart4->SeriesCount(), 0);
    clickChart(dlg->DBChart1);
    // Back on the first chart the list shows one series, while the definition now holds two. The
    // class button also returns to bars, after lines were chosen for the third chart.
    QCOMPARE(dlg->ListBox1->count(), 1);
    QCOMPARE(dlg->ListBox1->item(0)->text(), QStringLiteral("s1"));
    QVERIFY(dlg->SpeedButton4->isChecked());
}

void tst_TfmChartDlg4::eachChartOpensOnItsFirstClass()
{
    // The series are deliberately out of chart order. Read by index: s1 is a pie and s6 a line in
    // DBChart2, s2 a line in DBChart3, s3 a line and s4 a bar in DBChart4, s5 a bar in DBChart1.
    auto dlg = chartDlg4(m_fixture->query(),
                         {{"s1", "s2", "s3", "s4", "s5", "s6"},
                          {"DBChart2", "DBChart3", "DBChart4", "DBChart4", "DBChart1", "DBChart2"},
                          {kPieSeries, kLineSeries, kLineSeries, kBarSeries, kBarSeries, kLineSeries},
                          {"月", "月", "月", "月", "月", "月"},
                          {"数量", "金额", "数量", "金额", "数量", "金额"}});
    // DBChart2 has a line besides its pie: the bar button finds nothing, the pie button the pie.
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s5"});
    QCOMPARE(dlg->DBChart2->drawnNames(), QStringList{"s1"});
    QCOMPARE(dlg->DBChart3->drawnNames(), QStringList{"s2"});
    // DBChart4 lists its line s3 before its bar s4, yet opens on s4: the class decides what is
    // drawn first, not the position in the lists.
    QCOMPARE(dlg->DBChart4->drawnNames(), QStringList{"s4"});
    QVERIFY(dlg->SpeedButton4->isChecked());
    clickChart(dlg->DBChart2);
    QCOMPARE(dlg->currentChart(), dlg->DBChart2);
    // The class buttons follow the chart clicked: DBChart2 is showing its pie, so the pie button
    // is down, and no further series can be added while it is.
    QVERIFY(dlg->SpeedButton5->isChecked());
    QVERIFY(!dlg->BitBtn1->isEnabled());
    // Choosing lines changes the current chart alone: DBChart2 goes from s1 to s6, and the first
    // chart must still draw s5.
    QTest::mouseClick(dlg->SpeedButton6, Qt::LeftButton);
    QCOMPARE(dlg->DBChart2->drawnNames(), QStringList{"s6"});
    QCOMPARE(dlg->ListBox1->currentItem()->text(), QStringLiteral("s6"));
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s5"});
}

void tst_TfmChartDlg4::pieLabelsAreShownWhole_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("view3D");
    QTest::addColumn<QSize>("size");
    // An invalid QSize means the window keeps the size it opens with; only the last row resizes
    // it.
    QTest::newRow("as the window opens, 3D") << 5 << true << QSize();
    QTest::newRow("as the window opens, flat") << 5 << false << QSize();
    QTest::newRow("three months, 3D") << 3 << true << QSize();
    QTest::newRow("a larger window, flat") << 5 << false << QSize(1100, 760);
}

// Each slice's label ("一月 6.7%") stands outside the pie, at the end of its arm; in a quarter of
// the window there is little room around it. Whichever way the pie has turned, every label shows
// its whole text inside the chart: none is elided, hidden or beyond the chart's edge.
void tst_TfmChartDlg4::pieLabelsAreShownWhole()
{
    QFETCH(int, months);
    QFETCH(bool, view3D);
    QFETCH(QSize, size);
    // Built here and not through chartDlg4, which would force 800 by 600: the opening size is
    // itself one of the cases.
    std::unique_ptr<TfmChartDlg4> dlg(CreateChartDlg4(QStringLiteral("销售分析"), m_fixture->query(months), {"s1"}, nullptr, true,
                                                      {"DBChart1"}, {"金额"}, {"月"}, {kPieSeries}));
    if (size.isValid())
        dlg->resize(size);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    // A click flips the box, so it is made only when the opening state differs from the row's.
    if (dlg->CheckBox3->isChecked() != view3D)
        QTest::mouseClick(dlg->CheckBox3, Qt::LeftButton);
    QCOMPARE(dlg->CheckBox3->isChecked(), view3D);
    TDBChart *chart = dlg->DBChart1;
    // value(0) gives null for an empty list, so a chart without series fails the next check
    // instead of crashing the test.
    auto *pie = qobject_cast<QPieSeries *>(chart->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), months);
    // The plot widget is the viewport of a graphics view, so its parent is the view that holds the
    // scene with the labels.
    auto *view = qobject_cast<QGraphicsView *>(chart->plotWidget()->parentWidget());
    QVERIFY(view);
    // The dialog turns the pie as it shows it; here it is turned a step at a time, once round.
    for (int turned = 0; turned < 360; turned += 30) {
        // Twelve steps of 30 degrees bring the pie back to where it began. Events are processed
        // after each step so that the labels are laid out before their places are read.
        chart->rotatePie(30);
        QApplication::processEvents();
        // The part of the scene the viewport shows. A label that reaches past it would be cut off
        // on screen even though its item counts as visible.
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        QStringList whole;
        // Scene items are not all QObjects, hence dynamic_cast. A label counts when it is visible
        // and lies entirely inside the shown area.
        for (QGraphicsItem *item : view->scene()->items())
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible() && shown.contains(text->sceneBoundingRect()))
                whole.append(text->toPlainText());
        QStringList cut;
        // The comparison is with the full label text, so an elided label, whose text is shorter,
        // is reported like a hidden one.
        for (const QPieSlice *slice : pie->slices())
            if (!whole.contains(slice->label()))
                cut.append(slice->label());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("turned %1°, not shown whole: %2 (shown: %3)")
                                               .arg(turned)
                                               .arg(cut.join(QStringLiteral("、")), whole.join(QStringLiteral("、")))));
    }
}

void tst_TfmChartDlg4::deleteKeepsTheFiveListsEqual()
{
    auto dlg = chartDlg4(m_fixture->query(), {{"s1", "s2", "s3"}, {"DBChart1", "DBChart3", "DBChart1"},
                                              {kBarSeries, kBarSeries, kBarSeries}, {"月", "月", "月"}, {"数量", "金额", "金额"}});
    // s1 and s3 belong to the first chart, s2 to the third; s1 is selected on opening, so it is
    // the one the delete button removes.
    QCOMPARE(dlg->ListBox1->count(), 2);
    QCOMPARE(dlg->ListBox1->currentItem()->text(), QStringLiteral("s1"));
    QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton);
    const auto &d = dlg->definition();
    // Index 0 must go from all five lists. If one list kept it, s2 would take over another series'
    // chart or field: the y fields 数量, 金额, 金额 have to become 金额, 金额.
    QCOMPARE(d.names, (QStringList{"s2", "s3"}));
    QCOMPARE(d.charts, (QStringList{"DBChart3", "DBChart1"}));
    QCOMPARE(d.types.size(), 2);
    QCOMPARE(d.xValues.size(), 2);
    QCOMPARE(d.yValues, (QStringList{"金额", "金额"}));
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s3"});
    QCOMPARE(dlg->DBChart3->drawnNames(), QStringList{"s2"});
}

void tst_TfmChartDlg4::chartsShareTheAreaAndADoubleClickMaximises()
{
    auto dlg = chartDlg4(m_fixture->query(), {});
    QWidget *area = dlg->DBChart1->parentWidget();
    // The halves are rounded, so an odd size gives the first chart the extra pixel: in an area 801
    // wide, w is 401 and the right column has 400.
    const int w = qRound(area->width() / 2.0);
    const int h = qRound(area->height() / 2.0);
    QCOMPARE(dlg->DBChart1->geometry(), QRect(0, 0, w, h));
    // The numbering runs down the columns: 1 above 2 on the left, 3 above 4 on the right.
    QCOMPARE(dlg->DBChart3->geometry().topLeft(), QPoint(w, 0));
    QCOMPARE(dlg->DBChart2->geometry().topLeft(), QPoint(0, h));
    // The corner is compared, not the size, so that rounding leaves no gap at the far edges.
    QCOMPARE(dlg->DBChart4->geometry().bottomRight(), area->rect().bottomRight());
    clickChart(dlg->DBChart4);
    QTest::mouseDClick(dlg->DBChart4->plotWidget(), Qt::LeftButton);
    QCOMPARE(dlg->DBChart4->geometry(), area->rect());
    QCOMPARE(dlg->currentChart(), dlg->DBChart4);
    // Toggling the design panel lays the charts out again, the big one still in front.
    QTest::mouseClick(dlg->Button3, Qt::LeftButton);
    QCOMPARE(dlg->DBChart4->geometry(), area->rect());
    QTest::mouseDClick(dlg->DBChart4->plotWidget(), Qt::LeftButton);
    // The halves are worked out again, not taken from w and h, since toggling the panel may have
    // changed the size of the area.
    QCOMPARE(dlg->DBChart4->geometry().topLeft(), QPoint(qRound(area->width() / 2.0), qRound(area->height() / 2.0)));
}

void tst_TfmChartDlg4::showChartDlg4ReportsAChange()
{
    QStringList names, charts, y, x, types;
    // The callback is set up before the call, because ShowChartDlg4 does not return until its
    // window is closed. Closing without a change gives false and leaves the caller's lists empty.
    onModal<TfmChartDlg4>([](TfmChartDlg4 *dlg) { dlg->close(); });
    QVERIFY(!ShowChartDlg4(QStringLiteral("销售"), m_fixture->query(), names, nullptr, charts, y, x, types));
    QVERIFY(names.isEmpty());
    onModal<TfmChartDlg4>([](TfmChartDlg4 *dlg) {
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
        dlg->close();
    });
    // The lists are passed by reference and filled in on return, so the one added series appears
    // in names, charts and types.
    QVERIFY(ShowChartDlg4(QStringLiteral("销售"), m_fixture->query(), names, nullptr, charts, y, x, types));
    QCOMPARE(names, QStringList{"s1"});
    QCOMPARE(charts, QStringList{"DBChart1"});
    QCOMPARE(types.size(), 1);
}

void tst_TfmChartDlg4::multiChartButtonOpensAnEmptyFourChartWindow()
{
    std::unique_ptr<TfmChartDlg> one(CreateChartDlg(QStringLiteral("月度销售"), m_fixture->query(), {QStringLiteral("s1")},
                                                    nullptr, false, {QStringLiteral("数量")}, {QStringLiteral("月")}, {kBarSeries}));
    one->show();
    // The checks sit inside the callback; without this flag the test would also pass if the button
    // opened nothing.
    bool opened = false;
    onModal<TfmChartDlg4>([&](TfmChartDlg4 *dlg) {
        opened = true;
        QCOMPARE(dlg->DBChart2->titleText(), QStringLiteral("月度销售"));
        // The title and the very same data set carry over, but not the series: the first window
        // has s1, the new one starts empty.
        QVERIFY(dlg->definition().names.isEmpty());
        QVERIFY(dlg->dataSet() == one->dataSet());
        dlg->close();
    }, one.get());
    QTest::mouseClick(one->SpeedButton7, Qt::LeftButton);
    QVERIFY(opened);
}

void tst_TfmChartDlg4::mouseZoomsAndPansEveryChartButTheSecond_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<bool>("moves");
    QTest::newRow("DBChart1") << "DBChart1" << true;
    QTest::newRow("DBChart2 holds still") << "DBChart2" << false;
    QTest::newRow("DBChart3") << "DBChart3" << true;
    QTest::newRow("DBChart4") << "DBChart4" << true;
}

void tst_TfmChartDlg4::mouseZoomsAndPansEveryChartButTheSecond()
{
    QFETCH(QString, chart);
    QFETCH(bool, moves);
    auto dlg = chartDlg4(m_fixture->query(), {{"s1"}, {chart}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->resize(1000, 800);
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    // The row's text serves twice: as the chart name in the definition and as the object name by
    // which the chart is found.
    auto *target = dlg->findChild<TDBChart *>(chart);
    QVERIFY(target);
    QTest::qWait(50);
    // Taken afresh: a click on a chart builds its series again.
    auto axis = [&] { return qobject_cast<QValueAxis *>(target->chart()->axes(Qt::Vertical).constFirst()); };
    QWidget *plot = target->plotWidget();
    // Drags between two points given as fractions of the plot area, measured from its top left, so
    // the gesture does not depend on pixel sizes. With an area of 400 by 200 at (50, 30), {0.1,
    // 0.5} is (90, 130) and {0.9, 0.95} is (410, 220). The area is read at each call, since the
    // drawing may have changed.
    auto drag = [&](Qt::MouseButton button, QPointF fromPart, QPointF toPart) {
        const QRectF area = target->chart()->plotArea();
        const QPoint from = (area.topLeft() + QPointF(area.width() * fromPart.x(), area.height() * fromPart.y())).toPoint();
        const QPoint to = (area.topLeft() + QPointF(area.width() * toPart.x(), area.height() * toPart.y())).toPoint();
        QTest::mousePress(plot, button, {}, from);
        QTest::mouseMove(plot, (from + to) / 2);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, button, {}, to);
        QTest::qWait(20);
    };
    const double low = axis()->min();
    const double high = axis()->max();
    // A left drag zooms into its rectangle: the lower half of the values.
    drag(Qt::LeftButton, {0.1, 0.5}, {0.9, 0.95});
    // Values grow upwards while fractions grow downwards: on an axis from 0 to 100 the rectangle
    // spans about 5 to 50, so the maximum must fall. On the second chart it must not.
    QCOMPARE(axis()->max() < high, moves);
    QCOMPARE(target->zoomed(), moves);
    const double zoomedLow = axis()->min();
    const double zoomedHigh = axis()->max();
    // A right drag downwards brings higher values into view.
    drag(Qt::RightButton, {0.5, 0.3}, {0.5, 0.7});
    QCOMPARE(axis()->min() > zoomedLow, moves);
    // Panning shifts both ends alike, so the span stays the same. This holds for the second chart
    // too, where nothing moved.
    QCOMPARE(axis()->max() - axis()->min(), zoomedHigh - zoomedLow);
    // An unchanged span alone would not prove that the second chart held still, so both ends are
    // compared with the values from before the first drag.
    if (!moves) {
        QCOMPARE(axis()->min(), low);
        QCOMPARE(axis()->max(), high);
    }
}

QTEST_MAIN(tst_TfmChartDlg4)
#include "tst_TfmChartDlg4.moc"
