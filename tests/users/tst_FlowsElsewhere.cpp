#include "tests/core/TwoPrograms_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "users/FlowPage.h"
#include "users/FlowStepBox.h"
#include "users/UserTables.h"

#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"

#include "platform/data/SqlConnection.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <memory>

using qiv::core::DesignStore;
using qiv::ui::ScriptedAnswers;
using namespace qiv::users;

namespace {

const QString kSys = qiv::test::TwoPrograms::mine();
const QString kChanged = QStringLiteral("design.changedElsewhere");
const QString kFlow = QStringLiteral("报销");

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) designing the same
// workflow: the flow is saved and deleted only over its rows as the page read them when the flow
// was chosen, another program's save since is asked about, and a flow it deleted is said, never
// made again unasked.
class tst_FlowsElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();

    void saveOverAnotherProgramsChangeIsAskedAbout_data();
    void saveOverAnotherProgramsChangeIsAskedAbout();
    void deleteOfAFlowAnotherProgramChangedIsAskedAbout_data();
    void deleteOfAFlowAnotherProgramChangedIsAskedAbout();
    void aProgramAloneIsAskedNothing();

private:
    // The page with the flow chosen in its list, as the user chooses it.
    FlowPage &openFlow();
    // What the other program does to the flow: "change" (renames a step), "add" (a step),
    // "delete" (the whole flow).
    void otherChanges(const QString &what);
    int other(const QString &sql, const QVariantList &values = {});
    QString storedStep(const QString &column, const QString &control);
    int storedRows();

    qiv::test::TwoPrograms m_programs{QStringLiteral("qiv_flows")};
    std::unique_ptr<FlowPage> m_page;
};

// 报销: LinkControl1 (申请) → LinkControl2 (审批) → LinkControl3 (付款).
void tst_FlowsElsewhere::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_programs.setUp(driver, {FlowTable}, &why))
        QFAIL(qPrintable(why));
    appUser().IsAdmin = true;
    const QStringList names{QStringLiteral("申请"), QStringLiteral("审批"), QStringLiteral("付款")};
    for (int i = 1; i <= 3; ++i) {
        const QString prev = i > 1 ? QStringLiteral("LinkControl%1;").arg(i - 1) : QString();
        const QString next = i < 3 ? QStringLiteral("LinkControl%1;").arg(i + 1) : QString();
        qiv::core::connectionOf(kSys)->execCommand(
            QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID, LinkName, LinkCellID, LinkUser, PrevLinkStr, "
                           "NextLinkStr, LinkType, FlowDescript, LinkX, LinkY) VALUES (?, ?, ?, ?, 7, '4;', ?, ?, 1, ?, ?, ?)"),
            {kFlow, QStringLiteral("LinkControl%1").arg(i), i, names.at(i - 1), prev, next, QStringLiteral("报销的流程"), i * 40,
             i * 30});
    }
}

void tst_FlowsElsewhere::cleanup()
{
    m_page.reset();
    m_programs.tearDown();
    appUser().IsAdmin = false;
}

FlowPage &tst_FlowsElsewhere::openFlow()
{
    m_page = std::make_unique<FlowPage>();
    m_page->resize(640, 480);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        qWarning("the page was not exposed");
    m_page->enter();
    m_page->CombFlowName->setFocus();
    QTest::keyClick(m_page->CombFlowName, Qt::Key_Down);
    return *m_page;
}

void tst_FlowsElsewhere::otherChanges(const QString &what)
{
    if (what == QLatin1String("change"))
        QCOMPARE(other(QStringLiteral("UPDATE Flow_Link SET LinkName = ? WHERE FlowName = ? AND ControlName = 'LinkControl2'"),
                       {QStringLiteral("他的审批"), kFlow}),
                 1);
    else if (what == QLatin1String("add"))
        QCOMPARE(other(QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID, LinkName, LinkType, FlowDescript) "
                                      "VALUES (?, 'LinkControl9', 9, ?, 1, ?)"),
                       {kFlow, QStringLiteral("他的归档"), QStringLiteral("报销的流程")}),
                 1);
    else if (what == QLatin1String("delete"))
        QCOMPARE(other(QStringLiteral("DELETE FROM Flow_Link WHERE FlowName = ?"), {kFlow}), 3);
}

