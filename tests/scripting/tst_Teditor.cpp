/*
 * Tests the script debugger window by running small Pascal scripts in it and acting as its user. A
 * test gives a cell an event with breakpoints and calls ExecuteEvent, which runs an event loop
 * while the debugger holds the event. Whatever the test does with the window is therefore queued
 * on timers before that call and runs inside it. The handlers mostly note what they see in locals,
 * which the test compares once the call is back. The debugger tests share the one window from
 * Teditor::instance(), while the file tests make windows of their own.
 */
#include "tests/scripting/LineInk_helper.h"
#include "tests/scripting/ScriptTest_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/ScriptValueText.h"
#include "scripting/editor/Tdebugoutput.h"
#include "scripting/editor/Teditor.h"

#include "controls/ControlClasses.h"

#include "core/GlobalState.h"
#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/ui/ScriptedAnswers.h"

#include <Qsci/qsciscintilla.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include <functional>

namespace {

// A node's run form as the node forms show it: modal, hidden when closed and released when its
// modal run is over. Its button fires the cell's click event.
class ButtonForm : public TDBTemplate
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor into the meta-object, so Qt can create the form from its
    // class alone.
    Q_INVOKABLE ButtonForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell)
    {
        Button1 = new QPushButton(QStringLiteral("确定"), this);
        Button1->setObjectName(QStringLiteral("Button1"));
        Button1->setGeometry(20, 20, 100, 30);
        resize(300, 200);
        connect(Button1, &QPushButton::clicked, this, [this] {
            if (CELL())
                CELL()->ExecuteEvent(QStringLiteral("Button1.OnClick"));
        });
    }
    // ShowModal returns when the modal run is over. The release is deferred, so code still on the
    // stack can go on using the form until an event loop handles the deletion.
    void Execute() override
    {
        ShowModal();
        deleteLater();
    }
    // Only a forced stop reaches the base class. Otherwise the form is just hidden, and its
    // release is left to Execute.
    void Stop(bool MustClose) override
    {
        if (MustClose)
            TDBTemplate::Stop(true);
        else
            hide();
    }
    // A click as the user gives it, through the window, where a modal window would block it.
    void clickButton() { QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, Button1->geometry().center()); }

    QPushButton *Button1 = nullptr;
};

class DebugCell : public TCustomDBCell
{
public:
    // The tests run only scripts and forms, so the cell has no data behind it.
    TDataSet *CreateDataset() override { return nullptr; }
    TDBTemplateClass GetFormClass() override { return TDBTemplateClass::of<ButtonForm>(); }
};

// Implements the SetVar procedure that the scripts call. Both arguments are decoded from ANSI
// bytes and stored as a var item, which a test reads with GetVarItem after the run. An item that
// is still empty shows that the script never reached its SetVar line.
void setVar(qiv::pascal::NativeCall &c)
{
    SetVarItem(qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(0))), qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(1))));
}

void define(TCustomDBCell &cell, const QString &name, const QString &text, const QString &breakPoints = QString())
{
    TEvent e(name);
    e.SetText(text);
    e.SetBreakPoints(breakPoints);
    cell.UpdateEvent(e, QString());
}

// Runs f once cond holds, looking again and again while the event loops run.
void when(std::function<bool()> cond, std::function<void()> f)
{
    // Each look is a single shot of 10 ms that arms the next one if cond does not hold yet. The
    // lambda is mutable so that both functions can be moved on to the next look. What they capture
    // by reference must outlive the wait.
    QTimer::singleShot(10, [cond = std::move(cond), f = std::move(f)]() mutable {
        if (cond())
            f();
        else
            when(std::move(cond), std::move(f));
    });
}

