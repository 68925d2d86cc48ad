/*
 * Drives the chart windows with simulated clicks and keys, then checks what they draw, what their
 * series lists hold and what reaches the clipboard, a PDF file or the caller. A typical test
 * builds a dialog with chartDlg() over a query of the one fixture the class shares, works its
 * buttons, and reads definition() and the drawn series of DBChart1. A modal window blocks the call
 * that opens it, so its handler is given to onModal() beforehand. The tests of depth and tilt
 * measure runs of colour in a grabbed picture instead of comparing with stored images.
 */
#include "charts/ChartDefinition.h"
#include "charts/TDBChart.h"
#include "charts/TfmChartDlg.h"
#include "charts/TfmChartDlg4.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/charts/ChartFixture_helper.h"

#include "core/ChartHost.h"
#include "core/GlobalState.h"
#include "core/TChartCell.h"
#include "core/TQueryCell.h"
#include "shell/dialogs/TQueryResultDlg.h"

#include "platform/data/TQuery.h"
#include "platform/os/MemoryClipboard.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/skin/TSeSkinControls.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <memory>

#include <sys/stat.h>

using qiv::test::monthName;
using qiv::test::onModal;

namespace {

// Types the name into a file dialog and presses Enter, as a user chooses a file.
void typeFileName(QFileDialog *dialog, const QString &name)
{
    // fileNameEdit is the object name inside Qt's own file dialog, so this needs that dialog and
    // not the platform's native one.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // A failed check here returns from this helper alone: the test is marked as failed, but its
    // caller runs on.
    QVERIFY(edit);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

namespace {

using qiv::designtools::kBarSeries;
using qiv::designtools::kLineSeries;
using qiv::designtools::kPieSeries;

// Parallel lists: entry i of each describes series i. The order of the fields matters, because the
// tests fill them by position, as in {{"s1"}, {kBarSeries}, {"月"}, {"数量"}}.
struct Lists
{
    QStringList names, types, x, y;
};

// With design false the dialog opens with its design panel closed. The caller owns the dialog, and
// it goes at the end of the test, before the fixture that holds its data.
std::unique_ptr<TfmChartDlg> chartDlg(TDataSet *data, const Lists &l, bool design = true)
{
    // CreateChartDlg takes y before x and the types last, unlike Lists. They are string lists
    // alike, so a swap would still compile and bind the wrong fields.
    return std::unique_ptr<TfmChartDlg>(
        CreateChartDlg(QStringLiteral("月度销售"), data, l.names, nullptr, design, l.y, l.x, l.types));
}

// With n = 0 the list is empty, which keeps the lists equal in length for a dialog opened without
// series.
QStringList repeated(const QString &text, int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(text);
    return list;
}

// Selects by a real click, so the dialog reacts as it does to a user. visualItemRect() answers in
// the viewport's coordinates, which is why the click goes to the viewport and not to the list
// itself.
void selectEntry(TfmChartDlg *dlg, const QString &name)
{
    const QList<QListWidgetItem *> items = dlg->ListBox1->findItems(name, Qt::MatchExactly);
    // Checked before constFirst(), which needs a list that is not empty.
    QVERIFY(!items.isEmpty());
    const QRect rect = dlg->ListBox1->visualItemRect(items.constFirst());
    QTest::mouseClick(dlg->ListBox1->viewport(), Qt::LeftButton, {}, rect.center());
}

void chooseInCombo(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text);
    // A missing text gives -1, an index that no key press reaches, so the loop below would never
    // end.
    QVERIFY(target >= 0);
    combo->setFocus();
    // Moves one entry per key, so entries on the way are chosen too: from index 0 to 2 it presses
    // Down twice and passes 1. If the text is already current, no key is sent and the dialog sees
    // no change.
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// The chart as the user sees it, once its layout has settled.
QImage shot(TDBChart *chart)
{
    QTest::qWait(50);
    return chart->plotWidget()->grab().toImage();
}

// Lets each channel differ by up to 12 of 255: red 100 against 112 still matches, 113 does not.
// Exact equality would be too strict for smoothed or rounded pixels.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 && std::abs(a.blue() - b.blue()) <= 12;
}

// How many pixels in a row, from a point on and in a direction, are of the colour.
int runOf(const QImage &image, QPoint from, QPoint step, const QColor &colour)
{
    // Counts until the colour changes or the picture ends; the bounds are tested before the pixel
    // is read. A first point of another colour gives 0. The step must not be zero, or a matching
    // point would be counted forever.
    int n = 0;
    for (QPoint p = from; image.rect().contains(p) && near(image.pixelColor(p), colour); p += step)
        ++n;
    return n;
}

// The front of the only bar of a chart with one bar series of one point.
QRect onlyBar(TDBChart *chart)
{
    auto *bars = qobject_cast<QBarSeries *>(chart->drawnSeries().constFirst());
    // Qt centres the bar of category i on x = i, so the single bar lies around 0. A bar width of
    // 0.5, for example, puts its edges at -0.25 and 0.25.
    const double half = bars->barWidth() / 2;
    // mapToPosition() turns axis values into positions in the chart: the bar's value gives one
    // corner and 0 on the axis the opposite one.
    const QPointF top = chart->chart()->mapToPosition(QPointF(-half, bars->barSets().constFirst()->at(0)), bars);
    const QPointF base = chart->chart()->mapToPosition(QPointF(half, 0), bars);
    // Normalizing keeps the height positive for a value below zero too, where the two corners
    // change places.
    return QRectF(top, base).normalized().toRect();
}

// The depth beside a bar: the widths of its right and left side faces, at half its height.
QPair<int, int> sideFaces(TDBChart *chart)
{
    // The picture comes first because shot() waits for the layout; onlyBar() then reads the
    // positions that belong to that picture.
    const QImage image = shot(chart);
    const QRect bar = onlyBar(chart);
    // Below the middle, where the bar's value is not written.
    const int y = bar.center().y() + bar.height() / 4;
    // A side face is expected in the front's colour darkened by a factor of 1.5, so a brightness
    // of 240 becomes 160.
    const QColor side = image.pixelColor(bar.center().x(), y).darker(150);
    // Starting 3 pixels outside the front steps over its edge. On a side without a face the first
    // pixel already has another colour, and the run is 0.
    return {runOf(image, QPoint(bar.right() + 3, y), QPoint(1, 0), side),
            runOf(image, QPoint(bar.left() - 3, y), QPoint(-1, 0), side)};
}

} // namespace

// The slots share one fixture but build their own dialogs, so a series added or deleted in one
// test is not seen by the next.
class tst_TfmChartDlg : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once, and init() before each test function and again for each
    // of its data rows. A slot ending in _data supplies the rows for the slot named like it and is
    // not run as a test.
    void initTestCase();
    void init();

