// The script VM against Lua 5.4 on the same six programs (bench/pascal/*.pas and *.lua): each
// program runs in our engine in this process (compile, load and run) and in the lua5.4 program
// as a child process (its start-up included, a millisecond or two). Each round runs both back to
// back, in alternating order, each timed on its own CPU clock (this process's, the child's) and on
// the same processor, so that other programs' load on the machine weighs on neither side; the median of the rounds'
// ratios ours / Lua may be at most the program's bound (about a quarter above what it measured,
// so that a slip of a quarter fails). Wall-clock medians moved by a third between runs on a quiet
// machine, more than the slip a bound is to catch. The outputs must agree. native.pas calls a method and a property of a bound native object, which only this
// bench provides. Exits non-zero when a bound is missed, an output differs or Lua is missing.

#include "bench/PeerComparison.h"
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include <QtCore/QCoreApplication>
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
// Measured in four runs (the spread is the processor each run landed on): fib 0.89-0.93, loop
// 0.55-0.66, mandel 0.83-1.14, qsort 0.62-0.72; native 0.45-0.54 in five runs on a busy machine
// with every call holding its Self for the call. Native calls are held to what they cost before
// that hold existed (0.59-0.69). strcat measured 0.02-0.05 on an earlier machine; the same code
// measured 0.25-0.27 on this one, where Lua takes 13-22 ms for it (2 ms of them to start a Lua
// that does nothing): Lua's time for it, mostly allocations and its start, weighs five times as
// much against ours there as here. Here it measures 0.07-0.13 since a load no longer clears the
// whole stack and a constant is appended without being loaded first.
constexpr Program kPrograms[] = {{"fib", 1.16}, {"loop", 0.83}, {"mandel", 1.43},
                                 {"strcat", 0.16}, {"qsort", 0.9}, {"native", 0.69}};
constexpr int kRounds = 9;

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
    qiv::bench::pinToOneCpu();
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
        const qiv::bench::CpuRounds rounds =
            qiv::bench::cpuRounds(kRounds, [&] { runOurs(source, host); }, [&] { runLua(lua); });
        const bool within = rounds.ratio <= bound;
        std::printf("%-8s %12.2f %12.2f %8.2f %8.2f %s\n", name, rounds.oursMs, rounds.peerMs, rounds.ratio, bound,
                    within ? "ok" : "TOO SLOW");
        if (!within)
            status = 1;
    }
    return status;
}
