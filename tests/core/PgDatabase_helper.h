#pragma once

#include <QtCore/QString>

#include <memory>

class TDatabase;

namespace qiv::data {
class SqlConnection;
}

namespace qiv::test {

// The reason server tests fail when the PostgreSQL test server is not configured.
inline const char *const kPgUnavailable = "PostgreSQL 服务器不可用：QIV_PG_HOST/QIV_PG_PORT/QIV_PG_USER/QIV_PG_DB 未设置"
                                          "（先执行 eval \"$(scripts/pg-cluster.sh start)\"）";

// A closed database object named name on the PostgreSQL test database that scripts/pg-cluster.sh
// prints (QIV_PG_HOST, QIV_PG_PORT, QIV_PG_USER, QIV_PG_PASSWORD, QIV_PG_DB); null when they are unset.
std::unique_ptr<TDatabase> makePgDatabase(const QString &name);

// A schema of a test program's own in that database (prefix + "_" + the process id), made anew on
// the database object's connection and made its search path; the connection is kept, and with it
// the search path, while the object closes between test functions. Dropped when the fixture goes.
class PgSchema
{
public:
    PgSchema(TDatabase &database, const QString &prefix);
    ~PgSchema();
    PgSchema(const PgSchema &) = delete;
    PgSchema &operator=(const PgSchema &) = delete;

    qiv::data::SqlConnection &connection() const { return *m_keep; }
    QString name() const { return m_name; }

private:
    std::shared_ptr<qiv::data::SqlConnection> m_keep;
    QString m_name;
};

} // namespace qiv::test