    void newSeriesTakesTheNextNumber_data();
    void newSeriesTakesTheNextNumber();
    void pagesHoldEightPoints_data();
    void pagesHoldEightPoints();
    void opensOnTheFirstClassItHas();
    void pieFirstOpensWithoutAnimation();
    void seriesReadTheDatasetFields();
    void pieShowsOneSeries();
    void otherClassesAreToldOfAndNewDrawsAnotherField();
    void combosRebindTheSelectedSeries();
    void deleteKeepsTheListsEqual();
    void unequalListsAreCutWithAWarning();
    void designChartTellsWhetherTheDefinitionChanged();
    void zoomEnablesResetAndAPageUndoesIt();
    void greyPaintsEverySeriesUntilColourRebuilds();
    void copyPutsThePictureOnTheClipboard();
    void printWritesThePictureWithoutGradient();
    void withoutAPrinterPrintGoesToThePdfFileChosen_data();
    void withoutAPrinterPrintGoesToThePdfFileChosen();
    void closeButtonHiddenWhenFormsAreEmbedded();
    void titlePanelRollsUp();
    void mouseNeitherZoomsNorPans();
    void barsHaveDepthTurnedByTheRotation();
    void pieTiltsByTheElevation();
    void chartCellAndQueryResultButtonsOpenTheWindows();
    void chartNodeIsTitledWithItsCaption_data();
    void chartNodeIsTitledWithItsCaption();

private:
    // Lives until the test object goes. Queries opened by earlier tests stay open in it, each with
    // a record position of its own.
    std::unique_ptr<qiv::test::ChartFixture> m_fixture;
};

void tst_TfmChartDlg::initTestCase()
{
    // Nine months are one more than a page holds, so an unlimited query has a second page to turn
    // to.
    m_fixture = std::make_unique<qiv::test::ChartFixture>(9);
    // Both calls have to come before the cell tests, which open the chart and query result windows
    // through RunForm() and never create them directly.
    qiv::designtools::installChartDialogs();
    qiv::shell::registerQueryResultForm();
}

void tst_TfmChartDlg::init()
{
    // closeButtonHiddenWhenFormsAreEmbedded() leaves EmbeddingForm true. Without this reset the
    // tests after it, such as titlePanelRollsUp(), would start in the embedded state.
    appRuntime().EmbeddingForm = false;
    appDatabases().UseADO = false;
    appUser().IsAdmin = true;
}

void tst_TfmChartDlg::newSeriesTakesTheNextNumber_data()
{
    // The column names and types must match the QFETCH lines of the test, which look them up while
    // it runs.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    // The largest number is 7, so the next is 8; going by the last name or by the count would give
    // s4.
    QTest::newRow("largest number, not the last") << QStringList{"s1", "s7", "s3"} << "s8";
    QTest::newRow("no series") << QStringList{} << "s1";
    // A name whose tail is no number counts as 0.
    QTest::newRow("tail not a number") << QStringList{"sales"} << "s1";
    // The tails compare as numbers: 10 is the largest and gives 11. Compared as text, s2 would
    // come after s10 and lead to s3.
    QTest::newRow("numbers beside words") << QStringList{"s2", "销量", "s10"} << "s11";
}

void tst_TfmChartDlg::newSeriesTakesTheNextNumber()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    const int n = int(names.size());
    // The other three lists are made as long as the names, since unequal lists would bring up the
    // warning and be cut.
    auto dlg = chartDlg(m_fixture->query(), {names, repeated(kBarSeries, n), repeated("月", n), repeated("数量", n)});
    chooseInCombo(dlg->ComboBox1, QStringLiteral("月"));
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    const auto &d = dlg->definition();
    QCOMPARE(d.names.last(), expected);
    QCOMPARE(d.types.last(), kBarSeries);
    QCOMPARE(d.count(), n + 1);
    // The four lists must grow together, because a series is found by its position in each of
    // them.
    QCOMPARE(d.types.size(), d.names.size());
    QCOMPARE(d.xValues.size(), d.names.size());
    QCOMPARE(d.yValues.size(), d.names.size());
    QVERIFY(dlg->DBChart1->drawnNames().contains(expected));
    // The new series is also the selected one, so the combos and the delete button act on it next.
    QCOMPARE(dlg->ListBox1->currentItem()->text(), expected);
}

void tst_TfmChartDlg::pagesHoldEightPoints_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("labels");
    // Pages are counted rounding up: nine records need a second page for one point, while eight
    // fill one page exactly and must not leave an empty second one.
    QTest::newRow("nine records") << 9 << QStringList{"1/2页", "2/2页"};
    QTest::newRow("eight records") << 8 << QStringList{"1/1页"};
}