// Where line and index of the debugger's editor are, in its window.
QPoint editorPoint(Teditor &w, int line, int index)
{
    // Line and index count from 0, unlike the script lines in breakpoints. Scintilla answers in
    // viewport coordinates. The small offset puts the point inside the character instead of on its
    // corner, and the mapping makes it fit for clicks sent to the window.
    const long position = w.ed->positionFromLineIndex(line, index);
    const int x = int(w.ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(w.ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    return w.ed->viewport()->mapTo(&w, QPoint(x + 1, y + 3));
}

// Runs f at the next pause of the debugger's script.
void whenPaused(std::function<void()> f)
{
    // The engine is asked for anew at each look, since there may be none before the run starts. A
    // handler that wants the following pause queues the next whenPaused first and steps or runs on
    // afterwards. The timer cannot fire until control is back in an event loop, by which time the
    // step has been requested.
    QTimer::singleShot(10, [f = std::move(f)] {
        TIFPS3DebugCompExec *engine = Teditor::instance()->engine();
        if (engine && engine->Paused())
            f();
        else
            whenPaused(f);
    });
}

const QString kSteps = QStringLiteral("var i: Integer;\n"   // 1
                                      "procedure Add2;\n"   // 2
                                      "begin\n"             // 3
                                      "  i := i + 2;\n"     // 4
                                      "end;\n"              // 5
                                      "begin\n"             // 6
                                      "  i := 40;\n"        // 7
                                      "  Add2;\n"           // 8
                                      "  SetVar('ran', 'yes');\n" // 9
                                      "end.");              // 10

} // namespace

// Qt Test calls initTestCase and cleanupTestCase once around the whole run, and init and cleanup
// around each test and each data row. A slot whose name ends in _data supplies the rows for the
// test of the same name, wherever the two are declared.
class tst_Teditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pausesStepsAndShowsAGlobal();
    void markedLinesReadWhite();
    void runtimeErrorShowsItsLine();
    void closingWithoutRunningSkipsTheEvent();
    void anotherCellsEventWhileBusyIsSkippedWithANotice();
    void pausedRunEndsEveryWayWithAModalFormOpen_data();
    void pausedRunEndsEveryWayWithAModalFormOpen();
    void hoverValueStaysUntilThePointerMovesAway();
    void valuesReadAsTheDebuggerShowsThem_data();
    void decompileListsTheByteCodeUntilTheWindowCloses();
    void objectPathsReachScriptOnlyProperties_data();
    void objectPathsReachScriptOnlyProperties();
    void newFileAsksBeforeDroppingChanges_data();
    void newFileAsksBeforeDroppingChanges();
    void savedFileLoadsBackWithChineseText();
    void openedFileReadsAsEveryTextReaderDoes_data();
    void openedFileReadsAsEveryTextReaderDoes();
    void valuesReadAsTheDebuggerShowsThem();
    void watchDialogOpensOverTheDebugger();
    void pausedRunKeepsItsText_data();
    void pausedRunKeepsItsText();

private:
    // Made anew by init for each test or row, so events defined by one do not reach the next.
    std::unique_ptr<DebugCell> m_cell;
};

void tst_Teditor::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    // Adds SetVar to the compiler, bound to the native function above. Without this declaration
    // the scripts that call it would not compile.
    host.registerAppFunctions = [](TCustomDBCell &, TIFPSPascalCompiler &c) {
        c.DeclareFunction({setVar, nullptr}, "procedure SetVar(Name, Value: string);");
    };
    // Hands events that are to be debugged to the window; the tests with breakpoints depend on it.
    host.debugEvent = qiv::scripting::debugEventInWindow;
    qiv::core::setScriptHost(host);
}

void tst_Teditor::cleanupTestCase()
{
    // The window outlives the single tests, so it is deleted here, while the application object
    // that widgets need still exists.
    delete Teditor::instance();
    qiv::core::setScriptHost({});
}

void tst_Teditor::init()
{
    appUser().IsAdmin = true;
    m_cell = std::make_unique<DebugCell>();
}

// The user and the var items are global. The items must be freed after each test, or a 'ran' left
// by one would let the next pass without its script having run.
void tst_Teditor::cleanup()
{
    appUser().IsAdmin = false;
    m_cell.reset();
    FreeVarItems();
}

