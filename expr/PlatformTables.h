#pragma once

#include <QtCore/QString>

#include <memory>

namespace qiv::data {
class SqlConnection;
}

namespace qiv::expr {

// The connection of the platform database (SysDatabaseName): the database object of that name,
// opened when needed; "未知的数据库：" and the name when there is none.
std::shared_ptr<data::SqlConnection> platformConnection();
// The user table of the platform database ("User_" and the database name), quoted for c.
QString userTable(data::SqlConnection &c);

} // namespace qiv::expr