int tst_FlowsElsewhere::other(const QString &sql, const QVariantList &values)
{
    return m_programs.other()->execCommand(sql, values);
}

QString tst_FlowsElsewhere::storedStep(const QString &column, const QString &control)
{
    return m_programs.other()
        ->scalar(QStringLiteral("SELECT %1 FROM Flow_Link WHERE FlowName = ? AND ControlName = ?").arg(column), {kFlow, control})
        .toString();
}

int tst_FlowsElsewhere::storedRows()
{
    return m_programs.other()->scalar(QStringLiteral("SELECT COUNT(*) FROM Flow_Link WHERE FlowName = ?"), {kFlow}).toInt();
}

void tst_FlowsElsewhere::saveOverAnotherProgramsChangeIsAskedAbout_data()
{
    // This program types a new description of the flow while the other program saves or deletes
    // it; the answer, and then the rows stored (their count, step 2's name, step 1's
    // description) and the description the page shows.
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QString>("descript");
    QTest::addColumn<QString>("shown");
    const int reload = DesignStore::Reload;
    const int overwrite = DesignStore::Overwrite;
    const int back = DesignStore::BackToEdit;
    const QString mine = QStringLiteral("报销的流程-mine");
    const QString theirs = QStringLiteral("报销的流程");
    QTest::newRow("a step renamed, 重新载入 shows theirs") << "change" << reload << 3 << "他的审批" << theirs << theirs;
    QTest::newRow("a step renamed, 覆盖 stores mine") << "change" << overwrite << 3 << "审批" << mine << mine;
    QTest::newRow("a step renamed, 取消 goes back to the page") << "change" << back << 3 << "他的审批" << theirs << mine;
    QTest::newRow("a step added, 重新载入 shows theirs") << "add" << reload << 4 << "审批" << theirs << theirs;
    QTest::newRow("a step added, 覆盖 stores mine whole") << "add" << overwrite << 3 << "审批" << mine << mine;
    QTest::newRow("the flow deleted, 覆盖 makes it again") << "delete" << overwrite << 3 << "审批" << mine << mine;
    QTest::newRow("the flow deleted, 取消 makes nothing") << "delete" << back << 0 << QString() << QString() << mine;
}

void tst_FlowsElsewhere::saveOverAnotherProgramsChangeIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(int, rows);
    QFETCH(QString, name2);
    QFETCH(QString, descript);
    QFETCH(QString, shown);
    FlowPage &page = openFlow();
    QCOMPARE(page.model().loadedName(), kFlow);
    page.EdtFlowDescript->setFocus();
    page.EdtFlowDescript->end(false);
    QTest::keyClicks(page.EdtFlowDescript, QStringLiteral("-mine"));
    otherChanges(other);

    ScriptedAnswers answers;
    answers.answer(kChanged, answer);
    QTest::mouseClick(page.SpdBtnSaveFlow, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{kChanged});
    const qiv::ui::Question &asked = answers.asked().first();
    QVERIFY2(asked.text.contains(QStringLiteral("流程【报销】")), qPrintable(asked.text));
    // Nothing is left to load of a flow deleted.
    QCOMPARE(asked.buttons.contains(DesignStore::Reload), other != QLatin1String("delete"));
    QCOMPARE(storedRows(), rows);
    QCOMPARE(storedStep(QStringLiteral("LinkName"), QStringLiteral("LinkControl2")), name2);
    QCOMPARE(storedStep(QStringLiteral("FlowDescript"), QStringLiteral("LinkControl1")), descript);
    QCOMPARE(page.EdtFlowDescript->text(), shown);
    const bool back = answer == DesignStore::BackToEdit;
    QCOMPARE(page.SpdBtnSaveFlow->isEnabled(), back);
    if (answer == DesignStore::Reload) {
        // The page shows the other program's flow, box by box.
        QCOMPARE(int(page.model().steps().size()), rows);
        QCOMPARE(page.box(QStringLiteral("LinkControl2"))->caption(), name2 + QStringLiteral("-环节2"));
    }
    if (back && other == QLatin1String("change")) {
        // Saved again, the question comes again: the other program's flow is still not seen here.
        answers.answer(kChanged, DesignStore::Overwrite);
        QTest::mouseClick(page.SpdBtnSaveFlow, Qt::LeftButton);
        QCOMPARE(answers.askedContexts(), (QStringList{kChanged, kChanged}));
        QCOMPARE(storedStep(QStringLiteral("FlowDescript"), QStringLiteral("LinkControl1")), QStringLiteral("报销的流程-mine"));
    }
    QCOMPARE(answers.pending(), 0);
}