void tst_Teditor::pausesStepsAndShowsAGlobal()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kSteps, QStringLiteral("|8"));
    QList<int> lines;
    QStringList watched;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        QVERIFY(w->isVisible());
        QCOMPARE(w->ed->text(), kSteps);
        w->watches->addItem(QStringLiteral("i"));
        // A watch is a name, then a colon and the last value. The old value is to be replaced, and
        // as the script has no x, the entry ends as "x:无效的值".
        w->watches->addItem(QStringLiteral("x:old"));
        whenPaused([&] {
            lines << w->executionLine();
            watched << w->watches->item(0)->text() << w->watches->item(1)->text();
            whenPaused([&] {
                lines << w->executionLine();
                whenPaused([&] {
                    lines << w->executionLine();
                    w->RefreshWatches();
                    watched << w->watches->item(0)->text();
                    w->Run();
                });
                w->StepOver();
            });
            w->StepInto();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QVERIFY(!Teditor::instance()->isVisible());
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), 8);
    QCOMPARE(lines.at(1), 4);
    QVERIFY2(lines.at(2) == 5 || lines.at(2) == 9, qPrintable(QString::number(lines.at(2))));
    QCOMPARE(watched, (QStringList{QStringLiteral("i:40"), QStringLiteral("x:无效的值"), QStringLiteral("i:42")}));
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), QStringLiteral("yes"));
    QCOMPARE(Teditor::instance()->messages->item(Teditor::instance()->messages->count() - 1)->text(),
             QStringLiteral("Succesfully Execute"));
}

