/*
 * Evaluates workflow and user expressions against a test database and compares the text each one
 * gives. initTestCase fills the user tree once and installs a host whose callbacks read this
 * object's members. Before each test and each data row, init empties Flow_Link, logs in user 12
 * and clears the flow and step the library remembers. A test then adds its own links, sets the
 * answers it needs and evaluates, often in a fixed order, because one call leaves the flow or step
 * that the next one reads.
 */
#include "tests/expr/ExprTest_helper.h"

#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/PlatformSchema.h"
#include "expr/StdFunctionHost.h"
#include "expr/StdFunctions.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"

#include <QtTest/QTest>

namespace {

// The organisation: a domain with two groups, a duty, persons, and parents that run in circles.
const QStringList Users = {
    QStringLiteral("(1, '本单位', 0, 0)"),    QStringLiteral("(10, '财务科', 1, 1)"), QStringLiteral("(20, '科长', 2, 10)"),
    QStringLiteral("(12, '张三', 3, 10)"),    QStringLiteral("(15, '审核组', 1, 1)"), QStringLiteral("(16, '李四', 3, 15)"),
    QStringLiteral("(17, '王五', 3, 20)"),    QStringLiteral("(30, '环甲', 1, 31)"),  QStringLiteral("(31, '环乙', 1, 30)"),
    QStringLiteral("(32, '赵六', 3, 31)"),    QStringLiteral("(40, '孤儿', 3, 41)"),  QStringLiteral("(50, '职甲', 2, 51)"),
    QStringLiteral("(51, '职乙', 2, 50)"),    QStringLiteral("(52, '钱七', 3, 50)"),
};

} // namespace

// The workflow and user functions over the platform tables, with the current user's login name
// and the selection dialog answered by the test.
class tst_StdFlowFunctions : public QObject
{
    Q_OBJECT

private:
    qiv::test::SqliteDatabases m_databases;
    TDatabase *m_db = nullptr;
    QString m_loginName;
    // Gets one entry for each selection dialog, so its size tells how often the user was asked.
    QList<QStringList> m_offered;
    // The answer selectItem gives; the empty text that init leaves here stands for a cancelled
    // dialog.
    QString m_choice;

