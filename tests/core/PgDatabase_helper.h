#pragma once

#include <QtCore/QString>

#include <memory>

class TDatabase;

namespace qiv::test {

// The reason server tests fail when the PostgreSQL test server is not configured.
inline const char *const kPgUnavailable = "PostgreSQL 服务器不可用：QIV_PG_HOST/QIV_PG_PORT/QIV_PG_USER/QIV_PG_DB 未设置"
                                          "（先执行 eval \"$(scripts/pg-cluster.sh start)\"）";

// A closed database object named name on the PostgreSQL test database that scripts/pg-cluster.sh
// prints (QIV_PG_HOST, QIV_PG_PORT, QIV_PG_USER, QIV_PG_PASSWORD, QIV_PG_DB); null when they are unset.
std::unique_ptr<TDatabase> makePgDatabase(const QString &name);

} // namespace qiv::test
