// Command-line front end of the expression language: evaluates one expression or runs one
// statement program with the standard function library, for trying formulas by hand and for tests.
// Without widgets, Message writes to standard error and 确认 asks on the terminal (see
// TerminalMessageService); a program file may be UTF-8 or GB18030.

#include "expr/StdFunctions.h"
#include "expr/TVLExpression.h"
#include "expr/TVLInterpreter.h"
#include "platform/text/Codec.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdio>
#include <exception>

namespace {

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int usage()
{
    print(stderr, QStringLiteral("usage: qiv-expr 'EXPRESSION' | qiv-expr -f FILE"));
    return 2;
}

int runProgram(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        print(stderr, QStringLiteral("cannot read %1").arg(fileName));
        return 2;
    }
    TVLInterpreter program;
    program.CompileBuf(qiv::text::fileToAnsi(file.readAll()));
    program.Run();
    print(stdout, qiv::text::fromAnsi(qiv::expr::stdLibraryState().resultText));
    return 0;
}

int evaluate(const QString &text)
{
    TVLExpression expression;
    expression.SetExpression(text);
    print(stdout, expression.text());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || (args[0] == QLatin1String("-f") && args.size() != 2) || (args[0] != QLatin1String("-f") && args.size() != 1))
        return usage();
    try {
        RegisterStdFunctions();
        return args[0] == QLatin1String("-f") ? runProgram(args[1]) : evaluate(args[0]);
    } catch (const Exception &e) {
        print(stderr, e.Message);
    } catch (const std::exception &e) {
        print(stderr, QString::fromLocal8Bit(e.what()));
    }
    return 1;
}