void tst_TfmChartDlg::pagesHoldEightPoints()
{
    QFETCH(int, rows);
    QFETCH(QStringList, labels);
    auto dlg = chartDlg(m_fixture->query(rows), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->show();
    QCOMPARE(dlg->pageLabel->text(), labels.first());
    QVERIFY(!dlg->BFirstPage->isEnabled());
    QVERIFY(!dlg->ButtonPrevious->isEnabled());
    // The number of labels in the row doubles as the number of pages, so the forward buttons are
    // expected on just when there is a second label.
    QCOMPARE(dlg->ButtonNext->isEnabled(), labels.size() > 1);
    QCOMPARE(dlg->BLastPage->isEnabled(), labels.size() > 1);
    QCOMPARE(dlg->DBChart1->drawnCategories().first(), monthName(1));
    // With one page there is nothing to turn to, and labels.at(1) below would be out of range.
    if (labels.size() == 1)
        return;
    QTest::mouseClick(dlg->ButtonNext, Qt::LeftButton);
    QCOMPARE(dlg->pageLabel->text(), labels.at(1));
    QVERIFY(dlg->ButtonPrevious->isEnabled());
    QVERIFY(dlg->BFirstPage->isEnabled());
    QVERIFY(!dlg->ButtonNext->isEnabled());
    QVERIFY(!dlg->BLastPage->isEnabled());
    // The last page keeps eight places for its one point.
    const QStringList last = dlg->DBChart1->drawnCategories();
    QCOMPARE(last.size(), 8);
    // The second page starts at record 9, and its bar is 9 × 10 = 90.
    QCOMPARE(last.first(), monthName(9));
    const auto *bars = qobject_cast<QBarSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    QCOMPARE(bars->barSets().constFirst()->count(), 1);
    QCOMPARE(bars->barSets().constFirst()->at(0), 90.0);
    QTest::mouseClick(dlg->BFirstPage, Qt::LeftButton);
    QCOMPARE(dlg->pageLabel->text(), labels.first());
}

void tst_TfmChartDlg::opensOnTheFirstClassItHas()
{
    // The first series is a line, yet the dialog opens on the bars. Classes are tried in a fixed
    // order and not in that of the list: bars come before lines here, and a pie comes before lines
    // in pieFirstOpensWithoutAnimation().
    auto dlg = chartDlg(m_fixture->query(), {{"s1", "s2", "s3"}, {kLineSeries, kBarSeries, kLineSeries}, {"月", "月", "月"}, {"金额", "数量", "数量"}});
    QVERIFY(dlg->SpeedButton4->isChecked());
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s2"});
    QCOMPARE(dlg->ListBox1->count(), 1);
    QCOMPARE(dlg->ListBox1->currentItem()->text(), QStringLiteral("s2"));
    QCOMPARE(dlg->ComboBox2->currentText(), QStringLiteral("数量"));
    // Changing the class refills the list box with that class and selects its first entry; the
    // combos follow to the fields of s1, here 金额.
    QTest::mouseClick(dlg->SpeedButton6, Qt::LeftButton);
    QVERIFY(dlg->SpeedButton6->isChecked());
    QCOMPARE(dlg->DBChart1->drawnNames(), (QStringList{"s1", "s3"}));
    QCOMPARE(dlg->ListBox1->currentItem()->text(), QStringLiteral("s1"));
    QCOMPARE(dlg->ComboBox2->currentText(), QStringLiteral("金额"));
}

void tst_TfmChartDlg::pieFirstOpensWithoutAnimation()
{
    // With no bar in the definition the pie is shown, although the line stands before it in the
    // lists.
    auto dlg = chartDlg(m_fixture->query(), {{"s1", "s2"}, {kLineSeries, kPieSeries}, {"月", "月"}, {"金额", "数量"}});
    QVERIFY(dlg->SpeedButton5->isChecked());
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s2"});
    QVERIFY(!dlg->CheckBox1->isEnabled());
    QVERIFY(!dlg->Timer1->isActive());
    // One pie at a time: "新建" is off before "圆饼图" is ever clicked.
    dlg->show();
    QVERIFY(!dlg->BitBtn1->isEnabled());
    // A disabled button ignores the click, so the definition keeps its two series.
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QCOMPARE(dlg->definition().count(), 2);
    // The pie is already shown, but this click is what enables the animation box, checks it and
    // starts the timer; opening on a pie does none of that.
    QTest::mouseClick(dlg->SpeedButton5, Qt::LeftButton);
    QVERIFY(dlg->CheckBox1->isEnabled());
    QVERIFY(dlg->CheckBox1->isChecked());
    QVERIFY(dlg->Timer1->isActive());
    // Each tick turns the pie by two degrees.
    const int before = dlg->DBChart1->pieAngle();
    // The tick is called directly and no events run between the two readings, so the running timer
    // cannot add a turn of its own and the difference is exactly 2.
    dlg->Timer1Timer();
    QCOMPARE(dlg->DBChart1->pieAngle(), before + 2);
    QTest::mouseClick(dlg->CheckBox1, Qt::LeftButton);
    QVERIFY(!dlg->Timer1->isActive());
    // Leaving the pie takes the animation away again: the box is both unchecked and disabled.
    QTest::mouseClick(dlg->SpeedButton4, Qt::LeftButton);
    QVERIFY(!dlg->CheckBox1->isEnabled());
    QVERIFY(!dlg->CheckBox1->isChecked());
}

void tst_TfmChartDlg::seriesReadTheDatasetFields()
{
    // The pointer is kept so that the dataset's position can be checked at the end.
    TQuery *data = m_fixture->query(4);
    auto dlg = chartDlg(data, {{"s1", "s2", "s3", "s4"}, {kBarSeries, kBarSeries, kLineSeries, kPieSeries}, {"月", "月", "月", "月"},
                               {"数量", "金额", "金额", "数量"}});
    const QStringList months{monthName(1), monthName(2), monthName(3), monthName(4)};
    // The two bar series are drawn as two sets of a single QBarSeries, in the order of the
    // definition.
    const auto *bars = qobject_cast<QBarSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 2);
    const QBarSet *quantity = bars->barSets().at(0);
    // A drawn set carries two names: the object name is the series' name, and the label a user
    // reads is the y field.
    QCOMPARE(quantity->objectName(), QStringLiteral("s1"));
    QCOMPARE(quantity->label(), QStringLiteral("数量"));
    QCOMPARE(quantity->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Follows the fixture's formula: for i = 2, the third month, 数量 is 30 and 金额 is 45.
        QCOMPARE(quantity->at(i), 10.0 * (i + 1));
        QCOMPARE(bars->barSets().at(1)->at(i), 15.0 * (i + 1));
    }
    // Four records on a single page take their own places.
    QCOMPARE(dlg->DBChart1->drawnCategories(), months);
    QTest::mouseClick(dlg->SpeedButton6, Qt::LeftButton);
    const auto *line = qobject_cast<QLineSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    QVERIFY(line);
    QCOMPARE(line->objectName(), QStringLiteral("s3"));
    QCOMPARE(line->name(), QStringLiteral("金额"));
    QCOMPARE(line->count(), 4);
    // Points count from 0, so the fourth record stands at x = 3 with 4 × 15 = 60.
    QCOMPARE(line->at(3), QPointF(3, 60.0));
    QCOMPARE(dlg->DBChart1->drawnCategories(), months);
    QTest::mouseClick(dlg->SpeedButton5, Qt::LeftButton);
    const auto *pie = qobject_cast<QPieSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    QVERIFY(pie);
    QCOMPARE(pie->objectName(), QStringLiteral("s4"));
    QCOMPARE(pie->count(), 4);
    // The slices are 10, 20, 30 and 40, so the second is a fifth of the pie.
    QCOMPARE(pie->slices().at(1)->value(), 20.0);
    // Marks as percentages: 20 of 100.
    QVERIFY2(pie->slices().at(1)->label().startsWith(monthName(2)), qPrintable(pie->slices().at(1)->label()));
    QVERIFY2(pie->slices().at(1)->label().endsWith(QStringLiteral("20.0%")), qPrintable(pie->slices().at(1)->label()));
    // The records were read where they were: the dataset has not moved.
    QCOMPARE(data->RecNo(), 1);
}

