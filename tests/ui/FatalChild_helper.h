#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtTest/QTest>

// Runs this test program again with variable=value in its environment and only `function` selected,
// for a case that must end the program (a question nobody answers). Returns what the child wrote,
// or an empty text (with the test failed) when it ended normally or did not end within a minute.
namespace qiv::test {

inline QString runFatalChild(const char *variable, const QString &value, const QString &function)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), function});
    if (!child.waitForFinished(60000)) {
        QTest::qFail("the child did not end", __FILE__, __LINE__);
        child.kill();
        child.waitForFinished();
        return QString();
    }
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
        QTest::qFail("the child ended normally", __FILE__, __LINE__);
        return QString();
    }
    return QString::fromLocal8Bit(child.readAll());
}

} // namespace qiv::test
