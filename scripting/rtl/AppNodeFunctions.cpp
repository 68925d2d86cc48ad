// The application library's functions that open nodes, query windows and reports, and the
// spreadsheet-template reports, which reach the spreadsheet-report module through its host.
#include "scripting/rtl/AppLibraryState.h"
#include "scripting/rtl/AppNatives_p.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/api/SheetReportHost.h"
#include "scripting/bindings/NativeBinding.h"

#include "shell/dialogs/FilterExpansion.h"

#include "platform/widgets/vcl/TApplication.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "core/NodeRepository.h"
#include "core/RequiredHook.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/os/Shell.h"
#include "platform/text/Exception.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>

#include <memory>

namespace qiv::scripting::app {

namespace {

using binding::toQObject;
using rtl::text;

constexpr quint8 kReportKind = 3;

// A node the functions run without showing it in the tree: made for the id with the kind its row
// holds, it reads its cell through the main window's node tree and goes (with the cell) once the
// event loop is back, after the form it ran has gone.
struct DetachedNode {
    TCustomAdvDBTreeView *tree = nullptr;
    TAdvDBNode *node = nullptr;
    ~DetachedNode()
    {
        if (node)
            node->deleteLater();
    }
    TAdvCell *cell() const { return node ? node->Cell() : nullptr; }
};

// The node tree of the main window, the first one among its components; nil when there is none.
TCustomAdvDBTreeView *mainNodeTree()
{
    QWidget *main = TApplication::instance()->MainForm();
    return main ? main->findChild<TCustomAdvDBTreeView *>() : nullptr;
}

// The node of the id with its cell read, or none: for an id of 0 or less, for a node hidden from
// the person (as if it had no row), without a node tree, and for an id without a row. The cell is
// read with the class of the node's own kind, so a stream is never read as another kind's.
std::unique_ptr<DetachedNode> detachedNode(int id)
{
    if (id <= 0 || core::nodeAccess(id) == core::NodeAccess::Hidden)
        return nullptr;
    TCustomAdvDBTreeView *tree = mainNodeTree();
    TDataSet *table = tree && tree->DataSource() ? tree->DataSource()->DataSet() : nullptr;
    if (!table)
        return nullptr;
    core::NodeColumns columns;
    columns.id = tree->FieldDataID();
    columns.parent = tree->FieldParent();
    columns.display = tree->FieldDisplay();
    columns.type = tree->FieldType();
    columns.cell = tree->FieldCell();
    columns.info = tree->FieldIsButton();
    columns.index = tree->FieldIndex();
    const std::optional<core::NodeRow> row = core::NodeRepository::ofBoundTable(*table, columns).row(id);
    if (!row)
        return nullptr;
    auto detached = std::make_unique<DetachedNode>();
    detached->tree = tree;
    detached->node = new TAdvDBNode();
    detached->node->SetNodeID(id);
    detached->node->SetNodeType(row->type);
    tree->LoadNodeCell(detached->node);
    if (!detached->cell())
        return nullptr;
    return detached;
}

// The cell ready to run on the platform database, or nil when this program has no form for it
// (which the user has been told).
TAdvCell *cellToRun(DetachedNode &d, const QString &caption, const char *routine)
{
    TAdvCell *cell = d.cell();
    const bool ready = core::prepareCellRun(*cell, d.node->NodeID(), caption, false,
                                            appDatabases().SysDatabaseName, nullptr, QStringLiteral("script.") + QLatin1String(routine));
    return ready ? cell : nullptr;
}

// RunNode and RunNodeNR: the node's form, modally, as the tree runs its own nodes; the caption is
// the information text.
std::unique_ptr<DetachedNode> runModal(NativeCall &c, int infoArg)
{
    std::unique_ptr<DetachedNode> d = detachedNode(int(c.arg(0).i));
    if (!d)
        return nullptr;
    d->node->SetInfo(text(c.arg(infoArg)));
    d->tree->RunNodeModal(d->node, c.arg(1).i != 0);
    return d;
}

} // namespace

void RunNode(NativeCall &c)
{
    std::unique_ptr<DetachedNode> d = runModal(c, 3);
    auto *cell = d ? qobject_cast<TCustomDBCell *>(d->cell()) : nullptr;
    if (!cell || !cell->DATASET())
        return;
    // An unknown field name is the dataset's own error, which stops the script.
    binding::putVariant(c, c.result(), cell->DATASET()->FieldByName(text(c.arg(2)))->AsVariant());
}

void RunNodeNR(NativeCall &c)
{
    runModal(c, 2);
}

void RunNodeF(NativeCall &c)
{
    std::unique_ptr<DetachedNode> d = detachedNode(int(c.arg(0).i));
    if (!d)
        return;
    const QString caption = text(c.arg(3));
    auto *table = qobject_cast<TTableCell *>(d->cell());
    QString keptFilter;
    if (table) {
        // The field must be a column of the node's table; the value stays a quoted literal, so
        // neither can change what else the filter tests.
        const QString fieldName = text(c.arg(1));
        const QString tableName = table->GetDataSetName();
        const std::shared_ptr<data::SqlConnection> db = core::connectionOf(appDatabases().SysDatabaseName);
        if (!db->tableInfo(tableName).column(fieldName))
            throw Exception(QStringLiteral("字段“%1”不是表“%2”的字段。").arg(fieldName, tableName));
        keptFilter = table->FILTER();
        table->SetFILTER(shell::filterFieldName(fieldName) + QLatin1Char('=') + shell::quotedFilterValue(text(c.arg(2))));
    }
    const QPointer<TTableCell> alive(table);
    const auto restore = qScopeGuard([&] {
        if (alive)
            alive->SetFILTER(keptFilter);
    });
    if (TAdvCell *cell = cellToRun(*d, caption, "RunNodeF"))
        cell->RunForm(caption, appLook().AppSkinEngine, true);
}

void RunReport(NativeCall &c)
{
    if (c.arg(0).i <= 0)
        return;
    std::unique_ptr<DetachedNode> d = detachedNode(int(c.arg(0).i));
    if (!d)
        return;
    auto *report = qobject_cast<TReportCell *>(d->cell());
    if (!report || (d->node->NodeType() & 127) != kReportKind)
        throw Exception(QStringLiteral("节点 %1 不是报表节点，RunReport 无法预览它。").arg(c.arg(0).i));
    const QString caption = text(c.arg(2));
    const QStringList keptSql = report->SQLLines();
    const QPointer<TReportCell> alive(report);
    const auto restore = qScopeGuard([&] {
        if (alive)
            alive->SetSQLText(keptSql);
    });
    report->SetSQLText({text(c.arg(1))});
    if (TAdvCell *cell = cellToRun(*d, caption, "RunReport"))
        cell->RunForm(caption, appLook().AppSkinEngine, true);
}

void RunQuery(NativeCall &c)
{
    auto *cell = new TQueryCell();
    const QPointer<TQueryCell> alive(cell);
    // The result window may still refer to the cell while it goes; the cell goes after it.
    const auto release = qScopeGuard([&] {
        if (alive)
            alive->deleteLater();
    });
    const QString caption = text(c.arg(1));
    cell->SetSQLText({text(c.arg(0))});
    // A query the database refuses ends the script here, with no empty result window.
    cell->setOpenErrorsRaised(true);
    if (core::prepareCellRun(*cell, 0, caption, false, appDatabases().SysDatabaseName, nullptr, QStringLiteral("script.RunQuery")))
        cell->RunForm(caption, appLook().AppSkinEngine, true);
}

void GetQueryResult(NativeCall &c)
{
    const QString sql = text(c.arg(0));
    if (sql.isEmpty())
        return;
    AppLibraryState &state = appLibraryState();
    if (!state.queryCell)
        state.queryCell = new TQueryCell(QCoreApplication::instance());
    const QPointer<TQueryCell> cell = state.queryCell;
    cell->SetREPORTFILE(text(c.arg(1)));
    cell->SetDatabaseName(appDatabases().SysDatabaseName);
    if (TDataSet *query = cell->DATASET())
        query->Close();
    cell->SetSQLText({});
    cell->SetSQLText({sql});
    cell->RunForm(QStringLiteral("数据窗口"), appLook().AppSkinEngine, true);
    if (!cell || !cell->DATASET())
        return;
    TDataSet *query = cell->DATASET();
    const auto close = qScopeGuard([&] { query->Close(); });
    const QString fieldName = text(c.arg(2));
    if (fieldName.isEmpty())
        return;
    // A window that did not open leaves the query closed: the value is then the first row's.
    if (!query->Active())
        query->Open();
    binding::putVariant(c, c.result(), query->FieldByName(fieldName)->AsVariant());
}

void IsReadOnly(NativeCall &c)
{
    c.result().i = IsBrowseOnlyNode(int(c.arg(0).i));
}

void ShellExecute(NativeCall &c)
{
    const QString file = text(c.arg(0));
    if (os::shellExecute(QStringLiteral("open"), file, text(c.arg(1))))
        return;
    ui::messageBox(nullptr, QStringLiteral("script.ShellExecute"), QStringLiteral("运行\"%1\"出错！").arg(file),
                   QGuiApplication::applicationDisplayName(), ui::Buttons::Ok, ui::Icon::Error);
}

void PaintForm(NativeCall &c)
{
    core::required(sheetReportHost().printForm, "SheetReportHost::printForm")(
        qobject_cast<QWidget *>(toQObject(c.arg(0))), dataSetArg(c, 1), c.arg(2).i != 0);
}

void ExcelDataSetClear(NativeCall &)
{
    core::required(sheetReportHost().clearDataSets, "SheetReportHost::clearDataSets")();
}

void ExcelDataSetAdd(NativeCall &c)
{
    core::required(sheetReportHost().addDataSet, "SheetReportHost::addDataSet")(dataSetArg(c, 0));
}

void DoExcelReport(NativeCall &c)
{
    core::required(sheetReportHost().runTemplateReport, "SheetReportHost::runTemplateReport")(
        int(c.arg(0).i), c.arg(1).i != 0, c.arg(2).i != 0);
}

void ExcelSetPage(NativeCall &c)
{
    core::required(sheetReportHost().setPage, "SheetReportHost::setPage")(dataSetArg(c, 0), text(c.arg(1)));
}

} // namespace qiv::scripting::app