void tst_TfmChartDlg::pieShowsOneSeries()
{
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    QTest::mouseClick(dlg->SpeedButton5, Qt::LeftButton);
    // The definition holds a bar but no pie, so a first pie may still be added.
    QVERIFY(dlg->BitBtn1->isEnabled());
    // No series of the shown class is selected, so both fields are chosen by hand before the new
    // one is made.
    chooseInCombo(dlg->ComboBox1, QStringLiteral("月"));
    chooseInCombo(dlg->ComboBox2, QStringLiteral("金额"));
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    // Numbers run across the classes: the bar already has s1, so the first pie becomes s2.
    QCOMPARE(dlg->definition().names, (QStringList{"s1", "s2"}));
    QCOMPARE(dlg->definition().types.last(), kPieSeries);
    QCOMPARE(dlg->definition().yValues.last(), QStringLiteral("金额"));
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s2"});
    // The pie just added uses up the single place, and the button goes off at once.
    QVERIFY(!dlg->BitBtn1->isEnabled());
}

// The pie button shows no bar: the panel says the bar is kept. Back on the bars, "新建" on the
// combos of the shown series draws the next field, not the same series again.
void tst_TfmChartDlg::otherClassesAreToldOfAndNewDrawsAnotherField()
{
    qiv::ui::ScriptedAnswers answers;
    // The answer is registered under the message's context before the click that raises it, since
    // the message is asked within that click.
    answers.answer(QStringLiteral("chartDlg.everyFieldDrawn"), qiv::ui::IDOK);
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->show();
    QVERIFY(dlg->OtherSeriesLabel->isHidden());
    QTest::mouseClick(dlg->SpeedButton5, Qt::LeftButton);
    // The list box holds the shown class alone, so it is empty although the definition still has
    // the bar.
    QCOMPARE(dlg->ListBox1->count(), 0);
    QVERIFY(dlg->OtherSeriesLabel->isVisible());
    QVERIFY2(dlg->OtherSeriesLabel->text().contains(QStringLiteral("直方图 1 个")), qPrintable(dlg->OtherSeriesLabel->text()));
    QTest::mouseClick(dlg->SpeedButton4, Qt::LeftButton);
    QVERIFY(dlg->OtherSeriesLabel->isHidden());
    QCOMPARE(dlg->ComboBox2->currentText(), QStringLiteral("数量"));
    // The combos still stand on 月 and 数量, the pair s1 already draws. The new series therefore
    // keeps 月 as x and moves on to 金额.
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QCOMPARE(dlg->definition().names, (QStringList{"s1", "s2"}));
    QCOMPARE(dlg->definition().xValues, (QStringList{"月", "月"}));
    QCOMPARE(dlg->definition().yValues, (QStringList{"数量", "金额"}));
    QCOMPARE(dlg->DBChart1->drawnNames(), (QStringList{"s1", "s2"}));
    // Every field drawn: nothing new, and the dialog says why.
    QCOMPARE(answers.askedContexts(), QStringList());
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    QCOMPARE(dlg->definition().count(), 2);
    QCOMPARE(answers.askedContexts(), QStringList{"chartDlg.everyFieldDrawn"});
}

void tst_TfmChartDlg::combosRebindTheSelectedSeries()
{
    // Both series start on the same fields, so a change written to the wrong one would show.
    auto dlg = chartDlg(m_fixture->query(3), {{"s1", "s2"}, {kBarSeries, kBarSeries}, {"月", "月"}, {"数量", "数量"}});
    // s2 is selected first, because a choice in the combos goes to the selected series.
    selectEntry(dlg.get(), QStringLiteral("s2"));
    chooseInCombo(dlg->ComboBox2, QStringLiteral("金额"));
    QCOMPARE(dlg->definition().yValues, (QStringList{"数量", "金额"}));
    const auto *bars = qobject_cast<QBarSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    // The third record tells the two apart: 金额 is 3 × 15 = 45 for s2, while s1 keeps 数量 with 3 ×
    // 10 = 30.
    QCOMPARE(bars->barSets().at(1)->at(2), 45.0);
    QCOMPARE(bars->barSets().at(0)->at(2), 30.0);
    chooseInCombo(dlg->ComboBox1, QStringLiteral("数量"));
    QCOMPARE(dlg->definition().xValues, (QStringList{"月", "数量"}));
    // Going back to s1 loads its own fields into the combos and must not write those of s2 into
    // it.
    selectEntry(dlg.get(), QStringLiteral("s1"));
    QCOMPARE(dlg->ComboBox2->currentText(), QStringLiteral("数量"));
    QCOMPARE(dlg->ComboBox1->currentText(), QStringLiteral("月"));
}

void tst_TfmChartDlg::deleteKeepsTheListsEqual()
{
    // The line s2 stands between the bars, so s3 is row 1 of the list box but entry 2 of the
    // definition. Deleting by the row would remove s2 instead.
    auto dlg = chartDlg(m_fixture->query(), {{"s1", "s2", "s3"}, {kBarSeries, kLineSeries, kBarSeries}, {"月", "月", "月"}, {"数量", "金额", "金额"}});
    selectEntry(dlg.get(), QStringLiteral("s3"));
    QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton);
    const auto &d = dlg->definition();
    QCOMPARE(d.names, (QStringList{"s1", "s2"}));
    QCOMPARE(d.types, (QStringList{kBarSeries, kLineSeries}));
    QCOMPARE(d.yValues, (QStringList{"数量", "金额"}));
    QCOMPARE(d.xValues.size(), 2);
    QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s1"});
    QCOMPARE(dlg->ListBox1->count(), 1);
    // Without a selection nothing goes.
    dlg->ListBox1->clearSelection();
    // The list box still has an entry, but an unselected one must not be deleted.
    QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton);
    QCOMPARE(dlg->definition().count(), 2);
}

