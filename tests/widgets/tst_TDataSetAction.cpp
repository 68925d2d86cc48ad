/*
 * Runs the data-set actions against a small people table and checks when they are enabled, what
 * Execute returns and what it does to the current record. Qt Test calls init and cleanup around
 * each test function and data row, so each starts with a new fixture and the table on its first
 * record. A test points an action at a data source for m_table, calls Update or Execute, and reads
 * the outcome from the action, the table or the action's QAction. The table-driven tests pick
 * their actions by name through makeAction.
 */
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/TDataSetAction.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtGui/QAction>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using qiv::test::NavFixture;

namespace {

// The ten commands, made by name as the forms make them.
std::unique_ptr<TDataSetAction> makeAction(const QString &kind)
{
    // Each lambda returns a bare pointer to a new object; the unique_ptr built in the loop below
    // takes ownership of it.
    const std::pair<const char *, std::function<TDataSetAction *()>> makers[] = {
        {"First", [] { return new TDataSetFirst; }},   {"Prior", [] { return new TDataSetPrior; }},
        {"Next", [] { return new TDataSetNext; }},     {"Last", [] { return new TDataSetLast; }},
        {"Insert", [] { return new TDataSetInsert; }}, {"Edit", [] { return new TDataSetEdit; }},
        {"Post", [] { return new TDataSetPost; }},     {"Cancel", [] { return new TDataSetCancel; }},
        {"Delete", [] { return new TDataSetDelete; }}, {"Refresh", [] { return new TDataSetRefresh; }},
    };
    for (const auto &[name, make] : makers)
        if (kind == QLatin1String(name))
            return std::unique_ptr<TDataSetAction>(make());
    // An unknown name gives null, and the callers use the result unchecked, so a new kind in a
    // test needs its entry in the table above.
    return nullptr;
}

} // namespace

class tst_TDataSetAction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enabledFollowsTheDataSet_data();
    void enabledFollowsTheDataSet();
    void executeRunsTheCommandOnlyWhenEnabled();
    void aStepSaysWhetherItMoved_data();
    void aStepSaysWhetherItMoved();
    void scriptHandlerTakesThePlaceOfTheCommand();
    void withoutDataSourceItIsDisabled();
    void itsQtActionShowsAndRunsIt();

private:
    // Declared before m_owner so that, should cleanup not run, the owner is still destroyed ahead
    // of the database.
    std::unique_ptr<NavFixture> m_db;
    std::unique_ptr<QObject> m_owner;
    TTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
};

void tst_TDataSetAction::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_owner = std::make_unique<QObject>();
    m_table = m_db->openTable(QStringLiteral("people"), m_owner.get());
    m_source = NavFixture::sourceFor(m_table);
}

void tst_TDataSetAction::cleanup()
{
    // The owner goes first, so what it owns is gone before the fixture that holds the database.
    m_owner.reset();
    m_db.reset();
}

void tst_TDataSetAction::enabledFollowsTheDataSet_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("enabled");
    // Which of First Prior Next Last Insert Edit Post Cancel Delete Refresh can run.
    QTest::newRow("first record") << "first" << "FFTTTTFFTT";
    QTest::newRow("last record") << "last" << "TTFFTTFFTT";
    // An open edit leaves Insert, Post and Cancel: T at places 5, 7 and 8. Moving, deleting and
    // refreshing wait until the record is posted or cancelled.
    QTest::newRow("editing") << "edit" << "FFFFTFTTFF";
    QTest::newRow("inserting") << "insert" << "FFFFTFTTFF";
    // With no record there is nothing to edit or delete, but Insert and Refresh still work.
    QTest::newRow("empty table") << "empty" << "FFFFTFFFFT";
    QTest::newRow("closed") << "closed" << "FFFFFFFFFF";
}

void tst_TDataSetAction::enabledFollowsTheDataSet()
{
    QFETCH(QString, where);
    QFETCH(QString, enabled);
    // The value "first" has no branch: init has already left the table on its first record.
    if (where == QLatin1String("last"))
        m_table->Last();
    else if (where == QLatin1String("edit"))
        m_table->Edit();
    else if (where == QLatin1String("insert"))
        m_table->Insert();
    else if (where == QLatin1String("empty")) {
        while (!m_table->IsEmpty())
            m_table->Delete();
    } else if (where == QLatin1String("closed"))
        m_table->Close();
    // The order is that of the letters in the enabled column; changing one without the other
    // shifts the expected results.
    const QStringList kinds = {"First", "Prior", "Next", "Last", "Insert", "Edit", "Post", "Cancel", "Delete", "Refresh"};
    QString got;
    for (const QString &kind : kinds) {
        std::unique_ptr<TDataSetAction> action = makeAction(kind);
        action->SetDataSource(m_source);
        // Update reads the state of the data set into the action, so it has to come before Enabled
        // is asked.
        action->Update();
        got += action->Enabled() ? QLatin1Char('T') : QLatin1Char('F');
    }
    QCOMPARE(got, enabled);
}

