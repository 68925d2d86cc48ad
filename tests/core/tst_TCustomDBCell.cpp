/*
 * Tests the base database cell through a fixture cell and form: the bytes it stores and the older
 * layouts it reads, its list of named script events, the running of those events on three engines,
 * the life of the form RunForm makes, and the registry of form classes. The fixture form keeps its
 * settings and records in static members and scripts write to a shared trace, so both are reset
 * before each test. A script test adds an event, often declares test functions through the
 * compiler hook, executes the event, then reads the trace or the scripted message answers.
 */
#include "tests/core/CellFixtures_helper.h"

#include "core/GlobalState.h"
#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"
#include "core/TEvent.h"

#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/Component.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <functional>

using qiv::test::loadCell;
using qiv::test::program;
using qiv::test::storedCell;
using qiv::test::trace;
using qiv::ui::ScriptedAnswers;

namespace {

// Runs its action as the widget it watches shows.
class ShowEnds : public QObject
{
public:
    ShowEnds(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    // A filter sees the event before the widget does, so the action runs while the widget's show
    // call is still in progress. Returning false lets the event go on to the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_action();
        return false;
    }

private:
    std::function<void()> m_action;
};

// "数据库" in GB18030.
const QByteArray kSection = QByteArray::fromHex("cafdbeddbfe2");

// The TEvent lives only for this call, so tests look up what the cell has filed by its name.
void addEvent(TCustomDBCell &cell, const QString &name, const QString &text, const QString &breakPoints = QString())
{
    TEvent e(name);
    e.SetText(text);
    // Break points are line numbers with a bar before each, as in "|3|12"; an empty string means
    // there are none.
    e.SetBreakPoints(breakPoints);
    cell.UpdateEvent(e, QString());
}

} // namespace

// Qt Test runs init before and cleanup after each test slot, and again for each row where a
// matching _data slot exists, so rows start from the same state too.
class tst_TCustomDBCell : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void basePartHasGoldenBytes();
    void basePartReadsOlderLayouts_data();
    void basePartReadsOlderLayouts();
    void emptyStateWritesFalseAndNoSize();
    void reportFileMovesToReportFolder_data();
    void reportFileMovesToReportFolder();

    void eventBlockRoundTrips();
    void eventBlockReadsPairLayout_data();
    void eventBlockReadsPairLayout();
    void eventListIsSortedAndCaseBlind();
    void renamedEventIsFiledUnderNewName_data();
    void renamedEventIsFiledUnderNewName();
    void removingLastEventFreesList();
    void supportedNamesListEventsThenHandlerNames();
    void splitDelimitedKeepsEmptyFirstPart();

    void eventRunsOnItsEngine_data();
    void eventRunsOnItsEngine();
    void eventsThatFireEachOtherEnd();
    void currentEventIsRestoredAfterNestedEvent();
    void editModeRunsNoEvent();
    void compileErrorShowsCompilerLines();
    void runErrorShowsProcedureAndPosition_data();
    void runErrorShowsProcedureAndPosition();
    void nestedEventOnBusyEngineLetsOuterComplete();
    void breakpointsGoToDebuggerOnlyForAdmin_data();
    void breakpointsGoToDebuggerOnlyForAdmin();

    void runFormPreparesLoadsStateAndExecutes();
    void runFormCancelledByPrepareReturnsNone();
    void runFormGivesTheMainFormTheCellId();
    void runFormEmbeddedRefreshesInsteadOfShowing();
    void runFormShowsExecuteErrors_data();
    void runFormShowsExecuteErrors();
    void runFormSurvivesCellFreedWhileShown();
    void closingFormStopsAndSavesState_data();
    void closingFormStopsAndSavesState();
    void refusedCloseStillStopsTheForm();
    void failingCloseHandlerIsShownAndTheFormCloses();
    void modalFormEndsHowever_data();
    void modalFormEndsHowever();
    void formOfDesigningCellKeepsControls();

    void registryReplacesInPlaceAndIgnoresCase();
};

// These globals and static members outlive a test, and a failed check leaves a test early, so no
// test can be relied on to put them back itself.
void tst_TCustomDBCell::init()
{
    trace().clear();
    appRuntime().EventEditMode = false;
    appUser().IsAdmin = false;
    appRuntime().PendingScriptError = false;
    appRuntime().PendingScriptErrorText.clear();
    appPaths().ReportPath = QStringLiteral("/exe/报表/");
    // With 1 RunForm goes on to use the form; the tests that cancel a run set 3.
    TFixForm::prepareResult = 1;
    TFixForm::onExecute = nullptr;
    TFixForm::savedState = QStringLiteral("state");
    TFixForm::stops.clear();
}

void tst_TCustomDBCell::cleanup()
{
    // The host may hold a lambda that refers to locals of the test just ended, so it is dropped
    // before anything else can call it.
    qiv::core::setScriptHost({});
    // A closed form is deleted through a posted event. Sending those events first means that the
    // check below finds only forms nobody has freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(TFixForm::instances.isEmpty());
}