void tst_Teditor::markedLinesReadWhite()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kSteps, QStringLiteral("|8"));
    QList<qiv::test::LineInk> breakLine;
    QList<qiv::test::LineInk> execLine;
    qiv::test::LineInk plain;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([&, w] {
            // Paused on the breakpoint: white on red.
            breakLine << qiv::test::lineInk(w->ed, 7);
            plain = qiv::test::lineInk(w->ed, 6);
            whenPaused([&, w] {
                // Stepped into the procedure: the execution line white on blue, the breakpoint still white on red.
                execLine << qiv::test::lineInk(w->ed, 3);
                breakLine << qiv::test::lineInk(w->ed, 7);
                w->Run();
            });
            w->StepInto();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    // Proves that yellow can be found at all; otherwise the zero counts below would say nothing
    // about the marks.
    QVERIFY2(plain.yellow > 0, "an unmarked line keeps the yellow words");
    QCOMPARE(breakLine.size(), 2);
    QCOMPARE(execLine.size(), 1);
    for (const qiv::test::LineInk &ink : breakLine + execLine) {
        QCOMPARE(ink.yellow, 0);
        QVERIFY(ink.white > 0);
    }
}

void tst_Teditor::runtimeErrorShowsItsLine()
{
    define(*m_cell, QStringLiteral("OnFormShow"),
           QStringLiteral("var a: Integer;\nbegin\n  a := 0;\n  a := 1 div a;\nend."), QStringLiteral("|3"));
    // Answers the message box by its context name, so nobody has to click, and keeps a record of
    // what was asked.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.runtimeError"), qiv::ui::IDOK);
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([w] { w->Run(); });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    // Waits with a time limit, because the window need not be hidden yet when ExecuteEvent
    // returns.
    QTRY_VERIFY(!Teditor::instance()->isVisible());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.runtimeError")});
    const QString line = answers.asked().first().text;
    QVERIFY2(line.startsWith(QLatin1String("Runtime Error: ")), qPrintable(line));
    QVERIFY2(line.contains(QLatin1String(" at [4:")), qPrintable(line));
    QVERIFY(line.contains(QLatin1String("] bytecode pos:")));
}

void tst_Teditor::closingWithoutRunningSkipsTheEvent()
{
    define(*m_cell, QStringLiteral("OnFormShow"), QStringLiteral("begin\n  SetVar('ran', 'yes');\nend."),
           QStringLiteral("|2"));
    // This event has no breakpoints and needs no window. If it does not run, that is because its
    // cell is busy with the waiting event.
    define(*m_cell, QStringLiteral("Other"), QStringLiteral("begin SetVar('other', 'yes'); end."));
    QTimer::singleShot(0, [&] {
        // While the event waits, no other event of its cell starts.
        m_cell->ExecuteEvent(QStringLiteral("Other"));
        Teditor::instance()->close();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), QString());
    QCOMPARE(GetVarItem(QStringLiteral("other")).toString(), QString());
    // Once the window is closed the cell runs its events again.
    m_cell->ExecuteEvent(QStringLiteral("Other"));
    QCOMPARE(GetVarItem(QStringLiteral("other")).toString(), QStringLiteral("yes"));
}

void tst_Teditor::anotherCellsEventWhileBusyIsSkippedWithANotice()
{
    // A breakpoint on no line of the script: the run goes through.
    define(*m_cell, QStringLiteral("OnFormShow"), kSteps, QStringLiteral("|99"));
    DebugCell other;
    // This breakpoint makes the second event need the debugger as well, which the first cell's
    // event already occupies.
    define(other, QStringLiteral("Button1.OnClick"), QStringLiteral("begin\n  SetVar('other', 'yes');\nend."),
           QStringLiteral("|2"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.busy"), qiv::ui::IDOK);
    QString shownWhileBusy;
    QTimer::singleShot(0, [&] {
        // Comes back without a run once the busy notice is answered, so the following lines still
        // execute inside the first event's wait.
        other.ExecuteEvent(QStringLiteral("Button1.OnClick"));
        // The window still shows the first event, which then runs to its end.
        shownWhileBusy = Teditor::instance()->ed->text();
        Teditor::instance()->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.busy")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("“Button1.OnClick”")));
    QCOMPARE(shownWhileBusy, kSteps);
    QCOMPARE(GetVarItem(QStringLiteral("other")).toString(), QString());
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), QStringLiteral("yes"));
}

void tst_Teditor::pausedRunEndsEveryWayWithAModalFormOpen_data()
{
    QTest::addColumn<QString>("wayOut");
    QTest::addColumn<bool>("ran");
    QTest::newRow("run on") << "run" << true;
    QTest::newRow("stop") << "stop" << false;
    QTest::newRow("close the window") << "close" << false;
    QTest::newRow("close the form") << "form" << false;
}

// Several event loops are nested here. RunForm shows the modal form, whose button starts the
// event; the debugger then waits for input above the form. Inside that wait the test clicks into
// the editor, presses F9, and at the pause takes the way out given by the row. Control then
// unwinds in reverse: the click returns, the form closes, and RunForm returns.
void tst_Teditor::pausedRunEndsEveryWayWithAModalFormOpen()
{
    QFETCH(QString, wayOut);
    QFETCH(bool, ran);
    define(*m_cell, QStringLiteral("Button1.OnClick"), kSteps, QStringLiteral("|8"));
    define(*m_cell, QStringLiteral("Other"), QStringLiteral("begin SetVar('other', 'yes'); end."));
    // Turns null when the form is deleted, so the checks below can tell a released form from one
    // that is only hidden.
    QPointer<ButtonForm> form;
    int caretLine = -1;
    int pausedAt = -1;
    int formClicks = -1;
    bool done = false;
    // Whatever goes wrong, the test ends: a window that takes no input would leave it waiting.
    QTimer::singleShot(10000, [&] {
        if (done)
            return;
        if (TIFPS3DebugCompExec *engine = Teditor::instance()->engine())
            engine->Stop();
        Teditor::instance()->close();
        if (m_cell->CURRENTFORM())
            m_cell->CURRENTFORM()->close();
    });
    when([this] { return m_cell->CURRENTFORM() && m_cell->CURRENTFORM()->isVisible(); }, [&] {
        form = qobject_cast<ButtonForm *>(m_cell->CURRENTFORM());
        QCOMPARE(QApplication::activeModalWidget(), form.data());
        Teditor *w = Teditor::instance();
        // Queued before the form's button is clicked, because that click does not return while the
        // debugger holds the event.
        when([w] { return w->isVisible(); }, [&, w] {
            // A click in the editor places the caret: the window takes input over the modal form.
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, editorPoint(*w, 2, 1));
            int index = 0;
            w->ed->getCursorPosition(&caretLine, &index);
            // The wait for the pause has to be in place before F9 starts the script.
            whenPaused([&, w] {
                pausedAt = w->executionLine();
                if (wayOut == QLatin1String("run")) {
                    QTest::keyClick(w->windowHandle(), Qt::Key_F9);
                } else if (wayOut == QLatin1String("stop")) {
                    QTest::keyClick(w->windowHandle(), Qt::Key_F2, Qt::ControlModifier);
                } else if (wayOut == QLatin1String("close")) {
                    w->close();
                } else {
                    // The form takes input too, and the user closes it.
                    QSignalSpy clicks(form->Button1, &QPushButton::clicked);
                    // Counted by the signal and not by what the event does, since the cell is
                    // still held by the paused run.
                    form->clickButton();
                    formClicks = int(clicks.count());
                    form->close();
                }
            });
            QTest::keyClick(w->windowHandle(), Qt::Key_F9);
        });
        // Returns once the debugger is done with the event.
        form->clickButton();
        QVERIFY(!w->isVisible());
        // In the "form" row the form is closed already and may be gone. In the others it is still
        // open, and RunForm would not return without this.
        if (form)
            form->close();
    });
    m_cell->RunForm(QStringLiteral("按钮窗体"), nullptr, true);
    done = true;
    QVERIFY(!form || !form->isVisible());
    QVERIFY(!Teditor::instance()->isVisible());
    QVERIFY(!m_cell->IFPS3COMPEXEC().Running());
    QCOMPARE(caretLine, 2);
    QCOMPARE(pausedAt, 8);
    // GetVarItem gives an empty text for an item that was never set, which is what the three
    // stopping rows expect.
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), ran ? QStringLiteral("yes") : QString());
    if (wayOut == QLatin1String("form"))
        QCOMPARE(formClicks, 1);
    // The cell and its form are free again: the form opens and closes, and the cell's other events run.
    when([this] { return m_cell->CURRENTFORM() && m_cell->CURRENTFORM()->isVisible(); },
         [this] { m_cell->CURRENTFORM()->close(); });
    m_cell->RunForm(QStringLiteral("按钮窗体"), nullptr, true);
    m_cell->ExecuteEvent(QStringLiteral("Other"));
    QCOMPARE(GetVarItem(QStringLiteral("other")).toString(), QStringLiteral("yes"));
    // The forms asked for their release with deleteLater, which needs an event loop to act.
    // Sending those events by hand releases the forms before cleanup drops their cell.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Teditor::hoverValueStaysUntilThePointerMovesAway()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kSteps, QStringLiteral("|8"));
    bool shown = false, keptNear = true, goneFar = false;
    QString value;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([&, w] {
            // "  i := 40;" on line 7: a click on i shows its value just below the line.
            const QPoint at = editorPoint(*w, 6, 2);
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
            shown = w->ValueHint->isVisible();
            value = w->ValueHint->text();
            // Both moves are measured from the click and lie on either side of the allowed
            // distance: 6 right and 7 up keeps the hint, 11 to the right hides it.
            QTest::mouseMove(w->windowHandle(), at + QPoint(6, -7));
            keptNear = w->ValueHint->isVisible();
            QTest::mouseMove(w->windowHandle(), at + QPoint(11, 0));
            goneFar = !w->ValueHint->isVisible();
            w->Run();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QVERIFY(shown);
    QCOMPARE(value, QStringLiteral("40"));
    QVERIFY(keptNear);
    QVERIFY(goneFar);
}

// The first two columns are pasted into a small script, after "var" and into its body; the third
// is the text expected for the variable afterwards.
void tst_Teditor::valuesReadAsTheDebuggerShowsThem_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer") << "i: Integer" << "i := -42" << "-42";
    // A quote inside a string is doubled and control characters stand outside the quotes as #n.
    // The value ab' with a line break gives 'ab''' and then #13#10, with no empty quotes at the
    // end.
    QTest::newRow("string with quote and line break") << "s: string" << "s := 'ab''' + #13#10" << "'ab'''#13#10";
    QTest::newRow("empty string") << "s: string" << "s := ''" << "''";
    QTest::newRow("Chinese string") << "s: string" << "s := '中文'" << "'中文'";
    // A positive number starts with a blank where a negative one has its minus, so both take 23
    // characters: sign, digit, point, 14 decimals and a 6-character exponent.
    QTest::newRow("real") << "r: Double" << "r := 1.5" << " 1.50000000000000E+0000";
    QTest::newRow("negative real") << "r: Double" << "r := -0.015" << "-1.50000000000000E-0002";
    QTest::newRow("nil object") << "o: TObject" << "o := nil" << "nil";
    QTest::newRow("character") << "c: Char" << "c := 'x'" << "'x'";
    QTest::newRow("true") << "b: Boolean" << "b := True" << "True";
    QTest::newRow("false") << "b: Boolean" << "b := 1 > 2" << "False";
    QTest::newRow("Boolean in a variant") << "v: Variant" << "v := True" << "True";
}

// Needs no window or cell: the engine compiles and runs the script itself, and the formatter is
// called on what the variable then holds.
void tst_Teditor::valuesReadAsTheDebuggerShowsThem()
{
    QFETCH(QString, declaration);
    QFETCH(QString, assignment);
    QFETCH(QString, shown);
    TIFPS3DebugCompExec engine(qiv::scripting::fullScriptApi().api, qiv::scripting::fullScriptApi().importer);
    engine.Script = QStringList{QStringLiteral("var ") + declaration + QStringLiteral(";\nbegin\n  ") + assignment
                                + QStringLiteral(";\nend.")};
    QVERIFY(engine.Compile());
    QVERIFY(engine.Execute());
    // The script declares a single variable, which is the global with index 0.
    const qiv::pascal::Slot *slot = engine.Exec().GlobalSlot(0);
    QVERIFY(slot);
    const QString text = qiv::scripting::FormatScriptValue(*slot, engine.Exec().GlobalType(0), QString());
    QCOMPARE(text, shown);
    // Only the real variables are named r, so this checks that reals, and no other values in the
    // table, come out 23 characters wide.
    QCOMPARE(text.size() == 23, declaration.startsWith(QLatin1Char('r')));
}


void tst_Teditor::decompileListsTheByteCodeUntilTheWindowCloses()
{
    define(*m_cell, QStringLiteral("OnFormShow"),
           QStringLiteral("var a: Integer;\nbegin\n  a := 41;\n  a := a + 1;\nend."), QStringLiteral("|3"));
    QString listing;
    bool onTop = false;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        // Works on a waiting event; the script has not been started and never is in this test.
        w->Decompile();
        QVERIFY(w->debugOutput());
        QVERIFY(w->debugOutput()->isVisible());
        QCOMPARE(w->debugOutput()->windowTitle(), QStringLiteral("Debug Output"));
        // Noted now, because closing the debugger also removes its listing window, as the last
        // check confirms.
        onTop = w->debugOutput()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        listing = w->debugOutput()->output->toPlainText();
        // A script that does not compile leaves the last listing as it was.
        w->ed->setText(QStringLiteral("begin a := ; end."));
        w->Decompile();
        QCOMPARE(w->debugOutput()->output->toPlainText(), listing);
        w->close();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QVERIFY(onTop);
    // The listing shows the constant and the routine's instructions with their source lines.
    QVERIFY2(listing.contains(QLatin1String("41")), qPrintable(listing));
    QVERIFY2(listing.contains(QLatin1String("4:")), qPrintable(listing));
    QVERIFY(!Teditor::instance()->debugOutput());
}

// "replaced" means the editor ends up with the text of a new program, "written" that the file got
// the changed text first.
void tst_Teditor::newFileAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("written");
    QTest::newRow("cancel keeps the text") << int(qiv::ui::IDCANCEL) << false << false;
    QTest::newRow("no drops it") << int(qiv::ui::IDNO) << true << false;
    QTest::newRow("yes saves it first") << int(qiv::ui::IDYES) << true << true;
}

