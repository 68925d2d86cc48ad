/*
 * Makes the sqlite3 shell act as a second program that holds the write lock on a database file.
 * The constructor returns once the shell has reported the lock or the attempt has failed, and
 * m_held records which. release() ends the shell.
 */
#include "tests/data/HeldWriteLock_helper.h"

#include <QtCore/QStandardPaths>

namespace qiv::test {

namespace {

// A statement that takes the write lock and says so once it has it.
const QByteArray kTake = "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS other_program (n INTEGER); "
                         "INSERT INTO other_program VALUES (1); SELECT 'held';\n";

} // namespace

HeldWriteLock::HeldWriteLock(const QString &database, int bursts, int holdMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        qWarning("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
        return;
    }
    m_shell.start(program, {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), database});
    if (!m_shell.waitForStarted(10000))
        return;
    m_shell.write(kTake);
    // With 0 bursts the lock lasts until release(). With 2 bursts of 500 ms the shell holds for
    // 0.5 s, commits, pauses 0.2 s, holds again and quits.
    if (bursts > 0) {
        const QByteArray hold = ".system sleep " + QByteArray::number(holdMs / 1000.0) + "\n";
        m_shell.write(hold + "COMMIT;\n");
        for (int i = 1; i < bursts; ++i)
            m_shell.write(".system sleep 0.2\n" + kTake + hold + "COMMIT;\n");
        m_shell.write(".quit\n");
    }
    QByteArray said;
    // The output may arrive in pieces, so it is gathered until the word is complete or 10 seconds
    // pass in silence.
    while (!said.contains("held") && m_shell.waitForReadyRead(10000))
        said += m_shell.readAllStandardOutput();
    m_held = said.contains("held");
    if (!m_held)
        qWarning("the sqlite3 shell did not take the lock: %s", (said + m_shell.readAllStandardError()).constData());
}

HeldWriteLock::~HeldWriteLock()
{
    release();
}

void HeldWriteLock::release()
{
    if (m_shell.state() == QProcess::NotRunning)
        return;
    m_shell.write("COMMIT;\n.quit\n");
    m_shell.closeWriteChannel();
    if (!m_shell.waitForFinished(30000)) {
        m_shell.kill();
        m_shell.waitForFinished(5000);
    }
}

} // namespace qiv::test
