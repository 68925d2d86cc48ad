/*
 * Exercises FlowModel against a temporary database: steps are loaded or dropped in, edited, and
 * written back by save, and the tests look at both the model and the Flow_Link rows. A link lives
 * in two lists, NextLinkStr of one step and PrevLinkStr of the other, and much of the testing is
 * about keeping these in agreement. IsNew and IsModified mark steps with unsaved work, and a
 * failed save has to keep them. Every test makes its own UsersFixture, so no rows carry over.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/FlowModel.h"
#include "users/UserTables.h"

#include "platform/data/SqlConnection.h"

#include "platform/text/Exception.h"

#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// Writes a row without going through the model, with LinkCellID 7 and user 4 fixed. The position
// follows from linkId: step 4 lies at 4 * 40 = 160 and 4 * 30 = 120.
void addStepRow(UsersFixture &f, const QString &flow, const QString &control, int linkId, const QString &name,
                const QString &prev = QString(), const QString &next = QString())
{
    f.exec(QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID, LinkName, LinkCellID, LinkUser, "
                          "PrevLinkStr, NextLinkStr, LinkType, FlowDescript, LinkX, LinkY) "
                          "VALUES (?, ?, ?, ?, 7, '4;', ?, ?, 1, '报销的流程', ?, ?)"),
           {flow, control, linkId, name, prev, next, linkId * 40, linkId * 30});
}

// 报销: LinkControl1 (申请) → LinkControl2 (审批) → LinkControl3 (付款) → LinkControl4 (归档).
void addFourSteps(UsersFixture &f)
{
    addStepRow(f, QStringLiteral("报销"), QStringLiteral("LinkControl1"), 1, QStringLiteral("申请"), {}, QStringLiteral("LinkControl2;"));
    addStepRow(f, QStringLiteral("报销"), QStringLiteral("LinkControl2"), 2, QStringLiteral("审批"), QStringLiteral("LinkControl1;"),
               QStringLiteral("LinkControl3;"));
    addStepRow(f, QStringLiteral("报销"), QStringLiteral("LinkControl3"), 3, QStringLiteral("付款"), QStringLiteral("LinkControl2;"),
               QStringLiteral("LinkControl4;"));
    addStepRow(f, QStringLiteral("报销"), QStringLiteral("LinkControl4"), 4, QStringLiteral("归档"), QStringLiteral("LinkControl3;"));
}

// The column name is put into the text because SQL parameters can stand only for values. A NULL
// and a missing row both come back as an empty string.
QString column(UsersFixture &f, const QString &col, const QString &flow, const QString &control)
{
    return f.scalar(QStringLiteral("SELECT %1 FROM Flow_Link WHERE FlowName = ? AND ControlName = ?").arg(col), {flow, control})
        .toString();
}

int rowCount(UsersFixture &f, const QString &flow)
{
    return f.scalar(QStringLiteral("SELECT COUNT(*) FROM Flow_Link WHERE FlowName = ?"), {flow}).toInt();
}

// Starts from what linkForEditing returns, so fields not set here, such as the next list, keep
// what they had; applyEdit then takes the result as if it came from the editor.
TLinkObject named(FlowModel &m, const QString &control, const QString &name, int id, const QString &prev = QString())
{
    TLinkObject link = m.linkForEditing(control);
    link.LinkName = name;
    link.LinkID = id;
    link.LinkUser = QStringLiteral("4;");
    // A null prev leaves the list alone, while an empty but non-null one would clear it.
    if (!prev.isNull())
        link.PrevLinkStr = prev;
    return link;
}

} // namespace

class tst_FlowModel : public QObject
{
    Q_OBJECT
private slots:
    void droppedStepsCascadeWithGeneratedNames();
    void loadedFlowGoesOnCountingItsNames();
    void aStepNameOffThePatternStillLoads();
    void namingAPreviousStepLinksBothWaysAndSavesBoth();
    void reciprocalLinkIsAppendedToWhatIsThere();
    void removingAStepOnlyShortensTheOtherLists();
    void removingALinkInTheEditorRemovesItsOtherSide_data();
    void removingALinkInTheEditorRemovesItsOtherSide();
    void renamingAFlowUpdatesEveryRow();
    void movingABoxAloneSavesNothing();
    void aNewOrRenamedFlowMayNotTakeAnExistingName();
    void anEmptyNameIsRefused();
    void aFailedSaveIsRolledBackAndKeepsTheMarks();
    void deletingAFlowDeletesItsRows();
};

void tst_FlowModel::droppedStepsCascadeWithGeneratedNames()
{
    UsersFixture f;
    FlowModel m;
    m.restartCascade();
    QCOMPARE(m.addStep(7, QStringLiteral("节点7\\")), QStringLiteral("LinkControl1"));
    QCOMPARE(m.addStep(8, QString()), QStringLiteral("LinkControl2"));
    QCOMPARE(m.addStep(9, QString()), QStringLiteral("LinkControl3"));
    QCOMPARE(m.steps().at(0).pos, QPoint(10, 10));
    QCOMPARE(m.steps().at(1).pos, QPoint(20, 20));
    QCOMPARE(m.steps().at(2).pos, QPoint(30, 30));
    QCOMPARE(m.steps().at(2).caption, QStringLiteral("新建环节3"));
    QVERIFY(m.steps().at(0).link.IsNew);
    QCOMPARE(m.steps().at(1).link.LinkCellID, 8);
    QVERIFY(m.changed());
}

void tst_FlowModel::loadedFlowGoesOnCountingItsNames()
{
    UsersFixture f;
    addFourSteps(f);
    FlowModel m;
    // The spaces around the name are ignored when the flow is looked up.
    m.load(QStringLiteral(" 报销 "));
    QCOMPARE(m.steps().size(), 4);
    QCOMPARE(m.steps().at(1).caption, QStringLiteral("审批-环节2"));
    QCOMPARE(m.steps().at(3).pos, QPoint(160, 120));
    QCOMPARE(m.flowDescript(), QStringLiteral("报销的流程"));
    QVERIFY(!m.changed());
    // After a load the next name is the highest loaded number plus two: 4 gives LinkControl6, and
    // LinkControl9 in the next test gives LinkControl11.
    QCOMPARE(m.addStep(9, QString()), QStringLiteral("LinkControl6"));
    // The links 1 to 2, 2 to 3 and 3 to 4 make three; each is in two lists but counts once, and
    // the new step has none.
    QCOMPARE(m.links().size(), 3);
}

void tst_FlowModel::aStepNameOffThePatternStillLoads()
{
    UsersFixture f;
    // This name carries no number, so it has no part in the count for new names; the link to it is
    // still found by the whole name.
    addStepRow(f, QStringLiteral("请假"), QStringLiteral("起草"), 1, QStringLiteral("起草"), {}, QStringLiteral("LinkControl9;"));
    addStepRow(f, QStringLiteral("请假"), QStringLiteral("LinkControl9"), 2, QStringLiteral("批准"), QStringLiteral("起草;"));
    FlowModel m;
    m.load(QStringLiteral("请假"));
    QCOMPARE(m.steps().size(), 2);
    QCOMPARE(m.steps().at(0).controlName, QStringLiteral("起草"));
    QCOMPARE(m.links().size(), 1);
    QCOMPARE(m.addStep(3, QString()), QStringLiteral("LinkControl11"));
}

void tst_FlowModel::namingAPreviousStepLinksBothWaysAndSavesBoth()
{
    UsersFixture f;
    FlowModel m;
    m.setFlowName(QStringLiteral("采购"));
    const QString a = m.addStep(7, QString());
    const QString b = m.addStep(8, QString());
    m.applyEdit(a, named(m, a, QStringLiteral("申请"), 1));
    // Only the previous list of b is given; the model itself adds b to the next list of a.
    m.applyEdit(b, named(m, b, QStringLiteral("审批"), 2, a + QLatin1Char(';')));
    QCOMPARE(m.step(a)->link.NextLinkStr, QStringLiteral("LinkControl2;"));
    QCOMPARE(m.step(b)->caption, QStringLiteral("审批-环节2"));
    m.save();
    QCOMPARE(column(f, QStringLiteral("NextLinkStr"), QStringLiteral("采购"), a), QStringLiteral("LinkControl2;"));
    QCOMPARE(column(f, QStringLiteral("PrevLinkStr"), QStringLiteral("采购"), b), QStringLiteral("LinkControl1;"));
    QCOMPARE(column(f, QStringLiteral("LinkType"), QStringLiteral("采购"), b), QStringLiteral("1"));
    QCOMPARE(column(f, QStringLiteral("LinkX"), QStringLiteral("采购"), b), QStringLiteral("20"));
    QVERIFY(!m.changed());
    QVERIFY(!m.step(a)->link.IsNew);
}

void tst_FlowModel::reciprocalLinkIsAppendedToWhatIsThere()
{
    UsersFixture f;
    addStepRow(f, QStringLiteral("报销"), QStringLiteral("LinkControl1"), 1, QStringLiteral("申请"));
    // LinkControl12 contains the text LinkControl1, so a plain substring search would take the
    // link as already there. Names must be compared whole, and the new one goes to the end.
    addStepRow(f, QStringLiteral("报销"), QStringLiteral("LinkControl2"), 2, QStringLiteral("审批"), {}, QStringLiteral("LinkControl12;"));
    FlowModel m;
    m.load(QStringLiteral("报销"));
    const QString one = QStringLiteral("LinkControl1");
    m.applyEdit(one, named(m, one, QStringLiteral("申请"), 1, QStringLiteral("LinkControl2;")));
    QCOMPARE(m.step(QStringLiteral("LinkControl2"))->link.NextLinkStr, QStringLiteral("LinkControl12;LinkControl1;"));
    QVERIFY(m.step(QStringLiteral("LinkControl2"))->link.IsModified);
}

void tst_FlowModel::removingAStepOnlyShortensTheOtherLists()
{
    UsersFixture f;
    addFourSteps(f);
    FlowModel m;
    m.load(QStringLiteral("报销"));
    m.removeStep(QStringLiteral("LinkControl3"));
    QCOMPARE(m.step(QStringLiteral("LinkControl2"))->link.NextLinkStr, QString());
    QVERIFY(m.step(QStringLiteral("LinkControl2"))->link.IsModified);
    QVERIFY(!m.step(QStringLiteral("LinkControl1"))->link.IsModified);
    QVERIFY(!m.step(QStringLiteral("LinkControl3")));
    // The removal reaches the database with save, which also empties the previous list of
    // LinkControl4 and does not join 2 to 4.
    m.save();
    QCOMPARE(rowCount(f, QStringLiteral("报销")), 3);
    QCOMPARE(column(f, QStringLiteral("NextLinkStr"), QStringLiteral("报销"), QStringLiteral("LinkControl2")), QString());
    QCOMPARE(column(f, QStringLiteral("PrevLinkStr"), QStringLiteral("报销"), QStringLiteral("LinkControl4")), QString());
    QCOMPARE(m.steps().size(), 3);
}

// prev and next are what the editor returns for LinkControl2; oneNext and threePrev are what its
// neighbours LinkControl1 and LinkControl3 should then hold.
void tst_FlowModel::removingALinkInTheEditorRemovesItsOtherSide_data()
{
    QTest::addColumn<QString>("prev");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("oneNext");
    QTest::addColumn<QString>("threePrev");
    QTest::newRow("previous step taken out") << QString() << QStringLiteral("LinkControl3;") << QString()
                                             << QStringLiteral("LinkControl2;");
    QTest::newRow("next step taken out") << QStringLiteral("LinkControl1;") << QString() << QStringLiteral("LinkControl2;")
                                         << QString();
    QTest::newRow("both taken out") << QString() << QString() << QString() << QString();
    // Differing only in case, the names still match, so neither neighbour changes and the stored
    // spelling stays.
    QTest::newRow("nothing taken out, names in other case") << QStringLiteral("linkcontrol1;") << QStringLiteral("LINKCONTROL3;")
                                       << QStringLiteral("LinkControl2;") << QStringLiteral("LinkControl2;");
}

void tst_FlowModel::removingALinkInTheEditorRemovesItsOtherSide()
{
    QFETCH(QString, prev);
    QFETCH(QString, next);
    QFETCH(QString, oneNext);
    QFETCH(QString, threePrev);
    UsersFixture f;
    addFourSteps(f);
    FlowModel m;
    m.load(QStringLiteral("报销"));
    const QString two = QStringLiteral("LinkControl2");
    TLinkObject edited = named(m, two, QStringLiteral("审批"), 2);
    edited.PrevLinkStr = prev;
    edited.NextLinkStr = next;
    m.applyEdit(two, edited);
    QCOMPARE(m.step(QStringLiteral("LinkControl1"))->link.NextLinkStr, oneNext);
    QCOMPARE(m.step(QStringLiteral("LinkControl3"))->link.PrevLinkStr, threePrev);
    // LinkControl1 is marked only when its list was changed: an empty oneNext means its one entry
    // was removed, otherwise it still holds LinkControl2 and is unmarked.
    QCOMPARE(m.step(QStringLiteral("LinkControl1"))->link.IsModified, oneNext.isEmpty());
    // Saved on both rows: the workflow functions read either.
    m.save();
    QCOMPARE(column(f, QStringLiteral("NextLinkStr"), QStringLiteral("报销"), QStringLiteral("LinkControl1")), oneNext);
    QCOMPARE(column(f, QStringLiteral("PrevLinkStr"), QStringLiteral("报销"), QStringLiteral("LinkControl3")), threePrev);
    QCOMPARE(column(f, QStringLiteral("NextLinkStr"), QStringLiteral("报销"), QStringLiteral("LinkControl3")),
             QStringLiteral("LinkControl4;"));
}

void tst_FlowModel::renamingAFlowUpdatesEveryRow()
{
    UsersFixture f;
    addFourSteps(f);
    FlowModel m;
    m.load(QStringLiteral("报销"));
    m.setFlowName(QStringLiteral("差旅报销"));
    // A new flow name alone counts as a change, though no step was edited.
    QVERIFY(m.changed());
    m.save();
    QCOMPARE(rowCount(f, QStringLiteral("报销")), 0);
    QCOMPARE(rowCount(f, QStringLiteral("差旅报销")), 4);
    QCOMPARE(m.loadedName(), QStringLiteral("差旅报销"));
    QCOMPARE(FlowModel::flowNames(), QStringList{QStringLiteral("差旅报销")});
}

void tst_FlowModel::movingABoxAloneSavesNothing()
{
    UsersFixture f;
    addFourSteps(f);
    FlowModel m;
    m.load(QStringLiteral("报销"));
    m.moveStep(QStringLiteral("LinkControl1"), QPoint(300, 300));
    // moveStep shifts the box only in the model; it sets no mark, so save leaves the row alone and
    // LinkX remains 1 * 40 = 40.
    QVERIFY(!m.changed());
    m.save();
    QCOMPARE(column(f, QStringLiteral("LinkX"), QStringLiteral("报销"), QStringLiteral("LinkControl1")), QStringLiteral("40"));
}

void tst_FlowModel::aNewOrRenamedFlowMayNotTakeAnExistingName()
{
    UsersFixture f;
    addFourSteps(f);
    addStepRow(f, QStringLiteral("请假"), QStringLiteral("LinkControl1"), 1, QStringLiteral("起草"));
    // One model was never loaded and the other came from another flow; in both cases a taken name
    // makes save throw.
    FlowModel fresh;
    fresh.setFlowName(QStringLiteral("报销"));
    fresh.addStep(7, QString());
    QVERIFY_THROWS_EXCEPTION(Exception, fresh.save());
    QVERIFY(fresh.changed());
    FlowModel renamed;
    renamed.load(QStringLiteral("请假"));
    renamed.setFlowName(QStringLiteral("报销"));
    QVERIFY_THROWS_EXCEPTION(Exception, renamed.save());
    QCOMPARE(rowCount(f, QStringLiteral("报销")), 4);
    QCOMPARE(rowCount(f, QStringLiteral("请假")), 1);
}

void tst_FlowModel::anEmptyNameIsRefused()
{
    UsersFixture f;
    FlowModel m;
    m.setFlowName(QStringLiteral("  "));
    m.addStep(7, QString());
    QVERIFY_THROWS_EXCEPTION(Exception, m.save());
    QCOMPARE(rowCount(f, QString()), 0);
}

void tst_FlowModel::aFailedSaveIsRolledBackAndKeepsTheMarks()
{
    UsersFixture f;
    addFourSteps(f);
    FlowModel m;
    m.load(QStringLiteral("报销"));
    // Removing LinkControl4 also shortens the next list of LinkControl3, so with the step added
    // next the save has a delete, an update and an insert to do.
    m.removeStep(QStringLiteral("LinkControl4"));
    m.addStep(9, QString());
    // The database refuses the row of the new step: the insert fails after the delete of
    // LinkControl4 has run.
    // (A trigger holds two statements, which the program's own statements never do: made past it.)
    QSqlQuery trigger(userConnection()->database());
    // The condition depends on the generated name: with LinkControl4 the highest at load, the
    // added step is LinkControl6.
    QVERIFY(trigger.exec(QStringLiteral("CREATE TRIGGER refuse_step BEFORE INSERT ON Flow_Link "
                                        "WHEN NEW.ControlName = 'LinkControl6' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY_THROWS_EXCEPTION(std::exception, m.save());
    // Four rows mean the delete of LinkControl4 was undone along with the rest.
    QCOMPARE(rowCount(f, QStringLiteral("报销")), 4);
    QCOMPARE(column(f, QStringLiteral("NextLinkStr"), QStringLiteral("报销"), QStringLiteral("LinkControl3")),
             QStringLiteral("LinkControl4;"));
    QVERIFY(m.changed());
    // The marks stay set so that a later save can still write the same changes.
    QVERIFY(m.step(QStringLiteral("LinkControl6"))->link.IsNew);
    QVERIFY(m.step(QStringLiteral("LinkControl3"))->link.IsModified);
}

void tst_FlowModel::deletingAFlowDeletesItsRows()
{
    UsersFixture f;
    addFourSteps(f);
    addStepRow(f, QStringLiteral("请假"), QStringLiteral("LinkControl1"), 1, QStringLiteral("起草"));
    FlowModel m;
    m.load(QStringLiteral(" 报销"));
    m.deleteLoaded();
    // Only the rows of the loaded flow go; the flow 请假 keeps its row, and the model forgets its
    // loaded name.
    QCOMPARE(FlowModel::flowNames(), QStringList{QStringLiteral("请假")});
    QVERIFY(m.loadedName().isEmpty());
}

QTEST_MAIN(tst_FlowModel)
#include "tst_FlowModel.moc"
