/*
 * Runs SQL on a SQLite file through the installed sqlite3 program, and builds the target with
 * which the program's own connections reach such a file.
 */
#include "tests/data/SqliteShell_helper.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

namespace qiv::test {

QString sqliteShell(const QString &database, const QString &sql, bool *failed)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        qWarning("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
        if (failed)
            *failed = true;
        return QString();
    }
    QProcess p;
    // The -cmd option runs before the SQL, so the zero timeout is in force for its first
    // statement.
    p.start(program, {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), database, sql});
    p.waitForFinished(30000);
    if (failed)
        *failed = p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0;
    // Errors go to the second stream; joining both lets a caller check a refusal's words.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

qiv::data::ConnectionTarget sqliteTarget(const QString &database)
{
    qiv::data::ConnectionTarget target;
    target.driver = qiv::data::SqlDriver::SQLite;
    target.database = database;
    return target;
}

} // namespace qiv::test
