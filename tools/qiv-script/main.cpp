// qiv-script FILE.pas: compiles the file, runs its main block and prints to standard output what
// the script writes with Write/WriteLn. Exit codes: 0 ran, 1 did not compile, 2 run-time error.
#include "platform/pascal/ScriptRunner.h"
#include "platform/text/Codec.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qiv-script FILE.pas\n");
        return 64;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qiv-script: cannot open %s\n", qPrintable(args[1]));
        return 66;
    }
    qiv::pascal::ScriptRunner runner;
    // Scripts write GB18030 bytes; the terminal gets them in its own encoding.
    runner.setOutput([](const QByteArray &bytes) {
        const QByteArray local = qiv::text::fromAnsi(bytes).toLocal8Bit();
        std::fwrite(local.constData(), 1, size_t(local.size()), stdout);
    });
    const qiv::pascal::ScriptRunner::Result r = runner.run(qiv::pascal::ScriptRunner::fileToAnsi(file.readAll()));
    std::fflush(stdout);
    if (r.status != qiv::pascal::ScriptRunner::Ran) {
        std::fputs(r.report.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
    return int(r.status);
}
