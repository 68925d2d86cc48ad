/*
 * Drives EventEditorModel against real cells and checks the result in the cell, not just in the
 * model. A test puts events into an EventCell, builds a model over it, calls load(), picks an item
 * with select() or showEvent(), and edits it. The edit stays in the model until the item is left,
 * by select(-1) or close(), so the cell is read back only after one of these; rename() reaches the
 * cell at once. Copied events go through a clipboard shared by the whole program, which is why it
 * is emptied between tests.
 */
#include "scripting/editor/EventEditorModel.h"

#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"

#include <QtTest/QTest>

using qiv::scripting::EventEditorModel;

namespace {

// A cell that offers a few event names besides those it defines, as a running form would.
class EventCell : public TCustomDBCell
{
public:
    EventCell()
    {
        // Appends to names instead of assigning, so names collected before the call survive. The
        // list is read when the handler is called, so a test can fill supported after building the
        // cell.
        ONGETEVENTNAMES = [this](QStringList &names) { names += supported; };
    }
    TDataSet *CreateDataset() override { return nullptr; }
    QStringList supported;
};

// Stores an event straight into the cell, bypassing the model, so a test starts from a known
// state. Without the last argument the event has no breakpoints.
void define(TCustomDBCell &cell, const QString &name, const QString &text, const QString &breakPoints = QString())
{
    TEvent e(name);
    e.SetText(text);
    e.SetBreakPoints(breakPoints);
    cell.UpdateEvent(e, QString());
}

QString cellText(TCustomDBCell &cell, const QString &name)
{
    const TEvent *e = cell.GetCreatedEvent(name);
    return e ? e->GetText() : QStringLiteral("<none>");
}

} // namespace

class tst_EventEditorModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row; without it, events copied by one test would
    // still be there for the next.
    void cleanup() { scriptShared().EventClipboard.clear(); }

    void listsDefinedAndSupportedNamesOnceSorted();
    void blankTextRemovesTheEvent_data();
    void blankTextRemovesTheEvent();
    void breakPointsRoundTrip_data();
    void breakPointsRoundTrip();
    void fourthBreakPointIsRefused();
    void insertedLineClearsBreakPoints();
    void renameMovesTheEvent();
    void renameOfBlankEventLeavesCellWithout();
    void renameToATakenNameIsRefused();
    void editorClickEventSetsFieldEventName_data();
    void editorClickEventSetsFieldEventName();
    void askingForAnEventTwiceGivesOneItem();
    void changedMarkOnlyWhenChanged();
    void copiedEventsPasteIntoAnotherCell();
    void fieldsWithAnEventAreLeftOut();
};

void tst_EventEditorModel::listsDefinedAndSupportedNamesOnceSorted()
{
    EventCell cell;
    define(cell, QStringLiteral("OnFormShow"), QStringLiteral("begin end."));
    // "onformshow" differs from the defined "OnFormShow" only in case, so one defined and three
    // supported names give 3 items, not 4. The defined spelling is the one kept.
    cell.supported = {QStringLiteral("Edit1.OnClick"), QStringLiteral("onformshow"), QStringLiteral("Button1.OnClick")};
    EventEditorModel model(&cell, nullptr);
    model.load();
    QCOMPARE(model.count(), 3);
    QCOMPARE(model.caption(0), QStringLiteral("Button1.OnClick"));
    QCOMPARE(model.caption(1), QStringLiteral("Edit1.OnClick"));
    QCOMPARE(model.caption(2), QStringLiteral("OnFormShow"));
    // The mark tells items with a stored event from names that are merely on offer.
    QVERIFY(model.marked(2));
    QVERIFY(!model.marked(0));
    // Loading selects nothing, so there is no current item and no text to show.
    QCOMPARE(model.current(), -1);
    QVERIFY(model.text().isEmpty());
}

void tst_EventEditorModel::blankTextRemovesTheEvent_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // Text made of nothing but white space counts as blank, just as the empty string does.
    QTest::newRow("blanks and line breaks") << QStringLiteral("  \r\n\t \n");
}

