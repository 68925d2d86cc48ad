// The node views over a node table in SQLite, at 1,000 and at 10,000 nodes:
//  (a) loading the whole tree into the node tree view,
//  (b) opening the list of a folder of 1,000 nodes in the node list view,
//  (c) building the node menu bar.
// For each: the median time, the heap the filled view holds (the peak of what the operation
// keeps), and how both grow from 1,000 to 10,000 nodes. Bounds: the ratio to the peer at 10,000
// nodes a quarter above what each operation measured, and growth no worse than linear (time and
// memory at 10,000 at most 10 x 2 times those at 1,000,
// the 2 for noise at the small size, where a load takes a millisecond; a quadratic load would show
// 100). None of them may decompress a cell blob: captions come from the rows. The peer, in the same
// run, is SQLite itself reading the same rows through the same connection (the tree's one read of
// every row, the list's folder, the menu's select per level; no widgets), so the ratio shows what
// the views add on top of the reads. Exits non-zero when a bound is missed.

#include "bench/PeerComparison.h"

#include "platform/vcl/CompressStream.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodeMenu.h"
#include "core/NodeRepository.h"
#include "core/PlatformSchema.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kGrowthSlack = 2.0;
constexpr int kFolderSize = 1000; // children of each top folder
constexpr int kSubFolders = 40;   // of them empty folders

const QString kSys = QStringLiteral("aq");
const QString kCells = QStringLiteral("aq_Cells");

// Kilobytes of heap in use: what a view holds after it has been filled.
long heapKb()
{
    return long(mallinfo2().uordblks / 1024);
}

// A real data-entry cell's stored blob, the same for every row: what matters is that each row has one.
QByteArray sampleBlob()
{
    TTableCell cell;
    cell.SetCaption(QStringLiteral("客户资料"));
    cell.SetDataSetName(QStringLiteral("customers"));
    return qiv::core::NodeRepository::cellBlob(cell);
}

// nodes / kFolderSize top folders of kFolderSize children each: kSubFolders folders (empty), the
// rest of every kind from 1 to 10. Ids are dense from 1.
int fillNodes(qiv::data::SqlConnection &c, const QString &table, int nodes)
{
    c.execCommand(QStringLiteral("DELETE FROM %1").arg(c.quote(table)));
    const QByteArray blob = sampleBlob();
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("INSERT INTO %1 (NodeID, ParentID, Display, NodeType, NodeIndex, CellData, IsToolButton) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(c.quote(table)));
    c.database().transaction();
    int id = 0;
    const auto add = [&](int parent, const QString &display, int type, int index) {
        insert.addBindValue(++id);
        insert.addBindValue(parent);
        insert.addBindValue(display);
        insert.addBindValue(type);
        insert.addBindValue(index);
        insert.addBindValue(type == 0 ? QByteArray() : blob);
        insert.addBindValue(QString());
        insert.exec();
        return id;
    };
    for (int f = 0; id < nodes; ++f) {
        const int folder = add(0, QStringLiteral("文件夹%1").arg(f), 0, f);
        for (int i = 0; i < kFolderSize - 1 && id < nodes; ++i) {
            const int type = i < kSubFolders ? 0 : 1 + i % 10;
            add(folder, QStringLiteral("节点%1-%2").arg(f).arg(i), type, i);
        }
    }
    c.database().commit();
    return id;
}

// The peer: every level's rows read as the views read them, depth first from the root.
int readAllLevels(qiv::data::SqlConnection &c, const QString &table)
{
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("SELECT NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton FROM %1 "
                             "WHERE ParentID = ? ORDER BY NodeType, NodeIndex")
                  .arg(c.quote(table)));
    std::vector<int> pending{0};
    int rows = 0;
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        q.addBindValue(parent);
        q.exec();
        while (q.next()) {
            ++rows;
            (void)q.value(2).toString();
            if (q.value(3).toInt() == 0)
                pending.push_back(q.value(0).toInt());
        }
    }
    return rows;
}

// The peer of a whole-tree load (every row without its cell in one read, parent < 0) or of a
// folder's list (the rows under parent).
int readRows(qiv::data::SqlConnection &c, const QString &table, int parent)
{
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("SELECT NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton FROM %1 %2 "
                             "ORDER BY NodeType, NodeIndex")
                  .arg(c.quote(table), parent < 0 ? QString() : QStringLiteral("WHERE ParentID = ?")));
    if (parent >= 0)
        q.addBindValue(parent);
    q.exec();
    int rows = 0;
    while (q.next()) {
        ++rows;
        (void)q.value(2).toString();
    }
    return rows;
}

struct Measure
{
    double ms = 0;
    double peerMs = 0;
    long kb = 0;
    quint64 decompressions = 0;
};

struct Operation
{
    const char *name;
    std::function<void()> ours;
    std::function<void()> peer;
    std::function<void()> empty; // lets go of what ours built
    double ratioBound;           // ours / peer at 10,000 nodes
};

