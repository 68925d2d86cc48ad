// The script VM against Lua 5.4 on the same six programs (bench/pascal/*.pas and *.lua): each
// program runs in our engine in this process (compile, load and run) and in the lua5.4 program
// as a child process (its start-up included, a millisecond or two); the median wall-clock time
// of several runs of each gives the ratio ours / Lua, which may be at most the program's bound
// (about a quarter above what it measured, so that a slip of a quarter fails). The outputs must
// agree. native.pas calls a method and a property of a bound native object, which only this
// bench provides. Exits non-zero when a bound is missed, an output differs or Lua is missing.

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qiv::pascal;

namespace {

struct Program
{
    const char *name;
    double bound;
};
// Measured: fib 1.01, loop 0.55, mandel 0.93, strcat 0.03, qsort 0.48, native 0.39.
constexpr Program kPrograms[] = {{"fib", 1.27}, {"loop", 0.69}, {"mandel", 1.17},
                                 {"strcat", 0.05}, {"qsort", 0.60}, {"native", 0.49}};
constexpr int kRuns = 5;

class TCounter : public QObject
{
public:
    int value = 0;
};

void counterAbs(NativeCall &c)
{
    c.selfObject();
    const int64_t v = c.arg(1).i;
    c.result().i = v < 0 ? -v : v;
}
void counterValueRead(NativeCall &c) { c.result().i = static_cast<TCounter *>(c.selfObject())->value; }
void counterValueWrite(NativeCall &c) { static_cast<TCounter *>(c.selfObject())->value = int(c.arg(1).i); }

// The host API of native.pas: one object with a bound method and a bound property.
struct Host {
    std::shared_ptr<ScriptApi> api = std::make_shared<ScriptApi>();
    std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    TCounter counter;
    Host()
    {
        ApiBuilder b(nullptr, api);
        const ClassDecl *cls = b.DeclareClass(b.DeclareClass(nullptr, "TObject"), "TCounter");
        b.DeclareMethod(cls, "function Abs(x: Integer): Integer");
        b.DeclareProperty(cls, "Value", "Integer", 0);
        b.DeclareVariable("Counter", "TCounter");
        TIFPSRuntimeClass *rc = importer->AddRuntimeClass("TCounter");
        rc->BindMethod({counterAbs, nullptr}, "Abs");
        rc->BindPropertyHelpers({counterValueRead, nullptr}, {counterValueWrite, nullptr}, "Value");
    }
};

double medianMs(const std::function<void()> &body)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray runOurs(const QByteArray &source, Host &host)
{
    QByteArray out;
    TIFPSPascalCompiler comp(host.api);
    comp.AllowWrite = true;
    if (!comp.Compile(source))
        return "compile failed: " + comp.MsgToString(0).toUtf8();
    TIFPSExec exec;
    exec.OnWrite = [&out](const QByteArray &b) { out += b; };
    if (!exec.LoadProgram(comp.GetOutput(), host.importer))
        return "load failed: " + exec.ExceptionText().toUtf8();
    exec.SetVarToInstance("COUNTER", &host.counter);
    if (!exec.RunScript())
        return "run failed: " + exec.ExceptionText().toUtf8();
    return out;
}

QByteArray runLua(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("lua5.4"), {file});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return "lua failed";
    return p.readAllStandardOutput();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QStringLiteral(QIV_BENCH_DIR "/pascal/");
    QProcess probe;
    probe.start(QStringLiteral("lua5.4"), {QStringLiteral("-e"), QStringLiteral("os.exit(0)")});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
        std::printf("lua5.4 is not installed: no peer to compare with\n");
        return 1;
    }
    Host host;
    int status = 0;
    std::printf("%-8s %12s %12s %8s %8s\n", "program", "ours (ms)", "lua (ms)", "ratio", "bound");
    for (const auto &[name, bound] : kPrograms) {
        QFile f(dir + QLatin1String(name) + QStringLiteral(".pas"));
        if (!f.open(QIODevice::ReadOnly)) {
            std::printf("%-8s missing\n", name);
            status = 1;
            continue;
        }
        const QByteArray source = ScriptRunner::fileToAnsi(f.readAll());
        const QString lua = dir + QLatin1String(name) + QStringLiteral(".lua");
        const QByteArray oursOut = runOurs(source, host).trimmed();
        const QByteArray luaOut = runLua(lua).trimmed();
        if (oursOut != luaOut) {
            std::printf("%-8s outputs differ: %s / %s\n", name, oursOut.constData(), luaOut.constData());
            status = 1;
            continue;
        }
        const double ours = medianMs([&] { runOurs(source, host); });
        const double peer = medianMs([&] { runLua(lua); });
        const double ratio = ours / peer;
        const bool within = ratio <= bound;
        std::printf("%-8s %12.2f %12.2f %8.2f %8.2f %s\n", name, ours, peer, ratio, bound, within ? "ok" : "TOO SLOW");
        if (!within)
            status = 1;
    }
    return status;
}