void tst_Teditor::newFileAsksBeforeDroppingChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ifps3"));
    Teditor w;
    {
        // The block ends the life of these answers, so the record checked further down holds only
        // the questions asked by NewFile.
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("debugger.openFailed"), qiv::ui::IDOK);
        w.ed->setText(QStringLiteral("begin end."));
        // Nothing there yet: said, and the text stays.
        QVERIFY(!w.LoadFile(file));
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.openFailed")});
        QCOMPARE(w.ed->text(), QStringLiteral("begin end."));
    }
    // Opening for writing creates an empty file, and the temporary QFile closes it at once.
    // Loading it gives the window a file name to save under.
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QVERIFY(w.LoadFile(file));
    w.ed->setText(QStringLiteral("begin x; end."));
    // The question hangs on this flag, so it is set by hand instead of relying on how setText
    // leaves it.
    w.ed->setModified(true);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.saveFirst"), answer);
    w.NewFile();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.saveFirst")});
    QCOMPARE(w.ed->text() == QStringLiteral("Program test;\nbegin\nend."), replaced);
    // The window forgets the file name exactly when the text is replaced; after a cancel it keeps
    // both.
    QCOMPARE(w.fileName().isEmpty(), replaced);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Without a save the file is still empty, so the comparison is false, as "written" is for
    // cancel and no.
    QCOMPARE(saved.readAll() == QByteArray("begin x; end."), written);
    // An unmodified text is replaced without a question.
    if (replaced) {
        w.NewFile();
        QCOMPARE(answers.askedContexts().size(), 1);
    }
}

