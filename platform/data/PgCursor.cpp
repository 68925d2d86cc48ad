/*
 * Reads query rows a page at a time from server-side cursors on a PostgreSQL connection of its
 * own, opened when a query first needs it. PgReader keeps one transaction for its cursors: the
 * first open() begins it, later ones join it under a savepoint, and closing the last cursor
 * commits it. PgCursor fetches pages through its reader and shares ownership of it, so the
 * connection outlives the cursor. The generation number moves on as transactions begin and end; a
 * cursor holding an older number counts as finished and sends nothing more.
 */
#include "platform/data/PgCursor.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/PgStatement.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlText.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>


namespace qiv::data {

namespace {

// Pages double from 64 rows, so the eighth page is the first of this size.
constexpr int kLargestPage = 8192;

} // namespace

PgReader::PgReader(const ConnectionTarget &target, QString connectionName)
    : m_name(std::move(connectionName)), m_host(target.host), m_port(target.port), m_database(target.database),
      m_user(target.user), m_password(target.password)
{
}

PgReader::~PgReader()
{
    {
        // The handle lives in an inner block because Qt wants no copy of a connection left when
        // removeDatabase() runs. Passing false keeps the lookup from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_open > 0)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool PgReader::connect()
{
    if (m_connected && QSqlDatabase::database(m_name, false).isOpen())
        return true;
    m_connected = false;
    m_open = 0;
    // Cursors of a lost session must not match anything opened on the new one.
    ++m_generation;
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setDatabaseName(m_database);
    db.setHostName(m_host);
    if (m_port > 0)
        db.setPort(m_port);
    db.setUserName(m_user);
    db.setPassword(m_password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        return false;
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    // A new session has none of the settings, so open() replays the list from its start.
    m_applied = 0;
    m_connected = true;
    return true;
}

bool PgReader::run(const QString &sql, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().databaseText().trimmed();
    return false;
}

bool PgReader::declare(const QString &name, const QString &sql, const QVariantList &values, QString *error)
{
    // DECLARE cannot be prepared, so Qt cannot bind its values; the protocol's own parameters do.
    const QByteArray text = (QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(name) + numberedPlaceholders(sql)).toUtf8();
    try {
        // The constructor throws on failure, and the temporary frees its result at once; the
        // cursor itself stays on the server.
        PgStatement(QSqlDatabase::database(m_name, false), text, values);
        return true;
    } catch (const EDatabaseError &e) {
        if (error)
            *error = e.Message;
        return false;
    }
}

std::unique_ptr<PgCursor> PgReader::open(const QString &sql, const QVariantList &values, const QStringList &settings)
{
    if (!connect())
        return nullptr;
    // Only settings added since the last call run: with 3 applied and 5 in the list, entries 3 and
    // 4. The list must therefore only grow at its end.
    for (; m_applied < settings.size(); ++m_applied)
        run(settings[m_applied]);
    const bool first = m_open == 0;
    if (first) {
        if (!run(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED")))
            return nullptr;
        ++m_generation;
    } else if (!run(QStringLiteral("SAVEPOINT qiv_declare"))) {
        // A failed declare must not take the open cursors with it.
        return nullptr;
    }
    const QString name = QStringLiteral("qiv_cursor_%1").arg(++m_serial);
    if (!declare(name, sql, values, nullptr)) {
        if (first) {
            run(QStringLiteral("ROLLBACK"));
            ++m_generation;
        } else {
            // Undoes the failed declare and leaves the earlier cursors usable. The savepoint
            // survives this rollback, so it is released separately.
            run(QStringLiteral("ROLLBACK TO SAVEPOINT qiv_declare"));
            run(QStringLiteral("RELEASE SAVEPOINT qiv_declare"));
        }
        return nullptr;
    }
    if (!first)
        run(QStringLiteral("RELEASE SAVEPOINT qiv_declare"));
    ++m_open;
    return std::make_unique<PgCursor>(shared_from_this(), name, m_generation);
}

QSqlQuery PgReader::fetch(const QString &name, quint64 generation, int rows)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    // An inactive query has size -1 and no rows, which next() takes for the end.
    if (generation != m_generation)
        return q;
    // The whole page at once: numbers as numbers, as on the first connection.
    q.setForwardOnly(false);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(name))) {
        QString text = q.lastError().databaseText().trimmed();
        if (text.isEmpty())
            text = q.lastError().driverText().trimmed();
        abandon();
        throw EDatabaseError(text);
    }
    return q;
}

void PgReader::close(const QString &name, quint64 generation)
{
    // The name died with its transaction; a CLOSE for it would fail and abort the transaction now
    // running.
    if (generation != m_generation || !m_connected)
        return;
    if (!run(QStringLiteral("CLOSE %1").arg(name))) {
        abandon();
        return;
    }
    if (--m_open == 0) {
        run(QStringLiteral("COMMIT"));
        ++m_generation;
    }
}

void PgReader::abandon()
{
    // When even the rollback fails, the session is given up and the next open() connects again.
    if (m_connected && !run(QStringLiteral("ROLLBACK")))
        m_connected = false;
    m_open = 0;
    ++m_generation;
}

void PgReader::closeAll()
{
    if (m_open > 0)
        abandon();
}

PgCursor::PgCursor(std::shared_ptr<PgReader> reader, QString name, quint64 generation)
    : m_reader(std::move(reader)), m_name(std::move(name)), m_generation(generation)
{
}

PgCursor::~PgCursor()
{
    finish();
}

bool PgCursor::finished() const
{
    // The second test catches a transaction that ended without this cursor being told, as
    // closeAll() does.
    return m_finished || m_generation != m_reader->m_generation;
}

bool PgCursor::next()
{
    if (finished())
        return false;
    if (m_page.isActive() && m_page.next())
        return true;
    if (m_lastPage) {
        finish();
        return false;
    }
    m_page = m_reader->fetch(m_name, m_generation, m_pageRows);
    // A short page means the end: of 100 rows, 64 come first, then 36 of the 128 asked for. With
    // exactly 64 rows, a second, empty page shows it. The comparison must precede the doubling.
    m_lastPage = m_page.size() < m_pageRows;
    m_pageRows = qMin(m_pageRows * 2, kLargestPage);
    if (m_page.next())
        return true;
    finish();
    return false;
}

void PgCursor::finish()
{
    if (m_finished)
        return;
    // Set before closing, so that the destructor's call after an earlier finish() does nothing.
    m_finished = true;
    m_page = QSqlQuery(QSqlDatabase());
    m_reader->close(m_name, m_generation);
}

} // namespace qiv::data