void tst_TfmChartDlg::unequalListsAreCutWithAWarning()
{
    qiv::ui::ScriptedAnswers answers;
    // Set before the dialog is built, because the warning is asked while it is being created.
    answers.answer(QStringLiteral("chartDlg.unequalLists"), qiv::ui::IDOK);
    // There are three names but two types. The lists are cut to the shortest, which drops s3 and
    // its fields.
    auto dlg = chartDlg(m_fixture->query(), {{"s1", "s2", "s3"}, {kBarSeries, kBarSeries}, {"月", "月", "月"}, {"数量", "金额", "金额"}});
    QCOMPARE(answers.askedContexts(), QStringList{"chartDlg.unequalLists"});
    QCOMPARE(dlg->definition().names, (QStringList{"s1", "s2"}));
    QCOMPARE(dlg->definition().yValues.size(), 2);
    QCOMPARE(dlg->DBChart1->drawnNames(), (QStringList{"s1", "s2"}));
}

void tst_TfmChartDlg::designChartTellsWhetherTheDefinitionChanged()
{
    Lists l{{"s1"}, {kBarSeries}, {"月"}, {"数量"}};
    // A copy is needed because DesignChart works on the lists it is given and may change them.
    const Lists before = l;
    onModal<TfmChartDlg>([](TfmChartDlg *dlg) {
        QVERIFY(dlg->designPanelOpen());
        QVERIFY(dlg->SeSkinPanel2->isEnabled());
        QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
    });
    // Closing without a change returns false and leaves the caller's lists as they were.
    QVERIFY(!DesignChart(QStringLiteral("销售"), m_fixture->query(), l.names, nullptr, l.y, l.x, l.types));
    QCOMPARE(l.names, before.names);
    QCOMPARE(l.y, before.y);
    onModal<TfmChartDlg>([](TfmChartDlg *dlg) {
        // Showing the lines while there is none, then clicking the new button, adds a line series;
        // that is the change the second call reports.
        QTest::mouseClick(dlg->SpeedButton6, Qt::LeftButton);
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
    });
    // True tells the caller to keep the result: by now the same four lists hold the second series
    // as well.
    QVERIFY(DesignChart(QStringLiteral("销售"), m_fixture->query(), l.names, nullptr, l.y, l.x, l.types));
    QCOMPARE(l.names, (QStringList{"s1", "s2"}));
    QCOMPARE(l.types, (QStringList{kBarSeries, kLineSeries}));
    QCOMPARE(l.x.size(), 2);
    QCOMPARE(l.y.size(), 2);
}

void tst_TfmChartDlg::zoomEnablesResetAndAPageUndoesIt()
{
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->show();
    // The reset button follows the state of the chart: off at first, on after a zoom and off again
    // once the zoom is undone.
    QVERIFY(!dlg->SpeedButton13->isEnabled());
    QTest::mouseClick(dlg->SpeedButton11, Qt::LeftButton);
    QVERIFY(dlg->DBChart1->zoomed());
    QVERIFY(dlg->SpeedButton13->isEnabled());
    QTest::mouseClick(dlg->SpeedButton13, Qt::LeftButton);
    QVERIFY(!dlg->DBChart1->zoomed());
    QVERIFY(!dlg->SpeedButton13->isEnabled());
    // SpeedButton15 changes the view as well, which the reset button shows by coming on.
    QTest::mouseClick(dlg->SpeedButton15, Qt::LeftButton);
    QVERIFY(dlg->SpeedButton13->isEnabled());
    // The default query has nine records, so there is a second page to turn to.
    QTest::mouseClick(dlg->ButtonNext, Qt::LeftButton);
    QVERIFY(!dlg->DBChart1->zoomed());
    QVERIFY(!dlg->SpeedButton13->isEnabled());
}

void tst_TfmChartDlg::greyPaintsEverySeriesUntilColourRebuilds()
{
    auto dlg = chartDlg(m_fixture->query(3), {{"s1", "s2"}, {kBarSeries, kBarSeries}, {"月", "月"}, {"数量", "金额"}});
    QTest::mouseClick(dlg->CheckBox3, Qt::LeftButton); // flat, so a set's brush is its colour
    // The bar for the 3D depth is off in a flat chart, where it would have no effect.
    QVERIFY(!dlg->ScrollBar2->isEnabled());
    QTest::mouseClick(dlg->SpeedButton9, Qt::LeftButton);
    const auto *bars = qobject_cast<QBarSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    for (const QBarSet *set : bars->barSets())
        QCOMPARE(set->brush().color(), QColor(0x80, 0x80, 0x80));
    QTest::mouseClick(dlg->SpeedButton10, Qt::LeftButton);
    // The series is fetched again because colour rebuilds the drawing, and the earlier pointer may
    // no longer be valid.
    bars = qobject_cast<QBarSeries *>(dlg->DBChart1->drawnSeries().constFirst());
    QVERIFY(bars->barSets().at(0)->brush().color() != QColor(0x80, 0x80, 0x80));
    // Two different colours show that each series has its own again, not merely that the grey is
    // gone.
    QVERIFY(bars->barSets().at(0)->brush().color() != bars->barSets().at(1)->brush().color());
}

void tst_TfmChartDlg::copyPutsThePictureOnTheClipboard()
{
    // Created before the copy, so the picture lands here and can be read back.
    qiv::os::MemoryClipboard clipboard;
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->show();
    QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton);
    QVERIFY(!clipboard.image().isNull());
    // The picture is measured in device pixels, the widget in logical ones: a chart of 600 × 400
    // on a screen with ratio 2 gives 1200 × 800.
    QCOMPARE(clipboard.image().size(), dlg->DBChart1->contentsRect().size() * dlg->DBChart1->devicePixelRatio());
    // The picture had the white end of the gradient; the chart is left in teal and yellow.
    QCOMPARE(dlg->DBChart1->gradientEnd(), QColor(0, 0x80, 0x80));
    QCOMPARE(dlg->DBChart1->titleColor(), QColor(0xFF, 0xFF, 0));
}

void tst_TfmChartDlg::printWritesThePictureWithoutGradient()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("图表.pdf"));
    qiv::ui::PagePrinter::setPdfFile(pdf);
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->show();
    // The print asks for its file in a dialog within the click, so the handler has to be in place
    // before it.
    onModal<QFileDialog>([&](QFileDialog *file) {
        typeFileName(file, pdf);
    });
    QTest::mouseClick(dlg->SpeedButton3, Qt::LeftButton);
    // The file is a setting shared by the whole program. It is cleared ahead of the checks,
    // because a failed one would return and leave it to later tests.
    qiv::ui::PagePrinter::setPdfFile(QString());
    QVERIFY(QFileInfo(pdf).size() > 0);
    // The gradient is taken away for the print alone; the chart on screen has it back.
    QVERIFY(dlg->DBChart1->gradientVisible());
}

