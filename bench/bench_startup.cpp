// Start-up of the whole program, as a process of its own, until the main window is shown, with
// 1,000 nodes and with 10 nodes in the platform database: the median of 10 starts each, after a
// first start that makes the local copies. An ordinary user logs in; the login dialog is skipped
// by a login function that this benchmark gives the start-up (the program itself has no way to
// skip it): it checks nothing and puts the user's rights in place as the dialog would. Each start
// reports its peak resident memory at the moment the window is shown.
// Two peers, in the same run, started the same way: the smallest Qt program that shows a main
// window (bench_startup_window, linked with Qt Widgets alone), and a plain Qt program that shows
// what the main window shows (bench_startup_content: the font, the locale, menus, tool bar, status
// bar, the tree of the same nodes read from the same database). The ratios to the first show what
// our start-up adds to Qt's own, in time and in peak memory (the largest peak of the starts on each
// side); the memory ratio to the second, what the program adds to what any program showing that
// window pays. Bounds, at 1,000 nodes, about a quarter above what they measured: the time ratio 7.0
// (measured 2.2-5.6 while builds shared the machine: the bare window starts so quickly that a
// neighbour's load moves the ratio by half), the memory ratio to the bare window 2.6 (measured
// 2.07-2.08: 51.8-52.0 MB against 25.0 MB) and to the plain window 1.8 (measured 1.43 against
// 36.3 MB, itself 1.45 times the bare window; what lies
// above it is the pages of the program's own libraries, their symbol and relocation tables, ICU's
// converter for the GBK settings file, QScintilla and the heap).
// Exits non-zero when a bound is missed.
#include "bench/PeerComparison.h"

#include "app/Startup.h"
#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/NodeRepository.h"
#include "core/PlatformSchema.h"
#include "core/TTableCell.h"
#include "shell/mainwin/TfmMain.h"
#include "users/UserRights.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTimeBound = 7.0;
constexpr double kMemoryBound = 2.6;
constexpr double kContentMemoryBound = 1.8;
constexpr int kRuns = 10;
constexpr int kUserId = 100;

const char *const ShownMarker = "shown";

void reportShown()
{
    std::printf("%s %ld\n", ShownMarker, qiv::bench::statusKb("VmHWM"));
    std::fflush(stdout);
}

// The child: the program's own start-up in the application folder, an ordinary user logged in.
int runChild(const QString &appDir)
{
    qiv::app::installProgramServices();
    const auto login = [](TfmMain &main) {
        appUser().CurrentUserName = QStringLiteral("操作员");
        appUser().IsAdmin = false;
        appUser().CurrentUserID = kUserId;
        qiv::users::ApplyUserRights(&main, qiv::users::loadLoginRights(kUserId));
        qiv::core::setLoggedInUser(kUserId);
        return true;
    };
    {
        qiv::app::Startup startup(appDir + QStringLiteral("/qiv"), login);
        if (!startup.start())
            return 2;
        QApplication::processEvents();
        reportShown();
        startup.mainWindow()->close();
    }
    FinalizeGlobalState();
    return 0;
}

QByteArray sampleBlob()
{
    TTableCell cell;
    cell.SetCaption(QStringLiteral("客户资料"));
    cell.SetDataSetName(QStringLiteral("customers"));
    return qiv::core::NodeRepository::cellBlob(cell);
}

// An application folder with nodes nodes: folders of 50, the rest data-entry nodes with a cell.
void prepareFolder(const QString &dir, int nodes)
{
    QDir().mkpath(dir + QStringLiteral("/bde"));
    QFile::copy(QStringLiteral(QIV_SOURCE_DIR "/resources/qiv.InI"), dir + QStringLiteral("/qiv.InI"));
    QFile::copy(QStringLiteral(QIV_SOURCE_DIR "/resources/bde/borland.rdf"), dir + QStringLiteral("/bde/borland.rdf"));
    QFile(dir + QStringLiteral("/qiv.InI")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("qiv_bench_prepare"));
        db.setDatabaseName(dir + QStringLiteral("/aq.db"));
        db.open();
        qiv::core::ensurePlatformSchema(db, QStringLiteral("aq"));
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex, CellData) VALUES (?, ?, ?, ?, ?, ?)"));
        const QByteArray blob = sampleBlob();
        int folder = 0;
        for (int id = 1; id <= nodes; ++id) {
            const bool isFolder = (id - 1) % 50 == 0;
            q.addBindValue(id);
            q.addBindValue(isFolder ? 0 : folder);
            q.addBindValue(QStringLiteral("节点%1").arg(id));
            q.addBindValue(isFolder ? 0 : 1);
            q.addBindValue(id);
            q.addBindValue(isFolder ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(blob));
            q.exec();
            if (isFolder)
                folder = id;
        }
        QSqlQuery user(db);
        user.exec(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID, GroupFlag) VALUES (%1, '操作员', 3, -1, 0)")
                      .arg(kUserId));
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("qiv_bench_prepare"));
}