void tst_FlowsElsewhere::deleteOfAFlowAnotherProgramChangedIsAskedAbout_data()
{
    // This program deletes the flow it chose after the other program saved or deleted it; the
    // question asked, its answer, and the rows then left.
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rows");
    QTest::newRow("renamed a step, 重新载入") << "change" << kChanged << int(DesignStore::Reload) << 3;
    QTest::newRow("added a step, 覆盖 deletes it whole") << "add" << kChanged << int(DesignStore::Overwrite) << 0;
    QTest::newRow("renamed a step, 取消") << "change" << kChanged << int(DesignStore::BackToEdit) << 3;
    QTest::newRow("deleted it: said") << "delete" << QStringLiteral("users.flow.gone") << int(qiv::ui::IDOK) << 0;
}

void tst_FlowsElsewhere::deleteOfAFlowAnotherProgramChangedIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(QString, context);
    QFETCH(int, answer);
    QFETCH(int, rows);
    FlowPage &page = openFlow();
    otherChanges(other);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("users.flow.delete"), qiv::ui::IDOK);
    answers.answer(context, answer);
    QTest::mouseClick(page.SpdBtnDelFlow, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("users.flow.delete"), context}));
    QVERIFY2(answers.asked().last().text.contains(QStringLiteral("流程【报销】")), qPrintable(answers.asked().last().text));
    QCOMPARE(storedRows(), rows);
    // The page keeps the flow it still shows, or is cleared of one gone.
    const bool kept = rows > 0;
    QCOMPARE(page.model().loadedName(), kept ? kFlow : QString());
    QCOMPARE(page.CombFlowName->findText(kFlow) >= 0, kept);
    if (answer == DesignStore::Reload)
        QCOMPARE(page.box(QStringLiteral("LinkControl2"))->caption(), QStringLiteral("他的审批-环节2"));
    QCOMPARE(answers.pending(), 0);
}

void tst_FlowsElsewhere::aProgramAloneIsAskedNothing()
{
    FlowPage &page = openFlow();
    ScriptedAnswers answers;
    page.EdtFlowDescript->setFocus();
    page.EdtFlowDescript->end(false);
    QTest::keyClicks(page.EdtFlowDescript, QStringLiteral("-1"));
    QTest::mouseClick(page.SpdBtnSaveFlow, Qt::LeftButton);
    // Saved once, the page saves again over what it wrote, without reading it again.
    QTest::keyClicks(page.EdtFlowDescript, QStringLiteral("-2"));
    QTest::mouseClick(page.SpdBtnSaveFlow, Qt::LeftButton);
    QCOMPARE(storedStep(QStringLiteral("FlowDescript"), QStringLiteral("LinkControl3")), QStringLiteral("报销的流程-1-2"));
    QCOMPARE(storedRows(), 3);
    answers.answer(QStringLiteral("users.flow.delete"), qiv::ui::IDOK);
    QTest::mouseClick(page.SpdBtnDelFlow, Qt::LeftButton);
    QCOMPARE(storedRows(), 0);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("users.flow.delete")});
}

QTEST_MAIN(tst_FlowsElsewhere)
#include "tst_FlowsElsewhere.moc"
