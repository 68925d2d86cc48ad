// Reading streamed cells back: the node stream a tree view saves, 10,000 records of caption, key,
// the cell's own data and child count, read through the node-stream reader into fresh cells.
// Reports records per second; the peer is a plain walk over the same bytes that only skips them,
// which bounds what any reader of this format can reach.

#include "core/TAdvCell.h"
#include "core/TAdvFiler.h"

#include <QtCore/QBuffer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int Records = 10000;

QByteArray nodeStream()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TAdvWriter writer(&buffer);
    TAdvCell cell;
    for (int i = 0; i < Records; ++i) {
        writer.WriteShortString(QStringLiteral("客户资料录入%1").arg(i));
        writer.WriteString(QStringLiteral("Menu2612%1").arg(i));
        cell.Store(writer);
        writer.WriteSmallInt(0);
    }
    return bytes;
}

void readCells(benchmark::State &state)
{
    QByteArray bytes = nodeStream();
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TAdvReader reader(&buffer);
        int read = 0;
        while (!reader.atEnd()) {
            const QString caption = reader.ReadShortString();
            const QString key = reader.ReadString();
            std::unique_ptr<TAdvCell> cell(TCellClass::of<TAdvCell>().Create());
            cell->SetCaption(caption);
            cell->Load(reader);
            benchmark::DoNotOptimize(key);
            if (reader.ReadSmallInt() != 0)
                state.SkipWithError("unexpected children");
            ++read;
        }
        if (read != Records)
            state.SkipWithError("record count differs");
    }
    state.SetItemsProcessed(state.iterations() * Records);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The lower bound: the same records skipped by hand, no strings made and no cells created.
void skipBytes(benchmark::State &state)
{
    const QByteArray bytes = nodeStream();
    for (auto _ : state) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = p + bytes.size();
        int read = 0;
        while (p < end) {
            p += 1 + p[0];                        // caption
            if (p[0] == 0x06) p += 2 + p[1];      // short key
            else { int n; std::memcpy(&n, p + 1, 4); p += 5 + n; }
            p += 2;                                // child count
            ++read;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

} // namespace

BENCHMARK(readCells)->Unit(benchmark::kMillisecond);
BENCHMARK(skipBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
