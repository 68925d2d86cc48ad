/*
 * Gathers the settings of the servers a bench needs into one table of names and values, filled
 * either from the inherited environment or from the lines a bash script prints on "start". Lookups
 * read that table afterwards, whichever way it was filled. Only an object that ran "start" runs
 * "stop" when destroyed, with the same environment, so the script sees the same folder and port
 * both times.
 */
#include "bench/TestServers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qiv::bench {

namespace {

// A TCP port of the loopback that nothing listens on now.
int freePort()
{
    // Port 0 in the zeroed address makes the kernel choose a free port, which getsockname reads
    // back. The socket is closed before returning so that the script can bind the port; 0 means a
    // call failed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace

TestServers::TestServers(const QString &script, const QString &named, const QString &folder, const QString &port)
    : m_script(script), m_named(named), m_env(QProcessEnvironment::systemEnvironment())
{
    if (!m_env.value(named).isEmpty()) {
        for (const QString &name : m_env.keys())
            m_values.insert(name, m_env.value(name));
        return;
    }
    // For "pg-cluster.sh" in process 4711 this gives /tmp/qiv-bench-pg-cluster-4711; the process
    // id keeps benches running at once apart.
    m_env.insert(folder, QStringLiteral("/tmp/qiv-bench-%1-%2").arg(script.section(QLatin1Char('.'), 0, 0)).arg(QCoreApplication::applicationPid()));
    if (!port.isEmpty())
        m_env.insert(port, QString::number(freePort()));
    const QString out = this->script(QStringLiteral("start"));
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        // "export PORT=5433" leaves "PORT=5433" with eq 4. Splitting at the first "=" lets a value
        // contain more of them.
        const QString assignment = line.trimmed().mid(7); // after "export "
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        if (line.trimmed().startsWith(QLatin1String("export ")) && eq > 0)
            m_values.insert(assignment.left(eq), assignment.mid(eq + 1));
    }
    // Stopped also when it started only in part.
    m_started = true;
}

TestServers::~TestServers()
{
    if (m_started)
        script(QStringLiteral("stop"));
}

QStringList TestServers::pgParams() const
{
    return {QStringLiteral("SERVER NAME=") + value(QStringLiteral("QIV_PG_HOST")),
            QStringLiteral("PORT=") + value(QStringLiteral("QIV_PG_PORT")),
            QStringLiteral("DATABASE NAME=") + value(QStringLiteral("QIV_PG_DB")),
            QStringLiteral("USER NAME=") + value(QStringLiteral("QIV_PG_USER")),
            QStringLiteral("PASSWORD=") + value(QStringLiteral("QIV_PG_PASSWORD"))};
}

QString TestServers::script(const QString &command)
{
    QProcess p;
    p.setProcessEnvironment(m_env);
    // Errors go to the bench's own stderr, so the returned text holds standard output alone.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), {QStringLiteral(QIV_BENCH_DIR "/../scripts/") + m_script, command});
    p.waitForFinished(180000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace qiv::bench
