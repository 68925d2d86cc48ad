// Shows the user administration dialog on one of its pages, the step editor or the user picker
// over a Chinese organisation, node tree and five-step flow, for looking at them and driving them
// by hand (not a test):
//   users_look users|rights|flow|step|picker|viewer
// ("viewer": the users page as the person 李明 sees it, who may not see the node "人事管理").
// It runs with the program's font and locale, so the windows show what users see.

#include "tests/users/UsersFixture_helper.h"

#include "users/FlowPage.h"
#include "users/RightsBlob.h"
#include "users/TUserDialog.h"
#include "users/TfrmChoiceUser.h"
#include "users/TfrmSetLink.h"

#include "core/GlobalState.h"
#include "platform/ui/ProgramLook.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTreeWidget>

#include <cstdio>

namespace {

// Fills the fixture with an organisation, a node tree and one flow that refer to each other by
// number: LinkCellID names a node, and the ids in LinkUser name rows of User_aq.
void addSample(qiv::test::UsersFixture &f)
{
    using U = qiv::test::UsersFixture::User;
    // Type 0 rows are companies, 1 departments, 2 a position and 3 people; parent -1 marks a top
    // row. GID 4 thus sits three levels down, under position 3, department 2 and company 1.
    const U users[] = {
        {.gid = 1, .name = QStringLiteral("总公司"), .type = 0, .parent = -1},
        {.gid = 2, .name = QStringLiteral("财务部"), .type = 1, .parent = 1},
        {.gid = 3, .name = QStringLiteral("部门经理"), .type = 2, .parent = 2},
        {.gid = 4, .name = QStringLiteral("李明"), .type = 3, .parent = 3},
        {.gid = 5, .name = QStringLiteral("王芳"), .type = 3, .parent = 2},
        {.gid = 6, .name = QStringLiteral("销售部"), .type = 1, .parent = 1},
        {.gid = 7, .name = QStringLiteral("张伟"), .type = 3, .parent = 6},
        {.gid = 8, .name = QStringLiteral("分公司"), .type = 0, .parent = -1},
        {.gid = 9, .name = QStringLiteral("办公室"), .type = 1, .parent = 8},
        {.gid = 10, .name = QStringLiteral("赵静"), .type = 3, .parent = 9},
    };
    for (const U &u : users)
        f.addUser(u);
    // Gives department 2 stored rights that mention nodes 30 and 23, so the rights page has
    // something to show.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 2"),
           {qiv::users::writeNodeRights({{QStringLiteral("30")}, {QStringLiteral("23")}})});
    const struct
    {
        int id, parent, type, index;
        const char *text;
    } nodes[] = {
        {20, 0, 0, 0, "财务管理"}, {21, 20, 1, 0, "报销申请"}, {22, 20, 1, 1, "部门审批"}, {23, 20, 2, 2, "财务审核"},
        {24, 20, 1, 3, "出纳付款"}, {25, 20, 3, 4, "凭证归档"}, {30, 0, 0, 1, "人事管理"}, {31, 30, 1, 0, "员工档案"},
    };
    // Written directly because addNode makes up the Display text from the id, and these nodes need
    // real names.
    for (const auto &n : nodes)
        f.exec(QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex) VALUES (?, ?, ?, ?, ?)"),
               {n.id, n.parent, QString::fromUtf8(n.text), n.type, n.index});
    // Each link is stored on both of its ends and must be kept in agreement by hand: step 3 lists
    // LinkControl4 and LinkControl5 as next, and both of those list LinkControl3 as previous.
    const struct
    {
        int id;
        const char *name;
        int cell, x, y;
        const char *users, *prev, *next;
    } steps[] = {
        {1, "报销申请", 21, 30, 20, "5;", "", "LinkControl2;"},
        {2, "部门审批", 22, 30, 110, "3;", "LinkControl1;", "LinkControl3;"},
        {3, "财务审核", 23, 30, 200, "2;", "LinkControl2;", "LinkControl4;LinkControl5;"},
        {4, "出纳付款", 24, 200, 290, "5;", "LinkControl3;", ""},
        {5, "凭证归档", 25, 10, 290, "4;", "LinkControl3;", ""},
    };
    // ControlName is built from the id, which is why id 3 has to be spelt LinkControl3 in the
    // lists of its neighbours.
    for (const auto &s : steps)
        f.exec(QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID, LinkName, LinkDescript, LinkCellID, "
                              "LinkUser, LinkAdditUser, LinkType, PrevLinkStr, NextLinkStr, FlowDescript, LinkX, LinkY) "
                              "VALUES ('费用报销', ?, ?, ?, '', ?, ?, '', 1, ?, ?, '日常费用的报销流程', ?, ?)"),
               {QStringLiteral("LinkControl%1").arg(s.id), s.id, QString::fromUtf8(s.name), s.cell, QString::fromUtf8(s.users),
                QString::fromUtf8(s.prev), QString::fromUtf8(s.next), s.x, s.y});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("users");
    // Declared before the windows so that it is destroyed after them and the database outlasts
    // their use.
    qiv::test::UsersFixture fixture;
    addSample(fixture);
    // Must follow the fixture, whose constructor resets IsAdmin and the other login state.
    appUser().IsAdmin = which != QLatin1String("viewer");
    if (!appUser().IsAdmin) {
        appUser().CurrentUserID = 4;
        // Node 31 lies under 30 and is listed too, so both levels of the branch are hidden.
        appUser().HiddenNodes = QStringList{QStringLiteral("30"), QStringLiteral("31")};
    }

    // The picker and step cases print their result and return before the user dialog is built.
    if (which == QLatin1String("picker")) {
        std::printf("%s\n", qPrintable(ChooseUsers(nullptr, QStringLiteral("李明,张伟"))));
        return 0;
    }
    if (which == QLatin1String("step")) {
        TLinkObject link;
        link.LinkName = QStringLiteral("财务审核");
        link.LinkID = 3;
        link.LinkUser = QStringLiteral("2;");
        link.PrevLinkStr = QStringLiteral("LinkControl2;");
        link.NextLinkStr = QStringLiteral("LinkControl4;");
        // The choices leave out LinkControl3, the step being edited, and include LinkControl5,
        // which the link does not name yet.
        const QStringList choices{QStringLiteral("LinkControl1:报销申请-环节1"), QStringLiteral("LinkControl2:部门审批-环节2"),
                                  QStringLiteral("LinkControl4:出纳付款-环节4"), QStringLiteral("LinkControl5:凭证归档-环节5")};
        const bool ok = SetLinkDialog(nullptr, link, QStringLiteral("LinkControl3"), nullptr, choices, QStringLiteral("财务管理\\财务审核\\"));
        std::printf("%s %d %s\n", ok ? "OK" : "cancelled", link.LinkID, qPrintable(link.NextLinkStr));
        return 0;
    }

    // Never shown; it only supplies the menu bar that the dialog is bound to.
    QMainWindow main;
    const char *const items[][2] = {{"程序配置", "CustomItem1"}, {"程序外观", "CustomItem33"}, {"关于", "CustomItem57"}, {"退出", "CustomItem2"}};
    for (const auto &item : items)
        main.menuBar()->addAction(QString::fromUtf8(item[0]))->setObjectName(QString::fromLatin1(item[1]));
    TUserDialog dialog;
    dialog.bind(main.menuBar());
    dialog.show();
    if (which == QLatin1String("rights")) {
        dialog.setTab(TUserDialog::RightsTab);
        // With the sample in GID order this is department 2, the one given rights above.
        dialog.UserGroupTree->setCurrentItem(dialog.UserGroupTree->topLevelItem(0)->child(0));
    } else if (which == QLatin1String("flow")) {
        dialog.setTab(TUserDialog::FlowTab);
        dialog.Flow->CombFlowName->setCurrentIndex(0);
        dialog.Flow->LoadFlow();
    } else {
        // Reached for "users", "viewer" and any word not recognised.
        dialog.UserGroupTree->setCurrentItem(dialog.UserGroupTree->topLevelItem(0)->child(0));
        dialog.UserGroupTree->expandAll();
    }
    return app.exec();
}
