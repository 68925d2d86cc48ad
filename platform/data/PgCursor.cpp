#include "platform/data/PgCursor.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlText.h"

#include <QtCore/QDateTime>
#include <QtCore/QLibrary>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

#include <libpq-fe.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qiv::data {

namespace {

// The types PostgreSQL gives the literals Qt would write for these values, so a value binds here
// as it binds on the first connection: a fitting integer is int4, a wider one int8, a decimal
// numeric, text is left for the statement to type.
constexpr Oid kBoolType = 16;
constexpr Oid kByteaType = 17;
constexpr Oid kInt8Type = 20;
constexpr Oid kInt4Type = 23;
constexpr Oid kNumericType = 1700;
constexpr int kLargestPage = 8192;

// The four calls of PostgreSQL's client library that Qt's driver does not offer, taken from the
// library that driver has loaded for the connection: linked into the program, the library (with
// OpenSSL, LDAP and SASL behind it) would be mapped at every start, also by one that never sees
// PostgreSQL. Null when it cannot be found; the caller then reads on the first connection.
struct ClientLibrary
{
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQclear) clear = nullptr;
};

const ClientLibrary *clientLibrary()
{
    static const ClientLibrary *const loaded = [] () -> const ClientLibrary * {
        // Never unloaded: Qt's driver holds it while a connection is open.
        static QLibrary library(QStringLiteral("pq"), 5);
        if (!library.load())
            return nullptr;
        static ClientLibrary calls;
        calls.execParams = reinterpret_cast<decltype(&PQexecParams)>(library.resolve("PQexecParams"));
        calls.resultStatus = reinterpret_cast<decltype(&PQresultStatus)>(library.resolve("PQresultStatus"));
        calls.resultErrorMessage =
            reinterpret_cast<decltype(&PQresultErrorMessage)>(library.resolve("PQresultErrorMessage"));
        calls.clear = reinterpret_cast<decltype(&PQclear)>(library.resolve("PQclear"));
        if (!calls.execParams || !calls.resultStatus || !calls.resultErrorMessage || !calls.clear)
            return nullptr;
        return &calls;
    }();
    return loaded;
}

struct BoundValues
{
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

QByteArray textOf(const QVariant &v, Oid *type, int *format)
{
    *type = 0;
    *format = 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
        *type = kBoolType;
        return v.toBool() ? QByteArray("t") : QByteArray("f");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: {
        const qlonglong n = v.toLongLong();
        *type = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? kInt4Type : kInt8Type;
        return QByteArray::number(n);
    }
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        *type = kNumericType;
        if (std::isnan(d))
            return QByteArray("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArray("Infinity") : QByteArray("-Infinity");
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        *type = kByteaType;
        *format = 1;
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return (dt.timeSpec() == Qt::LocalTime ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                               : dt.toString(Qt::ISODateWithMs))
            .toUtf8();
    }
    default:
        return v.toString().toUtf8();
    }
}

BoundValues bind(const QVariantList &values)
{
    BoundValues b;
    b.data.reserve(std::size_t(values.size()));
    for (const QVariant &v : values) {
        Oid type = 0;
        int format = 0;
        const bool null = !v.isValid() || v.isNull();
        b.data.push_back(null ? QByteArray() : textOf(v, &type, &format));
        b.values.push_back(null ? nullptr : b.data.back().constData());
        b.lengths.push_back(int(b.data.back().size()));
        b.formats.push_back(format);
        b.types.push_back(type);
    }
    return b;
}

} // namespace

PgReader::PgReader(const ConnectionTarget &target, QString connectionName)
    : m_name(std::move(connectionName)), m_host(target.host), m_port(target.port), m_database(target.database),
      m_user(target.user), m_password(target.password)
{
}

PgReader::~PgReader()
{
    {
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
    const QVariant handle = QSqlDatabase::database(m_name, false).driver()->handle();
    // Qt names the type by libpq's struct ("pg_conn*").
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    const ClientLibrary *pq = clientLibrary();
    if (!pq)
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    // DECLARE cannot be prepared, so Qt cannot bind its values; the protocol's own parameters do.
    const QByteArray text = (QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(name) + numberedPlaceholders(sql))
                                .toUtf8();
    const BoundValues b = bind(values);
    PGresult *result = pq->execParams(connection, text.constData(), int(values.size()), b.types.data(), b.values.data(),
                                    b.lengths.data(), b.formats.data(), 0);
    const bool ok = pq->resultStatus(result) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromUtf8(pq->resultErrorMessage(result)).trimmed();
    pq->clear(result);
    return ok;
}

std::unique_ptr<PgCursor> PgReader::open(const QString &sql, const QVariantList &values, const QStringList &settings)
{
    if (!connect())
        return nullptr;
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
    m_finished = true;
    m_page = QSqlQuery(QSqlDatabase());
    m_reader->close(m_name, m_generation);
}

} // namespace qiv::data
