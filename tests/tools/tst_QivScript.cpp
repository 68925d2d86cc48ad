#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The command-line runner as a shell sees it: what the script writes on standard output, the
// compiler's and the run's errors on standard error, and the exit code.
class tst_QivScript : public QObject
{
    Q_OBJECT
private slots:
    void errorsGoToStandardError_data();
    void errorsGoToStandardError();
};

void tst_QivScript::errorsGoToStandardError_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("ran") << QStringList() << QByteArray("begin WriteLn('hello') end.") << 0 << QByteArray("hello\n")
                         << QByteArray();
    QTest::newRow("run-time error") << QStringList()
                                    << QByteArray("var n: Integer;\nbegin\n  WriteLn('before');\n  n := 1 div n;\nend.")
                                    << 2 << QByteArray("before\n")
                                    << QByteArray("Runtime Error: divide by Zero at [4:10]\n");
    QTest::newRow("compile error") << QStringList() << QByteArray("begin\n  WriteLn(x)\nend.") << 1 << QByteArray()
                                   << QByteArray("[Error] (2:11): Unknown identifier 'x'\n");
    QTest::newRow("checked") << QStringList{QStringLiteral("--check")} << QByteArray("begin WriteLn('hello') end.")
                             << 0 << QByteArray("OK\n") << QByteArray();
    QTest::newRow("check fails") << QStringList{QStringLiteral("--check")} << QByteArray("begin x end.") << 1
                                 << QByteArray() << QByteArray("[Error] (1:7): Unknown identifier 'x'\n");
}

void tst_QivScript::errorsGoToStandardError()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const QString tool = qEnvironmentVariable("QIV_SCRIPT_TOOL");
    QVERIFY2(!tool.isEmpty(), "QIV_SCRIPT_TOOL names the qiv-script program");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("script.pas")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    QProcess p;
    p.start(tool, options << file.fileName());
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.readAllStandardOutput(), out);
    QCOMPARE(p.readAllStandardError(), err);
    QCOMPARE(p.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(tst_QivScript)
#include "tst_QivScript.moc"