void tst_EventEditorModel::blankTextRemovesTheEvent()
{
    QFETCH(QString, text);
    EventCell cell;
    define(cell, QStringLiteral("OnFormShow"), QStringLiteral("begin end."));
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    QCOMPARE(model.text(), QStringLiteral("begin end."));
    model.setText(text);
    // The empty row raises the modified flag by hand, so that the write-back on leaving the item
    // does not hang on setText() having noticed a change.
    if (text.isEmpty())
        model.setModified(true);
    model.select(-1);
    QVERIFY(!cell.GetCreatedEvent(QStringLiteral("OnFormShow")));
    // The item itself stays in the list as a name without an event; only its mark goes.
    QVERIFY(!model.marked(0));
    QVERIFY(model.cellChanged());
}

void tst_EventEditorModel::breakPointsRoundTrip_data()
{
    QTest::addColumn<QString>("stored");
    // The three spellings hold the same points in the same order, and must read as 3, 12, 7
    // whichever way the bars stand.
    QTest::newRow("leading bar") << QStringLiteral("|3|12|7");
    QTest::newRow("no leading bar") << QStringLiteral("3|12|7");
    QTest::newRow("trailing bar") << QStringLiteral("3|12|7|");
}

void tst_EventEditorModel::breakPointsRoundTrip()
{
    QFETCH(QString, stored);
    EventCell cell;
    // The text has three lines, yet points 12 and 7 are kept: the numbers are carried as stored
    // and not checked against the length of the text.
    define(cell, QStringLiteral("OnFormShow"), QStringLiteral("begin\n  a;\nend."), stored);
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    QCOMPARE(model.breakPoints(), (QStringList{QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("7")}));
    // Changed without a line inserted or deleted: the breakpoints stay as they were.
    model.setText(QStringLiteral("begin\n  b;\nend."));
    model.select(-1);
    // Writing back settles on one form, a bar before each number and none at the end, whichever
    // row was read.
    QCOMPARE(cell.GetCreatedEvent(QStringLiteral("OnFormShow"))->GetBreakPoints(), QStringLiteral("|3|12|7"));
    QCOMPARE(cellText(cell, QStringLiteral("OnFormShow")), QStringLiteral("begin\n  b;\nend."));
}

void tst_EventEditorModel::fourthBreakPointIsRefused()
{
    EventCell cell;
    define(cell, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("|3|12|7"));
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    // Three points are the limit. With 3, 12 and 7 set, a fourth is turned down and the list stays
    // as it is.
    QCOMPARE(model.toggleBreakPoint(5), EventEditorModel::Toggle::Refused);
    QCOMPARE(model.breakPoints().size(), 3);
    QCOMPARE(model.toggleBreakPoint(12), EventEditorModel::Toggle::Removed);
    QCOMPARE(model.toggleBreakPoint(5), EventEditorModel::Toggle::Added);
    model.select(-1);
    // Points keep the order in which they were set: 12 drops out of 3, 12, 7 and 5 goes to the
    // end, so the result is not sorted.
    QCOMPARE(cell.GetCreatedEvent(QStringLiteral("A"))->GetBreakPoints(), QStringLiteral("|3|7|5"));
}

void tst_EventEditorModel::insertedLineClearsBreakPoints()
{
    EventCell cell;
    define(cell, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("|1"));
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    model.setText(QStringLiteral("x\n"));
    // Setting the text alone leaves breakpoints in place, as breakPointsRoundTrip shows. The
    // caller has to report that lines moved, and this report is what drops the points.
    model.linesInsertedOrDeleted();
    model.select(-1);
    QCOMPARE(cell.GetCreatedEvent(QStringLiteral("A"))->GetBreakPoints(), QString());
}

