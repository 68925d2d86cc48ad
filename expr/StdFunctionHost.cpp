#include "expr/StdFunctionHost.h"

#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/NodeCellRun.h"
#include "core/NodeKinds.h"
#include "core/NodeRepository.h"
#include "core/TCustomDBCell.h"
#include "core/TQueryCell.h"
#include "core/TSelectItemForm.h"
#include "expr/PlatformTables.h"
#include "expr/StdLibraryState.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <memory>

namespace qiv::expr {

namespace {

const QString RunCaption = QStringLiteral("数据窗口");

int &lastNodeRunHere()
{
    static int id = 0;
    return id;
}

// The node table the main window binds: the local copy when the local database is used.
core::NodeRepository nodeTable()
{
    if (appDatabases().UsesLocalDB && appDatabases().LocalDatabase)
        return core::NodeRepository(DatabaseObjectName(appDatabases().LocalDatabase), QStringLiteral("zv_Cells"));
    return core::NodeRepository(appDatabases().SysDatabaseName, appDatabases().SysDatabaseName + QStringLiteral("_Cells"));
}

int requestedNodeId(const NodeRunRequest &request)
{
    if (request.nodeId >= 0)
        return request.nodeId;
    // A menu item is named by a letter and the node id.
    bool ok = false;
    const int id = request.menuName.mid(1).toInt(&ok);
    return ok ? id : -1;
}

QVariant runNodeOfTable(const NodeRunRequest &request)
{
    const int id = requestedNodeId(request);
    // A node hidden from the person answers as a node that does not exist.
    if (id < 0 || core::nodeAccess(id) == core::NodeAccess::Hidden)
        return {};
    core::NodeRepository nodes = nodeTable();
    const std::optional<core::NodeRow> row = nodes.row(id);
    if (!row)
        return {};
    const TCellClass cellClass = CellClassOfKind(quint8(row->type));
    if (!cellClass)
        return {};
    // The cell is read for this run alone and goes with it, so nothing needs restoring afterwards.
    std::unique_ptr<TAdvCell> cell(nodes.loadCell(id, nullptr, [&] { return cellClass.Create(); }));
    auto *dbCell = qobject_cast<TCustomDBCell *>(cell.get());
    if (!dbCell)
        return {};
    if (!core::prepareCellRun(*dbCell, id, row->display, request.readOnly,
                              appDatabases().SysDatabaseName, nullptr, QStringLiteral("expr.noRunForm")))
        return {};
    lastNodeRunHere() = id;
    QPointer<TCustomDBCell> alive(dbCell);
    dbCell->RunForm(RunCaption, appLook().AppSkinEngine, true);
    if (!alive || request.fieldName.isEmpty())
        return {};
    TDataSet *dataSet = dbCell->DATASET();
    return dataSet->FieldByName(request.fieldName)->AsVariant();
}

QVariant runQueryFormOfLibrary(const QString &sql, const QString &fieldName)
{
    // One cell for every call, as the forms keep their state in it; it goes with the application.
    static QPointer<TQueryCell> cell;
    if (!cell)
        cell = new TQueryCell(QCoreApplication::instance());
    cell->SetDatabaseName(appDatabases().SysDatabaseName);
    cell->SetSQLText({});
    cell->SetSQLText({sql});
    cell->RunForm(RunCaption, appLook().AppSkinEngine, true);
    if (!cell)
        return {};
    TDataSet *query = cell->DATASET();
    // Without a result form nothing opened the query: the value is then the first row's.
    if (!query->Active())
        query->Open();
    return query->FieldByName(fieldName)->AsVariant();
}

QString loginNameOfTable()
{
    if (qiv::core::loggedInUserId() == -1)
        return {};
    const auto c = platformConnection();
    return c->scalar(QStringLiteral("SELECT GroupName FROM %1 WHERE GID = ?").arg(userTable(*c)), {qiv::core::loggedInUserId()})
        .toString();
}

QString selectInDialog(const QStringList &names)
{
    QString chosen;
    SelectItemFromList(names, nullptr, QString(), chosen);
    return chosen;
}

StdFunctionHost &installedHost()
{
    static StdFunctionHost host = platformStdFunctionHost();
    return host;
}

} // namespace

StdFunctionHost platformStdFunctionHost()
{
    StdFunctionHost host;
    host.runNode = runNodeOfTable;
    host.runQueryForm = runQueryFormOfLibrary;
    host.currentUserName = loginNameOfTable;
    host.selectItem = selectInDialog;
    host.lastRunNodeId = [] { return lastNodeRunHere(); };
    return host;
}

const StdFunctionHost &stdFunctionHost()
{
    return installedHost();
}

void setStdFunctionHost(StdFunctionHost host)
{
    StdFunctionHost platform = platformStdFunctionHost();
    if (!host.runNode)
        host.runNode = std::move(platform.runNode);
    if (!host.runQueryForm)
        host.runQueryForm = std::move(platform.runQueryForm);
    if (!host.currentUserName)
        host.currentUserName = std::move(platform.currentUserName);
    if (!host.selectItem)
        host.selectItem = std::move(platform.selectItem);
    if (!host.lastRunNodeId)
        host.lastRunNodeId = std::move(platform.lastRunNodeId);
    installedHost() = std::move(host);
}

} // namespace qiv::expr