void tst_Teditor::openedFileReadsAsEveryTextReaderDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("shown"); // the editor's text, or (refused) the reason given
    const QString text = QStringLiteral("begin\n  ShowMessage('苹果');\nend.");
    QTest::newRow("UTF-8") << text.toUtf8() << false << text;
    // The expected text has no mark in it: the three leading bytes must not reach the editor.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << false << text;
    QTest::newRow("GB18030") << qiv::text::toAnsi(text) << false << text;
    // There are no bytes to write here; "shown" holds the reason for the refusal, that this is not
    // a regular file.
    QTest::newRow("FIFO") << QByteArray() << true << QStringLiteral("不是普通文件");
}

void tst_Teditor::openedFileReadsAsEveryTextReaderDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fifo);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("脚本.ifps3"));
    // The partner opens the FIFO's writing end over and over: a reader is let go and counted.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (fifo) {
        partner = std::make_unique<qiv::test::FifoPartner>(file, qiv::test::FifoPartner::End::Writer);
        QVERIFY(partner->made());
    } else {
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, which puts the bytes on disk before
        // LoadFile reads them.
        raw.write(bytes);
    }
    Teditor w;
    w.ed->setText(QStringLiteral("原来的"));
    // An unmodified text raises no question about saving, so a failed opening is the one thing
    // that can be asked.
    w.ed->setModified(false);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.openFailed"), qiv::ui::IDOK);
    QCOMPARE(w.LoadFile(file), !fifo);
    if (fifo) {
        QCOMPARE(w.ed->text(), QStringLiteral("原来的"));
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.openFailed")});
        QVERIFY2(answers.asked().first().text.contains(shown), qPrintable(answers.asked().first().text));
        // The refusal has to come before the FIFO is opened: the waiting writer must not have met
        // a reader.
        QCOMPARE(partner->readersMet(), 0);
    } else {
        QCOMPARE(w.ed->text(), shown);
    }
}

