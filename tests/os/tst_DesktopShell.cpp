/*
 * Checks how a request to open something turns into a URL to open, a program to start or a
 * refusal. DesktopShell::plan returns that decision as a Launch, so most checks compare its fields
 * and start nothing; one test runs a real script through execute to see which arguments arrive.
 * The last test constructs RecordingShell objects, which take the requests made through
 * shellExecute. The tests share the folder that initTestCase fills.
 */
#include "platform/os/DesktopShell.h"
#include "platform/os/RecordingShell.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using qiv::os::DesktopShell;
using qiv::os::ShellRequest;
using Launch = DesktopShell::Launch;

class tst_DesktopShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void planPicksHandler_data();
    void planPicksHandler();
    void parametersNeverReachAShell();
    void argumentListIsPassedWhole();
    void installedShellAnswersInsteadOfDesktop();

private:
    QString makeFile(const QString &name, const QByteArray &text, bool executable);

    // Lives as long as the test object, so files made by one test are still there for the next.
    // Names used by the table must therefore not be reused for something of another kind, and
    // nothing-here.doc must not be created.
    QTemporaryDir m_dir;
};

// Makes the enum known to Qt's meta-type system, through which the kind column is stored and
// fetched.
Q_DECLARE_METATYPE(Launch::Kind)

QString tst_DesktopShell::makeFile(const QString &name, const QByteArray &text, bool executable)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // Closing writes out the buffered text, so a script is complete on disk before it is started.
    f.close();
    // The execute bit is added to the permissions already there, so the file stays readable, which
    // a script needs for its interpreter.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

void tst_DesktopShell::initTestCase()
{
    makeFile(QStringLiteral("readme.txt"), "text", false);
    makeFile(QStringLiteral("tool"), "#!/bin/sh\n", true);
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    makeFile(QStringLiteral("folder/inner.txt"), "text", false);
}

void tst_DesktopShell::planPicksHandler_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<bool>("inDirectory"); // the request's working folder is the test folder
    QTest::addColumn<Launch::Kind>("kind");
    QTest::addColumn<QString>("target"); // url, or program path relative to the test folder
    QTest::addColumn<QStringList>("arguments");

    const QStringList none;
    QTest::newRow("web address") << QStringLiteral("Open") << QStringLiteral("http://example.com/a?b=1") << QString()
                                 << false << Launch::OpenUrl << QStringLiteral("http://example.com/a?b=1") << none;
    // The empty verb is accepted here, just like an open.
    QTest::newRow("mail address") << QString() << QStringLiteral("mailto:a@example.com") << QString() << false
                                  << Launch::OpenUrl << QStringLiteral("mailto:a@example.com") << none;
    QTest::newRow("document") << QStringLiteral("open") << QStringLiteral("readme.txt") << QStringLiteral("ignored")
                              << true << Launch::OpenUrl << QStringLiteral("readme.txt") << none;
    QTest::newRow("folder explored") << QStringLiteral("explore") << QStringLiteral("folder") << QString() << true
                                     << Launch::OpenUrl << QStringLiteral("folder") << none;
    // Quotes group words and are dropped, and a semicolon is an ordinary character: the string
    // gives the three arguments -a, two words and x;y.
    QTest::newRow("program with arguments")
        << QStringLiteral("Open") << QStringLiteral("tool") << QStringLiteral("-a \"two words\" x;y") << true
        << Launch::StartProgram << QStringLiteral("tool")
        << QStringList{QStringLiteral("-a"), QStringLiteral("two words"), QStringLiteral("x;y")};
    // The file is named with a backslash and expected with a slash, so the separator has to be
    // converted before the file is looked up.
    QTest::newRow("\\ between folders") << QStringLiteral("open") << QStringLiteral("folder\\inner.txt") << QString()
                                         << true << Launch::OpenUrl << QStringLiteral("folder/inner.txt") << none;
    QTest::newRow("missing file") << QStringLiteral("open") << QStringLiteral("nothing-here.doc") << QString() << true
                                  << Launch::Refused << QString() << none;
    // readme.txt exists and opens in the document row, so only the verb can cause this refusal.
    QTest::newRow("unknown verb") << QStringLiteral("print") << QStringLiteral("readme.txt") << QString() << true
                                  << Launch::Refused << QString() << none;
    QTest::newRow("empty file") << QStringLiteral("open") << QString() << QString() << true << Launch::Refused
                                << QString() << none;
}