void tst_TfmChartDlg::withoutAPrinterPrintGoesToThePdfFileChosen_data()
{
    QTest::addColumn<bool>("setupFirst");
    QTest::newRow("chosen in 打印设置, then 打印") << true;
    QTest::newRow("打印 asks for it") << false;
}

void tst_TfmChartDlg::withoutAPrinterPrintGoesToThePdfFileChosen()
{
    QFETCH(bool, setupFirst);
    if (qiv::ui::PagePrinter::hasPrinter())
        QSKIP("this computer has a printer");
    // Both settings are shared by the program and may be left from an earlier test or row, so the
    // test starts with nothing chosen.
    qiv::ui::PagePrinter::setPdfFile(QString());
    qiv::ui::PagePrinter::setPrinterName(QString());
    // Clears the file on each way out, including the early return of a failed check.
    const auto reset = qScopeGuard([] { qiv::ui::PagePrinter::setPdfFile(QString()); });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sales-chart.pdf"));
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    // The setup offers printing to a file; the file's name is typed, and "打印" takes it.
    int asked = 0;
    onModal<QPrintDialog>([&](QPrintDialog *setup) {
        ++asked;
        auto *file = setup->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(file && file->isVisible() && file->isEnabled());
        // A name is offered, not a bare folder.
        QVERIFY2(file->text().endsWith(QLatin1String(".pdf")), qPrintable(file->text()));
        // The offered name is selected so that typing replaces it instead of adding to it.
        file->selectAll();
        QTest::keyClicks(file, pdf);
        setup->accept();
    });
    if (setupFirst) {
        QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton);
        QCOMPARE(asked, 1);
        // The setup merely chooses the file; nothing is written until the print.
        QVERIFY(!QFileInfo::exists(pdf));
        // The print names its file, offered as the setup chose it.
        onModal<QFileDialog>([&](QFileDialog *file) {
            QCOMPARE(QFileInfo(file->selectedFiles().value(0)).dir(), QFileInfo(pdf).dir());
            typeFileName(file, pdf);
        });
    }
    // In the row without a setup this click opens the print dialog itself. In both rows the setup
    // has been seen exactly once afterwards.
    QTest::mouseClick(dlg->SpeedButton3, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // The page as a PDF reader shows it: the chart's picture, bars and all.
    QProcess render;
    // With -singlefile pdftoppm adds just ".png" to the given name and no page number, hence the
    // ".page.png" read below. 50 dots per inch are enough to find coloured areas and keep the
    // picture small.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                              QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral(".page")});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    const QImage page(pdf + QStringLiteral(".page.png"));
    QVERIFY(!page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // White, greys and near-black are passed over, so text and the empty page do not count
            // as the chart.
            if (c.saturation() > 80 && c.value() > 60)
                ++coloured;
        }
    // More than a fiftieth of the page must be coloured: on a page of 400 × 600 pixels, more than
    // 4800.
    QVERIFY2(coloured > page.width() * page.height() / 50, qPrintable(QString::number(coloured)));
    // A second print names its own file, offered beside the first under the chart's name, and
    // asks before it replaces one: the first answer keeps the file, the second replaces it.
    const auto inode = [&pdf] {
        // The inode number identifies the file itself, so a replaced file can be told from one
        // left in place even with the same name and similar content. It is 0 if the file cannot be
        // found.
        struct stat info = {};
        return ::stat(QFile::encodeName(pdf).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    // No has to come before yes: both turns compare with the inode taken before the loop, and
    // after a replacement it would no longer match.
    for (const int answer : {int(qiv::ui::IDNO), int(qiv::ui::IDYES)}) {
        QString offered;
        onModal<QFileDialog>([&](QFileDialog *file) {
            QCOMPARE(file->acceptMode(), QFileDialog::AcceptSave);
            offered = file->selectedFiles().value(0);
            typeFileName(file, pdf);
        });
        // Created anew in each turn, so the list of questions starts empty and must hold exactly
        // one afterwards.
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("print.replaceFile"), answer);
        QFile::remove(pdf + QStringLiteral(".page.png"));
        QTest::mouseClick(dlg->SpeedButton3, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(QFileInfo(offered).dir(), QFileInfo(pdf).dir());
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("print.replaceFile")});
        QFile written(pdf);
        // A PDF file begins with these four bytes, so a complete start is there whether the file
        // was kept or replaced.
        QVERIFY(written.open(QIODevice::ReadOnly) && written.read(4) == "%PDF");
        // After no, the file must still be the first one; after yes, it must be another.
        QCOMPARE(inode() == first, answer == qiv::ui::IDNO);
    }
}

void tst_TfmChartDlg::closeButtonHiddenWhenFormsAreEmbedded()
{
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}}, false);
    QVERIFY(!dlg->designPanelOpen());
    // A closed design panel takes no width, which leaves the room to the chart.
    QCOMPARE(dlg->SeSkinPanel2->width(), 0);
    dlg->show();
    QVERIFY(dlg->btnClose->isVisible());
    // The window is hidden and shown again so that the changed setting is applied as it opens.
    dlg->hide();
    appRuntime().EmbeddingForm = true;
    dlg->show();
    QVERIFY(!dlg->btnClose->isVisible());
    // The toggle opens the panel all the same.
    QTest::mouseClick(dlg->Button3, Qt::LeftButton);
    QVERIFY(dlg->designPanelOpen());
    QVERIFY(dlg->SeSkinPanel2->isEnabled());
}

