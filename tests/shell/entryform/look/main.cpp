// Opens an entry node's form over Chinese fixture data on the display the session has, for looking
// at it and driving it by hand (not a test): shell_entryform_look [admin | query]
// A temporary platform database holds the table 客户 with a few rows; the find button opens the
// find dialog over it. "query" opens the query result form of a query over the same table. It runs with the program's font and locale, so the form shows what users see.
// "admin" installs the form designer as the program does, so "设计" switches design mode on with the
// inspector and its palette beside the form.

#include "shell/entryform/NodeFormDesignMode.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/entryform/TCellDataForm.h"
#include "shell/dialogs/TQueryResultDlg.h"

#include "designer/palette/DesignClasses.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/PropertyEditorTable.h"

#include "controls/ControlClasses.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/TQueryCell.h"
#include "core/TTableCell.h"

#include "expr/StdFunctions.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"

#include "tests/shell/LookDatabase_helper.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
    qiv::shell::registerNodeForms();
    RegisterStdFunctions();
    appUser().IsAdmin = argc > 1 && QByteArray(argv[1]) == "admin";
    if (appUser().IsAdmin) {
        qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
        qiv::shell::setNodeFormDesigner(std::make_unique<qiv::shell::NodeFormDesignMode>());
        qiv::shell::installFormInspector();
        qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
        qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aq.db"));
    TDatabase database;
    openLookDatabase(database, file);
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE 客户 (编号 INTEGER PRIMARY KEY, 姓名 VARCHAR(20), 城市 VARCHAR(20), "
                                     "电话 VARCHAR(20), 登记日期 DATE, 余额 REAL, 备注 VARCHAR(60))"));
        c.execCommand(QStringLiteral("INSERT INTO 客户 VALUES (1, '张三', '北京', '010-62345678', '2024-03-01', 1280.5, "
                                     "'老客户，按月结算'), (2, '李四', '上海', '021-55551234', '2024-05-17', 86, ''), "
                                     "(3, '王五', '广州', '020-81112222', '2025-01-08', 0, '新开户'), "
                                     "(4, '赵六', '成都', '028-66667777', '2025-02-20', 4500, '')"));
    });
    if (argc > 1 && QByteArray(argv[1]) == "query") {
        qiv::shell::registerQueryResultForm();
        ShowQueryResult = true;
        TQueryCell query;
        query.SetCaption(QStringLiteral("客户查询"));
        query.SetDatabaseName(appDatabases().SysDatabaseName);
        query.SetMANUALSQL(true);
        query.SetSQLText({QStringLiteral("select 编号, 姓名, 城市, 电话, 登记日期, 余额, 备注 from 客户 order by 编号")});
        query.RunForm(QStringLiteral("客户查询"), nullptr, true);
        return 0;
    }
    TTableCell cell;
    cell.SetTEMPLATE(TCellDataForm::templateName());
    cell.SetDataSetName(QStringLiteral("客户"));
    cell.SetCaption(QStringLiteral("客户资料录入"));
    cell.RunForm(QStringLiteral("客户资料录入"), nullptr, true);
    return 0;
}
