#include "platform/data/SqlConnection.h"

#include "platform/data/ChineseCollation.h"
#include "platform/data/SqliteWholeText.h"
#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/DatabaseFileCheck.h"
#include "platform/data/OwnerOnlyDatabaseFile.h"
#include "platform/data/PgCursor.h"
#include "platform/data/DuplicateKeyText.h"
#include "platform/data/SqliteErrorText.h"
#include "platform/data/SqliteFileLocks.h"
#include "platform/data/SqliteHandle.h"
#include "platform/data/SqlText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace qiv::data {

namespace {

QHash<QString, std::weak_ptr<SqlConnection>> &pool()
{
    static QHash<QString, std::weak_ptr<SqlConnection>> connections;
    return connections;
}

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

bool changesSchema(const QString &sql)
{
    const QString word = leadingKeyword(sql);
    return word == QLatin1String("CREATE") || word == QLatin1String("ALTER") || word == QLatin1String("DROP");
}

// Statements that never wait for a reader's cursor: the others (a change of a table, a lock)
// would wait for the second connection of this very program.
bool passesReaders(const QString &keyword)
{
    static const QStringList words = {
        QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"), QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("SET"), QStringLiteral("SHOW"),
        QStringLiteral("EXPLAIN"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("ROLLBACK"),
        QStringLiteral("COMMIT"), QStringLiteral("BEGIN"), QStringLiteral("START"), QStringLiteral("END")};
    return words.contains(keyword);
}

// A SET that lasts for the session (not for the transaction or its constraints).
bool setsSession(const QString &sql)
{
    const QStringList words = leadingKeywords(sql, 2);
    return words.value(0) == QLatin1String("SET") && words.value(1) != QLatin1String("LOCAL")
           && words.value(1) != QLatin1String("TRANSACTION") && words.value(1) != QLatin1String("CONSTRAINTS");
}

// How often the switch to write-ahead logging is tried while other programs read the file (each
// try waits the busy time out).
constexpr int kWalAttempts = 3;

// The busy handler's calls on this thread: whether a statement that failed busy waited first.
thread_local qint64 busyHandlerCalls = 0;

// SQLite's primary result code of the last call on the connection; 0 where there is no handle.
int sqliteErrorCode(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    return handle ? sqlite3_errcode(handle) & 0xff : 0;
}

// Another program holds the file (a lock inside this connection is no one else's doing).
bool isBusy(int code)
{
    return code == SQLITE_BUSY;
}

// The program's open connections to each SQLite file, by the file's key, and whether one of them
// put the file into write-ahead logging: the last to end puts it back (see ~SqlConnection).
// Connections open and end on several threads.
struct SqliteFileUse
{
    int open = 0;
    bool wal = false;
};

struct SqliteFileUses
{
    std::mutex mutex;
    std::map<QString, SqliteFileUse> files;
};

SqliteFileUses &sqliteFileUses()
{
    static SqliteFileUses uses;
    return uses;
}

std::function<void(const QString &)> &busyWaitNotice()
{
    static std::function<void(const QString &)> notice;
    return notice;
}

// How long a statement waits for a SQLite file that another program holds, in milliseconds.
constexpr int kBusyWaitMs = 5000;

// SQLite's busy handler: waits as its own time-out does (short sleeps first), and tells the main
// thread's user at the first sleep of each wait.
int waitWhileBusy(void *file, int count)
{
    ++busyHandlerCalls;
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = int(sizeof delays / sizeof delays[0]);
    int prior = 0;
    for (int i = 0; i < qMin(count, steps); ++i)
        prior += delays[i];
    if (count > steps)
        prior += (count - steps) * delays[steps - 1];
    int delay = count < steps ? delays[count] : delays[steps - 1];
    if (prior + delay > kBusyWaitMs)
        delay = kBusyWaitMs - prior;
    if (delay <= 0)
        return 0;
    const QCoreApplication *app = QCoreApplication::instance();
    if (count == 0 && busyWaitNotice() && app && QThread::currentThread() == app->thread()) {
        try {
            busyWaitNotice()(*static_cast<const QString *>(file));
        } catch (...) {
            // Showing the wait is a courtesy: the statement waits all the same.
        }
    }
    sqlite3_sleep(delay);
    return 1;
}

// The answer SQLite gives to putting a file back into the rollback journal's mode.
enum class JournalBack { Done, OthersOpen, Refused };

JournalBack backToRollbackJournal(sqlite3 *handle)
{
    sqlite3_stmt *statement = nullptr;
    JournalBack answer = JournalBack::Refused;
    if (handle && sqlite3_prepare_v2(handle, "PRAGMA journal_mode=DELETE", -1, &statement, nullptr) == SQLITE_OK) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            const auto *mode = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            // The mode the file keeps is the answer when another connection holds it.
            answer = mode && qstricmp(mode, "delete") == 0 ? JournalBack::Done
                     : mode && qstricmp(mode, "wal") == 0  ? JournalBack::OthersOpen
                                                           : JournalBack::Refused;
        } else if ((step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED) {
            answer = JournalBack::OthersOpen;
        }
    }
    sqlite3_finalize(statement);
    return answer;
}

// How often, and for how long at most, the program's last connection to a file that others held
// at its end tries again to put the file back (see ~SqlConnection).
constexpr int kJournalBackAttempts = 12;
constexpr int kJournalBackPauseMs = 25;

// Puts the file back into the rollback journal's mode once the other programs that had it open
// at this program's end have left. Programs that end at the same moment (several scripts started
// together) each find the others still there: were each to give up, none would put it back. So
// each tries again a few times, after pauses of differing length, on a connection of its own
// opened for the one statement (without following a link, never making the file), until one of
// them makes the change or finds it made. A program that stays open is found there every time;
// its own end puts the file back.
void backToRollbackJournalOnceAlone(const QString &database)
{
    const QByteArray path = QFile::encodeName(database);
    for (int attempt = 0; attempt < kJournalBackAttempts; ++attempt) {
        QThread::msleep(ulong(kJournalBackPauseMs / 2 + QRandomGenerator::global()->bounded(kJournalBackPauseMs)));
        if (!databaseFileRefusal(database).isEmpty())
            return;
        sqlite3 *handle = nullptr;
        JournalBack answer = JournalBack::Refused;
        if (sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK)
            answer = backToRollbackJournal(handle);
        sqlite3_close(handle);
        if (answer != JournalBack::OthersOpen)
            return;
    }
}

} // namespace

