// The database grid on a SQLite table of a million rows (integer key, integer, float, short text
// with Chinese), against the same grid on 1,000 rows and against SQLite itself:
//  (a) opening the table in the grid with its first screen painted costs at most 1.55 times what
//      it costs for 1,000 rows, and less than 8 ms: the grid reads one screen, not the table;
//  (b) the peak memory from opening the big table through scrolling to its end and back stays
//      under 85 MB;
//  (c) scrolling to the end and back a screen at a time paints every screen (each paint shows the
//      records a screen further on);
//  (d) a footer formula with Sum over the million rows takes at most 1.25 times SQLite's own SUM
//      over the same column;
//  (e) a query of the million rows scrolled to its end and back (every hundredth screen painted,
//      without the footer of (d)) takes at most 0.82 of what the table does: the query is read
//      forward, not page by page from its start, which would cost many times the table (measured
//      0.54-0.66: 9.4-10.7 s against 14.3-20.1 s);
//  (f) the last screen (Ctrl+End) takes at most 2.4 times what SQLite takes to count the rows
//      and read the last screen's rows: the grid reads from the end, not every row before it; the
//      peak memory from opening through the last screen, screens back from it and a jump into the
//      middle stays under 85 MB;
//  (g) on a PostgreSQL server (the test cluster of scripts/pg-cluster.sh, started for the run when
//      none is given): a query of the million rows scrolled to its end takes at most 1.28 times what
//      the table does (the query is read from one cursor), and the table's last screen at most
//      1.53 times what the server takes to count the rows and read the last screen's rows.
// Each bound sits a quarter above the larger of what two runs measured while other builds shared
// the machine (0.63-1.23, 4-6 ms, 60-74 MB, 0.99, 0.66, 1.0-1.9, 1.02, 1.22), so that the next slip
// of a quarter fails.
// Wall-clock medians of a few runs. Exits non-zero when a bound is missed.

#include "bench/PeerComparison.h"
#include "bench/TestServers.h"
#include "controls/grid/TQivDBGrid.h"
#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlRows.h"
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
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using qiv::bench::resetPeak;
using qiv::bench::statusKb;

constexpr double kOpenBound = 1.55;
constexpr double kOpenLimitMs = 8.0;
constexpr double kPeakLimitMb = 85.0;
constexpr double kSumBound = 1.25;
constexpr double kQueryScrollBound = 0.82;
constexpr double kLastBound = 2.4;
constexpr double kPgQueryScrollBound = 1.28;
constexpr double kPgLastBound = 1.53;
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

