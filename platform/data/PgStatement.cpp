/*
 * Runs one statement through libpq on the connection a QSqlDatabase already holds, sending the
 * values beside the SQL text. The constructor looks up the library's functions and the raw
 * connection, turns the Qt values into parallel parameter arrays, waits for the answer and throws
 * unless it is rows or a completed command. The accessors read from that result until the
 * destructor frees it. The table of functions is filled once and shared by the statements of the
 * process.
 */
#include "platform/data/PgStatement.h"

#include "platform/data/EDatabaseError.h"

#include <QtCore/QDateTime>
#include <QtCore/QLibrary>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>

#include <libpq-fe.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace qiv::data {

// The calls of PostgreSQL's client library that Qt's driver does not offer, taken from the library
// that driver has loaded for its connections: linked into the program, the library (with OpenSSL,
// LDAP and SASL behind it) would be mapped at every start, also by one that never sees PostgreSQL.
struct PgClient
{
    // decltype takes the signature from libpq's header without calling for the symbol at link
    // time.
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQclear) clear = nullptr;
    decltype(&PQntuples) rowCount = nullptr;
    decltype(&PQgetisnull) isNull = nullptr;
    decltype(&PQgetlength) length = nullptr;
    decltype(&PQgetvalue) value = nullptr;
};

namespace {

const PgClient *pgClient()
{
    // Initialised once, even with several threads arriving together. A failure is kept as well:
    // after a null, later calls return null without another try.
    static const PgClient *const loaded = []() -> const PgClient * {
        // Never unloaded: Qt's driver holds it while a connection is open.
        static QLibrary library(QStringLiteral("pq"), 5);
        if (!library.load())
            return nullptr;
        static PgClient calls;
        const auto take = [](auto &call, const char *name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
            return call != nullptr;
        };
        // One missing function rejects the whole table, so callers need to check only the table
        // pointer, not each call.
        if (!take(calls.execParams, "PQexecParams") || !take(calls.resultStatus, "PQresultStatus")
            || !take(calls.resultErrorMessage, "PQresultErrorMessage") || !take(calls.clear, "PQclear")
            || !take(calls.rowCount, "PQntuples") || !take(calls.isNull, "PQgetisnull") || !take(calls.length, "PQgetlength")
            || !take(calls.value, "PQgetvalue"))
            return nullptr;
        return &calls;
    }();
    return loaded;
}

PGconn *pgConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by libpq's struct ("pg_conn*").
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores a pointer, so constData() is the address of that pointer. The connection
    // still belongs to Qt's driver and must not be closed here.
    return *static_cast<PGconn *const *>(handle.constData());
}

// The types PostgreSQL gives the literals Qt would write for these values, so a value binds here
// as it binds through Qt's driver: a fitting integer is int4, a wider one int8, a decimal
// numeric, text is left for the statement to type.
constexpr Oid kBoolType = 16;
constexpr Oid kByteaType = 17;
constexpr Oid kInt8Type = 20;
constexpr Oid kInt4Type = 23;
constexpr Oid kNumericType = 1700;

// Entry i of each vector describes parameter $i+1, so the five must grow together.
struct BoundValues
{
    std::vector<QByteArray> data;
    // These point into the buffers of data, which must stay unchanged while they are in use.
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

// Returns the bytes to send and sets how the server reads them: type 0 lets it infer the type from
// the statement, format 0 means text and 1 binary.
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
        // For example, 2147483647 goes as int4 and 2147483648 as int8.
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
        // Seventeen significant digits bring a double back exactly; 0.1 is written as
        // 0.10000000000000001.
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
        // Local time goes without an offset, leaving the zone to the server's session; other times
        // carry their offset, or Z for UTC.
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
        // A null pointer is what libpq sends as SQL NULL; an empty value keeps a real pointer and
        // length 0. For a null the type stays 0.
        b.values.push_back(null ? nullptr : b.data.back().constData());
        b.lengths.push_back(int(b.data.back().size()));
        b.formats.push_back(format);
        b.types.push_back(type);
    }
    // Moving the struct keeps the byte arrays' heap buffers in place, so the pointers in values
    // remain good.
    return b;
}

} // namespace

PgStatement::PgStatement(const QSqlDatabase &db, const QByteArray &sql, const QVariantList &values, bool binaryRows)
    : m_pq(pgClient())
{
    PGconn *connection = m_pq ? pgConnection(db) : nullptr;
    if (!connection)
        throw EDatabaseError(QStringLiteral("找不到 PostgreSQL 的客户端库（libpq）或连接，语句没有执行"));
    const BoundValues b = bind(values);
    // The call blocks until the server has answered, so b need only live to the end of the
    // constructor. The last argument sets one format for all result columns.
    m_result = m_pq->execParams(connection, sql.constData(), int(values.size()), b.types.data(), b.values.data(), b.lengths.data(),
                                b.formats.data(), binaryRows ? 1 : 0);
    // libpq may return a null result, for instance when it cannot send the command. It reports
    // that as a fatal error with an empty message, which leads to the fallback text below.
    const ExecStatusType status = m_pq->resultStatus(m_result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString text = QString::fromUtf8(m_pq->resultErrorMessage(m_result)).trimmed();
        // A destructor does not run when its constructor throws, so the result is freed here.
        m_pq->clear(m_result);
        throw EDatabaseError(text.isEmpty() ? QStringLiteral("PostgreSQL 服务器没有回答") : text);
    }
}

PgStatement::~PgStatement()
{
    // Pointers handed out by data() end with this result.
    m_pq->clear(m_result);
}

int PgStatement::rows() const
{
    return m_pq->rowCount(m_result);
}

bool PgStatement::isNull(int row, int column) const
{
    // Needed beside size(), since a null and an empty value both have length 0.
    return m_pq->isNull(m_result, row, column) != 0;
}

const char *PgStatement::data(int row, int column) const
{
    // With binary rows the bytes may contain zeros, so the end comes from size() and not from a
    // terminator. Rows and columns count from 0.
    return m_pq->value(m_result, row, column);
}

int PgStatement::size(int row, int column) const
{
    return m_pq->length(m_result, row, column);
}

} // namespace qiv::data