void tst_TfmChartDlg::chartCellAndQueryResultButtonsOpenTheWindows()
{
    TChartCell chart;
    chart.SetCaption(QStringLiteral("销售图"));
    chart.SetDatabaseName(QStringLiteral("cdb"));
    // The cell runs the SQL text below as it is written.
    chart.SetMANUALSQL(true);
    chart.SetSQLText({QStringLiteral("select 月, 数量 from 销售 order by 序号")});
    chart.SERIESNAME = {QStringLiteral("s1")};
    chart.SERIESTYPE = {kLineSeries};
    chart.SERIESXVALUE = {QStringLiteral("月")};
    chart.SERIESYVALUE = {QStringLiteral("数量")};
    bool shown = false;
    onModal<TfmChartDlg>([&](TfmChartDlg *dlg) {
        shown = true;
        QVERIFY(!dlg->designPanelOpen());
        QCOMPARE(dlg->DBChart1->titleText(), QStringLiteral("销售图"));
        QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s1"});
        dlg->close();
    });
    // The window is run modally inside this call, which returns no form, so the checks on the
    // window have to sit in the handler.
    QCOMPARE(chart.RunForm(QStringLiteral("销售图"), nullptr, true), nullptr);
    // Without this flag the test would pass even if no window opened, since the checks in the
    // handler would never run.
    QVERIFY(shown);

    TQueryCell query;
    query.SetCaption(QStringLiteral("销售查询"));
    query.SetDatabaseName(QStringLiteral("cdb"));
    query.SetMANUALSQL(true);
    query.SetSQLText({QStringLiteral("select 月, 数量 from 销售 order by 序号")});
    query.SERIESNAME = {QStringLiteral("s1")};
    query.SERIESTYPE = {kBarSeries};
    query.SERIESXVALUE = {QStringLiteral("月")};
    query.SERIESYVALUE = {QStringLiteral("数量")};
    int windows = 0;
    onModal<TQueryResultDlg>([&](TQueryResultDlg *form) {
        // The chart windows open from buttons of this form while it is itself modal, so their
        // handlers are nested here and tied to the form.
        onModal<TfmChartDlg>([&](TfmChartDlg *dlg) {
            ++windows;
            QCOMPARE(dlg->DBChart1->drawnNames(), QStringList{"s1"});
            dlg->close();
        }, form);
        QTest::mouseClick(form->btnChart, Qt::LeftButton);
        onModal<TfmChartDlg4>([&](TfmChartDlg4 *dlg) {
            ++windows;
            QCOMPARE(dlg->DBChart1->titleText(), QStringLiteral("销售查询"));
            // Unlike the single chart, the four-chart window starts without the cell's series.
            QVERIFY(dlg->definition().names.isEmpty());
            dlg->close();
        }, form);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        // RunForm() comes back once this form is closed.
        form->close();
    });
    query.RunForm(QStringLiteral("销售查询"), nullptr, true);
    // Both windows must have opened; a handler that never ran would leave the count short.
    QCOMPARE(windows, 2);
}

void tst_TfmChartDlg::titlePanelRollsUp()
{
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    // A fixed size makes the heights before and after rolling comparable.
    dlg->resize(1000, 700);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    TSeSkinPanel *panel = dlg->SeSkinPanel1;
    // 65 pixels beside the 13-pixel font, more only where the two rows of controls need it.
    QVERIFY2(panel->height() >= QFontInfo(dlg->font()).pixelSize() * 65 / 13, qPrintable(QString::number(panel->height())));
    // The list's type is spelled out because the controls are of different classes and no common
    // one could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{dlg->SpeedButton4, dlg->btnClose, dlg->SpeedButton17, dlg->ScrollBar3}) {
        // The controls may sit in nested widgets, so their corners are mapped to the panel before
        // they are compared with its rectangle.
        const QRect inPanel(w->mapTo(panel, QPoint(0, 0)), w->size());
        QVERIFY2(panel->rect().contains(inPanel), qPrintable(w->objectName()));
    }
    // The close button's right edge keeps 5 pixels from the panel's.
    QCOMPARE(panel->width() - dlg->btnClose->mapTo(panel, QPoint(dlg->btnClose->width(), 0)).x(), 5);
    const int open = panel->height();
    const int chartHeight = dlg->DBChart1->height();
    auto *roll = panel->captionBar()->findChild<QToolButton *>();
    QVERIFY(roll && roll->isVisible());
    QTest::mouseClick(roll, Qt::LeftButton);
    // The new heights take effect when the layout is next run, so events are let through before
    // measuring.
    QTest::qWait(20);
    // Rolled up, the panel keeps its caption alone, and the chart takes the height that is freed.
    QCOMPARE(panel->height(), panel->CaptionHeight());
    QVERIFY(!dlg->SpeedButton4->isVisible());
    QVERIFY(dlg->DBChart1->height() > chartHeight);
    QTest::mouseClick(roll, Qt::LeftButton);
    QTest::qWait(20);
    // Rolling down must restore both heights exactly, or each use would shift the layout a little.
    QCOMPARE(panel->height(), open);
    QVERIFY(dlg->SpeedButton4->isVisible());
    QCOMPARE(dlg->DBChart1->height(), chartHeight);
}

void tst_TfmChartDlg::mouseNeitherZoomsNorPans()
{
    auto dlg = chartDlg(m_fixture->query(), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->resize(900, 600);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QTest::qWait(50);
    // The vertical axis serves as the witness: a zoom or a pan would change its range.
    auto *y = qobject_cast<QValueAxis *>(dlg->DBChart1->chart()->axes(Qt::Vertical).constFirst());
    const double low = y->min();
    const double high = y->max();
    const QRectF area = dlg->DBChart1->chart()->plotArea();
    // The drag runs from a quarter into the plot to its centre, long enough to count as a drag and
    // wholly inside the plot.
    const QPoint from = (area.topLeft() + QPointF(area.width() / 4, area.height() / 4)).toPoint();
    const QPoint to = area.center().toPoint();
    QWidget *plot = dlg->DBChart1->plotWidget();
    // Both buttons are tried, since Qt's own chart view zooms in with a left drag and out with the
    // right button.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(plot, button, {}, from);
        QTest::mouseMove(plot, to);
        QTest::mouseRelease(plot, button, {}, to);
        QTest::qWait(20);
        QCOMPARE(y->min(), low);
        QCOMPARE(y->max(), high);
    }
}

