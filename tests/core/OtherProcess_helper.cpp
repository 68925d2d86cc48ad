/*
 * Runs a second copy of the test program, so that two real processes can meet on one database. The
 * constructor starts it with its order in an environment variable, and actWhenAsked() in the copy
 * opens the database and reports ready. The test then sends go() or goAndHold(), and the copy
 * acts, holding its transaction open in the second case, and ends with a line that outcome()
 * reads. The two talk in single lines over standard input and output, so ready(), the order,
 * holding() or waitsForUs(), and outcome() must be called in that sequence.
 */
#include "tests/core/OtherProcess_helper.h"

#include "tests/core/PgDatabase_helper.h"
#include "tests/core/TwoPrograms_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/Exception.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qiv::test {

namespace {

// Its presence is what tells the copy that it is the other process; the value is the order as
// compact JSON.
const char *const kOrderVariable = "QIV_OTHER_PROCESS";
// How long a step of the other process may take before the test gives up on it: a bound on a
// hung test, not a measure of anything.
constexpr int kStepMs = 60000;

const QString kReady = QStringLiteral("ready ");
const QString kWaiting = QStringLiteral("waiting");
const QString kHolding = QStringLiteral("holding");
const QString kDone = QStringLiteral("done ");

// Flushed at once, because output to a pipe is buffered and the test would otherwise wait for a
// line still held here.
void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The other program's database object, named as the fixture names it, on the fixture's file or schema.
std::unique_ptr<TDatabase> openTheirs(const QJsonObject &order)
{
    const QString location = order.value(QLatin1String("location")).toString();
    std::unique_ptr<TDatabase> db;
    if (order.value(QLatin1String("driver")).toString() == QLatin1String("postgresql")) {
        db = makePgDatabase(TwoPrograms::theirs());
        if (!db)
            throw ::Exception(QString::fromUtf8(kPgUnavailable));
        db->Open();
        // The location is a schema name here, and a file path in the branch below. With the search
        // path set, unqualified table names resolve to the fixture's schema.
        db->sqlConnection()->execCommand(QStringLiteral("SET search_path TO %1").arg(db->sqlConnection()->quote(location)));
    } else {
        db = std::make_unique<TDatabase>();
        db->SetLoginPrompt(false);
        db->SetDriverName(QStringLiteral("SQLITE"));
        db->SetParams({QStringLiteral("DATABASE NAME=") + location});
        db->SetDatabaseName(TwoPrograms::theirs());
        db->Open();
    }
    return db;
}

} // namespace

OtherProcess::OtherProcess(const TwoPrograms &programs, const QString &act) : m_driver(programs.driver())
{
    QJsonObject order;
    order.insert(QLatin1String("driver"), m_driver);
    order.insert(QLatin1String("location"), programs.location());
    order.insert(QLatin1String("act"), act);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOrderVariable), QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact)));
    m_process.setProcessEnvironment(env);
    // Its Qt messages stay on its error channel, out of the lines read here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // It does its work in initTestCase(), which runs before the function named.
    m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
}

