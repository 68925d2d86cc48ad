// Opens a master/detail form over Chinese fixture data on the display the session has, for looking
// at it and driving it by hand (not a test): shell_masterdetail_look [query|entry|list] [admin]
// A temporary platform database holds the orders table 订单 and its lines 订单明细 and notes
// 订单备注, linked as two details of the master; with "query" the master and the detail are
// query-entry nodes, "entry" shows the plain query-entry form of the orders, and "list" the list
// of the master's details as the detail's cell design dialog opens it.

#include "shell/masterdetail/DetailPane.h"
#include "shell/masterdetail/MasterDetailDesigner.h"
#include "shell/masterdetail/MasterDetailLinks.h"
#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/masterdetail/TMasterDetailForm.h"
#include "shell/masterdetail/TQueryMDForm.h"
#include "shell/entryform/TCellQueryForm.h"

#include "controls/ControlClasses.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "expr/StdFunctions.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include "tests/shell/LookDatabase_helper.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

// Turns a configured cell into the bytes that a link row carries: Store writes the cell through a
// TWriter into a memory buffer. The result is a snapshot, so a property set on the cell after this
// call is not in the row already inserted.
QByteArray streamOf(TCustomDBCell &cell)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer is read, so whatever it still
        // writes at its end is included in the returned bytes.
        TWriter writer(&buffer);
        cell.Store(writer);
    }
    return buffer.data();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    // The host is filled first and then moved away, so the local variable must not be used after
    // this line.
    qiv::core::setQueryDialogHost(std::move(host));
    qiv::shell::registerNodeForms();
    RegisterStdFunctions();
    const QStringList args = app.arguments();
    // Arguments are looked up by presence, so their order does not matter; without "admin" the
    // person is an ordinary user.
    appUser().IsAdmin = args.contains(QStringLiteral("admin"));
    const bool query = args.contains(QStringLiteral("query"));

    // Declared before the database, so it is destroyed after it: the folder is removed only once
    // the TDatabase object is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aq.db"));
    TDatabase database;
    openLookDatabase(database, file);
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE 订单 (编号 INTEGER PRIMARY KEY, 客户 VARCHAR(20), 下单日期 DATE, "
                                     "金额 REAL, 备注 VARCHAR(40))"));
        c.execCommand(QStringLiteral("INSERT INTO 订单 VALUES (1, '张三', '2024-03-01', 1280.5, '老客户，按月结算'), "
                                     "(2, '李四', '2024-05-17', 86, ''), (3, '王五', '2025-01-08', 420, '加急')"));
        c.execCommand(QStringLiteral("CREATE TABLE 订单明细 (明细号 INTEGER PRIMARY KEY, 订单号 INTEGER, 商品 VARCHAR(20), "
                                     "数量 INTEGER, 单价 REAL)"));
        // The second column holds the order number: order 1 has three lines, orders 2 and 3 have
        // one each.
        c.execCommand(QStringLiteral("INSERT INTO 订单明细 VALUES (1, 1, '苹果', 30, 8.5), (2, 1, '香蕉', 50, 5.2), "
                                     "(3, 1, '葡萄', 10, 27), (4, 2, '梨', 12, 7.2), (5, 3, '西瓜', 6, 70)"));
        c.execCommand(QStringLiteral("CREATE TABLE 订单备注 (订单号 INTEGER, 备注 VARCHAR(40))"));
        // Order 1 gets two notes, order 2 one and order 3 none, which gives a master row with an
        // empty detail.
        c.execCommand(QStringLiteral("INSERT INTO 订单备注 VALUES (1, '送货上门'), (1, '开增值税发票'), (2, '周末不收货')"));
    });
    qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
    // Tested first, so "entry" wins when it is given together with "query" or "list".
    if (args.contains(QStringLiteral("entry"))) {
        TQueryTableCell cell;
        cell.SetTEMPLATE(TCellQueryForm::templateName());
        cell.SetMANUALSQL(true);
        cell.SetSQLText({QStringLiteral("SELECT * FROM 订单")});
        cell.SetCELLID(4);
        // main has no event loop call of its own and returns right after RunForm, when the cell,
        // the database and the folder are destroyed.
        cell.RunForm(QStringLiteral("订单浏览"), nullptr, true);
        return 0;
    }
    if (!query) {
        TTableCell detail;
        detail.SetISMASTERDETAIL(true);
        detail.SetDataSetName(QStringLiteral("订单明细"));
        detail.SetINDEXFIELDS(QStringLiteral("订单号"));
        detail.SetMASTERNAME(QStringLiteral("订单"));
        // For a table master the row is keyed by the table name 订单, with 5 matching the CELLID
        // given to the master cell below. The detail must be fully set up before streamOf is
        // called here.
        links.insert({0, QStringLiteral("订单"), 5, QStringLiteral("订单明细"), streamOf(detail), QStringLiteral("订单明细"), {}});
        TTableCell notes;
        notes.SetISMASTERDETAIL(true);
        notes.SetDataSetName(QStringLiteral("订单备注"));
        // This cell names no index field and no master, unlike the first detail; only the link row
        // ties it to 订单.
        links.insert({0, QStringLiteral("订单"), 5, QStringLiteral("订单备注"), streamOf(notes), QStringLiteral("送货备注"), {}});
        // Reached only without "query"; both links are already inserted, so the list has two
        // entries to show.
        if (args.contains(QStringLiteral("list"))) {
            ShowMasterDetailDesigner(&detail, 5, true, nullptr);
            return 0;
        }
        TTableCell cell;
        cell.SetTEMPLATE(TMasterDetailForm::templateName());
        cell.SetDataSetName(QStringLiteral("订单"));
        cell.SetCELLID(5);
        cell.RunForm(QStringLiteral("订单录入"), nullptr, true);
        return 0;
    }
    TQueryTableCell detail;
    detail.SetISMASTERDETAIL(true);
    detail.SetMANUALSQL(true);
    detail.SetSQLText({QStringLiteral("SELECT * FROM 订单明细")});
    // The new id must be set before the insert below, which uses it twice: inside the stored cell
    // and as the text that names the detail.
    detail.SetCELLID(links.newDetailId(6));
    detail.INDEXFIELDS = QStringLiteral("订单号");
    detail.MASTERFIELDS = QStringLiteral("编号");
    // A query master has no table name, so its cell id 6 written as text takes that place in the
    // row; it must equal the CELLID set on the master below.
    links.insert({0, QStringLiteral("6"), 6, QString::number(detail.GetCellID()), streamOf(detail), QStringLiteral("明细查询"), {}});
    TQueryTableCell cell;
    cell.SetTEMPLATE(TQueryMDForm::templateName());
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral("SELECT * FROM 订单")});
    cell.SetCELLID(6);
    cell.RunForm(QStringLiteral("订单查询"), nullptr, true);
    return 0;
}
