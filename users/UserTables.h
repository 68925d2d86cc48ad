#pragma once

#include <QtCore/QString>

#include <memory>

namespace qiv::data {
class SqlConnection;
}

namespace qiv::users {

// The kinds of node of the organisation tree, as the user table's GType holds them.
enum GroupType : int { gtDomain = 0, gtGroup = 1, gtDuty = 2, gtPerson = 3 };

// The tables of users, rights and workflows, named after SysDatabaseName as it is when called.
QString userTable();  // "User_" + db: one row per domain, group, duty and person
QString privTable();  // "Priv_" + db: the privilege bit masks and names
QString setupTable(); // db + "_setup": counters and the administrator password (row "id")
inline const QString FlowTable = QStringLiteral("Flow_Link");

// The key_name of the setup row that holds the administrator password.
inline const QString AdminPasswordKey = QStringLiteral("id");

// The shared connection of the main database (the database object named SysDatabaseName);
// raises EDatabaseError when there is none or it cannot be opened.
std::shared_ptr<data::SqlConnection> userConnection();

} // namespace qiv::users
