// The dataset layer on a SQLite table of a million rows (integer key, integer, float, short text
// with Chinese, date):
//  (a) Open to the first record must cost the same at 1,000 and at 1,000,000 rows (within 1.4x,
//      measured 0.9-1.1x): opening reads one block, never the table;
//  (b) a full scan First..Next to Eof reading every field may take at most 1.2 times what the
//      sqlite3 shell takes to select the same rows into /dev/null, measured in the same run in
//      rounds of the two, each on its CPU clock (the shell's is its own process's); measured
//      0.71-1.15, median 0.92, while other builds shared the machine (1.36-1.39 before the rows
//      were read straight into the fields' types): the bound sits near a quarter above;
//  (c) the peak memory of the scan is reported.
// Open to the first record: wall-clock medians of a few runs. Exits non-zero when a bound is missed.

#include "bench/PeerComparison.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using qiv::bench::resetPeak;
using qiv::bench::statusKb;

constexpr double kOpenBound = 1.4;
constexpr double kScanBound = 1.2;
constexpr int kBigRows = 1000000;
constexpr int kSmallRows = 1000;
constexpr int kScanRounds = 5;

void makeTable(qiv::data::SqlConnection &c, const QString &name, int rows)
{
    c.execCommand(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, n INTEGER, f REAL, s VARCHAR(20), d DATE)")
                      .arg(name));
    c.execCommand(QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                                 "INSERT INTO %2 SELECT i, i * 7 % 1000, i / 3.0, '编号' || i || '号', "
                                 "date('2000-01-01', '+' || (i % 9000) || ' days') FROM r")
                      .arg(rows)
                      .arg(name));
}

// Opens the table, reads its first record and closes it again.
void openFirst(TDataSet &ds)
{
    ds.Open();
    for (TField *f : ds.Fields()->list())
        (void)f->Value();
    ds.Close();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell (Debian package sqlite3) is needed as the peer\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    TDatabase db;
    db.SetLoginPrompt(false);
    db.SetDatabaseName(QStringLiteral("bench"));
    db.SetDriverName(QStringLiteral("SQLITE"));
    db.SetParams({QStringLiteral("DATABASE NAME=") + file});
    db.Open();
    {
        QElapsedTimer timer;
        timer.start();
        makeTable(*db.sqlConnection(), QStringLiteral("small"), kSmallRows);
        makeTable(*db.sqlConnection(), QStringLiteral("big"), kBigRows);
        std::printf("made the tables (%d and %d rows) in %.0f ms\n", kSmallRows, kBigRows,
                    double(timer.elapsed()));
    }

    int status = 0;
    // ratio: when not that of the two times, the median of the rounds' ratios.
    const auto judge = [&status](const char *what, double ours, double peer, double bound, double ratio = 0) {
        if (ratio == 0)
            ratio = ours / peer;
        const bool within = ratio <= bound;
        std::printf("%-34s %10.3f ms %10.3f ms  ratio %6.3f  bound %.1f  %s\n", what, ours, peer, ratio, bound,
                    within ? "ok" : "MISSED");
        if (!within)
            status = 1;
    };

    // (a) Open to the first record.
    TTable small;
    small.SetDatabaseName(QStringLiteral("bench"));
    small.SetTableName(QStringLiteral("small"));
    TTable big;
    big.SetDatabaseName(QStringLiteral("bench"));
    big.SetTableName(QStringLiteral("big"));
    openFirst(small); // warm the catalogue and the file cache for both sides
    openFirst(big);
    const double openSmall = qiv::bench::medianWallMs(21, [&] { openFirst(small); });
    const double openBig = qiv::bench::medianWallMs(21, [&] { openFirst(big); });
    std::printf("\n%-34s %13s %13s\n", "", "1,000,000 rows", "1,000 rows");
    judge("table: Open to first record", openBig, openSmall, kOpenBound);
    TQuery smallQuery;
    smallQuery.SetDatabaseName(QStringLiteral("bench"));
    smallQuery.SetSQL({QStringLiteral("SELECT * FROM small")});
    TQuery bigQuery;
    bigQuery.SetDatabaseName(QStringLiteral("bench"));
    bigQuery.SetSQL({QStringLiteral("SELECT * FROM big")});
    openFirst(smallQuery);
    openFirst(bigQuery);
    const double querySmall = qiv::bench::medianWallMs(21, [&] { openFirst(smallQuery); });
    const double queryBig = qiv::bench::medianWallMs(21, [&] { openFirst(bigQuery); });
    judge("query: Open to first record", queryBig, querySmall, kOpenBound);

    // (b) The full scan against the shell, and (c) its peak memory. Rounds of the two one after the
    // other (who goes first alternating), each side on its CPU clock; the median of the rounds'
    // ratios counts.
    const long rssBefore = statusKb("VmRSS");
    resetPeak();
    qint64 rows = 0;
    const auto scanOurs = [&] {
        big.Open();
        const QList<TField *> fields = big.Fields()->list();
        rows = 0;
        for (big.First(); !big.Eof(); big.Next()) {
            for (TField *f : fields)
                (void)f->Value();
            ++rows;
        }
        big.Close();
    };
    const auto scanPeer = [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(shell, {file, QStringLiteral("SELECT * FROM big ORDER BY id;")});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
    };
    const qiv::bench::CpuRounds scan = qiv::bench::cpuRounds(kScanRounds, scanOurs, scanPeer);
    const long peak = statusKb("VmHWM");
    if (rows != kBigRows) {
        std::fprintf(stderr, "the scan read %lld rows, not %d\n", rows, kBigRows);
        return 1;
    }
    std::printf("\n%-34s %13s %13s\n", "", "ours", "sqlite3 shell");
    judge("scan of 1,000,000 rows", scan.oursMs, scan.peerMs, kScanBound, scan.ratio);
    std::printf("\nmemory: resident before the scan %ld KB, peak during it %ld KB (%+ld KB)\n", rssBefore, peak,
                peak - rssBefore);
    return status;
}
