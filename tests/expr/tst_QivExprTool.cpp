/*
 * Starts the built qiv-expr as a separate process and checks what a caller sees of it: exit code,
 * standard output and standard error. runTool does the starting and waiting and returns an
 * Outcome, which the tests compare. The tool has to be built beforehand, since nothing here builds
 * it.
 */
#include "platform/text/Codec.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

struct Outcome
{
    // Stays -1 if the tool crashes or hangs, which matches neither of the codes the tests expect,
    // 0 and 1.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built tool with its input closed at once, as from a script or a pipe.
Outcome runTool(const QStringList &arguments)
{
    // The variable names another binary to test; without it the tool is looked for in the bin
    // folder next to the test's own folder.
    QString tool = qEnvironmentVariable("QIV_EXPR_TOOL");
    if (tool.isEmpty())
        tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qiv-expr");
    QProcess process;
    process.start(tool, arguments);
    process.closeWriteChannel();
    Outcome o;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        // A tool that hangs is ended and waited for, so that no running process is left when the
        // QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        o.err = QStringLiteral("the tool crashed or hung: ") + process.errorString();
        return o;
    }
    o.exitCode = process.exitCode();
    // Trimming removes the closing line break, but also blanks that belong to the value.
    o.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    o.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return o;
}

} // namespace

// The command-line tool: a core application without widgets, reading program files from disk.
class tst_QivExprTool : public QObject
{
    Q_OBJECT
private slots:
    void messageGoesToStandardError()
    {
        const Outcome o = runTool({QStringLiteral("Message('你好')")});
        QCOMPARE(o.err, QStringLiteral("你好"));
        QCOMPARE(o.exitCode, 0);
    }

    void questionWithoutTerminalFailsWithItsText()
    {
        // Standard input is a pipe that is already closed, so the question cannot be answered; the
        // tool must fail with a message and not wait.
        const Outcome o = runTool({QStringLiteral("确认('继续吗')")});
        QCOMPARE(o.err, QStringLiteral("无法回答“继续吗”：没有图形界面，标准输入也不是终端"));
        QCOMPARE(o.exitCode, 1);
        QCOMPARE(o.out, QString());
    }

    void programFileIsUtf8OrGb18030_data()
    {
        // Length counts the bytes of the two-byte encoding: 中 is 2 and a is 1, so 3. A UTF-8 file
        // taken over unconverted would give 4.
        const QString program = QStringLiteral("begin\r\n  Result('中文' + Str(Length('中a') + 0));\r\nend;\r\n");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("utf-8") << program.toUtf8();
        QTest::newRow("gb18030") << qiv::text::toAnsi(program);
    }
    void programFileIsUtf8OrGb18030()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("program.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        // Closed before the tool starts, so that the buffered bytes are on disk when it reads
        // them.
        f.close();
        const Outcome o = runTool({QStringLiteral("-f"), f.fileName()});
        QCOMPARE(o.err, QString());
        QCOMPARE(o.out, QStringLiteral("中文3"));
        QCOMPARE(o.exitCode, 0);
    }

    // The data, node and workflow functions where they need no database, node or user.
    void functionsWithoutServicesGiveTheirValues_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The brackets make an empty value visible: "[]" proves that the expression ran, which
        // empty output would not.
        QTest::newRow("no grid, no filter") << "'[' + Filter() + ']'" << "[]" << "";
        QTest::newRow("empty node name") << "'[' + Str(RunMenuItem('', 'F', False)) + ']'" << "[]" << "";
        QTest::newRow("empty query") << "'[' + Str(RunQueryForm('', 'F')) + ']'" << "[]" << "";
        QTest::newRow("no current step") << "GetNextFlowLink" << "-1" << "";
        QTest::newRow("no node") << "EnUseFlow(-1) or IsAdditUser(-1)" << "FALSE" << "";
        QTest::newRow("no node, no flow") << "'[' + GetInitialFlowName(-1) + GetFlowName + ']'" << "[]" << "";
        QTest::newRow("nobody logged in") << "GetUserID" << "-1" << "";
        QTest::newRow("groups without a column") << "'[' + 当前用户组() + ']'" << "[]" << "";
        QTest::newRow("no node run yet") << "GetCellID" << "0" << "";
        QTest::newRow("no platform database") << "GetMaxID('ID', 'T')" << "" << "未知的数据库：";
    }
    void functionsWithoutServicesGiveTheirValues()
    {
        QFETCH(QString, expression);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Outcome o = runTool({expression});
        QCOMPARE(o.out, out);
        QCOMPARE(o.err, err);
        // The exit code follows from the message column: 0 without a message, 1 with one.
        QCOMPARE(o.exitCode, err.isEmpty() ? 0 : 1);
    }
};

// runTool asks for the application's folder, which needs an application object, though not a
// graphical one.
QTEST_GUILESS_MAIN(tst_QivExprTool)
#include "tst_QivExprTool.moc"
