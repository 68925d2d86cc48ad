#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

namespace qiv::expr {

// A node that a formula runs: by node id, or by the name of its menu item (a letter followed by
// the node id).
struct NodeRunRequest
{
    int nodeId = -1;
    QString menuName;
    // The field whose value the run gives once the form has closed; empty for the runs without one.
    QString fieldName;
    // Whether a table node's table is read-only while its form shows.
    bool readOnly = false;
    // Whether a query node shows its result form.
    bool showResult = true;

    bool operator==(const NodeRunRequest &) const = default;
};

// What the function library needs of the libraries above it and of the login: running nodes and
// query forms, the current user's login name, the choice between several candidates and the node
// run last. The program fills it once at start-up; a member left empty is served over the platform
// database and the cells (see platformStdFunctionHost), so no function is ever without its service.
struct StdFunctionHost
{
    // Runs the node's form modally and gives the value of the request's field in the node's
    // dataset after the form has closed (the platform's error when there is no such field); an
    // unassigned variant when no node answers the request or no field is asked for.
    std::function<QVariant(const NodeRunRequest &)> runNode;
    // Shows the query result form over the SQL and gives the named field of the record the user
    // left current.
    std::function<QVariant(const QString &sql, const QString &fieldName)> runQueryForm;
    // The login name of the current user; empty when nobody is logged in.
    std::function<QString()> currentUserName;
    // Offers the names; the chosen one, or empty when the user cancelled.
    std::function<QString(const QStringList &names)> selectItem;
    // The node id of the node whose form ran last; 0 before any.
    std::function<int()> lastRunNodeId;
};

const StdFunctionHost &stdFunctionHost();
// Installs the host; its empty members take those of platformStdFunctionHost.
void setStdFunctionHost(StdFunctionHost host);

// The services over the platform database and the cells alone: nodes are read from the node table
// and run through their cell, the login name is the current user's row of the user table, the
// choice is the item selection dialog, and the node run last is the last one run through here.
StdFunctionHost platformStdFunctionHost();

} // namespace qiv::expr
