// The database grid on a SQLite table of a million rows (integer key, integer, float, short text
// with Chinese), against the same grid on 1,000 rows and against SQLite itself:
//  (a) opening the table in the grid with its first screen painted costs at most twice what it
//      costs for 1,000 rows, and less than 0.3 s: the grid reads one screen, not the table;
//  (b) the peak memory from opening the big table through scrolling to its end and back stays
//      under 150 MB;
//  (c) scrolling to the end and back a screen at a time paints every screen (each paint shows the
//      records a screen further on);
//  (d) a footer formula with Sum over the million rows takes at most three times SQLite's own SUM
//      over the same column;
//  (e) a query of the million rows scrolled to its end and back takes at most twice what the
//      table does: the query is read forward, not page by page from its start.
// Wall-clock medians of a few runs. Exits non-zero when a bound is missed.

#include "controls/grid/TQivDBGrid.h"
#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using qiv::bench::resetPeak;
using qiv::bench::statusKb;

constexpr double kOpenBound = 2.0;
constexpr double kOpenLimitMs = 300.0;
constexpr double kPeakLimitMb = 150.0;
constexpr double kSumBound = 3.0;
constexpr double kQueryScrollBound = 2.0;
constexpr int kBigRows = 1000000;
constexpr int kSmallRows = 1000;

double medianMs(int runs, const std::function<void()> &body)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void makeTable(qiv::data::SqlConnection &c, const QString &name, int rows)
{
    c.execCommand(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, n INTEGER, f REAL, s VARCHAR(20))").arg(name));
    c.execCommand(QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                                 "INSERT INTO %2 SELECT i, i * 7 % 1000, i / 3.0, '编号' || i || '号' FROM r")
                      .arg(rows)
                      .arg(name));
}