    void exec(const QString &sql, const QVariantList &values = {}) { m_db->sqlConnection()->execCommand(sql, values); }
    // Stores one step of a flow. users and additUsers are two separate lists of ids; control is
    // the step's own mark, and next lists the marks of the steps it leads to.
    void addLink(const QString &flow, int node, int id, const QString &name, const QString &users,
                 const QString &additUsers = QString(), const QString &control = QString(), const QString &next = QString())
    {
        // The extra 0 picks the overload that turns null into an empty text. Without it the call
        // would still compile, but the value would be evaluated as an expression.
        exec(QStringLiteral("INSERT INTO Flow_Link (FlowName, LinkCellID, LinkID, LinkName, LinkUser, LinkAdditUser, "
                            "ControlName, NextLinkStr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {flow, node, id, name, text(users, 0), text(additUsers, 0), text(control, 0), text(next, 0)});
    }
    static QString text(const QString &expression) { return exprtest::textOf(expression); }
    // The table keeps empty texts, never nulls.
    static QVariant text(const QString &value, int) { return value.isNull() ? QStringLiteral("") : value; }

private slots:
    // The steps build on each other: the schema is made for the database named in SysDatabaseName,
    // and the rows can go in only once its tables exist.
    void initTestCase()
    {
        exprtest::registerStdFunctions();
        appDatabases().SysDatabaseName = QStringLiteral("aq");
        m_db = m_databases.add(QStringLiteral("aq"), QStringLiteral("aq.db"));
        qiv::core::ensurePlatformSchema(m_db->sqlConnection()->database(), appDatabases().SysDatabaseName);
        for (const QString &row : Users)
            exec(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID) VALUES ") + row);
        // Offices come from this table, not from the parents in User_aq: person 12 has parent 10
        // there but 0 here, and GetUOffice gives an empty text.
        exec(QStringLiteral("INSERT INTO workgroup (GID, ParentGID) VALUES (17, 10), (12, 0)"));
        qiv::expr::StdFunctionHost host;
        host.currentUserName = [this] { return m_loginName; };
        // Returns m_choice even when it is not among the names, which lets a test try an answer
        // that fits no candidate.
        host.selectItem = [this](const QStringList &names) {
            m_offered.append(names);
            return m_choice;
        };
        // The callbacks hold this object's address, so cleanupTestCase has to replace them before
        // the object goes away.
        qiv::expr::setStdFunctionHost(host);
    }

    void init()
    {
        exec(QStringLiteral("DELETE FROM Flow_Link"));
        m_offered.clear();
        m_choice.clear();
        qiv::core::setLoggedInUser(12);
        // This state outlives a single expression. A step left by an earlier test would spoil
        // checks such as the first GetNextFlowLink in stepsFollowTheCurrentUser, which expects -1.
        qiv::expr::StdLibraryState &state = qiv::expr::stdLibraryState();
        state.currentFlowName.clear();
        state.currentLinkId = -1;
        state.currentLinkName.clear();
    }

    void cleanupTestCase()
    {
        qiv::expr::setStdFunctionHost({});
        qiv::core::setLoggedInUser(-1);
        appDatabases().SysDatabaseName.clear();
    }

    void userListHoldsUsersAndThePersonsOfGroups_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("expected");
        QTest::newRow("listed person") << "12;15;" << 12 << "TRUE";
        QTest::newRow("person of a listed group") << "12;15;" << 16 << "TRUE";
        QTest::newRow("unlisted person") << "12;15;" << 17 << "FALSE";
        // An entry counts only once its separator closes it: "12;15" holds 12 alone, so 16 is
        // refused although it belongs to 15.
        QTest::newRow("no closing separator drops the last") << "12;15" << 16 << "FALSE";
        QTest::newRow("no closing separator keeps the first") << "12;15" << 12 << "TRUE";
        QTest::newRow("person below a duty below a group") << "10;" << 17 << "TRUE";
        // Groups 30 and 31 are each other's parent. Person 32 below 31 is still found, and the
        // next row shows that the search ends for a user outside the circle.
        QTest::newRow("group whose parents run in a circle") << "30;" << 32 << "TRUE";
        QTest::newRow("circle without the user") << "30;" << 99 << "FALSE";
        QTest::newRow("empty list") << "" << 12 << "FALSE";
        QTest::newRow("no user") << "12;" << -1 << "FALSE";
        QTest::newRow("an entry that is no number") << "12x;" << 12 << "文本不是有效的整数";
    }
    // The list goes into LinkAdditUser while LinkUser stays empty, and no flow is made current
    // first: the node number is enough to find the link.
    void userListHoldsUsersAndThePersonsOfGroups()
    {
        QFETCH(QString, list);
        QFETCH(int, user);
        QFETCH(QString, expected);
        addLink(QStringLiteral("报销"), 5, 1, QStringLiteral("填写"), QString(), list);
        qiv::core::setLoggedInUser(user);
        QCOMPARE(text(QStringLiteral("IsAdditUser(5)")), expected);
    }

    void initialFlowIsTheOnlyOneOrTheChosenOne_data()
    {
        QTest::addColumn<QStringList>("flows");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("none") << QStringList() << QStringList() << "" << "" << QStringList();
        // A single flow is taken without a look at its users: 99 is not the current user, and no
        // dialog opens.
        QTest::newRow("one, whoever may use it") << QStringList{"报销"} << QStringList{"99;"} << "" << "报销" << QStringList();
        // User 12 is admitted to one flow by id and to the other through group 10. The names are
        // offered in another order than they were inserted.
        QTest::newRow("two, both allowed") << QStringList{"请假", "报销"} << QStringList{"12;", "10;"} << "请假" << "请假"
                                          << QStringList{"报销", "请假"};
        QTest::newRow("two, one allowed") << QStringList{"请假", "报销"} << QStringList{"15;", "12;"} << "" << "报销"
                                         << QStringList();
        QTest::newRow("two, none allowed") << QStringList{"请假", "报销"} << QStringList{"15;", "16;"} << "" << ""
                                          << QStringList();
        // The result equals that of the row above, but here a dialog was shown; the offered column
        // tells the two apart.
        QTest::newRow("two, choice cancelled") << QStringList{"请假", "报销"} << QStringList{"12;", "12;"} << "" << ""
                                              << QStringList{"报销", "请假"};
    }
    void initialFlowIsTheOnlyOneOrTheChosenOne()
    {
        QFETCH(QStringList, flows);
        QFETCH(QStringList, users);
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        QFETCH(QStringList, offered);
        for (qsizetype i = 0; i < flows.size(); ++i)
            addLink(flows[i], 5, 1, QStringLiteral("填写"), users[i]);
        m_choice = choice;
        QCOMPARE(text(QStringLiteral("GetInitialFlowName(5)")), expected);
        QCOMPARE(text(QStringLiteral("GetFlowName")), expected);
        // value(0) gives an empty list when no dialog was shown, where indexing would fail. The
        // size check below then rules out a second dialog.
        QCOMPARE(m_offered.value(0), offered);
        QCOMPARE(m_offered.size(), offered.isEmpty() ? 0 : 1);
    }

    // Walks one flow from node 5 to node 6. Step 1 names c2 and c3 as its successors, so steps 2
    // and 3 can follow it while step 4, marked c4, cannot. The expressions build on the state left
    // by earlier ones and cannot be reordered freely.
    void stepsFollowTheCurrentUser()
    {
        addLink(QStringLiteral("报销"), 5, 1, QStringLiteral("填写"), QStringLiteral("12;"), QString(), QStringLiteral("c1"),
                QStringLiteral("c2;c3;"));
        addLink(QStringLiteral("报销"), 6, 2, QStringLiteral("审核"), QStringLiteral("15;"), QString(), QStringLiteral("c2"));
        addLink(QStringLiteral("报销"), 6, 3, QStringLiteral("批准"), QStringLiteral("20;"), QString(), QStringLiteral("c3"));
        addLink(QStringLiteral("报销"), 6, 4, QStringLiteral("归档"), QStringLiteral("15;"), QString(), QStringLiteral("c4"));
        QCOMPARE(text(QStringLiteral("GetNextFlowLink")), QStringLiteral("-1"));
        QCOMPARE(text(QStringLiteral("GetInitialFlowName(5)")), QStringLiteral("报销"));
        // A current flow is not enough: the same call gives TRUE only after GetInitialLinkID(5)
        // has made step 1 current.
        QCOMPARE(text(QStringLiteral("EnUseFlow(5)")), QStringLiteral("FALSE"));
        QCOMPARE(text(QStringLiteral("GetInitialLinkID(6)")), QStringLiteral("-1"));
        QCOMPARE(text(QStringLiteral("GetInitialLinkID(5)")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("GetLinkName + Str(GetCurLinkID)")), QStringLiteral("填写1"));
        QCOMPARE(text(QStringLiteral("EnUseFlow(5)")), QStringLiteral("TRUE"));
        QCOMPARE(text(QStringLiteral("EnUseFlow(-1)")), QStringLiteral("FALSE"));
        // Three later steps: the current one leads to two of them, and the user picks one.
        m_choice = QStringLiteral("批准");
        QCOMPARE(text(QStringLiteral("GetNextFlowLink")), QStringLiteral("3"));
        QCOMPARE(m_offered, (QList<QStringList>{{QStringLiteral("审核"), QStringLiteral("批准")}}));
        QCOMPARE(text(QStringLiteral("GetNextFlowLinkName")), QStringLiteral("批准"));
        // Looking up the next step does not move to it; step 1 stays current.
        QCOMPARE(text(QStringLiteral("GetCurLinkID")), QStringLiteral("1"));
        // A choice that is none of the candidates takes nothing.
        m_choice = QStringLiteral("归档");
        QCOMPARE(text(QStringLiteral("GetNextFlowLink")), QStringLiteral("-1"));
        // One later step is taken without a look at the current step's list.
        exec(QStringLiteral("DELETE FROM Flow_Link WHERE LinkID > 2"));
        m_offered.clear();
        QCOMPARE(text(QStringLiteral("GetNextFlowLink")), QStringLiteral("2"));
        QCOMPARE(text(QStringLiteral("GetNextFlowLinkName")), QStringLiteral("审核"));
        QVERIFY(m_offered.isEmpty());
        // Another user of the same node has no step here.
        qiv::core::setLoggedInUser(16);
        // User 16 belongs to group 15, but step 1 lists 12 only. The failed lookup also clears the
        // step name, which was 填写 before.
        QCOMPARE(text(QStringLiteral("GetInitialLinkID(5)")), QStringLiteral("-1"));
        QCOMPARE(text(QStringLiteral("GetLinkName")), QString());
    }

    // User 12 fits step 1 by id and step 2 through group 10, while step 3 asks for group 15, so
    // two names are offered. GetInitialFlowName opens no dialog before that, because the three
    // rows belong to one flow.
    void severalStepsOfOneNodeAreOffered()
    {
        addLink(QStringLiteral("报销"), 5, 1, QStringLiteral("填写"), QStringLiteral("12;"), QString(), QStringLiteral("c1"));
        addLink(QStringLiteral("报销"), 5, 2, QStringLiteral("复核"), QStringLiteral("10;"), QString(), QStringLiteral("c2"));
        addLink(QStringLiteral("报销"), 5, 3, QStringLiteral("审核"), QStringLiteral("15;"), QString(), QStringLiteral("c3"));
        QCOMPARE(text(QStringLiteral("GetInitialFlowName(5)")), QStringLiteral("报销"));
        m_choice = QStringLiteral("复核");
        QCOMPARE(text(QStringLiteral("GetInitialLinkID(5)")), QStringLiteral("2"));
        QCOMPARE(m_offered, (QList<QStringList>{{QStringLiteral("填写"), QStringLiteral("复核")}}));
        QCOMPARE(text(QStringLiteral("GetLinkName")), QStringLiteral("复核"));
    }

    void userNamesAndIdsComeFromTheUserTree_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << 17 << "GetUserName" << "王五";
        QTest::newRow("ids") << 17 << "Str(GetUserID) + Str(GetGroupUID)" << "1717";
        // Person 17 hangs below duty 20, which hangs below group 10: the search passes the duty
        // and stops at the group, while GetUDuty gives the duty itself.
        QTest::newRow("group above the duty") << 17 << "GetDutyName" << "财务科";
        QTest::newRow("group above the duty, id") << 17 << "GetDutyGID" << "10";
        QTest::newRow("duty") << 17 << "GetUDuty" << "科长";
        QTest::newRow("office") << 17 << "GetUOffice" << "财务科";
        QTest::newRow("directly below a group") << 12 << "GetDutyName" << "财务科";
        QTest::newRow("no duty above") << 12 << "GetUDuty" << "";
        QTest::newRow("office of parent 0") << 12 << "GetUOffice" << "";
        // Person 40 points to parent 41, which has no row: the name comes back empty and the id as
        // -1.
        QTest::newRow("missing parent row") << 40 << "GetDutyName" << "";
        QTest::newRow("missing parent row, id") << 40 << "GetDutyGID" << "-1";
        // Duties 50 and 51 are each other's parent, so no group is ever reached and the search has
        // to end by itself.
        QTest::newRow("duties in a circle") << 52 << "GetDutyName" << "";
        QTest::newRow("groups in a circle") << 32 << "GetUDuty" << "";
        QTest::newRow("no such user") << 99 << "GetUserName + GetDutyName + Str(GetDutyGID)" << "-1";
    }
    void userNamesAndIdsComeFromTheUserTree()
    {
        QFETCH(int, user);
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        qiv::core::setLoggedInUser(user);
        QCOMPARE(text(expression), expected);
    }