void tst_TDataSetAction::executeRunsTheCommandOnlyWhenEnabled()
{
    TDataSetPrior prior;
    prior.SetDataSource(m_source);
    // Nobody calls Update here: Execute finds out for itself that there is no record before the
    // first, returns false and leaves the table on id 1.
    QVERIFY(!prior.Execute());
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    TDataSetNext next;
    next.SetDataSource(m_source);
    // Noting the record number in each signal proves the order: executing comes while the table is
    // on record 1, executed once it is on record 2.
    QStringList heard;
    connect(&next, &TDataSetAction::executing, this, [&](TDataSet *ds) { heard << QStringLiteral("before %1").arg(ds->RecNo()); });
    connect(&next, &TDataSetAction::executed, this, [&](TDataSet *ds) { heard << QStringLiteral("after %1").arg(ds->RecNo()); });
    QVERIFY(next.Execute());
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    QCOMPARE(heard, (QStringList{QStringLiteral("before 1"), QStringLiteral("after 2")}));
    // The state it leaves is the one the next Update reads.
    QVERIFY(prior.Execute());
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
}

// A script walks the records with "while DataSetNext1.Execute do": each True is one record further,
// and the step off the last (or before the first) is False.
void tst_TDataSetAction::aStepSaysWhetherItMoved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("next from the first record") << "Next";
    QTest::newRow("prior from the last record") << "Prior";
}

void tst_TDataSetAction::aStepSaysWhetherItMoved()
{
    QFETCH(QString, kind);
    const int records = m_table->RecordCount();
    // With a single record the expected list would be empty and the test would prove nothing about
    // moving.
    QVERIFY(records > 1);
    const bool forward = kind == QLatin1String("Next");
    if (!forward) {
        // Onto the last record by steps, as a script gets there, not by Last.
        m_table->First();
        while (m_table->RecNo() < records)
            m_table->Next();
        // Stepping onto the last record does not set Eof yet, so this start differs from being
        // past the end.
        QVERIFY(!m_table->Eof());
    }
    std::unique_ptr<TDataSetAction> step = makeAction(kind);
    step->SetDataSource(m_source);
    QList<int> visited;
    // The guard allows records + 1 calls. With 4 records a right step succeeds three times and
    // then stops the loop; one that said true for ever would end after 5 calls and fail the
    // comparison instead of hanging.
    for (int guard = 0; guard <= records && step->Execute(); ++guard)
        visited << m_table->RecNo();
    QList<int> expected;
    // For 4 records this gives 2, 3, 4 going forward and 3, 2, 1 going back; the starting record
    // is not in the list.
    for (int i = 1; i < records; ++i)
        expected << (forward ? i + 1 : records - i);
    QCOMPARE(visited, expected);
    // Said once, it stays said.
    QVERIFY(!step->Execute());
}

void tst_TDataSetAction::scriptHandlerTakesThePlaceOfTheCommand()
{
    TDataSetNext next;
    next.SetDataSource(m_source);
    int runs = 0;
    next.OnExecute = [&](QObject *sender) {
        QCOMPARE(sender, &next);
        ++runs;
    };
    // Execute returns true because the handler ran, although the record stays on id 1: the
    // built-in move is skipped.
    QVERIFY(next.Execute());
    QCOMPARE(runs, 1);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    // A disabled action runs nothing, its handler neither.
    m_table->Last();
    QVERIFY(!next.Execute());
    QCOMPARE(runs, 1);
}

void tst_TDataSetAction::withoutDataSourceItIsDisabled()
{
    TDataSetFirst first;
    // Enabling by hand does not last: without a data source Execute refuses and leaves the action
    // disabled.
    first.SetEnabled(true);
    QVERIFY(!first.Execute());
    QVERIFY(!first.Enabled());
    // A data source that goes leaves the action without a target.
    auto *source = new TDataSource(m_owner.get());
    source->SetDataSet(m_table);
    // Away from the first record, First has somewhere to go, so the Update below can enable it.
    m_table->Last();
    first.SetDataSource(source);
    first.Update();
    QVERIFY(first.Enabled());
    // The action still refers to this source. It must notice the deletion, or the next Execute
    // would reach through a dangling pointer; the table staying on id 4 shows that nothing ran.
    delete source;
    QVERIFY(!first.Execute());
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
}

void tst_TDataSetAction::itsQtActionShowsAndRunsIt()
{
    TDataSetLast last;
    last.SetCaption(QStringLiteral("&最后"));
    last.SetHint(QStringLiteral("最后"));
    last.SetDataSource(m_source);
    QCOMPARE(last.qaction()->text(), QStringLiteral("&最后"));
    QCOMPARE(last.qaction()->toolTip(), QStringLiteral("最后"));
    last.Update();
    QVERIFY(last.qaction()->isEnabled());
    // Triggering the QAction, as a menu or button would, runs the same command as Execute.
    last.qaction()->trigger();
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
    // The table is now on its last record, so this Update turns the QAction off again.
    last.Update();
    QVERIFY(!last.qaction()->isEnabled());
    last.SetVisible(false);
    QVERIFY(!last.qaction()->isVisible());
}

QTEST_MAIN(tst_TDataSetAction)
#include "tst_TDataSetAction.moc"
