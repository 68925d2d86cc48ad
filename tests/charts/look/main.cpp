// The chart windows over Chinese fixture data, shown for a look: a bar chart, a pie chart and the
// four-chart window. With a folder argument each window is also written there as a PNG and the
// program ends after a moment.
#include "charts/TDBChart.h"
#include "charts/TfmChartDlg.h"
#include "charts/TfmChartDlg4.h"

#include "tests/charts/ChartFixture_helper.h"

#include "platform/data/TQuery.h"
#include "platform/ui/ProgramLook.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    // Declared before the windows, so it is destroyed after them: the queries they were given
    // outlive them. Twelve months give data its twelve records; the other windows take the first 6
    // and the first 8.
    qiv::test::ChartFixture fixture(12);
    TQuery *data = fixture.query();
    const QString bar = QStringLiteral("TBarSeries");
    const QString pie = QStringLiteral("TPieSeries");
    const QString line = QStringLiteral("TLineSeries");

    std::unique_ptr<TfmChartDlg> bars(CreateChartDlg(QStringLiteral("月度销售"), data, {QStringLiteral("s1"), QStringLiteral("s2")},
                                                     nullptr, true, {QStringLiteral("数量"), QStringLiteral("金额")},
                                                     {QStringLiteral("月"), QStringLiteral("月")}, {bar, bar}));
    std::unique_ptr<TfmChartDlg> pies(CreateChartDlg(QStringLiteral("销售构成"), fixture.query(6), {QStringLiteral("s1")},
                                                     nullptr, false, {QStringLiteral("金额")}, {QStringLiteral("月")}, {pie}));
    // The lists run in parallel: the third entries, for example, describe s3 as a line of 数量 over
    // 月 for DBChart3.
    std::unique_ptr<TfmChartDlg4> four(CreateChartDlg4(
        QStringLiteral("销售分析"), fixture.query(8),
        {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s4")}, nullptr, true,
        {QStringLiteral("DBChart1"), QStringLiteral("DBChart2"), QStringLiteral("DBChart3"), QStringLiteral("DBChart4")},
        {QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("金额")},
        {QStringLiteral("月"), QStringLiteral("月"), QStringLiteral("月"), QStringLiteral("月")}, {bar, pie, line, bar}));
    bars->move(0, 0);
    bars->show();
    pies->move(60, 60);
    pies->show();
    four->resize(1100, 700);
    four->move(120, 80);
    four->show();
    // Without an argument the program runs until its windows are closed, which is when Qt ends the
    // event loop by default.
    if (argc > 1) {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        // The windows are captured by reference, which holds because main() stays in exec() while
        // the timer runs. The folder is copied, since its block has ended by the time the timer
        // fires 1.5 seconds later.
        QTimer::singleShot(1500, [&, folder] {
            bars->grab().save(QDir(folder).filePath(QStringLiteral("chart-bar.png")));
            pies->grab().save(QDir(folder).filePath(QStringLiteral("chart-pie.png")));
            four->grab().save(QDir(folder).filePath(QStringLiteral("chart-four.png")));
            // Counted from the end of the saving, so the windows stay up about four seconds in
            // total.
            QTimer::singleShot(2500, &app, &QApplication::quit);
        });
    }
    return app.exec();
}