void SqlConnection::setBusyWaitNotice(std::function<void(const QString &file)> notice)
{
    busyWaitNotice() = std::move(notice);
}

void SqlConnection::raise(const QSqlDatabase &db, const QString &text, const QString &nativeCode)
{
    if (db.driverName() == QLatin1String("QSQLITE")) {
        if (isBusy(sqliteErrorCode(db)))
            throw EDatabaseBusy(msg::databaseBusy(db.databaseName(), text));
        if (sqlite3 *handle = sqliteHandle(db)) {
            const int code = sqlite3_extended_errcode(handle);
            if (const std::optional<QString> taken = duplicateKeyText(SqlDriver::SQLite, QString::number(code), text))
                throw EDatabaseError(*taken);
            throw EDatabaseError(sqliteErrorText(code, sqlite3_system_errno(handle), text));
        }
    }
    if (const std::optional<QString> taken = duplicateKeyText(SqlDriver::PostgreSQL, nativeCode, text))
        throw EDatabaseError(*taken);
    throw EDatabaseError(text);
}

QString ConnectionTarget::key() const
{
    if (driver == SqlDriver::SQLite) {
        const QFileInfo info(database);
        return QStringLiteral("sqlite:") + (database == QLatin1String(":memory:") ? database : info.absoluteFilePath());
    }
    return QStringLiteral("psql:%1:%2/%3/%4").arg(host.toLower()).arg(port).arg(database, user);
}