void tst_TCustomDBCell::basePartHasGoldenBytes()
{
    TFixDBCell cell;
    cell.SERIESNAME = {QStringLiteral("s1")};
    cell.SERIESTYPE = {QStringLiteral("t")};
    cell.SERIESXVALUE = {QStringLiteral("x")};
    cell.SERIESYVALUE = {QStringLiteral("y")};
    cell.SetREPORTFILE(QStringLiteral("/r/a.fr3"));
    cell.SetDataSetName(QStringLiteral("T1"));
    // The state block holds whatever was written here. One two-letter string takes a tag, a length
    // and two letters, so the stored size is 4.
    cell.CreateStateWriter()->WriteString(QStringLiteral("AB"));
    cell.SetCELLID(300);
    cell.SetDBSECNAME(QStringLiteral("数据库"));

    // The order is series count, report file, the four series strings, dataset name, state flag,
    // state size and state, cell id, section name. A string is 06, its length in bytes, then its
    // bytes: 06 08 comes before the eight of /r/a.fr3. The number 300 no longer fits one byte, so
    // it is 03 and then 2c 01, low byte first: 0x012c. The section name has three characters but
    // length 6, as the length counts GB18030 bytes.
    const QByteArray golden = QByteArray::fromHex("0201") + QByteArray::fromHex("0608") + "/r/a.fr3"
        + QByteArray::fromHex("0602") + "s1" + QByteArray::fromHex("0601") + "t" + QByteArray::fromHex("0601") + "x"
        + QByteArray::fromHex("0601") + "y" + QByteArray::fromHex("0602") + "T1" + QByteArray::fromHex("09")
        + QByteArray::fromHex("0204") + QByteArray::fromHex("0602") + "AB" + QByteArray::fromHex("032c01")
        + QByteArray::fromHex("0606") + kSection;
    QCOMPARE(storedCell(cell).toHex(' '), golden.toHex(' '));

    TFixDBCell back;
    qint64 consumed = 0;
    loadCell(back, golden, &consumed);
    // A smaller count would mean that something stored was never read, and data stored behind the
    // cell would then be read from the wrong place.
    QCOMPARE(consumed, golden.size());
    QCOMPARE(back.SERIESYVALUE, QStringList{QStringLiteral("y")});
    // The stored folder is not kept: /r/a.fr3 comes back under the current ReportPath.
    QCOMPARE(back.REPORTFILE(), QStringLiteral("/exe/报表/a.fr3"));
    QCOMPARE(back.GetCellID(), 300);
    QCOMPARE(back.DBSECNAME(), QStringLiteral("数据库"));
    // The state stays in its written form, tag and length included, for a reader to take apart
    // later.
    QCOMPARE(back.stateData(), QByteArray::fromHex("0602") + "AB");
}

void tst_TCustomDBCell::basePartReadsOlderLayouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cellId");
    // These bytes start with the dataset name, a string, where the current layout starts with the
    // series count, an integer. The 02 05 after the false flag is the cell id.
    QTest::newRow("no series block") << QByteArray(QByteArray::fromHex("0602") + "T1" + QByteArray::fromHex("08") + QByteArray::fromHex("0205")
                                                   + QByteArray::fromHex("0606") + kSection)
                                     << 5;
    // Here a string follows the flag where the id would stand, so the id has to be recognised by
    // its type; without one the cell reports -1.
    QTest::newRow("no series block, no cell id")
        << QByteArray(QByteArray::fromHex("0602") + "T1" + QByteArray::fromHex("08") + QByteArray::fromHex("0606") + kSection) << -1;
}

void tst_TCustomDBCell::basePartReadsOlderLayouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, cellId);
    TFixDBCell cell;
    qint64 consumed = 0;
    loadCell(cell, bytes, &consumed);
    QCOMPARE(consumed, bytes.size());
    QVERIFY(cell.SERIESNAME.isEmpty());
    QCOMPARE(cell.GetDataSetName(), QStringLiteral("T1"));
    QCOMPARE(cell.GetCellID(), cellId);
    QCOMPARE(cell.DBSECNAME(), QStringLiteral("数据库"));
}

void tst_TCustomDBCell::emptyStateWritesFalseAndNoSize()
{
    TFixDBCell cell;
    // Nothing is written after this call, so the stored flag has to follow from the state having
    // bytes, not from the call having been made.
    cell.NeedStream();
    cell.SetCELLID(1);
    // In order: series count 0, empty report file, empty dataset name, false with no size after
    // it, cell id 1, empty section name.
    QCOMPARE(storedCell(cell).toHex(' '), QByteArray::fromHex("0200 0600 0600 08 0201 0600").toHex(' '));
}

void tst_TCustomDBCell::reportFileMovesToReportFolder_data()
{
    QTest::addColumn<QString>("storedPath");
    QTest::addColumn<QString>("loaded");
    // An empty path has to stay empty and not turn into the bare report folder, which would look
    // like a report file that had been set.
    QTest::newRow("empty") << QString() << QString();
    // The file name must be found after a backslash even on a platform whose own separator is a
    // slash.
    QTest::newRow("windows path") << QStringLiteral("C:\\旧\\报表\\月报.fr3") << QStringLiteral("/exe/报表/月报.fr3");
    QTest::newRow("other folder") << QStringLiteral("/elsewhere/x.fr3") << QStringLiteral("/exe/报表/x.fr3");
}

void tst_TCustomDBCell::reportFileMovesToReportFolder()
{
    QFETCH(QString, storedPath);
    QFETCH(QString, loaded);
    TFixDBCell cell;
    cell.SetREPORTFILE(storedPath);
    TFixDBCell back;
    loadCell(back, storedCell(cell));
    QCOMPARE(back.REPORTFILE(), loaded);
}