// The notice set by goAndHold() captures this object, so it is removed before the object goes. A
// copy still running is killed, so it cannot hold the database into the next test.
OtherProcess::~OtherProcess()
{
    data::SqlConnection::setBusyWaitNotice({});
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

// Reads on to the first line with this prefix and returns the rest of it: "ready 4711" gives
// "4711", and "waiting" gives an empty but present string. Lines passed over are used up and kept
// in m_said for failure messages, so steps must be awaited in the order the other process reports
// them.
std::optional<QString> OtherProcess::lineStarting(const QString &prefix)
{
    const QDeadlineTimer deadline(kStepMs);
    for (;;) {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
            m_said += line + QLatin1Char('\n');
        }
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return std::nullopt;
        // Kept at one millisecond or more, for the case that the time runs out between the check
        // above and this wait.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

bool OtherProcess::ready(QString *why)
{
    if (!m_process.waitForStarted(kStepMs)) {
        *why = QStringLiteral("the other program did not start: ") + m_process.errorString();
        return false;
    }
    const std::optional<QString> backend = lineStarting(kReady);
    if (!backend) {
        *why = QStringLiteral("the other program did not open the database: ") + m_said;
        return false;
    }
    // The server's process id of the other session on PostgreSQL, 0 on SQLite. waitsForUs() looks
    // for locks by this id, so ready() has to come first.
    m_backend = backend->toLongLong();
    return true;
}

void OtherProcess::go()
{
    m_process.write("go\n");
    m_process.waitForBytesWritten(kStepMs);
}

// Lets the other process act and keep its transaction open until this one is blocked by it. On
// PostgreSQL it sees that itself, by looking for ours, this session's backend id, among the
// waiting locks. SQLite has no such view, so the busy notice raised here, when a statement of ours
// has to wait, sends the line that ends the hold.
void OtherProcess::goAndHold(qint64 ours)
{
    if (m_driver != QLatin1String("postgresql"))
        data::SqlConnection::setBusyWaitNotice([this](const QString &) {
            m_process.write("commit\n");
            m_process.waitForBytesWritten(kStepMs);
        });
    m_process.write(QStringLiteral("hold %1\n").arg(ours).toUtf8());
    m_process.waitForBytesWritten(kStepMs);
}

bool OtherProcess::holding()
{
    return lineStarting(kHolding).has_value();
}

bool OtherProcess::waitsForUs()
{
    // On SQLite the other process says so itself, from its own busy notice.
    if (m_driver != QLatin1String("postgresql"))
        return lineStarting(kWaiting).has_value();
    // Its session shows in the server's locks as one not granted; asked on a connection outside
    // this program's held transaction.
    const auto c = core::connectionOf(TwoPrograms::theirs());
    const QDeadlineTimer deadline(kStepMs);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {m_backend}).toInt() > 0)
            return true;
        // Serves as the pause between two queries and also lets QProcess notice that the other
        // process has ended.
        m_process.waitForReadyRead(10);
    }
    return false;
}

// Empty means success; otherwise it is the error text, with the line breaks put back that the
// other process had escaped. Waiting for the exit first means its connection is closed when the
// test goes on.
QString OtherProcess::outcome()
{
    std::optional<QString> said = lineStarting(kDone);
    m_process.waitForFinished(kStepMs);
    if (!said)
        return QStringLiteral("the other program ended without an outcome: ") + m_said;
    said->replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return *said == QLatin1String("stored") ? QString() : *said;
}

// Returns at once in an ordinary test run. In the started copy it does not return: it ends in
// exit(), so the test functions themselves do not run there.
void OtherProcess::actWhenAsked(const Acts &acts)
{
    const QByteArray orderText = qgetenv(kOrderVariable);
    if (orderText.isEmpty())
        return;
    const QJsonObject order = QJsonDocument::fromJson(orderText).object();
    QString outcome = QStringLiteral("stored");
    std::unique_ptr<TDatabase> theirs;
    try {
        appDatabases().SysDatabaseName = TwoPrograms::mine();
        theirs = openTheirs(order);
        const auto c = theirs->sqlConnection();
        const bool postgres = c->driver() == data::SqlDriver::PostgreSQL;
        // The file opened (and in write-ahead logging) before the other holds it.
        const QVariant backend = c->scalar(postgres ? QStringLiteral("SELECT pg_backend_pid()") : QStringLiteral("SELECT 0"));
        // Set once the database is open, so a waiting line stands for a wait during the work and
        // not during the opening.
        data::SqlConnection::setBusyWaitNotice([](const QString &) { say(kWaiting); });
        say(kReady + backend.toString());
        char line[64];
        // Blocks until the test sends its order; end of input means that the test is gone.
        if (!std::fgets(line, sizeof line, stdin))
            std::exit(1);
        const QStringList words = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) != QLatin1String("hold")) {
            acts(order.value(QLatin1String("act")).toString());
        } else {
            // The transaction starts before the work, so the locks the work takes last until the
            // commit below. If the work throws, the commit is skipped and the error text becomes
            // the outcome.
            data::TransactionGuard held(*c);
            acts(order.value(QLatin1String("act")).toString());
            say(kHolding);
            if (postgres) {
                const QDeadlineTimer deadline(kStepMs);
                // Polls until the session named in the order has a lock it is still waiting for,
                // or the step time is over; either way the commit follows.
                while (!deadline.hasExpired()
                       && c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {words.value(1).toLongLong()})
                                  .toInt()
                              == 0)
                    QThread::msleep(10);
            } else if (!std::fgets(line, sizeof line, stdin)) {
                std::exit(1);
            }
            held.commit();
        }
    } catch (const std::exception &e) {
        outcome = QString::fromUtf8(e.what());
    }
    // The outcome must stay on one line, because the reader takes it line by line.
    outcome.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    say(kDone + outcome);
    // Closed by hand, since exit() does not destroy local objects.
    theirs.reset();
    std::exit(0);
}

} // namespace qiv::test