void tst_Teditor::savedFileLoadsBackWithChineseText()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("脚本.ifps3"));
    const QString text = QStringLiteral("begin\n  ShowMessage('保存成功');\nend.");
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    Teditor w;
    // Loading the empty file first gives the window its file name, so SaveFile has a place to
    // write to.
    QVERIFY(w.LoadFile(file));
    w.ed->setText(text);
    w.SaveFile();
    QVERIFY(!w.ed->isModified());
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Script files are written in the program's ANSI code page, as the other script tools read them.
    QCOMPARE(raw.readAll(), qiv::text::toAnsi(text));
    // A second window holds nothing of the first, so its text can come only from the file.
    Teditor other;
    QVERIFY(other.LoadFile(file));
    QCOMPARE(other.ed->text(), text);
}

// The script makes e with p as its owner. That is why p counts one component and e.Owner is shown
// by its class name, TComboBox.
void tst_Teditor::objectPathsReachScriptOnlyProperties_data()
{
    QTest::addColumn<QString>("watch");
    QTest::addColumn<QString>("shown");
    QTest::newRow("published") << "e.Tag" << "7";
    QTest::newRow("published Boolean") << "e.Enabled" << "True";
    QTest::newRow("script-only integer") << "p.ComponentCount" << "1";
    QTest::newRow("script-only object") << "e.Owner" << "TComboBox";
    QTest::newRow("through a script-only object") << "e.Owner.ComponentCount" << "1";
    QTest::newRow("script-only, any case") << "p.componentcount" << "1";
    QTest::newRow("unknown") << "p.NoSuchThing" << "无效的值";
}