struct Start
{
    double ms = 0;
    long peakKb = 0;
};

// One start of a program (this one with --child, or the peer), timed from the start of the process
// until the window is reported shown.
Start startOnce(const QString &program, const QStringList &arguments, const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    Start start;
    QByteArray line;
    while (!line.contains('\n') && child.waitForReadyRead(30000))
        line += child.readAll();
    start.ms = double(timer.nsecsElapsed()) / 1e6;
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.value(0) != ShownMarker) {
        std::fprintf(stderr, "the child did not show its window: %s\n", line.constData());
        start.ms = -1;
    }
    start.peakKb = parts.value(1).toLong();
    child.waitForFinished(30000);
    return start;
}

Start medianOf(const QString &program, const QStringList &arguments, const QString &home)
{
    std::vector<double> times;
    std::vector<long> peaks;
    for (int i = 0; i < kRuns; ++i) {
        const Start s = startOnce(program, arguments, home);
        if (s.ms < 0)
            return s;
        times.push_back(s.ms);
        peaks.push_back(s.peakKb);
    }
    std::sort(times.begin(), times.end());
    return {(times[kRuns / 2 - 1] + times[kRuns / 2]) / 2, *std::max_element(peaks.begin(), peaks.end())};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--child"))
        return runChild(args.value(2));

    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString self = QCoreApplication::applicationFilePath();
    const QString window = QStringLiteral(QIV_STARTUP_PEER);
    const QString content = QStringLiteral(QIV_STARTUP_CONTENT_PEER);
    const Start peer = [&] {
        startOnce(window, {}, home);
        return medianOf(window, {}, home);
    }();
    bool ok = peer.ms >= 0;
    std::printf("%-32s %10s %10s %8s %12s %12s %8s\n", "start until the window shows", "ours ms", "peer ms", "ratio",
                "ours peak kB", "peer peak kB", "ratio");
    for (int nodes : {10, 1000}) {
        const QString appDir = dir.filePath(QStringLiteral("app%1").arg(nodes));
        prepareFolder(appDir, nodes);
        // The first start makes the local copies of the node tables; the measured ones find them current.
        startOnce(self, {QStringLiteral("--child"), appDir}, home);
        const Start ours = medianOf(self, {QStringLiteral("--child"), appDir}, home);
        const Start plain = medianOf(content, {appDir}, home);
        if (ours.ms < 0 || plain.ms < 0) {
            ok = false;
            continue;
        }
        const double timeRatio = ours.ms / peer.ms;
        const double memoryRatio = double(ours.peakKb) / double(peer.peakKb);
        const double contentRatio = double(ours.peakKb) / double(plain.peakKb);
        std::printf("%-32s %10.1f %10.1f %8.2f %12ld %12ld %8.2f\n",
                    qPrintable(QStringLiteral("%1 nodes, bare window").arg(nodes)), ours.ms, peer.ms, timeRatio,
                    ours.peakKb, peer.peakKb, memoryRatio);
        std::printf("%-32s %10.1f %10.1f %8.2f %12ld %12ld %8.2f\n",
                    qPrintable(QStringLiteral("%1 nodes, plain window").arg(nodes)), ours.ms, plain.ms,
                    ours.ms / plain.ms, ours.peakKb, plain.peakKb, contentRatio);
        if (nodes == 1000) {
            const bool timeOk = timeRatio <= kTimeBound;
            const bool memoryOk = memoryRatio <= kMemoryBound;
            const bool contentOk = contentRatio <= kContentMemoryBound;
            std::printf("bounds: time ratio %.2f %s, memory ratio %.2f %s, to the plain window %.2f %s\n", kTimeBound,
                        timeOk ? "ok" : "MISSED", kMemoryBound, memoryOk ? "ok" : "MISSED", kContentMemoryBound,
                        contentOk ? "ok" : "MISSED");
            ok = ok && timeOk && memoryOk && contentOk;
        }
    }
    return ok ? 0 : 1;
}