    void currentUserGroupsBecomeAFilter_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // The stored text is split at semicolons and each part becomes one comparison; the outer
        // brackets appear only when there are several parts.
        QTest::newRow("two") << "A;B" << "当前用户组('Dept')" << "((Dept='A') or (Dept='B'))";
        QTest::newRow("one") << "A" << "当前用户组('Dept')" << "(Dept='A')";
        QTest::newRow("empty") << "" << "当前用户组('Dept')" << "(Dept='')";
        // The empty part after the last semicolon counts here, unlike in the user lists, where a
        // semicolon merely closes an entry.
        QTest::newRow("closing separator") << "A;B;" << "当前用户组('Dept')" << "((Dept='A') or (Dept='B') or (Dept=''))";
        QTest::newRow("quote in a name") << "O'Brien;B" << "当前用户组('科室')" << "((科室='O''Brien') or (科室='B'))";
        // The quote is doubled, so the rest of the name, brackets included, stays inside one SQL
        // text.
        QTest::newRow("a name that would end the text") << "x') or (1=1" << "当前用户组('Dept')" << "(Dept='x'') or (1=1')";
        QTest::newRow("no argument") << "A;B" << "当前用户组()" << "";
    }
    void currentUserGroupsBecomeAFilter()
    {
        QFETCH(QString, groups);
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // init does not touch UserGroup, so the row of the previous case is removed here.
        exec(QStringLiteral("DELETE FROM UserGroup"));
        // Binding the value stores a quote unchanged, so the doubling seen in the result is the
        // function's own work.
        exec(QStringLiteral("INSERT INTO UserGroup (UserName, UserGroup) VALUES ('张三', ?)"), {groups});
        m_loginName = QStringLiteral("张三");
        QCOMPARE(text(expression), expected);
        m_loginName = QStringLiteral("无此人");
        QCOMPARE(text(QStringLiteral("当前用户组('Dept')")), QStringLiteral("(Dept='')"));
    }

    void currentDepartmentIsTheLoginName()
    {
        m_loginName = QStringLiteral("张三");
        QCOMPARE(text(QStringLiteral("当前科室")), QStringLiteral("张三"));
    }
};

QTEST_MAIN(tst_StdFlowFunctions)
#include "tst_StdFlowFunctions.moc"