namespace {

// Stores an event block on its own, outside a cell. A null list is allowed and gives just the
// false flag.
QByteArray storedBlock(const TEventList *list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    TEventList::StoreBlock(writer, list);
    return buffer.data();
}

// Loads a block and takes ownership of the list. Through consumed a test can check that reading
// went right to the end of the block, its end mark included.
std::unique_ptr<TEventList> loadedBlock(const QByteArray &bytes, qint64 *consumed = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    std::unique_ptr<TEventList> list(TEventList::LoadBlock(reader, nullptr));
    if (consumed)
        *consumed = reader.Position();
    return list;
}

} // namespace

void tst_TCustomDBCell::eventBlockRoundTrips()
{
    QCOMPARE(storedBlock(nullptr), QByteArray::fromHex("08"));
    TEventList list;
    // Three breakpoints of three digits and a script shorter than its name: current data that a
    // guess from lengths would misread.
    list.UpdateEvent(QStringLiteral("MainTable.BeforePost"), QStringLiteral("x"), {}, QStringLiteral("|100|200|300"));
    list.UpdateEvent(QStringLiteral("OnFormCreate"), QStringLiteral("begin end."));
    const QByteArray bytes = storedBlock(&list);
    // 09 is the true flag and 01 opens the list; the 00 checked next closes it.
    QCOMPARE(bytes.left(2), QByteArray::fromHex("0901"));
    QCOMPARE(bytes.right(1), QByteArray::fromHex("00"));
    qint64 consumed = 0;
    auto back = loadedBlock(bytes, &consumed);
    QCOMPARE(consumed, bytes.size());
    QCOMPARE(back->Names(), list.Names());
    // The lower-case name finds the event as well, since lookup ignores case.
    const TEvent *e = back->FindEvent(QStringLiteral("maintable.beforepost"));
    QVERIFY(e);
    QCOMPARE(e->GetText(), QStringLiteral("x"));
    QCOMPARE(e->GetBreakPoints(), QStringLiteral("|100|200|300"));
}

void tst_TCustomDBCell::eventBlockReadsPairLayout_data()
{
    QTest::addColumn<QStringList>("strings");
    QTest::newRow("one event") << QStringList{QStringLiteral("OnFormCreate"), QStringLiteral("begin end.")};
    // Six strings divide evenly by two and by three, so their number can't settle how many belong
    // to one event. They must load as three pairs, and B must keep its empty text without its
    // neighbours moving up.
    QTest::newRow("three events, six strings")
        << QStringList{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B"), QStringLiteral(""), QStringLiteral("C"), QStringLiteral("3")};
}

void tst_TCustomDBCell::eventBlockReadsPairLayout()
{
    QFETCH(QStringList, strings);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the buffer's bytes are used.
        TWriter writer(&buffer);
        writer.WriteBoolean(true);
        writer.WriteListBegin();
        for (const QString &s : strings)
            writer.WriteString(s);
        writer.WriteListEnd();
    }
    qint64 consumed = 0;
    auto list = loadedBlock(buffer.data(), &consumed);
    QCOMPARE(consumed, buffer.data().size());
    QCOMPARE(list->Count(), strings.size() / 2);
    // Even positions hold names and the position after each holds that event's text; this layout
    // has no break points, so they must load as empty.
    for (int i = 0; i < strings.size(); i += 2) {
        const TEvent *e = list->FindEvent(strings[i]);
        QVERIFY2(e, qPrintable(strings[i]));
        QCOMPARE(e->GetText(), strings[i + 1]);
        QVERIFY(e->GetBreakPoints().isEmpty());
    }
}

void tst_TCustomDBCell::eventListIsSortedAndCaseBlind()
{
    TEventList list;
    list.UpdateEvent(QStringLiteral("b"), QStringLiteral("1"));
    list.UpdateEvent(QStringLiteral("A"), QStringLiteral("2"));
    // "B" finds the entry filed as "b" and replaces its text, 1 becoming 3. No third entry
    // appears, and the listed spelling stays "b".
    list.UpdateEvent(QStringLiteral("B"), QStringLiteral("3"));
    QCOMPARE(list.Names(), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    QCOMPARE(list.FindEvent(QStringLiteral("a"))->GetText(), QStringLiteral("2"));
    QCOMPARE(list.FindEvent(QStringLiteral("b"))->GetText(), QStringLiteral("3"));
}

void tst_TCustomDBCell::renamedEventIsFiledUnderNewName_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("onto a free name") << QStringList{"Z", "M"} << "A" << "Z" << QStringList{"A", "M"};
    // Renaming Z to "a" meets the listed "A". The two become one entry: A, M, Z turns into a, M,
    // and the new spelling wins, unlike in an update without an old name.
    QTest::newRow("onto a listed name") << QStringList{"Z", "A", "M"} << "a" << "Z" << QStringList{"a", "M"};
    // An old name that isn't listed doesn't stop the update; the event is filed as if it were new.
    QTest::newRow("old name missing, new name free") << QStringList{"M"} << "A" << "Z" << QStringList{"A", "M"};
    // Even with nothing to rename, giving an old name makes the listed "A" take the spelling "a".
    QTest::newRow("old name missing, new name listed") << QStringList{"A", "M"} << "a" << "Z" << QStringList{"a", "M"};
}

