// Opening a large template: a plain sheet of 1,000,000 cells (100,000 rows of 10, a shared text and
// nine numbers a row) read from its package into a workbook, against reading the same sheet's XML
// with QXmlStreamReader alone, in the same run. Ours may take at most kTimeBound times the peer's
// time (ours unzips the package and keeps every cell besides; the reader of old took 17 times the
// peer's time), and its peak memory may grow by at most kMemoryBound times what the peer's grows
// (the peer holds the whole XML text, as ours does; the reader of old grew by 50 times as much).

#include "bench/PeerComparison.h"

#include "platform/sheet/Workbook.h"
#include "platform/sheet/ZipPackage.h"
#include "tests/sheet/SheetFixture_helper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
constexpr double kTimeBound = 3.5;
constexpr double kMemoryBound = 4.0;

void ours(const QByteArray &package)
{
    const qiv::sheet::Workbook book = qiv::sheet::Workbook::fromBytes(package);
    benchmark::DoNotOptimize(book.sheet(0).cell(kRows, kColumns));
}

void peer(const QByteArray &sheetXml)
{
    QXmlStreamReader reader(QString::fromUtf8(sheetXml));
    qsizetype characters = 0;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++elements;
            break;
        case QXmlStreamReader::Characters:
            characters += reader.text().size();
            break;
        default:
            break;
        }
    }
    benchmark::DoNotOptimize(characters + elements);
}

// How much the peak resident size grows while body runs, in megabytes.
double peakGrowthMb(const std::function<void()> &body)
{
    qiv::bench::resetPeak();
    const long before = qiv::bench::statusKb("VmRSS");
    body();
    return double(qiv::bench::statusKb("VmHWM") - before) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray package = qiv::test::makePlainWorkbook(kRows, kColumns);
    const QByteArray sheetXml = qiv::sheet::ZipPackage::read(package).part(QStringLiteral("xl/worksheets/sheet1.xml"));
    std::printf("package %.1f MB, sheet XML %.1f MB, %d cells\n", package.size() / 1048576.0, sheetXml.size() / 1048576.0,
                kRows * kColumns);
    int status = 0;

    // Memory first, each from the same start: the peer's growth, then ours.
    ours(package);
    peer(sheetXml);
    const double peerMb = peakGrowthMb([&] { peer(sheetXml); });
    const double oursMb = peakGrowthMb([&] { ours(package); });
    const double memoryRatio = oursMb / std::max(peerMb, 1.0);
    std::printf("peak memory growth: ours %.0f MB, QXmlStreamReader %.0f MB, ratio %.2f (bound %.2f)\n", oursMb, peerMb, memoryRatio,
                kMemoryBound);
    if (memoryRatio > kMemoryBound) {
        std::printf("MEMORY OVER THE BOUND\n");
        status = 1;
    }

    const double oursMs = qiv::bench::medianWallMs(5, [&] { ours(package); });
    const double peerMs = qiv::bench::medianWallMs(5, [&] { peer(sheetXml); });
    const double ratio = oursMs / peerMs;
    std::printf("%d cells: ours %.0f ms, QXmlStreamReader %.0f ms, ratio %.2f (bound %.2f)\n", kRows * kColumns, oursMs, peerMs, ratio,
                kTimeBound);
    if (ratio > kTimeBound) {
        std::printf("SLOWER THAN THE BOUND\n");
        status = 1;
    }
    return status;
}