// A key pressed in the grid.
void press(TQivDBGrid &grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&grid, &event);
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
        std::printf("%-40s %10.3f ms %10.3f ms  ratio %6.3f  bound %.2f  %s\n", what, ours, peer, ratio, bound,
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

    // (f) The last screen, after the first: Ctrl+End reads the end, and memory stays bounded
    // wherever the user goes from there.
    const int lastRuns = 9;
    const auto lastScreenMs = [&](TDataSet &data, const std::function<void()> &reopen) {
        std::vector<double> times;
        for (int i = 0; i < lastRuns; ++i) {
            reopen();
            QElapsedTimer timer;
            timer.start();
            press(grid, Qt::Key_End, Qt::ControlModifier);
            paint(grid, canvas);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (data.RecNo() != kBigRows)
                std::printf("last screen MISSED: record %d shown last\n", data.RecNo());
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const auto countAndLastPage = [](qiv::data::SqlConnection &c) {
        return medianMs(lastRuns, [&c] {
            (void)c.scalar(QStringLiteral("SELECT COUNT(*) FROM big"));
            qiv::data::SqlRows rows = c.select(QStringLiteral("SELECT * FROM big ORDER BY id DESC LIMIT 64"));
            while (rows.next()) {
            }
        });
    };
    table.Close();
    resetPeak();
    const double lastMs = lastScreenMs(table, [&] { openPainted("big"); });
    // From the last screen: screens back, and a jump into the middle (the scroll bar's thumb).
    for (int i = 0; i < 30; ++i) {
        press(grid, Qt::Key_PageUp);
        paint(grid, canvas);
    }
    table.SetRecNo(kBigRows / 2);
    paint(grid, canvas);
    const double lastPeakMb = double(statusKb("VmHWM")) / 1024.0;
    const double lastPeer = countAndLastPage(*db.sqlConnection());
    std::printf("\nfirst screen %.3f ms, last screen %.3f ms\n", big, lastMs);
    std::printf("%-40s %13s %13s\n", "", "Ctrl+End", "SQLite");
    judge("last screen of 1,000,000 rows", lastMs, lastPeer, kLastBound);
    limit("peak memory, last screen and back", lastPeakMb, kPeakLimitMb, "MB");
    table.Close();

    // (b) and (c): the peak from opening through scrolling to the end and back, a screen at a time.
    table.Close();
    resetPeak();
    const long before = statusKb("VmRSS");
    openPainted("big");
    // Scrolls a screen at a time to the end (and back), painting every paintEvery-th screen;
    // counts the screens and those that do not show the records a screen further on.
    struct Scroll {
        int screens = 0;
        int misplaced = 0;
        double ms = 0;
    };
    const int page = grid.VisibleRowCount();
    const auto scrollScreens = [&](TDataSet &data, bool andBack, int paintEvery) {
        Scroll s;
        QElapsedTimer timer;
        timer.start();
        int expected = 1;
        const auto show = [&] {
            if (s.screens % paintEvery == 0)
                paint(grid, canvas);
            ++s.screens;
            if (data.RecNo() != expected)
                ++s.misplaced;
        };
        while (true) {
            show();
            if (data.RecNo() >= kBigRows)
                break;
            data.MoveBy(page);
            expected = std::min(expected + page, kBigRows);
        }
        while (andBack) {
            data.MoveBy(-page);
            expected = std::max(expected - page, 1);
            show();
            if (data.RecNo() <= 1)
                break;
        }
        s.ms = double(timer.elapsed());
        return s;
    };
    const auto scrollThrough = [&](TDataSet &data) { return scrollScreens(data, true, 1); };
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
    // The scroll steps measure scrolling: with the footer kept, every painted screen would run its
    // pass over the million rows again, which the step above measures on its own.
    column->SetFooterType(cfoNone);
    column->SetFooterFormula({});

    // (e) The same scroll over a query of the table, against the table's, every hundredth screen
    // painted on both sides: painting every screen takes nine tenths of either scroll and would
    // hide how each reads its rows.
    const auto scrollReading = [&](TDataSet &data) { return scrollScreens(data, true, 100); };
    source.SetDataSet(&table);
    table.First();
    const Scroll tableReading = scrollReading(table);
    TQuery scrollQuery;
    scrollQuery.setObjectName(QStringLiteral("Q"));
    scrollQuery.SetDatabaseName(QStringLiteral("bench"));
    scrollQuery.SetSQL({QStringLiteral("SELECT * FROM big")});
    source.SetDataSet(&scrollQuery);
    scrollQuery.Open();
    const Scroll queryScroll = scrollReading(scrollQuery);
    std::printf("\nscrolled to the end and back, every hundredth screen painted: table %.0f ms, query %.0f ms "
                "(%d and %d out of place)\n",
                tableReading.ms, queryScroll.ms, tableReading.misplaced, queryScroll.misplaced);
    if (tableReading.misplaced != 0 || queryScroll.misplaced != 0 || queryScroll.screens < wanted) {
        std::printf("query scrolling MISSED: %d screens, %d wanted\n", queryScroll.screens, wanted);
        status = 1;
    }
    std::printf("%-40s %13s %13s\n", "", "query", "table");
    judge("scroll 1,000,000 rows to the end and back", queryScroll.ms, tableReading.ms, kQueryScrollBound);
    scrollQuery.Close();
    sumQuery.Close();

    // (g) The same on a PostgreSQL server.
    const qiv::bench::TestServers server(QStringLiteral("pg-cluster.sh"), QStringLiteral("QIV_PG_HOST"),
                                         QStringLiteral("QIV_PG_DIR"), QStringLiteral("QIV_PG_PORT"));
    if (!server.available()) {
        std::printf("\nPostgreSQL: MISSED, no server (scripts/pg-cluster.sh could not start one)\n");
        return 1;
    }
    TDatabase pg;
    pg.SetLoginPrompt(false);
    pg.SetDatabaseName(QStringLiteral("benchpg"));
    pg.SetDriverName(QStringLiteral("POSTGRESQL"));
    pg.SetParams(server.pgParams());
    pg.Open();
    qiv::data::SqlConnection &pc = *pg.sqlConnection();
    pc.execCommand(QStringLiteral("DROP SCHEMA IF EXISTS qiv_bench_grid CASCADE"));
    pc.execCommand(QStringLiteral("CREATE SCHEMA qiv_bench_grid"));
    pc.execCommand(QStringLiteral("SET search_path TO qiv_bench_grid"));
    pc.execCommand(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, n INTEGER, f DOUBLE PRECISION, s VARCHAR(20))"));
    pc.execCommand(QStringLiteral("INSERT INTO big SELECT i, i * 7 % 1000, i / 3.0, '编号' || i || '号' "
                                  "FROM generate_series(1, %1) i").arg(kBigRows));
    pc.execCommand(QStringLiteral("ANALYZE big"));
    // To the end a screen at a time (every hundredth screen painted): the query against the table.
    const auto scrollToEnd = [&](TDataSet &data) { return scrollScreens(data, false, 100); };
    TTable pgTable;
    pgTable.setObjectName(QStringLiteral("T"));
    pgTable.SetDatabaseName(QStringLiteral("benchpg"));
    pgTable.SetTableName(QStringLiteral("big"));
    source.SetDataSet(&pgTable);
    pgTable.Open();
    const Scroll pgTableScroll = scrollToEnd(pgTable);
    pgTable.Close();
    TQuery pgQuery;
    pgQuery.setObjectName(QStringLiteral("Q"));
    pgQuery.SetDatabaseName(QStringLiteral("benchpg"));
    pgQuery.SetSQL({QStringLiteral("SELECT * FROM big ORDER BY id")});
    source.SetDataSet(&pgQuery);
    pgQuery.Open();
    const Scroll pgQueryScroll = scrollToEnd(pgQuery);
    pgQuery.Close();
    std::printf("\nPostgreSQL: scrolled to the end: table %d screens in %.0f ms, query %d screens in %.0f ms "
                "(%d and %d out of place)\n",
                pgTableScroll.screens, pgTableScroll.ms, pgQueryScroll.screens, pgQueryScroll.ms,
                pgTableScroll.misplaced, pgQueryScroll.misplaced);
    if (pgTableScroll.misplaced != 0 || pgQueryScroll.misplaced != 0) {
        std::printf("PostgreSQL scrolling MISSED\n");
        status = 1;
    }
    std::printf("%-40s %13s %13s\n", "", "query", "table");
    judge("PostgreSQL: 1,000,000 rows to the end", pgQueryScroll.ms, pgTableScroll.ms, kPgQueryScrollBound);

    source.SetDataSet(&pgTable);
    const auto openPg = [&] {
        pgTable.Close();
        pgTable.Open();
        paint(grid, canvas);
    };
    const double pgFirstMs = medianMs(lastRuns, openPg);
    const double pgLastMs = lastScreenMs(pgTable, openPg);
    const double pgLastPeer = countAndLastPage(pc);
    std::printf("PostgreSQL: first screen %.3f ms, last screen %.3f ms\n", pgFirstMs, pgLastMs);
    std::printf("%-40s %13s %13s\n", "", "Ctrl+End", "server");
    judge("PostgreSQL: last screen", pgLastMs, pgLastPeer, kPgLastBound);
    pgTable.Close();
    source.SetDataSet(nullptr);
    pc.execCommand(QStringLiteral("DROP SCHEMA IF EXISTS qiv_bench_grid CASCADE"));
    return status;
}