void tst_EventEditorModel::renameMovesTheEvent()
{
    EventCell cell;
    define(cell, QStringLiteral("Old"), QStringLiteral("begin end."));
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    // Renames the item while it is selected; the cell is checked straight away, with no select(-1)
    // in between.
    QVERIFY(model.rename(0, QStringLiteral("New")));
    QVERIFY(!cell.GetCreatedEvent(QStringLiteral("Old")));
    QCOMPARE(cellText(cell, QStringLiteral("New")), QStringLiteral("begin end."));
    QCOMPARE(model.caption(0), QStringLiteral("New"));
    // An item not shown moves too.
    model.select(-1);
    QVERIFY(model.rename(0, QStringLiteral("Newer")));
    QCOMPARE(cellText(cell, QStringLiteral("Newer")), QStringLiteral("begin end."));
    // After two renames one event is left, so neither old name stayed behind as a copy.
    QCOMPARE(cell.EVENTS()->Count(), 1);
}

void tst_EventEditorModel::renameOfBlankEventLeavesCellWithout()
{
    EventCell cell;
    define(cell, QStringLiteral("Old"), QStringLiteral("begin end."));
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    // This edit is still pending when rename() is called. The rename must go by the blank text and
    // not by the stored "begin end.", or the event would come back under the new name.
    model.setText(QStringLiteral("  "));
    QVERIFY(model.rename(0, QStringLiteral("New")));
    QVERIFY(!cell.GetCreatedEvent(QStringLiteral("Old")));
    QVERIFY(!cell.GetCreatedEvent(QStringLiteral("New")));
    // The item still takes the new name, though there is no event behind it.
    QCOMPARE(model.caption(0), QStringLiteral("New"));
}

void tst_EventEditorModel::renameToATakenNameIsRefused()
{
    EventCell cell;
    define(cell, QStringLiteral("A"), QStringLiteral("a"));
    define(cell, QStringLiteral("B"), QStringLiteral("b"));
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    // Names are compared without regard to case, so "b" clashes with "B".
    QVERIFY(!model.rename(0, QStringLiteral("b")));
    QVERIFY(!model.rename(0, QStringLiteral("  ")));
    QCOMPARE(cellText(cell, QStringLiteral("A")), QStringLiteral("a"));
    QCOMPARE(cellText(cell, QStringLiteral("B")), QStringLiteral("b"));
}

void tst_EventEditorModel::editorClickEventSetsFieldEventName_data()
{
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same case") << QStringLiteral("Amount#OnEditorClick") << QStringLiteral("Amount#OnEditorClick");
    QTest::newRow("other case") << QStringLiteral("AMOUNT#OnEditorClick") << QStringLiteral("AMOUNT#OnEditorClick");
    // The field name is what stands before the last hash, here "Amount#x", and no field is called
    // that, so nothing is bound.
    QTest::newRow("last hash counts") << QStringLiteral("Amount#x#OnEditorClick") << QString();
    QTest::newRow("no hash") << QStringLiteral("Amount.OnClick") << QString();
}

void tst_EventEditorModel::editorClickEventSetsFieldEventName()
{
    QFETCH(QString, eventName);
    QFETCH(QString, expected);
    EventCell cell;
    TFieldPropList fields;
    fields.AddProp(new TFieldProp(QStringLiteral("Name")));
    // Spelled in lower case so that no row matches it exactly. The field stores the event name as
    // the caller wrote it, not in its own spelling.
    fields.AddProp(new TFieldProp(QStringLiteral("amount")));
    EventEditorModel model(&cell, &fields);
    model.load();
    model.showEvent(eventName);
    model.setText(QStringLiteral("begin end."));
    model.select(-1);
    QCOMPARE(fields.GetProp(1)->EVENTNAME(), expected);
    QCOMPARE(fields.GetProp(0)->EVENTNAME(), QString());
    // The rows that bind nothing have nothing to clear.
    if (expected.isEmpty())
        return;
    // Clearing the text clears the binding.
    model.select(model.indexOf(eventName));
    model.setText(QString());
    model.setModified(true);
    model.select(-1);
    QCOMPARE(fields.GetProp(1)->EVENTNAME(), QString());
}