// Paints the grid as a screen shows it.
void paint(TQivDBGrid &grid, QImage &canvas)
{
    QPainter painter(&canvas);
    grid.render(&painter);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!qiv::expr::functionLibrary().FindFunction("Copy"))
        RegisterStdFunctions();
    QTemporaryDir dir;
    TDatabase db;
    db.SetLoginPrompt(false);
    db.SetDatabaseName(QStringLiteral("bench"));
    db.SetDriverName(QStringLiteral("SQLITE"));
    db.SetParams({QStringLiteral("DATABASE NAME=") + dir.filePath(QStringLiteral("grid.db"))});
    db.Open();
    makeTable(*db.sqlConnection(), QStringLiteral("small"), kSmallRows);
    makeTable(*db.sqlConnection(), QStringLiteral("big"), kBigRows);

    int status = 0;
    const auto judge = [&status](const char *what, double ours, double peer, double bound) {
        const double ratio = ours / peer;
        const bool within = ratio <= bound;
        std::printf("%-40s %10.3f ms %10.3f ms  ratio %6.3f  bound %.1f  %s\n", what, ours, peer, ratio, bound,
                    within ? "ok" : "MISSED");
        if (!within)
            status = 1;
    };
    const auto limit = [&status](const char *what, double value, double bound, const char *unit) {
        const bool within = value < bound;
        std::printf("%-40s %10.3f %s  limit %.0f %s  %s\n", what, value, unit, bound, unit, within ? "ok" : "MISSED");
        if (!within)
            status = 1;
    };

    TQivDBGrid grid;
    grid.resize(900, 700);
    grid.show();
    QImage canvas(grid.size(), QImage::Format_RGB32);
    TDataSource source;
    grid.SetDataSource(&source);
    TTable table;
    table.setObjectName(QStringLiteral("T"));
    table.SetDatabaseName(QStringLiteral("bench"));
    source.SetDataSet(&table);
    const auto openPainted = [&](const char *name) {
        table.Close();
        table.SetTableName(QString::fromLatin1(name));
        table.Open();
        paint(grid, canvas);
    };

    // (a) Open with the first screen painted.
    openPainted("small");
    openPainted("big");
    const double small = medianMs(15, [&] { openPainted("small"); });
    const double big = medianMs(15, [&] { openPainted("big"); });
    std::printf("\n%-40s %13s %13s\n", "", "1,000,000 rows", "1,000 rows");
    judge("open with the first screen painted", big, small, kOpenBound);
    limit("open 1,000,000 rows, first screen", big, kOpenLimitMs, "ms");

    // (b) and (c): the peak from opening through scrolling to the end and back, a screen at a time.
    table.Close();
    resetPeak();
    const long before = statusKb("VmRSS");
    openPainted("big");
    // Scrolls a screen at a time to the end and back, painting each screen; counts the screens
    // and those that do not show the records a screen further on.
    struct Scroll {
        int screens = 0;
        int misplaced = 0;
        double ms = 0;
    };
    const int page = grid.VisibleRowCount();
    const auto scrollThrough = [&](TDataSet &data) {
        Scroll s;
        QElapsedTimer timer;
        timer.start();
        int expected = 1;
        while (true) {
            paint(grid, canvas);
            ++s.screens;
            if (data.RecNo() != expected)
                ++s.misplaced;
            if (data.RecNo() >= kBigRows)
                break;
            data.MoveBy(page);
            expected = std::min(expected + page, kBigRows);
        }
        while (true) {
            data.MoveBy(-page);
            expected = std::max(expected - page, 1);
            paint(grid, canvas);
            ++s.screens;
            if (data.RecNo() != expected)
                ++s.misplaced;
            if (data.RecNo() <= 1)
                break;
        }
        s.ms = double(timer.elapsed());
        return s;
    };
    const int wanted = 2 * ((kBigRows - 1 + page - 1) / page) + 1;
    const Scroll tableScroll = scrollThrough(table);
    const int screens = tableScroll.screens;
    const int misplaced = tableScroll.misplaced;
    const double scrollMs = tableScroll.ms;
    const double peakMb = double(statusKb("VmHWM")) / 1024.0;
    std::printf("\nscrolled to the end and back: %d screens of %d rows painted in %.0f ms (%d out of place)\n",
                screens, page, scrollMs, misplaced);
    if (misplaced != 0 || screens < wanted) {
        std::printf("scrolling MISSED: %d screens, %d wanted\n", screens, wanted);
        status = 1;
    }
    std::printf("memory: resident before opening %ld KB\n", before);
    limit("peak memory, open to scroll and back", peakMb, kPeakLimitMb, "MB");

    // (d) The footer's Sum against SQLite's, over a table of the whole table.
    TQuery sumQuery;
    sumQuery.setObjectName(QStringLiteral("T"));
    sumQuery.SetDatabaseName(QStringLiteral("bench"));
    sumQuery.SetSQL({QStringLiteral("SELECT * FROM big")});
    source.SetDataSet(&sumQuery);
    sumQuery.Open();
    auto *column = qobject_cast<TQivColumn *>(grid.ColumnByField(QStringLiteral("f")));
    column->SetFooterType(cfoSum);
    column->SetFooterFormula({QStringLiteral("begin Result(Str(Sum(T.f))); end")});
    const QString footer = column->FooterString();
    const double peerValue = db.sqlConnection()->scalar(QStringLiteral("SELECT SUM(f) FROM big")).toDouble();
    std::printf("\nfooter: %s, SQLite: %.6f\n", qPrintable(footer), peerValue);
    const double ours = medianMs(9, [&] { (void)column->FooterString(); });
    const double peer = medianMs(9, [&] { (void)db.sqlConnection()->scalar(QStringLiteral("SELECT SUM(f) FROM big")); });
    std::printf("%-40s %13s %13s\n", "", "footer Sum", "SQLite SUM");
    judge("Sum over 1,000,000 rows", ours, peer, kSumBound);

    // (e) The same scroll over a query of the table.
    TQuery scrollQuery;
    scrollQuery.setObjectName(QStringLiteral("Q"));
    scrollQuery.SetDatabaseName(QStringLiteral("bench"));
    scrollQuery.SetSQL({QStringLiteral("SELECT * FROM big")});
    source.SetDataSet(&scrollQuery);
    scrollQuery.Open();
    const Scroll queryScroll = scrollThrough(scrollQuery);
    std::printf("\nquery scrolled to the end and back: %d screens painted in %.0f ms (%d out of place)\n",
                queryScroll.screens, queryScroll.ms, queryScroll.misplaced);
    if (queryScroll.misplaced != 0 || queryScroll.screens < wanted) {
        std::printf("query scrolling MISSED: %d screens, %d wanted\n", queryScroll.screens, wanted);
        status = 1;
    }
    std::printf("%-40s %13s %13s\n", "", "query", "table");
    judge("scroll 1,000,000 rows to the end and back", queryScroll.ms, tableScroll.ms, kQueryScrollBound);
    return status;
}