void tst_TfmChartDlg::barsHaveDepthTurnedByTheRotation()
{
    // A single record gives the single bar that onlyBar() and sideFaces() depend on.
    auto dlg = chartDlg(m_fixture->query(1), {{"s1"}, {kBarSeries}, {"月"}, {"数量"}});
    dlg->resize(900, 700);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    TDBChart *chart = dlg->DBChart1;
    // Opened in 3D: the depth leans up to the right, so the right side of the bar shows.
    QVERIFY(dlg->CheckBox3->isChecked());
    // first is the width of the right face, second that of the left.
    const auto shallow = sideFaces(chart);
    QVERIFY2(shallow.first > 5 && shallow.second == 0, qPrintable(QStringLiteral("%1 %2").arg(shallow.first).arg(shallow.second)));
    dlg->ScrollBar2->setFocus();
    // End moves the scroll bar to its maximum, a depth of 100 percent.
    QTest::keyClick(dlg->ScrollBar2, Qt::Key_End);
    QCOMPARE(chart->Chart3DPercent(), 100);
    const auto deep = sideFaces(chart);
    // The depth must follow the value clearly, so more than three times the first width is asked
    // for.
    QVERIFY2(deep.first > shallow.first * 3, qPrintable(QStringLiteral("%1 %2").arg(deep.first).arg(shallow.first)));
    // Turned to 270 the depth leans to the left: the left side shows instead.
    dlg->ScrollBar3->setFocus();
    QTest::keyClick(dlg->ScrollBar3, Qt::Key_Home);
    QCOMPARE(chart->Rotation(), 270);
    // For bars this scroll bar turns the rotation and leaves the elevation alone; with a pie it is
    // the other way round.
    QCOMPARE(chart->Elevation(), 315);
    const auto turned = sideFaces(chart);
    QVERIFY2(turned.first == 0 && turned.second > 5, qPrintable(QStringLiteral("%1 %2").arg(turned.first).arg(turned.second)));
    QTest::mouseClick(dlg->CheckBox3, Qt::LeftButton);
    QVERIFY(!dlg->ScrollBar2->isEnabled());
    QVERIFY(!dlg->ScrollBar3->isEnabled());
    // In a flat chart neither side has a face, whatever rotation was set before.
    QCOMPARE(sideFaces(chart), qMakePair(0, 0));
}

void tst_TfmChartDlg::pieTiltsByTheElevation()
{
    auto dlg = chartDlg(m_fixture->query(4), {{"s1"}, {kPieSeries}, {"月"}, {"数量"}});
    dlg->resize(900, 700);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    TDBChart *chart = dlg->DBChart1;
    // Down the pie from a little below its centre: the top of the slice at six o'clock, then its rim.
    auto column = [&] {
        const QImage image = shot(chart);
        const QRectF area = chart->chart()->plotArea();
        auto *pie = qobject_cast<QPieSeries *>(chart->chart()->series().value(0));
        // pieSize() is the pie's diameter as a share of the plot's shorter side, so half of it
        // gives the radius: 0.7 in a plot of 400 × 300 gives 105. If the first series is not a
        // pie, 0.35 is used, the half of that same size.
        const double radius = std::min(area.width(), area.height()) * (pie ? pie->pieSize() / 2 : 0.35);
        // From a fifth of the radius below the centre, a round pie has about 0.8 of the radius
        // left to its edge, which is why the checks below ask for more than 0.7.
        const QPoint start = (area.center() + QPointF(0, radius * 0.2)).toPoint();
        const QColor face = image.pixelColor(start);
        const int top = runOf(image, start, QPoint(0, 1), face);
        // One pixel is skipped at the boundary, where the colours of top and rim may blend.
        const int rim = runOf(image, start + QPoint(0, top + 1), QPoint(0, 1), face.darker(150));
        // As shares of the radius, the two lengths do not depend on the window's size.
        return qMakePair(top / radius, rim / radius);
    };
    QTest::mouseClick(dlg->CheckBox3, Qt::LeftButton);
    const auto flat = column();
    QVERIFY2(flat.first > 0.7 && flat.second < 0.02, qPrintable(QStringLiteral("%1 %2").arg(flat.first).arg(flat.second)));
    QTest::mouseClick(dlg->CheckBox3, Qt::LeftButton);
    const auto tilted = column();
    // Tilting shortens the top by more than a tenth of the radius and brings out a rim of more
    // than a tenth.
    QVERIFY2(tilted.first < flat.first - 0.1 && tilted.second > 0.1,
             qPrintable(QStringLiteral("%1 %2").arg(tilted.first).arg(tilted.second)));
    // The rotation bar tilts a pie: at 270 it is seen from above, round and without rim.
    dlg->ScrollBar3->setFocus();
    QTest::keyClick(dlg->ScrollBar3, Qt::Key_Home);
    // With a pie the scroll bar moves the elevation, while the rotation keeps its 360.
    QCOMPARE(chart->Elevation(), 270);
    QCOMPARE(chart->Rotation(), 360);
    const auto above = column();
    QVERIFY2(above.first > 0.7 && above.second < 0.02, qPrintable(QStringLiteral("%1 %2").arg(above.first).arg(above.second)));
}

void tst_TfmChartDlg::chartNodeIsTitledWithItsCaption_data()
{
    QTest::addColumn<QString>("cellCaption");
    QTest::addColumn<QString>("title");
    // A node of the tree keeps its caption itself; its cell has none of its own.
    QTest::newRow("node of the tree") << QString() << QStringLiteral("月度销售图");
    // A caption of the cell's own wins over the one handed to RunForm().
    QTest::newRow("cell with a caption") << QStringLiteral("销售图") << QStringLiteral("销售图");
}

void tst_TfmChartDlg::chartNodeIsTitledWithItsCaption()
{
    QFETCH(QString, cellCaption);
    QFETCH(QString, title);
    TChartCell chart;
    chart.SetCaption(cellCaption);
    chart.SetDatabaseName(QStringLiteral("cdb"));
    chart.SetMANUALSQL(true);
    chart.SetSQLText({QStringLiteral("select 月, 数量 from 销售 order by 序号")});
    chart.SERIESNAME = {QStringLiteral("s1")};
    chart.SERIESTYPE = {kBarSeries};
    chart.SERIESXVALUE = {QStringLiteral("月")};
    chart.SERIESYVALUE = {QStringLiteral("数量")};
    QString drawn;
    onModal<TfmChartDlg>([&](TfmChartDlg *dlg) {
        // Read while the window is open; the comparison waits until RunForm() has returned.
        drawn = dlg->DBChart1->chart()->title();
        dlg->close();
    });
    // The tree runs a node with the node's caption.
    QCOMPARE(chart.RunForm(QStringLiteral("月度销售图"), nullptr, true), nullptr);
    // If no window had opened, the title would still be empty and match neither row.
    QCOMPARE(drawn, title);
}

// Supplies a main() with the QApplication the widgets need. The generated .moc is included after
// it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_TfmChartDlg)
#include "tst_TfmChartDlg.moc"