void tst_TCustomDBCell::renamedEventIsFiledUnderNewName()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, name);
    QFETCH(QString, oldName);
    QFETCH(QStringList, names);
    TEventList list;
    for (const QString &n : listed)
        list.UpdateEvent(n, QStringLiteral("t") + n);
    TEvent *e = list.UpdateEvent(name, QStringLiteral("t2"), oldName, QStringLiteral("|4"));
    QCOMPARE(list.Names(), names);
    // UpdateEvent returns the listed object itself, so the pointer and the lookup must agree after
    // the list has been sorted again.
    QCOMPARE(list.FindEvent(name), e);
    QVERIFY(!list.FindEvent(oldName));
    QCOMPARE(e->GetText(), QStringLiteral("t2"));
    QCOMPARE(e->GetBreakPoints(), QStringLiteral("|4"));
    // What is stored reads back as the same list: no name is lost on the way.
    const auto back = loadedBlock(storedBlock(&list));
    QCOMPARE(back->Names(), names);
    QCOMPARE(back->FindEvent(name)->GetText(), QStringLiteral("t2"));
}

void tst_TCustomDBCell::removingLastEventFreesList()
{
    TFixDBCell cell;
    addEvent(cell, QStringLiteral("E"), QStringLiteral("t"));
    // A QPointer turns null when its object is destroyed, so the check below sees the list really
    // freed and not just a cleared member.
    QPointer<TEventList> list = cell.EVENTS();
    QVERIFY(list);
    // Removal ignores case too: "e" removes "E", and as that was the last event the list goes with
    // it.
    cell.RemoveEvent(QStringLiteral("e"));
    QVERIFY(!list);
    QVERIFY(!cell.EVENTS());
    QVERIFY(!cell.GetCreatedEvent(QStringLiteral("E")));
}

void tst_TCustomDBCell::supportedNamesListEventsThenHandlerNames()
{
    TFixDBCell cell;
    addEvent(cell, QStringLiteral("OnFormShow"), QStringLiteral("t"));
    addEvent(cell, QStringLiteral("MainTable.BeforePost"), QStringLiteral("t"));
    cell.ONGETEVENTNAMES = [](QStringList &more) { more << QStringLiteral("Z.OnClick") << QStringLiteral("OnFormShow"); };
    // The caller's old content must be gone from the result: the list is filled afresh, not added
    // to.
    QStringList names{QStringLiteral("stale")};
    cell.GetSupportedEventNames(names);
    // The cell's own events come first in sorted order, then the handler's names in the order it
    // gave them. Its second OnFormShow stays, so a caller that needs unique names has to filter
    // them.
    QCOMPARE(names, (QStringList{QStringLiteral("MainTable.BeforePost"), QStringLiteral("OnFormShow"), QStringLiteral("Z.OnClick"),
                                 QStringLiteral("OnFormShow")}));
}

void tst_TCustomDBCell::splitDelimitedKeepsEmptyFirstPart()
{
    QStringList parts;
    // The leading bar yields an empty first part, so two numbers give three parts. Code that turns
    // break points into lines has to expect that empty entry.
    QVERIFY(TCustomDBCell::SplitDelimited(QStringLiteral("|3|12"), QLatin1Char('|'), parts));
    QCOMPARE(parts, (QStringList{QString(), QStringLiteral("3"), QStringLiteral("12")}));
    QStringList untouched{QStringLiteral("x")};
    // Empty text returns false and leaves the list as it was, so old content stays in it and a
    // caller must look at the result before using the parts.
    QVERIFY(!TCustomDBCell::SplitDelimited(QString(), QLatin1Char('|'), untouched));
    QCOMPARE(untouched, QStringList{QStringLiteral("x")});
}

void tst_TCustomDBCell::eventRunsOnItsEngine_data()
{
    QTest::addColumn<QString>("name");
    // The numbers are this test's own: 1, 2 and 3 stand for IFPS3COMPEXEC, IFPS3COMPEXEC1 and
    // IFPS3COMPEXEC2.
    QTest::addColumn<int>("engine");
    QTest::newRow("after form show") << QStringLiteral("OnAfterFormShow") << 2;
    QTest::newRow("detail form show") << QStringLiteral("OnDetailFormShow") << 3;
    QTest::newRow("form create") << QStringLiteral("OnFormCreate") << 1;
    QTest::newRow("dataset event") << QStringLiteral("MainTable.BeforePost") << 1;
    // Lookup ignores case, but the choice of engine does not: the lower-case name still finds its
    // event, yet runs on the first engine.
    QTest::newRow("case matters") << QStringLiteral("onafterformshow") << 1;
}

void tst_TCustomDBCell::eventRunsOnItsEngine()
{
    QFETCH(QString, name);
    QFETCH(int, engine);
    TFixDBCell cell;
    addEvent(cell, name, program(QString()));
    int ran = 0;
    // The hook is handed the engine in use, so its address tells which one was chosen. A result of
    // 0 would mean that no event ran, -1 that the engine was none of the three.
    cell.ONSETUSERVARTOINSTANCE = [&](TIFPS3CompExec &e) {
        ran = &e == &cell.IFPS3COMPEXEC() ? 1 : &e == &cell.IFPS3COMPEXEC1() ? 2 : &e == &cell.IFPS3COMPEXEC2() ? 3 : -1;
    };
    cell.ExecuteEvent(name);
    QCOMPARE(ran, engine);
}