void tst_Teditor::objectPathsReachScriptOnlyProperties()
{
    QFETCH(QString, watch);
    QFETCH(QString, shown);
    define(*m_cell, QStringLiteral("OnFormShow"),
           QStringLiteral("var p: TComboBox; e: TEdit;\nbegin\n  p := TComboBox.Create(nil);\n  e := TEdit.Create(p);\n"
                          "  e.Tag := 7;\n  p.Free;\nend."),
           QStringLiteral("|6"));
    QString withEngine;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([&, w] {
            withEngine = w->WatchValue(watch);
            w->Run();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QCOMPARE(withEngine, shown);
}

void tst_Teditor::watchDialogOpensOverTheDebugger()
{
    Teditor *w = Teditor::instance();
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    w->show();
    // The shortcut below is answered only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget *owner = nullptr;
    bool onTop = false;
    QString asked;
    // Queued before the key press, which does not return until the modal dialog has been closed by
    // this handler.
    when([] { return QApplication::activeModalWidget() != nullptr; }, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Compares windows, not parents, since the dialog's parent may be a child widget inside
        // the debugger.
        owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        asked = dialog->windowTitle();
        dialog->close();
    });
    QTest::keyClick(w, Qt::Key_F5, Qt::ControlModifier);
    w->hide();
    QCOMPARE(asked, QStringLiteral("输入对话框"));
    // A window of the debugger's, kept above as the debugger is: never hidden behind it.
    QCOMPARE(owner, w);
    QVERIFY(onTop);
}

void tst_Teditor::pausedRunKeepsItsText_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("new file") << int(Qt::Key_N);
    QTest::newRow("open file") << int(Qt::Key_O);
}

// The steps run the text the run was compiled from: while it is paused, no file takes its place.
void tst_Teditor::pausedRunKeepsItsText()
{
    QFETCH(int, key);
    define(*m_cell, QStringLiteral("OnFormShow"), kSteps, QStringLiteral("|8"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("debugger.running"), qiv::ui::IDOK);
    QString textWhilePaused;
    QTimer::singleShot(0, [&] {
        Teditor *w = Teditor::instance();
        whenPaused([&, w] {
            // With a changed text, going on to replace it would raise the question about saving.
            // The check that only "debugger.running" was asked shows that the key is refused
            // before that.
            w->ed->setModified(true);
            // The debugger's shortcuts answer only in its active window: on a busy machine it
            // may not be active yet as the run pauses.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key(key), Qt::ControlModifier);
            textWhilePaused = w->ed->text();
            w->Run();
        });
        w->Run();
    });
    m_cell->ExecuteEvent(QStringLiteral("OnFormShow"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("debugger.running")});
    QCOMPARE(textWhilePaused, kSteps);
    QVERIFY(!Teditor::instance()->isVisible());
    QCOMPARE(GetVarItem(QStringLiteral("ran")).toString(), QStringLiteral("yes"));
}

QTEST_MAIN(tst_Teditor)
#include "tst_Teditor.moc"