void tst_EventEditorModel::askingForAnEventTwiceGivesOneItem()
{
    EventCell cell;
    cell.supported = {QStringLiteral("OnFormShow")};
    EventEditorModel model(&cell, nullptr);
    model.load();
    const int first = model.showEvent(QStringLiteral("OnFormShow"));
    const int again = model.showEvent(QStringLiteral("onformshow"));
    QCOMPARE(again, first);
    QCOMPARE(model.count(), 1);
    // This name is not among the supported ones, so the first request adds an item and the second
    // finds it: 1 + 1 = 2.
    model.showEvent(QStringLiteral(".BeforeOpen"));
    model.showEvent(QStringLiteral(".BeforeOpen"));
    QCOMPARE(model.count(), 2);
}

void tst_EventEditorModel::changedMarkOnlyWhenChanged()
{
    EventCell cell;
    define(cell, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("|1"));
    {
        // The block ends the first model before a second one opens on the same cell.
        EventEditorModel model(&cell, nullptr);
        model.load();
        model.select(0);
        // Typed and typed back: nothing to store.
        model.setText(QStringLiteral("ab"));
        model.setText(QStringLiteral("a"));
        model.close();
        // What counts is the final text against the stored one, not whether anything was typed, so
        // the cell is not flagged as changed.
        QVERIFY(!model.cellChanged());
        QVERIFY(!cell.ISDESIGN());
    }
    EventEditorModel model(&cell, nullptr);
    model.load();
    model.select(0);
    model.setText(QStringLiteral("b"));
    // Closing writes the current item back, with no select(-1) needed first.
    model.close();
    QVERIFY(cell.ISDESIGN());
    QCOMPARE(cellText(cell, QStringLiteral("A")), QStringLiteral("b"));
}

void tst_EventEditorModel::copiedEventsPasteIntoAnotherCell()
{
    EventCell from;
    define(from, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("|1"));
    define(from, QStringLiteral("B"), QStringLiteral("b"));
    define(from, QStringLiteral("C"), QStringLiteral("c"));
    {
        EventEditorModel model(&from, nullptr);
        model.load();
        // Takes C and A and leaves B out. The copies outlive this model, which is gone before the
        // paste.
        model.copyEvents({2, 0});
    }
    EventCell to;
    define(to, QStringLiteral("C"), QStringLiteral("old"));
    EventEditorModel model(&to, nullptr);
    model.load();
    const QList<int> pasted = model.paste();
    QCOMPARE(pasted.size(), 2);
    QCOMPARE(model.count(), 2); // C was listed already
    QCOMPARE(cellText(to, QStringLiteral("A")), QStringLiteral("a"));
    // Breakpoints are not copied along: A had "|1" in the first cell and has none here.
    QCOMPARE(to.GetCreatedEvent(QStringLiteral("A"))->GetBreakPoints(), QString());
    QCOMPARE(cellText(to, QStringLiteral("C")), QStringLiteral("c"));
    // The last pasted item becomes the current one. Copied as 2, 0, the events still arrive with C
    // last.
    QCOMPARE(model.current(), pasted.constLast());
    QCOMPARE(model.text(), QStringLiteral("c"));
}

void tst_EventEditorModel::fieldsWithAnEventAreLeftOut()
{
    EventCell cell;
    // The part before the separator is matched to the field without regard to case, so NAME covers
    // the field Name.
    define(cell, QStringLiteral("NAME@字段值改变"), QStringLiteral("x"));
    define(cell, QStringLiteral("Amount#OnEditorClick"), QStringLiteral("x"));
    EventEditorModel model(&cell, nullptr);
    const QStringList fields{QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Price")};
    // Separators count apart: Amount has an event with a hash, which does not take it off the list
    // for the at sign. The answer is given without load() having been called.
    QCOMPARE(model.fieldsWithoutEvent(fields, QLatin1Char('@')), (QStringList{QStringLiteral("Amount"), QStringLiteral("Price")}));
    QCOMPARE(model.fieldsWithoutEvent(fields, QLatin1Char('#')), (QStringList{QStringLiteral("Name"), QStringLiteral("Price")}));
}

QTEST_MAIN(tst_EventEditorModel)
#include "tst_EventEditorModel.moc"