Measure measure(const Operation &op)
{
    op.ours(); // warm the statement cache and the file cache for both sides
    op.peer();
    Measure m;
    const quint64 before = qiv::vcl::decompressionCount();
    m.ms = qiv::bench::medianWallMs(7, op.ours);
    m.decompressions = qiv::vcl::decompressionCount() - before;
    m.peerMs = qiv::bench::medianWallMs(7, op.peer);
    op.empty();
    const long heapBefore = heapKb();
    op.ours();
    m.kb = heapKb() - heapBefore;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    appDatabases().SysDatabaseName = kSys;
    QTemporaryDir dir;
    TDatabase db;
    db.SetLoginPrompt(false);
    db.SetDatabaseName(kSys);
    db.SetDriverName(QStringLiteral("SQLITE"));
    db.SetParams({QStringLiteral("DATABASE NAME=") + dir.filePath(QStringLiteral("aq.db"))});
    db.Open();
    qiv::data::SqlConnection &c = *db.sqlConnection();
    qiv::core::ensurePlatformSchema(c.database(), kSys);

    QMainWindow window;
    auto *bar = window.menuBar();
    TTable cells;
    cells.SetDatabaseName(kSys);
    cells.SetTableName(kCells);
    TDataSource source;
    source.SetDataSet(&cells);
    // The administrator's views: the tree shows every node, the list a folder's nodes.
    TAdvDBTreeView tree(&window);
    tree.SetDisplayFile(true);
    tree.SetDataSource(&source);
    TAdvDBListView list(&window);
    list.SetRootID(-1);
    list.SetDataSource(&source);

    const std::vector<Operation> ops = {
        {"tree: load every node",
         [&] {
             tree.LoadNodesFrame(0, false);
             if (tree.topLevelItemCount() == 0)
                 std::fprintf(stderr, "the tree loaded nothing\n");
         },
         [&] { readRows(c, kCells, -1); },
         [&] { tree.clear(); },
         3.0}, // measured 2.09-2.42
        {"list: open a folder of 1,000",
         [&] {
             list.LoadItemsFrame(1, false, false);
             if (list.topLevelItemCount() < kFolderSize - kSubFolders - 1)
                 std::fprintf(stderr, "the list shows %d nodes\n", list.topLevelItemCount());
         },
         [&] { readRows(c, kCells, 1); },
         [&] { list.clear(); },
         3.45}, // measured 2.67-2.83
        {"menu bar: build",
         [&] {
             BuildNodeMenu(true, bar, 0, QStringLiteral("CellData"), QStringLiteral("NodeType"),
                           QStringLiteral("NodeIndex"), QStringLiteral("Display"), QStringLiteral("ParentID"),
                           QStringLiteral("NodeID"), kCells, kSys, [](QObject *) {});
         },
         [&] { readAllLevels(c, kCells); },
         [&] { BuildNodeMenu(true, bar, -1, QStringLiteral("CellData"), QStringLiteral("NodeType"),
                             QStringLiteral("NodeIndex"), QStringLiteral("Display"), QStringLiteral("ParentID"),
                             QStringLiteral("NodeID"), kCells, kSys, [](QObject *) {}); },
         6.0}, // measured 4.14-4.85
    };

    int status = 0;
    std::vector<std::vector<Measure>> results(ops.size());
    const int sizes[] = {1000, 10000};
    for (int n : sizes) {
        cells.Close();
        fillNodes(c, kCells, n);
        cells.Open();
        for (std::size_t i = 0; i < ops.size(); ++i)
            results[i].push_back(measure(ops[i]));
    }

    std::printf("\n%-28s %12s %12s %10s %10s %10s %8s %10s\n", "", "1,000 ms", "10,000 ms", "growth", "peer ms",
                "ratio", "KB 10k", "blobs read");
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Measure &small = results[i][0];
        const Measure &big = results[i][1];
        const double growth = big.ms / std::max(small.ms, 1e-3);
        const double memoryGrowth = double(big.kb) / double(std::max(small.kb, 1L));
        const double ratio = big.ms / std::max(big.peerMs, 1e-3);
        const bool ok = ratio <= ops[i].ratioBound && growth <= 10.0 * kGrowthSlack
                        && memoryGrowth <= 10.0 * kGrowthSlack && big.decompressions == 0 && small.decompressions == 0;
        std::printf("%-28s %12.2f %12.2f %10.2f %10.2f %10.2f %8ld %10llu  %s\n", ops[i].name, small.ms, big.ms, growth,
                    big.peerMs, ratio, big.kb,
                    static_cast<unsigned long long>(big.decompressions + small.decompressions),
                    ok ? "ok" : "MISSED");
        std::printf("%-28s memory held at 1,000: %ld KB, at 10,000: %ld KB (growth %.2f)\n", "", small.kb, big.kb,
                    memoryGrowth);
        if (!ok)
            status = 1;
    }
    return status;
}
