#pragma once

#include <QtCore/QHash>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::bench {

// Servers that the test command starts (scripts/pg-cluster.sh, scripts/mail-servers.sh) for a
// bench that needs them: the ones the environment names when the bench runs under the test
// command, else ones the script starts for this run alone, in a folder and on a port of their own,
// stopped when the object goes.
class TestServers
{
public:
    // script: the file under scripts/, which "start" starts, printing the servers' variables as
    // "export NAME=value" lines, and "stop" stops; named: the variable that is set when the
    // environment names the servers; folder: the variable that gives the script its folder; port:
    // the variable for a port the script does not pick itself (none when empty).
    TestServers(const QString &script, const QString &named, const QString &folder, const QString &port = {});
    ~TestServers();
    TestServers(const TestServers &) = delete;
    TestServers &operator=(const TestServers &) = delete;

    bool available() const { return !value(m_named).isEmpty(); }
    // A variable the environment or the script gave; empty when neither did.
    QString value(const QString &name) const { return m_values.value(name); }

    // For the PostgreSQL test server: its connection parameters, as a database object takes them.
    QStringList pgParams() const;

private:
    QString script(const QString &command);

    QString m_script;
    QString m_named;
    QProcessEnvironment m_env;
    QHash<QString, QString> m_values;
    bool m_started = false;
};

} // namespace qiv::bench
