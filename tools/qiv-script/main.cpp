// qiv-script [--check] FILE.pas: compiles the file against the whole script API, runs its main block
// and prints to standard output what the script writes with Write/WriteLn. With --check it only
// compiles and loads and prints "OK". Compiler messages and the run-time error go to standard
// error, apart from what the script writes. Exit codes: 0 ran (or checked), 1 did not compile or
// load, 2 run-time error.
#include "app/Startup.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/text/Codec.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/TerminalMessageService.h"
#include "scripting/api/FullScriptApi.h"

#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Standard error carries the script's errors. Qt's notes on its surroundings (no XDG_RUNTIME_DIR,
// a font it lacks) are not the script's and would read as if they were; its errors still show.
void keepQtNotesOffStandardError(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    qtDefaultHandler = qInstallMessageHandler(keepQtNotesOffStandardError);
    // Scripts make forms, controls and timers: a widget application, drawn nowhere unless the
    // caller names a platform of its own.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qiv::ui::GuardedApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const bool checkOnly = !args.isEmpty() && args.first() == QLatin1String("--check");
    if (checkOnly)
        args.removeFirst();
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qiv-script [--check] FILE.pas\n");
        return 64;
    }
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qiv-script: cannot open %s\n", qPrintable(args.first()));
        return 66;
    }
    // The classes, published properties, upward services and expression functions the program
    // installs before its first script, so a script finds here what it finds in the program.
    qiv::app::installProgramServices();
    qiv::app::installExpressionFunctions();
    // A message the script shows goes to the terminal, and a question is answered there (or,
    // without a terminal, fails the script in words): no window waits for a click nobody makes.
    qiv::ui::TerminalMessageService terminal;
    const qiv::os::ServiceReplacement<qiv::ui::MessageService> onTerminal(&terminal);
    qiv::pascal::ScriptRunner runner;
    const qiv::scripting::FullScriptApi &api = qiv::scripting::fullScriptApi();
    runner.setApi(api.api, api.importer);
    // Scripts write GB18030 bytes; the terminal gets them in its own encoding.
    runner.setOutput([](const QByteArray &bytes) {
        const QByteArray local = qiv::text::fromAnsi(bytes).toLocal8Bit();
        std::fwrite(local.constData(), 1, size_t(local.size()), stdout);
    });
    const QByteArray source = qiv::pascal::ScriptRunner::fileToAnsi(file.readAll());
    const qiv::pascal::ScriptRunner::Result r = checkOnly ? runner.check(source) : runner.run(source);
    std::fflush(stdout);
    if (!r.report.isEmpty()) {
        std::FILE *to = r.status == qiv::pascal::ScriptRunner::Ran ? stdout : stderr;
        std::fputs(r.report.toLocal8Bit().constData(), to);
        std::fflush(to);
    }
    return int(r.status);
}