const ColumnInfo *TableInfo::column(const QString &name) const
{
    for (const ColumnInfo &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

SqlConnection::SqlConnection(ConnectionTarget target) : m_target(std::move(target))
{
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("qiv-data-%1").arg(++serial);
}

SqlConnection::~SqlConnection()
{
    m_reader.reset();
    bool othersHeldIt = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            // The program's last connection to the file puts it back into the rollback journal's
            // mode, which needs no log beside it: an installation that its users may only read
            // stays readable. The change needs the file to itself, so it is made by whichever of
            // the program's connections ends last (a thread's private one included), and a
            // statement still reading would refuse it too: the kept ones end first.
            for (const std::weak_ptr<SqlRows> &w : std::exchange(m_kept, {}))
                if (const std::shared_ptr<SqlRows> rows = w.lock())
                    rows->finish();
            SqliteFileUses &uses = sqliteFileUses();
            const std::lock_guard lock(uses.mutex);
            const auto it = m_counted ? uses.files.find(m_useKey) : uses.files.end();
            if (it != uses.files.end() && --it->second.open == 0) {
                // While another program has the file open the change fails at once and the file
                // stays as it is: that program's end puts it back, or this one's tries below once
                // it has gone.
                if (it->second.wal)
                    othersHeldIt = backToRollbackJournal(sqliteHandle(db)) == JournalBack::OthersOpen;
                uses.files.erase(it);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
    if (othersHeldIt)
        backToRollbackJournalOnceAlone(m_target.database);
}

std::shared_ptr<SqlConnection> SqlConnection::acquire(const ConnectionTarget &target)
{
    const QString key = target.key();
    if (auto existing = pool().value(key).lock())
        return existing;
    std::shared_ptr<SqlConnection> connection(new SqlConnection(target));
    connection->open();
    pool().insert(key, connection);
    return connection;
}

std::unique_ptr<SqlConnection> SqlConnection::openPrivate(const ConnectionTarget &target, const QStringList &settings)
{
    std::unique_ptr<SqlConnection> connection(new SqlConnection(target));
    connection->open(false);
    for (const QString &sql : settings)
        connection->execCommand(sql);
    return connection;
}

void SqlConnection::open(bool shared)
{
    const bool sqlite = m_target.driver == SqlDriver::SQLite;
    if (sqlite)
        keepSqliteFileLocks();
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
    if (!db.isValid())
        throw EDatabaseError(msg::unknownDriver(sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")));
    db.setDatabaseName(m_target.database);
    if (!sqlite) {
        db.setHostName(m_target.host);
        if (m_target.port > 0)
            db.setPort(m_target.port);
        db.setUserName(m_target.user);
        db.setPassword(m_target.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (sqlite) {
        if (const QString refusal = databaseFileRefusal(m_target.database); !refusal.isEmpty())
            throw EDatabaseError(msg::cannotOpen(m_target.database, refusal));
        createOwnerOnlyDatabaseFile(m_target.database);
    }
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString reason = sqlite ? sqliteErrorText(error.nativeErrorCode().toInt(), 0, errorText(error)) : errorText(error);
        throw EDatabaseError(msg::cannotOpen(m_target.database, reason));
    }
    if (sqlite) {
        // Another program (or a second copy of this one) may be writing: wait for it a while
        // instead of failing at once, and let the user see the wait.
        if (sqlite3 *handle = sqliteHandle(db))
            sqlite3_busy_handler(handle, waitWhileBusy, &m_target.database);
    }
    if (sqlite && !m_target.database.isEmpty() && m_target.database != QLatin1String(":memory:")) {
        {
            SqliteFileUses &uses = sqliteFileUses();
            const std::lock_guard lock(uses.mutex);
            m_useKey = m_target.key();
            ++uses.files[m_useKey].open;
            m_counted = true;
        }
        if (!keepSqliteFileLocks())
            throw EDatabaseError(msg::locksNotKept(m_target.database, sqliteFileLocksProblem(m_target.database)));
        if (shared) {
            enterWriteAheadLog(db);
        } else {
            // The first read decides whether the file's locks can be kept.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA schema_version"))) {
                const QString problem = sqliteFileLocksProblem(m_target.database);
                if (!problem.isEmpty())
                    throw EDatabaseError(msg::locksNotKept(m_target.database, problem));
            }
        }
    }
    if (sqlite) {
        if (sqlite3 *handle = sqliteHandle(db)) {
            m_chineseOrder = registerChineseCollation(handle);
            if (!registerWholeTextFunctions(handle))
                throw EDatabaseError(sqliteErrorText(handle));
        }
    } else {
        // Notices ("table does not exist, skipping") are no errors; the client library would
        // print each of them on the console.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
        // The server's ICU collations come with it; a server built without ICU has none.
        QSqlQuery q(db);
        if (q.prepare(QStringLiteral("SELECT 1 FROM pg_catalog.pg_collation WHERE collname = ?"))) {
            q.addBindValue(kChineseCollation);
            m_chineseOrder = q.exec() && q.next();
        }
    }
}

void SqlConnection::enterWriteAheadLog(QSqlDatabase &db)
{
    // Write-ahead logging: a reader (a grid holding a half-read query) never blocks another
    // program's writer, nor the writer the readers. The switch needs the file to itself for a
    // moment: while another program reads it in the rollback journal's mode, it is tried again
    // (each try waits the busy time out). While another program writes, SQLite refuses the switch
    // at once without asking the busy handler: the wait is then the handler's own, step by step,
    // up to the same time out. The program never runs on in another mode unseen.
    int attempt = 0;
    int ownWaits = 0;
    for (;;) {
        QSqlQuery q(db);
        const qint64 handlerCalls = busyHandlerCalls;
        if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next()) {
            // A database in memory has no file to log beside.
            const QString mode = q.value(0).toString().toLower();
            if (mode == QLatin1String("wal")) {
                SqliteFileUses &uses = sqliteFileUses();
                const std::lock_guard lock(uses.mutex);
                uses.files[m_useKey].wal = true;
            }
            if (mode == QLatin1String("wal") || mode == QLatin1String("memory"))
                return;
            throw EDatabaseError(msg::noWriteAheadLog(m_target.database, q.value(0).toString()));
        }
        const QString text = errorText(q.lastError());
        const QString problem = sqliteFileLocksProblem(m_target.database);
        if (!problem.isEmpty())
            throw EDatabaseError(msg::locksNotKept(m_target.database, problem));
        const int code = sqliteErrorCode(db);
        // A file this program may only read keeps the mode it has: nothing is written to it.
        if (code == SQLITE_READONLY)
            return;
        if (isBusy(code)) {
            const bool waited = busyHandlerCalls != handlerCalls;
            if (waited ? ++attempt < kWalAttempts : waitWhileBusy(&m_target.database, ownWaits++) != 0)
                continue;
            throw EDatabaseBusy(msg::databaseBusy(m_target.database, text));
        }
        throw EDatabaseError(msg::cannotOpen(m_target.database, sqliteErrorText(sqliteHandle(db))));
    }
}

QString SqlConnection::textCollation() const
{
    if (!m_chineseOrder)
        return QString();
    return QLatin1String(" COLLATE \"") + kChineseCollation + QLatin1Char('"');
}

QSqlDatabase SqlConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery SqlConnection::exec(const QString &sql, const QVariantList &values, bool forwardOnly)
{
    if (hasSeveralStatements(sql))
        throw EDatabaseError(msg::severalStatements());
    const QString keyword = leadingKeyword(sql);
    if (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH") && keyword != QLatin1String("VALUES")
        && keyword != QLatin1String("PRAGMA") && keyword != QLatin1String("EXPLAIN"))
        beforeWrite();
    if (m_reader && !passesReaders(keyword))
        m_reader->closeAll();
    QSqlQuery query(database());
    query.setForwardOnly(forwardOnly);
    // Numbers as numbers: the precise policy hands SQLite floats and PostgreSQL decimals over as
    // text, which every reader would have to parse again.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    ++m_statements;
    bool ok = false;
    if (values.isEmpty()) {
        // Without values the statement runs as it stands: PostgreSQL cannot prepare DDL.
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &v : values) {
            // PostgreSQL's text holds no NUL, and Qt's driver would cut the statement at it and
            // fail in words of its own: said here, before anything runs. Stores that keep such
            // text write it as storedText gives it.
            if (driver() == SqlDriver::PostgreSQL && v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
                throw EDatabaseError(QStringLiteral("PostgreSQL 数据库的文本中不能有空字符（编码为 0 的字符），这个值没有保存"));
            query.addBindValue(v);
        }
        ok = query.exec();
    }
    if (!ok) {
        const QString text = errorText(query.lastError());
        const QString code = query.lastError().nativeErrorCode();
        if (m_depth > 0)
            m_failed = std::move(query);
        raise(database(), text, code);
    }
    if (changesSchema(sql))
        m_tables.clear();
    if (driver() == SqlDriver::PostgreSQL && values.isEmpty() && setsSession(sql))
        m_settings << sql;
    return query;
}

SqlRows SqlConnection::select(const QString &sql, const QVariantList &values)
{
    if (driver() != SqlDriver::SQLite)
        return SqlRows(exec(sql, values));
    sqlite3 *db = sqliteHandle(database());
    if (!db)
        return SqlRows(exec(sql, values));
    if (hasSeveralStatements(sql))
        throw EDatabaseError(msg::severalStatements());
    ++m_statements;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        raise(database(), QString::fromUtf8(sqlite3_errmsg(db)));
    SqlRows rows(statement);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Bool: case QMetaType::Short: case QMetaType::UShort:
                rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw EDatabaseError(sqliteErrorText(db));
    }
    return rows;
}

int SqlConnection::execCommand(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.numRowsAffected();
}

QVariant SqlConnection::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    if (!query.next())
        return QVariant();
    return query.isNull(0) ? QVariant() : query.value(0);
}

std::shared_ptr<SqlRows> SqlConnection::keep(SqlRows rows)
{
    auto kept = std::make_shared<SqlRows>(std::move(rows));
    std::erase_if(m_kept, [](const std::weak_ptr<SqlRows> &w) { return w.expired(); });
    m_kept.push_back(kept);
    return kept;
}

std::shared_ptr<SqlRows> SqlConnection::openCursor(const QString &sql, const QVariantList &values)
{
    if (driver() == SqlDriver::SQLite)
        return keep(select(sql, values));
    if (m_depth > 0)
        return nullptr;
    if (!m_reader)
        m_reader = std::make_shared<PgReader>(m_target, m_name + QStringLiteral("-read"));
    std::unique_ptr<PgCursor> cursor = m_reader->open(sql, values, m_settings);
    if (!cursor)
        return nullptr;
    ++m_statements;
    // Ended by the next write, as a kept statement is: its reader finds the rows written here.
    return keep(SqlRows(std::move(cursor)));
}

void SqlConnection::beforeWrite()
{
    ++m_writeEpoch;
    for (const std::weak_ptr<SqlRows> &w : std::exchange(m_kept, {}))
        if (const std::shared_ptr<SqlRows> rows = w.lock())
            rows->finish();
}

void SqlConnection::begin()
{
    beforeWrite();
    if (m_depth == 0) {
        if (driver() == SqlDriver::SQLite) {
            // The write lock from the start: what the transaction reads before it writes (the
            // record a write compares with the user's) cannot change under it, and a second
            // writer waits at the start instead of failing halfway.
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            QSqlDatabase db = database();
            if (!db.transaction())
                throw EDatabaseError(errorText(db.lastError()));
        }
    } else {
        exec(QStringLiteral("SAVEPOINT qiv_sp_%1").arg(m_depth));
    }
    ++m_depth;
}

void SqlConnection::commit()
{
    beforeWrite();
    if (m_depth <= 0)
        throw EDatabaseError(msg::noTransaction());
    if (m_depth == 1) {
        QSqlDatabase db = database();
        if (!db.commit()) {
            // A commit that did not go through ends the transaction all the same, undone: left
            // open, a later commit would only close a savepoint inside it and the connection's
            // end would roll back what every later step reported as kept.
            const bool sqlite = driver() == SqlDriver::SQLite;
            const bool busy = sqlite && isBusy(sqliteErrorCode(db));
            const QString text = sqlite && !busy && sqliteHandle(db) ? sqliteErrorText(sqliteHandle(db)) : errorText(db.lastError());
            ++m_undoEpoch;
            m_depth = 0;
            if (driver() == SqlDriver::SQLite)
                db.rollback();
            m_failed.reset();
            if (busy)
                throw EDatabaseBusy(msg::commitFailed(msg::databaseBusy(m_target.database, text)));
            throw EDatabaseError(msg::commitFailed(text));
        }
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT qiv_sp_%1").arg(m_depth - 1));
    }
    --m_depth;
}

void SqlConnection::rollback()
{
    beforeWrite();
    ++m_undoEpoch;
    if (m_depth <= 0)
        throw EDatabaseError(msg::noTransaction());
    // The level is gone whatever the database answers: a failed rollback leaves nothing to retry.
    const int level = --m_depth;
    if (level == 0) {
        QSqlDatabase db = database();
        const bool ok = db.rollback();
        m_failed.reset();
        if (!ok)
            raise(db, errorText(db.lastError()));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT qiv_sp_%1").arg(level));
        m_failed.reset();
        exec(QStringLiteral("RELEASE SAVEPOINT qiv_sp_%1").arg(level));
    }
}

const TableInfo &SqlConnection::tableInfo(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    // A table that was missing is looked for again next time: another program may create it.
    if (it == m_tables.end() || !it->exists)
        it = m_tables.insert(key, readTableInfo(table));
    return *it;
}

TableInfo SqlConnection::readTableInfo(const QString &table)
{
    TableInfo info;
    info.name = table;
    if (driver() == SqlDriver::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table)));
        QList<QPair<int, QString>> pk;
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(1).toString();
            c.type = columnTypeFromDeclaration(q.value(2).toString());
            c.notNull = q.value(3).toInt() != 0;
            c.hasDefault = !q.isNull(4);
            const int pkIndex = q.value(5).toInt();
            if (pkIndex > 0)
                pk.append({pkIndex, c.name});
            info.columns.append(c);
        }
        info.exists = !info.columns.isEmpty();
        std::sort(pk.begin(), pk.end());
        // Only an AUTOINCREMENT key is the database's alone; a plain INTEGER PRIMARY KEY is numbered
        // by the database when left empty, but callers may (and the system's counters do) set it.
        if (pk.size() == 1) {
            const QString ddl = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table})
                                    .toString();
            if (ddl.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
                for (ColumnInfo &c : info.columns)
                    if (c.name == pk.front().second && c.type.type == ftInteger)
                        c.autoIncrement = true;
            }
        }
        if (info.exists) {
            QSqlQuery probe(database());
            if (probe.prepare(QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(quote(table))))
                info.keyColumns << QStringLiteral("rowid");
            else
                for (const auto &p : pk)
                    info.keyColumns << p.second;
        }
        return info;
    }
    const QString regclass = quote(table);
    QSqlQuery q = exec(QStringLiteral(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
        "pg_get_expr(d.adbin, d.adrelid), a.attidentity "
        "FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
        {regclass});
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString();
        c.type = columnTypeFromDeclaration(q.value(1).toString());
        c.notNull = q.value(2).toBool();
        const QString def = q.value(3).toString();
        const QString identity = q.value(4).toString();
        c.hasDefault = !def.isEmpty() || !identity.isEmpty();
        c.autoIncrement = def.startsWith(QLatin1String("nextval(")) || !identity.isEmpty();
        info.columns.append(c);
    }
    info.exists = !info.columns.isEmpty();
    QSqlQuery k = exec(QStringLiteral(
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
        "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
        "ORDER BY array_position(i.indkey::int2[], a.attnum)"),
        {regclass});
    while (k.next())
        info.keyColumns << k.value(0).toString();
    return info;
}

