// Opens a custom form, a navigation page or a mail-view form over Chinese fixture data on the
// display the session has, for looking at it and driving it by hand (not a test):
//   shell_userforms_look custom|navigator|mail [admin]
// A temporary platform database holds a table of customers and one of mails. It runs with the
// program's font and locale, so the forms show what users see.

#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/userforms/TAPNavigatorForm.h"
#include "shell/userforms/TMailForm.h"
#include "shell/userforms/TNullForm.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TExplorerButton.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/TUserDefinedCell.h"

#include "expr/StdFunctions.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"

#include "tests/shell/LookDatabase_helper.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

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
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    appUser().IsAdmin = argc > 2 && QByteArray(argv[2]) == "admin";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aq.db"));
    TDatabase database;
    openLookDatabase(database, file);
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE 客户 (编号 INTEGER PRIMARY KEY, 姓名 VARCHAR(20), 城市 VARCHAR(20), "
                                     "电话 VARCHAR(20), 备注 VARCHAR(60))"));
        c.execCommand(QStringLiteral("INSERT INTO 客户 VALUES (1, '张三', '北京', '010-62345678', '老客户，按月结算'), "
                                     "(2, '李四', '上海', '021-55551234', ''), (3, '王五', '广州', '020-81112222', '新开户')"));
        c.execCommand(QStringLiteral("CREATE TABLE mails (id INTEGER PRIMARY KEY, 已查看 VARCHAR(1), 已处理 VARCHAR(1), "
                                     "移出 VARCHAR(1), 删除 VARCHAR(1), 标题 VARCHAR(40), 发送人 VARCHAR(20), "
                                     "发送时间 VARCHAR(20), 类型 VARCHAR(10))"));
        c.execCommand(QStringLiteral("INSERT INTO mails VALUES (1, '0', '0', '0', '0', '周一例会通知', '张三', "
                                     "'2026-12-01 09:00', '通知'), (2, '1', '0', '0', '0', '差旅费报销单', '李四', "
                                     "'2026-12-02 14:30', '审批'), (3, '1', '1', '0', '0', '年度总结模板', '王五', "
                                     "'2026-12-03 16:10', '文件')"));
    });
    TUserDefinedCell cell;
    if (which == QLatin1String("custom")) {
        cell.SetCELLTYPE(ct_Null);
        cell.SetTEMPLATE(TNullForm::templateName());
        cell.SetDataSetName(QStringLiteral("客户"));
        cell.RunForm(QStringLiteral("客户卡片"), nullptr, true);
        return 0;
    }
    if (which == QLatin1String("navigator")) {
        cell.SetCELLTYPE(ct_Navigator);
        cell.SetTEMPLATE(TAPNavigatorForm::templateName());
        // After the form has opened: the run processes events before it makes the form.
        QTimer::singleShot(800, [] {
            // A page as an administrator might have laid it out: a few buttons that open nodes.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TAPNavigatorForm *>(w);
                if (!form || !form->btn1)
                    continue;
                const QStringList captions = {QStringLiteral("客户资料"), QStringLiteral("销售开单"), QStringLiteral("库存查询")};
                int x = form->btn1->x() + form->btn1->width() + form->btn1->x();
                for (const QString &caption : captions) {
                    auto *b = new TExplorerButton(form->btn1->parentWidget());
                    b->setText(caption);
                    b->SetOptions(form->btn1->Options());
                    b->resize(form->btn1->size());
                    b->move(x, form->btn1->y());
                    b->show();
                    x += form->btn1->width() + form->btn1->x();
                }
            }
        });
        cell.RunForm(QStringLiteral("业务导航"), nullptr, true);
        return 0;
    }
    if (which == QLatin1String("mail")) {
        cell.SetCELLTYPE(ct_EMail);
        cell.SetTEMPLATE(TMailForm::templateName());
        cell.SetDataSetName(QStringLiteral("客户"));
        // After the form has opened: the run processes events before it makes the form.
        QTimer::singleShot(800, [] {
            // The node's script would give the list its SQL; here the look program does.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TMailForm *>(w))
                    if (auto *query = qobject_cast<TADOQuery *>(form->Query1)) {
                        query->SetSQL({QStringLiteral("select * from mails")});
                        query->Open();
                    }
        });
        cell.RunForm(QStringLiteral("收件箱"), nullptr, true);
        return 0;
    }
    std::fprintf(stderr, "usage: shell_userforms_look custom|navigator|mail [admin]\n");
    return 2;
}