void tst_DesktopShell::planPicksHandler()
{
    QFETCH(QString, verb);
    QFETCH(QString, file);
    QFETCH(QString, parameters);
    QFETCH(bool, inDirectory);
    QFETCH(Launch::Kind, kind);
    QFETCH(QString, target);
    QFETCH(QStringList, arguments);

    const QString directory = inDirectory ? m_dir.path() : QString();
    const Launch launch = DesktopShell::plan({verb, file, parameters, directory, qiv::os::ShowCommand::Normal, {}});
    QCOMPARE(launch.kind, kind);
    // Program, arguments and working folder are compared for a started program only. The arguments
    // column has no effect in the other rows, and a refused row checks nothing beyond its kind.
    if (kind == Launch::StartProgram) {
        QCOMPARE(launch.program, m_dir.filePath(target));
        QCOMPARE(launch.arguments, arguments);
        QCOMPARE(launch.workingDirectory, directory);
    }
    // With a working folder the target is a relative path and is expected as an absolute file URL;
    // without one it is the address itself, unchanged.
    if (kind == Launch::OpenUrl)
        QCOMPARE(launch.url, inDirectory ? QUrl::fromLocalFile(m_dir.filePath(target)) : QUrl(target));
}

void tst_DesktopShell::parametersNeverReachAShell()
{
    const QString out = m_dir.filePath(QStringLiteral("args.out"));
    const QString pwned = m_dir.filePath(QStringLiteral("pwned"));
    // The script prints one argument per line into args.out.tmp and then renames it. The final
    // name thus appears only when the output is complete, which the wait for args.out below relies
    // on.
    const QString program = makeFile(QStringLiteral("echoargs"),
                                     "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + out.toLocal8Bit()
                                         + ".tmp\"\nmv \"" + out.toLocal8Bit() + ".tmp\" \"" + out.toLocal8Bit() + "\"\n",
                                     true);
    // Three ways of getting a shell to run touch: a semicolon, backquotes and a dollar
    // parenthesis. Any of them would leave the file pwned behind.
    const QString parameters = QStringLiteral("first;touch %1 `touch %1` $(touch %1)").arg(pwned);
    DesktopShell shell;
    QVERIFY(shell.execute({QStringLiteral("open"), program, parameters, m_dir.path(), qiv::os::ShowCommand::Hidden, {}}));
    // The script runs as a process of its own, so its output is polled for.
    QTRY_VERIFY(QFile::exists(out));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList received = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(received, QProcess::splitCommand(parameters));
    // Splitting at blanks gives first;touch, the path, `touch, the path with a backquote, $(touch,
    // and the path with a parenthesis. The count holds as long as the temporary folder's path has
    // no blanks.
    QCOMPARE(received.size(), 6);
    QVERIFY(!QFile::exists(pwned));
}

void tst_DesktopShell::argumentListIsPassedWhole()
{
    makeFile(QStringLiteral("tool"), "#!/bin/sh\n", true);
    // The first argument holds blanks and quotes and must still come out as one item. The
    // parameter string in the same request gives way to the list.
    const QStringList arguments{QStringLiteral("/U:张 \"三\" $(x)"), QStringLiteral("/t:login")};
    const Launch launch = DesktopShell::plan(
        {QStringLiteral("open"), QStringLiteral("tool"), QStringLiteral("ignored words"), m_dir.path(), qiv::os::ShowCommand::Hidden, arguments});
    QCOMPARE(launch.kind, Launch::StartProgram);
    QCOMPARE(launch.arguments, arguments);
}

void tst_DesktopShell::installedShellAnswersInsteadOfDesktop()
{
    // Recorders nest: the one constructed last answers, and when inner is destroyed outer takes
    // over again. Outer therefore sees one request at the end, not two.
    qiv::os::RecordingShell outer;
    {
        qiv::os::RecordingShell inner;
        // This is the answer shellExecute passes back to its caller; outer keeps its initial
        // value, which the later call expects to be true.
        inner.result = false;
        QVERIFY(!qiv::os::shellExecute(QStringLiteral("Open"), QStringLiteral("/no/such/file")));
        QCOMPARE(inner.requests.size(), 1);
        QCOMPARE(inner.requests.constFirst().file, QStringLiteral("/no/such/file"));
    }
    QVERIFY(qiv::os::shellExecute(QStringLiteral("Open"), QStringLiteral("http://example.com")));
    QCOMPARE(outer.requests.size(), 1);
    // Comparing the whole request also fixes what the two-argument call fills in: no parameters,
    // no folder, a normal window and no argument list.
    QVERIFY(outer.requests.constFirst() == (ShellRequest{QStringLiteral("Open"), QStringLiteral("http://example.com"),
                                                        QString(), QString(), qiv::os::ShowCommand::Normal, {}}));
}

QTEST_MAIN(tst_DesktopShell)
#include "tst_DesktopShell.moc"