QStringList SqlConnection::tableNames(bool systemTables)
{
    // The tables a plain name reaches: for PostgreSQL those of the current schema.
    const QString sql = driver() == SqlDriver::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')%1 ORDER BY name")
              .arg(systemTables ? QString() : QStringLiteral(" AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
        : QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relkind IN ('r', 'v', 'p', 'm') AND (n.nspname = current_schema()%1) "
                         "ORDER BY c.relname")
              .arg(systemTables ? QStringLiteral(" OR n.nspname = 'pg_catalog'") : QString());
    QStringList names;
    QSqlQuery q = exec(sql);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace qiv::data

namespace qiv::data {

QStringList SqlConnection::indexNames(const QString &table)
{
    QStringList names;
    if (driver() == SqlDriver::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA index_list(%1)").arg(quote(table)));
        while (q.next())
            names << q.value(1).toString();
    } else {
        QSqlQuery q = exec(QStringLiteral("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                          "WHERE i.indrelid = to_regclass(?) ORDER BY c.relname"),
                           {quote(table)});
        while (q.next())
            names << q.value(0).toString();
    }
    return names;
}

QStringList SqlConnection::indexColumns(const QString &index)
{
    QStringList columns;
    if (driver() == SqlDriver::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA index_info(%1)").arg(quote(index)));
        QList<QPair<int, QString>> ordered;
        while (q.next())
            ordered.append({q.value(0).toInt(), q.value(2).toString()});
        std::sort(ordered.begin(), ordered.end());
        for (const auto &c : ordered)
            columns << c.second;
    } else {
        QSqlQuery q = exec(QStringLiteral(
            "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
            "AND a.attnum = ANY(i.indkey) WHERE i.indexrelid = to_regclass(?) "
            "ORDER BY array_position(i.indkey::int2[], a.attnum)"),
            {quote(index)});
        while (q.next())
            columns << q.value(0).toString();
    }
    return columns;
}

} // namespace qiv::data