void tst_TCustomDBCell::eventsThatFireEachOtherEnd()
{
    TFixDBCell cell;
    cell.ONIMPORTUSERVAR = [&](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    addEvent(cell, QStringLiteral("A"), program(QStringLiteral("Trace('A'); Fire('B');")));
    // While B runs, A is still unfinished, so firing A does nothing, and neither does B firing
    // itself. Without that guard the two would call each other without end; with it the trace is
    // just A, B.
    addEvent(cell, QStringLiteral("B"), program(QStringLiteral("Trace('B'); Fire('A'); Fire('B');")));
    cell.ExecuteEvent(QStringLiteral("A"));
    QCOMPARE(trace(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The name is static and so shared by all cells; one left behind would look like an event
    // still running.
    QVERIFY(TCustomDBCell::CurrentEventName().isEmpty());
}

void tst_TCustomDBCell::currentEventIsRestoredAfterNestedEvent()
{
    TFixDBCell cell;
    QStringList seen;
    cell.ONIMPORTUSERVAR = [&](TIFPSPascalCompiler &c) {
        qiv::test::declareCellTestFunctions(cell, c);
        // This hook is called while an event is being compiled, so noting the name here shows
        // which event counts as current at that point.
        seen << TCustomDBCell::CurrentEventName();
    };
    // A is still running when it fires B and then C, and each of them must be seen under its own
    // name.
    addEvent(cell, QStringLiteral("A"), program(QStringLiteral("Fire('B'); Fire('C');")));
    addEvent(cell, QStringLiteral("B"), program(QString()));
    addEvent(cell, QStringLiteral("C"), program(QString()));
    cell.ExecuteEvent(QStringLiteral("A"));
    QCOMPARE(seen, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

void tst_TCustomDBCell::editModeRunsNoEvent()
{
    TFixDBCell cell;
    bool ran = false;
    cell.ONSETUSERVARTOINSTANCE = [&](TIFPS3CompExec &) { ran = true; };
    addEvent(cell, QStringLiteral("OnFormCreate"), program(QString()));
    // The same cell and event are run again once the flag is cleared, which shows that the flag
    // alone held the event back.
    appRuntime().EventEditMode = true;
    cell.ExecuteEvent(QStringLiteral("OnFormCreate"));
    QVERIFY(!ran);
    appRuntime().EventEditMode = false;
    cell.ExecuteEvent(QStringLiteral("OnFormCreate"));
    QVERIFY(ran);
}

void tst_TCustomDBCell::compileErrorShowsCompilerLines()
{
    TFixDBCell cell;
    addEvent(cell, QStringLiteral("E"), program(QStringLiteral("NoSuchThing;")));
    ScriptedAnswers answers;
    // The box is answered from this script, by its context name, so the test doesn't wait for a
    // user.
    answers.answer(QStringLiteral("cell.compileError"), qiv::ui::IDOK);
    cell.ExecuteEvent(QStringLiteral("E"));
    QCOMPARE(answers.asked().size(), 1);
    const QStringList lines = answers.asked().first().text.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("编译失败！"));
    // Each line ends with a line break, so splitting leaves an empty last part. One compiler
    // message therefore gives three parts: heading, message, empty string.
    QCOMPARE(lines.last(), QString());
    QVERIFY(lines.size() >= 3);
    // Skips the heading at 0 and the empty last part, leaving just the compiler's messages.
    for (int i = 1; i < lines.size() - 1; ++i)
        QVERIFY2(lines[i].startsWith(QStringLiteral("Compiler: ")), qPrintable(lines[i]));
    QCOMPARE(lines[1], QStringLiteral("Compiler: ") + cell.IFPS3COMPEXEC().CompilerErrorToStr(0));
}

void tst_TCustomDBCell::runErrorShowsProcedureAndPosition_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QString>("message"); // what the box says before " 在 "
    QTest::newRow("the engine's own error") << "a := 0;\n  a := 10 div a;" << "divide by Zero";
    // A failing call says what failed, in its own words; the engine's label stays the scripts'.
    QTest::newRow("a native call fails") << "Fail('表 goods 不存在');" << "表 goods 不存在";
    // The first statement leaves the script quietly if ExceptionToString gives another text. No
    // box would then appear and the test would fail, so this row checks that function as well.
    QTest::newRow("the script raises the engine's exception")
        << "if ExceptionToString(erException, 'x') <> 'Exception: x' then Exit;\n  RaiseException(erException, '数量不能为负');"
        << "数量不能为负";
    QTest::newRow("the script raises an Exception object") << "raise Exception.Create('请先保存');" << "请先保存";
}

void tst_TCustomDBCell::runErrorShowsProcedureAndPosition()
{
    QFETCH(QString, statements);
    QFETCH(QString, message);
    TFixDBCell cell;
    cell.ONIMPORTUSERVAR = [&](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    addEvent(cell, QStringLiteral("E"), QStringLiteral("var a: Integer;\nbegin\n  ") + statements + QStringLiteral("\nend."));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("cell.runError"), qiv::ui::IDOK);
    cell.ExecuteEvent(QStringLiteral("E"));
    // Comparing the whole list also shows that the error is reported once, and in no other box.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.runError")});
    // The engine keeps the place of its last error after the run, so the expected text can be
    // built from it: the message, " 在 ", then procedure number and position joined by a dot. The
    // position counts byte code, not source lines.
    const TIFPS3CompExec &e = cell.IFPS3COMPEXEC();
    QCOMPARE(answers.asked().first().text, message + QStringLiteral(" 在 ") + QString::number(e.ExecErrorProcNo())
                                               + QLatin1Char('.') + QString::number(e.ExecErrorByteCodePosition()));
}

void tst_TCustomDBCell::nestedEventOnBusyEngineLetsOuterComplete()
{
    TFixDBCell cell;
    cell.ONIMPORTUSERVAR = [&](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    // Neither name is one of the two with an engine of its own, so both events belong on the first
    // engine, which Outer still occupies when it fires Inner. If Inner upset the running script,
    // 'after' would be missing from the trace.
    addEvent(cell, QStringLiteral("Outer"), program(QStringLiteral("Trace('before'); Fire('Inner'); Trace('after');")));
    addEvent(cell, QStringLiteral("Inner"), program(QStringLiteral("Trace('inner');")));
    cell.ExecuteEvent(QStringLiteral("Outer"));
    QCOMPARE(trace(), (QStringList{QStringLiteral("before"), QStringLiteral("inner"), QStringLiteral("after")}));
}

void tst_TCustomDBCell::breakpointsGoToDebuggerOnlyForAdmin_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("admin") << true;
    QTest::newRow("user") << false;
}

void tst_TCustomDBCell::breakpointsGoToDebuggerOnlyForAdmin()
{
    QFETCH(bool, admin);
    appUser().IsAdmin = admin;
    QStringList debugged;
    qiv::core::ScriptHost host;
    host.debugEvent = [&](TIFPS3DebugCompExec &e, const TEvent &ev, TDBTemplate *) {
        // Logs the event name and then the engine's break points as they were split, so "|3|12"
        // shows up as an empty string, 3 and 12.
        debugged << ev.GetName() << e.BreakPoints;
    };
    qiv::core::setScriptHost(host);
    TFixDBCell cell;
    bool ran = false;
    cell.ONSETUSERVARTOINSTANCE = [&](TIFPS3CompExec &) { ran = true; };
    cell.ONIMPORTUSERVAR = [&](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    addEvent(cell, QStringLiteral("E"), program(QString()), QStringLiteral("|3|12"));
    cell.ExecuteEvent(QStringLiteral("E"));
    // For an admin the event is handed to the debug hook in place of the ordinary run, so the
    // instance hook isn't reached. For another user the break points are ignored and the event
    // simply runs.
    QCOMPARE(ran, !admin);
    if (admin)
        QCOMPARE(debugged, (QStringList{QStringLiteral("E"), QString(), QStringLiteral("3"), QStringLiteral("12")}));
    else
        QVERIFY(debugged.isEmpty());
    // The next ordinary event on the same engine runs through line 3: the session's breakpoints
    // went with it.
    addEvent(cell, QStringLiteral("F"), program(QStringLiteral("Trace('1');\nTrace('2');\nTrace('3');")));
    cell.ExecuteEvent(QStringLiteral("F"));
    QCOMPARE(trace(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// Follows a successful run: the form gets the title and the stored state, both create events fire
// in order, and Execute is the one call recorded on the form. RunForm returns the form without
// waiting for it to close, and the caller deletes it.
void tst_TCustomDBCell::runFormPreparesLoadsStateAndExecutes()
{
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    cell.CreateStateWriter()->WriteString(QStringLiteral("kept"));
    cell.ONIMPORTUSERVAR = [&](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    addEvent(cell, QStringLiteral("OnFormCreate"), program(QStringLiteral("Trace('create');")));
    addEvent(cell, QStringLiteral("OnAfterFormCreate"), program(QStringLiteral("Trace('after create');")));
    QWidget *w = cell.RunForm(QStringLiteral("标题"), nullptr, true);
    auto *form = qobject_cast<TFixForm *>(w);
    QVERIFY(form);
    // The cell also keeps hold of the form it made, which is how others can reach it while it is
    // open.
    QCOMPARE(cell.CURRENTFORM(), form);
    QCOMPARE(form->windowTitle(), QStringLiteral("标题"));
    QCOMPARE(form->loadedState, QStringLiteral("kept"));
    QCOMPARE(form->calls, QStringList{QStringLiteral("Execute")});
    QCOMPARE(trace(), (QStringList{QStringLiteral("create"), QStringLiteral("after create")}));
    delete form;
}

void tst_TCustomDBCell::runFormCancelledByPrepareReturnsNone()
{
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    TFixForm::prepareResult = 3;
    // A cancelled run returns null and must leave no form behind, as the caller has nothing it
    // could delete.
    QVERIFY(!cell.RunForm(QString(), nullptr, true));
    QVERIFY(TFixForm::instances.isEmpty());
    // A cell without a form class also gives null instead of failing.
    TFixDBCell noForm;
    QVERIFY(!noForm.RunForm(QString(), nullptr, true));
}

void tst_TCustomDBCell::runFormGivesTheMainFormTheCellId()
{
    QWidget mainForm;
    TApplication::instance()->setMainForm(&mainForm);
    // Declared after mainForm, so it runs first and clears the application's pointer before the
    // widget is destroyed, even when a failed check ends the test early.
    const auto restore = qScopeGuard([] { TApplication::instance()->setMainForm(nullptr); });
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    cell.SetCELLID(4711);
    // Before the form is made: its own scripts find the id there.
    int seen = -1;
    // The tag is read from inside Execute, as checking it after the run alone wouldn't show that
    // it was set in time. The start value -1 would remain if Execute were never called.
    TFixForm::onExecute = [&](TFixForm &) { seen = qiv::vcl::componentTag(&mainForm); };
    delete cell.RunForm(QString(), nullptr, true);
    QCOMPARE(seen, 4711);
    QCOMPARE(qiv::vcl::componentTag(&mainForm), 4711);
    // A form its preparation cancels still leaves the id: it is given before the form is made.
    TFixDBCell other;
    other.formClass = TDBTemplateClass::of<TFixForm>();
    other.SetCELLID(12);
    TFixForm::prepareResult = 3;
    QVERIFY(!other.RunForm(QString(), nullptr, true));
    QCOMPARE(qiv::vcl::componentTag(&mainForm), 12);
}

void tst_TCustomDBCell::runFormEmbeddedRefreshesInsteadOfShowing()
{
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    auto *form = qobject_cast<TFixForm *>(cell.RunForm(QString(), nullptr, false));
    QVERIFY(form);
    // With false as last argument the form refreshes its filter in place of Execute and stays
    // hidden, ready for the caller to embed and show.
    QCOMPARE(form->calls, QStringList{QStringLiteral("RefreshFilter")});
    QVERIFY(!form->isVisible());
    delete form;
}

void tst_TCustomDBCell::runFormShowsExecuteErrors_data()
{
    QTest::addColumn<bool>("pending");
    QTest::newRow("script cancelled") << true;
    QTest::newRow("other error") << false;
}

void tst_TCustomDBCell::runFormShowsExecuteErrors()
{
    QFETCH(bool, pending);
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    TFixForm::onExecute = [pending](TFixForm &f) {
        // Shown before the throw, so that the later visibility check can tell a form that was
        // closed from one that was never shown.
        f.show();
        appRuntime().PendingScriptError = pending;
        appRuntime().PendingScriptErrorText = QStringLiteral("停止");
        throw Exception(QStringLiteral("出错了"));
    };
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // The exception doesn't leave RunForm: it ends in a message box, and the form is still
    // returned in both cases.
    QPointer<QWidget> form = cell.RunForm(QString(), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("出错了"));
    // The flag is cleared whichever error came, or the next error would be taken for a cancelled
    // script.
    QCOMPARE(appRuntime().PendingScriptError, false);
    QVERIFY(form);
    // A pending script error closes the form, while other errors leave it open for the user.
    QCOMPARE(form->isVisible(), !pending);
    // Closing only posts the deletion, so the pointer is still good above and turns null here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pending)
        QVERIFY(!form);
    // In the pending case this is a null pointer, for which delete does nothing.
    delete form.data();
}

void tst_TCustomDBCell::runFormSurvivesCellFreedWhileShown()
{
    auto *cell = new TFixDBCell;
    cell->formClass = TDBTemplateClass::of<TFixForm>();
    // Deletes the cell while its own RunForm is still on the stack, so RunForm can't touch a
    // member once Execute has returned. The local pointer is dangling from then on as well.
    TFixForm::onExecute = [cell](TFixForm &) { delete cell; };
    QPointer<QWidget> form = cell->RunForm(QString(), nullptr, true);
    QVERIFY(form);
    // The form outlives its cell and must have let go of it, or closing it later would reach into
    // freed memory.
    QVERIFY(!qobject_cast<TFixForm *>(form.data())->CELL());
    delete form.data();
}

void tst_TCustomDBCell::closingFormStopsAndSavesState_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("mustClose");
    // The flag that the form's stop step receives: of these three actions, just caFree passes
    // true.
    QTest::newRow("free") << int(caFree) << true;
    QTest::newRow("hide") << int(caHide) << false;
    QTest::newRow("minimize") << int(caMinimize) << false;
}

void tst_TCustomDBCell::closingFormStopsAndSavesState()
{
    QFETCH(int, action);
    QFETCH(bool, mustClose);
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    QPointer<TFixForm> form = qobject_cast<TFixForm *>(cell.RunForm(QString(), nullptr, false));
    QVERIFY(form);
    QStringList order;
    form->ONCLOSE = [&](QObject *, TCloseAction &a) {
        order << QStringLiteral("onclose");
        // The action comes by reference, so the handler's choice replaces the one the form
        // offered.
        a = TCloseAction(action);
    };
    // Differs from the text set before each test, so finding it in the cell proves that it was
    // saved by this close.
    TFixForm::savedState = QStringLiteral("新状态");
    form->show();
    form->close();
    QCOMPARE(order, QStringList{QStringLiteral("onclose")});
    // One entry in the list means that the form was stopped once, not again on its way to
    // deletion.
    QCOMPARE(TFixForm::stops, QList<bool>{mustClose});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The form is deleted for all three actions, so even hide and minimize don't keep it for
    // another showing.
    QVERIFY(!form);
    // The state goes back into the cell, which outlives the form, so the next run can hand it to a
    // new one.
    std::unique_ptr<TReader> reader = cell.CreateStateReader();
    QCOMPARE(reader->ReadString(), QStringLiteral("新状态"));
    QVERIFY(cell.EndStateData(*reader));
}

void tst_TCustomDBCell::refusedCloseStillStopsTheForm()
{
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    QPointer<TFixForm> form = qobject_cast<TFixForm *>(cell.RunForm(QString(), nullptr, false));
    // caNone refuses the close: close() returns false and the window stays visible. The stop step
    // has run by then, with false, and the posted deletion still follows, so the form can't be
    // used further.
    form->ONCLOSE = [](QObject *, TCloseAction &a) { a = caNone; };
    form->show();
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QCOMPARE(TFixForm::stops, QList<bool>{false});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form);
}

// The form's own close handler fails: its error is shown, and the window closes all the same.
void tst_TCustomDBCell::failingCloseHandlerIsShownAndTheFormCloses()
{
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    QPointer<TFixForm> form = qobject_cast<TFixForm *>(cell.RunForm(QString(), nullptr, false));
    // The exception leaves the handler before it has chosen an action, so the close has to go on
    // with the one already set.
    form->ONCLOSE = [](QObject *, TCloseAction &) { throw Exception(QStringLiteral("关闭失败")); };
    form->show();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("关闭失败"));
    delete form.data();
}

void tst_TCustomDBCell::modalFormEndsHowever_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("closed") << 0;
    QTest::newRow("hidden") << 1;
    QTest::newRow("hidden as it shows") << 2;
    QTest::newRow("freed") << 3;
}

// However the form is done with while it runs modally (closed, hidden by a script's button, hidden
// in its own show, freed), ShowModal returns, with the form off the screen; only a form nobody
// can see or close any more would keep the loop waiting.
void tst_TCustomDBCell::modalFormEndsHowever()
{
    QFETCH(int, how);
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    QPointer<TFixForm> form = qobject_cast<TFixForm *>(cell.RunForm(QString(), nullptr, false));
    QVERIFY(form);
    // Cases 1 and 2 both end in hide(); they differ in when this runs, from a timer or from inside
    // the show event.
    const auto done = [&] {
        if (how == 0)
            form->close();
        else if (how == 3)
            delete form.data();
        else
            form->hide();
    };
    // Hiding during the show can come before ShowModal has begun to wait, so a check made just
    // once the loop is running would miss it. The filter has the form as parent and is freed with
    // it.
    if (how == 2)
        form->installEventFilter(new ShowEnds(form, done));
    else
        QTimer::singleShot(10, form, done);
    // A loop still waiting after five seconds is ended from outside, and the test fails.
    bool stuck = false;
    // The form is the timer's context, so the callback is dropped once the form is destroyed and
    // can't use a dead pointer.
    QTimer::singleShot(5000, form, [&] {
        stuck = true;
        emit form->formClosed();
    });
    form->ShowModal();
    QVERIFY(!stuck);
    // Null in the freed case, where there is nothing left to check or delete.
    if (form) {
        QVERIFY(!form->isVisible());
        delete form.data();
    }
}

void tst_TCustomDBCell::formOfDesigningCellKeepsControls()
{
    TFixDBCell cell;
    cell.formClass = TDBTemplateClass::of<TFixForm>();
    delete cell.RunForm(QString(), nullptr, false);
    // The counter runs on across runs, so the second run is judged by whether this value changes.
    // Being above zero shows that a normal run does clear controls.
    const int afterRun = cell.clearedControls;
    QVERIFY(afterRun > 0);
    cell.SetDESIGNING(true);
    delete cell.RunForm(QString(), nullptr, false);
    QCOMPARE(cell.clearedControls, afterRun);
}

// A second class that differs from TFixForm in type alone, so that the registry test can tell
// which one a name leads to. Q_INVOKABLE puts the constructor into the meta-object, where
// QMetaObject::newInstance can find it.
class TFixOtherForm : public TFixForm
{
    Q_OBJECT
public:
    Q_INVOKABLE TFixOtherForm(QWidget *Owner, TCustomDBCell *ACell) : TFixForm(Owner, ACell) {}
};

void tst_TCustomDBCell::registryReplacesInPlaceAndIgnoresCase()
{
    RegisterTableTemplate(QStringLiteral("测试A"), TDBTemplateClass::of<TFixForm>());
    RegisterTableTemplate(QStringLiteral("TestB"), TDBTemplateClass::of<TFixForm>());
    // Names match without case, so this swaps the class of the existing entry, which keeps its
    // place and its spelling "TestB".
    RegisterTableTemplate(QStringLiteral("testb"), TDBTemplateClass::of<TFixOtherForm>());
    // Query templates have a registry of their own: the same name leads to another class there and
    // leaves the table entry alone.
    RegisterQueryTableTemplate(QStringLiteral("测试A"), TDBTemplateClass::of<TFixOtherForm>());
    QStringList names;
    GetTableTemplateNames(names);
    // The registry may already hold names from elsewhere, so the comparison starts at the first
    // one added here. New names go to the end, and "testb" has added none.
    QCOMPARE(names.mid(names.indexOf(QStringLiteral("测试A"))), (QStringList{QStringLiteral("测试A"), QStringLiteral("TestB")}));
    QCOMPARE(FindTableTemplate(QStringLiteral("TESTB")), TDBTemplateClass::of<TFixOtherForm>());
    QCOMPARE(FindTableTemplate(QStringLiteral("测试A")), TDBTemplateClass::of<TFixForm>());
    QCOMPARE(FindQueryTableTemplate(QStringLiteral("测试A")), TDBTemplateClass::of<TFixOtherForm>());
    // An unknown name gives an empty class, which callers have to test for before making a form.
    QVERIFY(!FindTableTemplate(QStringLiteral("无")));
}

QTEST_MAIN(tst_TCustomDBCell)
#include "tst_TCustomDBCell.moc"
