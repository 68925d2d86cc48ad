// Compiling a cell's script against the full script API, with a fresh compiler and executor each
// time as the cells do (the event editor compiles on keystrokes): an empty script and a script of
// 500 lines. The peer is the same compile with the API declared anew into the compiler first, as an
// engine without a shared API must do on every compile; ours may take a quarter more than the
// fraction of the peer's time it measured.

#include "PeerComparison.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/rtl/RtlFunctions.h"
#include "scripting/api/ScriptAreas.h"

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/text/Codec.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Compiles of the empty script timed as one on each side of its pair: an empty compile of ours
// takes some hundredths of a millisecond, the peer's a thousand times as long, so ours repeats far
// more often for a time that one run of the bench decides.
constexpr int kOursEmptyCompiles = 1000;
constexpr int kPeerEmptyCompiles = 10;

// 500 lines of what event scripts hold: handlers with locals, API types and constants, the
// run-time library, loops and branches.
QByteArray longScript()
{
    QByteArray s = "var Total: Integer; Names: string; Stamp: TDateTime;\n";
    int lines = 1;
    int n = 0;
    while (lines + 12 <= 497) {
        s += "procedure Handler" + QByteArray::number(n) + "(Sender: TObject; var Accept: Boolean);\n"
             "var i: Integer; s: string; st: TDataSetState; c: TColor; l: TStringList;\n"
             "begin\n"
             "  st := dsBrowse; c := clBtnFace; l := TStringList(Sender); s := l.Text;\n"
             "  for i := 1 to 10 do\n"
             "    if (i mod 3 = 0) and (st = dsBrowse) then\n"
             "      s := s + IntToStr(i) + '行'\n"
             "    else\n"
             "      Total := Total + Length(Copy(s, 1, 2));\n"
             "  Names := Format('%s-%d', [s, Total]) + FormatDateTime('yyyy-mm-dd', Stamp);\n"
             "  Accept := (c <> clNone) and (Pos('3', s) > 0);\n"
             "end;\n";
        lines += 12;
        ++n;
    }
    s += "begin\n  Stamp := EncodeDate(2024, 3, 5);\n";
    lines += 2;
    while (lines < 499) {
        s += "  Total := Total + " + QByteArray::number(lines) + ";\n";
        ++lines;
    }
    s += "end.\n";
    return s;
}

void fail(const char *what)
{
    std::fprintf(stderr, "bench_compile: %s\n", what);
    std::exit(2);
}

// What a cell does per compile: a new compiler, the compile, a new executor that loads the program.
void compileAndLoad(const std::shared_ptr<const qiv::pascal::ScriptApi> &api,
                    const std::shared_ptr<const TIFPSRuntimeClassImporter> &importer, const QByteArray &source)
{
    TIFPSPascalCompiler compiler(api);
    if (!compiler.Compile(source))
        fail(qPrintable(compiler.MsgToString(0)));
    TIFPSExec exec;
    if (!exec.LoadProgram(compiler.GetOutput(), importer))
        fail(qPrintable(exec.ExceptionText()));
}

// The peer: the API declared into a new state before the compile.
void declareAndCompile(const QByteArray &source)
{
    auto api = std::make_shared<qiv::pascal::ScriptApi>();
    auto importer = std::make_shared<TIFPSRuntimeClassImporter>();
    {
        std::shared_ptr<const qiv::pascal::ScriptApi> engine(&qiv::pascal::StdLib::api(), [](const qiv::pascal::ScriptApi *) {});
        qiv::pascal::ApiBuilder x(engine, api);
        for (const qiv::scripting::CompileSideEntry &e : qiv::scripting::compileSideEntries())
            if (e.entry)
                e.entry(x);
        RegisterRtlFunctions(x);
    }
    for (const qiv::scripting::RunSideEntry &e : qiv::scripting::runSideEntries())
        if (e.entry)
            e.entry(*importer);
    compileAndLoad(api, importer, source);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    const QByteArray empty = "begin end.";
    const QByteArray script = longScript();
    if (script.count('\n') != 500)
        fail("the long script is not 500 lines");

    qiv::bench::PeerComparison comparison("the API declared anew", 15);
    // A ratio of single empty compiles wandered across its bound from run to run; each side times a
    // row of them, the times and the ratio per compile.
    const auto emptyRow = [](int compiles, const std::function<void()> &compile) {
        for (int i = 0; i < compiles; ++i)
            compile();
    };
    comparison.add(
        "compile_empty_script",
        [&] { emptyRow(kOursEmptyCompiles, [&] { compileAndLoad(full.api, full.importer, empty); }); },
        kOursEmptyCompiles, [&] { emptyRow(kPeerEmptyCompiles, [&] { declareAndCompile(empty); }); },
        kPeerEmptyCompiles, 0.0006); // measured 0.00035-0.00046 (0.020 while each load cleared its stack,
                                     // 0.0007-0.0009 on a virtual machine while each executor mapped its own)
    comparison.add("compile_500_lines", [&] { compileAndLoad(full.api, full.importer, script); },
                   [&] { declareAndCompile(script); }, 0.25); // measured 0.183-0.195
    return comparison.run(argc, argv);
}
