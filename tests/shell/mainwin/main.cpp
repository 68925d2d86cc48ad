// Shows the main window over a sample node tree that holds a node of every kind, on the display
// the session has, for looking at it and driving it by hand (not a test):
//   shell_mainwin admin|user [menu]
// "user" logs in an ordinary person who may not see the folder 财务; "menu" gives that person the
// node tree as the menu bar. The platform database lives in a temporary folder for the run.

#include "tests/core/NodeTable_helper.h"

#include "shell/mainwin/TfmMain.h"

#include "core/CoreClasses.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/TAdvCell.h"

#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

// Fills the sample tree, logs the person in and runs the window until it is closed.
int showSample(const QString &who, bool menu)
{
    qiv::test::NodeTable table;
    // Every node but a folder carries a new cell of its kind, as a node made in the window does.
    auto add = [&table](int id, int parent, const QString &caption, int kind, int index, const QString &info = QString()) {
        std::unique_ptr<TAdvCell> cell(qiv::core::newCellOfKind(quint8(kind), id));
        table.add(id, parent, caption, kind, index, cell.get(), info);
    };
    add(1, 0, QStringLiteral("销售管理"), 0, 0);
    add(2, 1, QStringLiteral("订单"), 0, 0);
    add(20, 2, QStringLiteral("订单录入"), 1, 0, QStringLiteral("每天录入新订单"));
    add(10, 1, QStringLiteral("客户资料"), 1, 1, QStringLiteral("客户的名称、地址和联系人"));
    add(11, 1, QStringLiteral("订单查询录入"), 10, 2);
    add(12, 1, QStringLiteral("销量查询"), 2, 3);
    add(13, 1, QStringLiteral("月度报表"), 3, 4, QStringLiteral("每月初打印"));
    add(14, 1, QStringLiteral("销售图表"), 4, 5);
    add(15, 1, QStringLiteral("计算器"), 5, 6);
    add(16, 1, QStringLiteral("公司网站"), 6, 7);
    add(17, 1, QStringLiteral("导航页"), 7, 8);
    add(18, 1, QStringLiteral("自定义表单"), 8, 9);
    add(19, 1, QStringLiteral("收件箱"), 9, 10);
    add(3, 0, QStringLiteral("财务"), 0, 1);
    add(30, 3, QStringLiteral("凭证录入"), 1, 0);
    add(4, 0, QStringLiteral("系统维护"), 0, 2);

    appUser().IsAdmin = who != QLatin1String("user");
    if (!appUser().IsAdmin) {
        appUser().CurrentUserID = 7;
        appUser().CurrentUserName = QStringLiteral("张三");
        appUser().HiddenNodes = QStringList{QStringLiteral("3"), QStringLiteral("30")};
        appSettings().ChangMain = menu;
        appSettings().CMNodeId = 10;
        appSettings().CMNodeType = 1;
    }
    TfmMain window;
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Qiv信息平台"));
    qiv::ui::applyProgramLook();
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    const QString who = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("admin");
    const bool menu = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("menu");
    const int code = showSample(who, menu);
    FinalizeGlobalState();
    return code;
}
