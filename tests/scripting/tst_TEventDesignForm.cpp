/*
 * Drives the script event editor with synthetic keys, mouse clicks and menu triggers, then
 * compares its text, popups, breakpoints and messages with what is expected. The script host is
 * installed once for the whole run, while a fresh cell is built for every test. A test stores
 * events in that cell, runs a form on it where the script needs live objects, and opens the editor
 * last, because the editor reads its events, controls and menus from what exists by then. Edits
 * are looked up in the cell after the editor is closed. Teardown goes the other way round: editor,
 * running form, cell.
 */
#include "tests/scripting/ScriptTest_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/scripting/LineInk_helper.h"

#include "scripting/editor/CompletionPopup.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/SearchSettings.h"
#include "scripting/editor/TEventDesignForm.h"

#include "core/GlobalState.h"
#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"

#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/ScriptedAnswers.h"

#include <Qsci/qsciscintilla.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtCore/QPointer>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

namespace {

// The form a node runs: while it lives the cell's form counts as running, and its scripts see its
// objects, as a node form declares them.
class RunningForm : public TDBTemplate
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets the constructor be called through the meta-object system, with just the
    // owner and the cell as arguments.
    Q_INVOKABLE RunningForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell)
    {
        Edit1 = new QLineEdit(this);
        // The control picker lists controls by object name, so this has to match the name declared
        // to the compiler below.
        Edit1->setObjectName(QStringLiteral("Edit1"));
        ++made;
        // The hook hands the compiler the names a script may use, which is how `Edit1.` in a test
        // script resolves to a TEdit. It captures nothing, so it holds no pointer to this form.
        ACell->ONIMPORTUSERVAR = [](TIFPSPascalCompiler &c) {
            c.DeclareVariable("Form1", "TForm");
            c.DeclareVariable("Edit1", "TEdit");
        };
    }
    // Takes the hook off the cell again, so that a compile after the form is gone no longer sees
    // Form1 and Edit1. It reaches through the cell, which therefore has to outlive the form.
    ~RunningForm() override
    {
        if (CELL())
            CELL()->ONIMPORTUSERVAR = nullptr;
    }
    void Execute() override {}
    QLineEdit *Edit1 = nullptr;
    // Counts constructions and is not lowered by the destructor, so a form that was made and
    // deleted within one call still shows up in it.
    static inline int made = 0;
};

// The smallest cell the editor can work on: it has no data set, and it names RunningForm as the
// class of its form, so RunForm on this cell yields one with an Edit1.
class EditorCell : public TCustomDBCell
{
public:
    TDataSet *CreateDataset() override { return nullptr; }
    TDBTemplateClass GetFormClass() override { return TDBTemplateClass::of<RunningForm>(); }
};

void define(TCustomDBCell &cell, const QString &name, const QString &text, const QString &breakPoints = QString())
{
    TEvent e(name);
    e.SetText(text);
    e.SetBreakPoints(breakPoints);
    cell.UpdateEvent(e, QString());
}

const QString kScript = QStringLiteral("var s: string;\n"
                                       "begin\n"
                                       "  // 中文注释：显示编辑框\n"
                                       "  Edit1\n"
                                       "end.");

} // namespace

class tst_TEventDesignForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { qiv::core::setScriptHost({}); }
    void init();
    void cleanup();

    void dotListsMembersAndEnterInsertsTheName();
    void dotListsMembersWhereverTheStatementStands_data();
    void dotListsMembersWhereverTheStatementStands();
    void dotWithoutRunningFormShowsNothing();
    void dotListWaitsForItsTimerAndTypingOnCallsItOff();
    void unresolvedPathShowsTheNoMembersTitle();
    void openParenShowsTheDeclaration();
    void requestedEventIsShown();
    void enterDropsTheBreakPoints();
    void fourthBreakPointShowsTheLimit();
    void breakPointLineReadsWhiteOnRed();
    void gutterClickTogglesTheBreakPoint_data();
    void gutterClickTogglesTheBreakPoint();
    void closingMarksTheCellOnlyWhenChanged();
    void compileShowsTheMessages_data();
    void compileShowsTheMessages();
    void ctrlF9CompilesWhicheverKeyIsLetGoFirst_data();
    void ctrlF9CompilesWhicheverKeyIsLetGoFirst();
    void eventPickerListsEveryEventOfTheControl();
    void controlPickerListsOnlyTheFormsControls();
    void searchAgainInAFreshEditorFindsNothing();
    void cutWithoutSelectionCutsEverything();
    void idMenusListNodesAndTemplatesAndInsertTheId_data();
    void idMenusListNodesAndTemplatesAndInsertTheId();

private:
    // The returned pointer is owned by m_form and holds until the next call or until cleanup.
    TEventDesignForm *openEditor(const QString &event = QString());

    // Declared before m_form, so that even without cleanup the editor would be destroyed before
    // the cell it was opened on.
    std::unique_ptr<EditorCell> m_cell;
    std::unique_ptr<TEventDesignForm> m_form;
};

void tst_TEventDesignForm::initTestCase()
{
    // The wiring and the host are process-wide and serve all tests; cleanupTestCase puts an empty
    // host in their place at the end.
    installScriptWiring();
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    qiv::core::setScriptHost(host);
}

// Runs before each test function and each data row. The search settings are one shared object that
// outlives an editor, so a search text set by one test would otherwise be found by the next.
void tst_TEventDesignForm::init()
{
    m_cell = std::make_unique<EditorCell>();
    qiv::scripting::searchSettings() = {};
}

// The order matters: the editor was made for the cell, and the form's destructor calls into the
// cell to remove its hook, so the cell has to go last.
void tst_TEventDesignForm::cleanup()
{
    m_form.reset();
    // CURRENTFORM is null in tests that ran no form.
    if (TDBTemplate *form = m_cell->CURRENTFORM())
        delete form;
    m_cell.reset();
}

TEventDesignForm *tst_TEventDesignForm::openEditor(const QString &event)
{
    // The new editor is built before reset destroys the previous one, so a test that opens a
    // second editor has both alive for a moment.
    m_form.reset(qiv::scripting::CreateEventDesigner(m_cell.get(), nullptr, nullptr, event));
    m_form->resize(900, 600);
    m_form->show();
    // A window that is not exposed in time gives a warning and not a failure; the test goes on and
    // its own checks decide.
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qWarning("editor not exposed");
    return m_form.get();
}

// Follows one completion from the "." to the inserted name: the list opens for the type of Edit1,
// typing narrows it, and Enter takes the first entry.
void tst_TEventDesignForm::dotListsMembersAndEnterInsertsTheName()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kScript);
    QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    QCOMPARE(form->Editor->text(), kScript);
    form->Editor->setFocus();
    form->Editor->setCursorPosition(3, 7);
    QTest::keyClick(form->Editor, Qt::Key_Period);
    QTRY_VERIFY(form->SynCom->isVisible());
    // Upper-casing both sides leaves the spelling of the type name open, so `TEdit` and `TEDIT`
    // pass alike.
    QCOMPARE(form->SynCom->title().toUpper(), QStringLiteral("TEDIT的属性、方法、函数"));
    QVERIFY(form->SynCom->visibleTexts().size() > 10);
    QTest::keyClicks(form->Editor, QStringLiteral("tex"));
    // Only the members whose name starts with what was typed stay listed.
    const auto narrowed = [form] {
        const QStringList texts = form->SynCom->visibleTexts();
        // all_of is true for an empty list, hence the test for emptiness first. The blank before
        // TEX ties the match to the start of a word: `property TEXT` passes, a name with those
        // letters in its middle does not.
        return !texts.isEmpty() && std::all_of(texts.cbegin(), texts.cend(), [](const QString &t) {
            return t.contains(QLatin1String(" TEX"), Qt::CaseInsensitive);
        });
    };
    QTRY_VERIFY(narrowed());
    QVERIFY(form->SynCom->visibleTexts().first().startsWith(QLatin1String("property TEXT")));
    QTest::keyClick(form->Editor, Qt::Key_Return);
    QVERIFY(!form->SynCom->isVisible());
    // The three typed letters are completed to `text`; had the whole name been added behind them,
    // the line would read `Edit1.textext`.
    QCOMPARE(form->Editor->text(3), QStringLiteral("  Edit1.text\n"));
}

// The list comes on its own timer after the ".", not with the key; a name typed on at once calls
// it off, and no list comes for it.
void tst_TEventDesignForm::dotListWaitsForItsTimerAndTypingOnCallsItOff()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kScript);
    QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    form->Editor->setFocus();
    form->Editor->setCursorPosition(3, 7);
    QTest::keyClick(form->Editor, Qt::Key_Period);
    // One pass over the pending events is not enough to bring the list up, since the timer's
    // interval has not run out; the next two checks rely on that.
    QCoreApplication::processEvents();
    QVERIFY(!form->SynCom->isVisible());
    QVERIFY(form->SynComTimer->isActive());
    QTRY_VERIFY(form->SynCom->isVisible());
    QCOMPARE(form->SynCom->title().toUpper(), QStringLiteral("TEDIT的属性、方法、函数"));
    QTest::keyClick(form->Editor, Qt::Key_Escape);
    QVERIFY(!form->SynCom->isVisible());

    // Takes the "." away again, so the line is back to `  Edit1` and the second half starts from
    // the same state as the first.
    QTest::keyClick(form->Editor, Qt::Key_Backspace);
    QTest::keyClicks(form->Editor, QStringLiteral(".te"));
    QCoreApplication::processEvents();
    // Looking at the timer itself shows that the list was called off, without having to wait out
    // the interval.
    QVERIFY(!form->SynComTimer->isActive());
    QVERIFY(!form->SynCom->isVisible());
    QCOMPARE(form->Editor->text(3), QStringLiteral("  Edit1.te\n"));
}

// The script is looked up without the statement being typed, as it stands, or without its line,
// whichever compiles first: a "." typed into a whole statement, into one that is not finished, or
// into a line that opens a block the rest of the script closes, lists the members all the same.
void tst_TEventDesignForm::dotListsMembersWhereverTheStatementStands_data()
{
    // The text put in place of `  Edit1` in kScript. The "." is typed right behind the name, so
    // the second row turns the undeclared `Edit1Text` into `Edit1.Text`.
    QTest::addColumn<QString>("line");
    QTest::newRow("unfinished") << QStringLiteral("  Edit1");
    QTest::newRow("into a whole statement") << QStringLiteral("  if s = '' then begin Edit1Text := s; end;");
    QTest::newRow("after a block opened") << QStringLiteral("  if s = '' then begin Edit1");
}

void tst_TEventDesignForm::dotListsMembersWhereverTheStatementStands()
{
    QFETCH(QString, line);
    // The caret column is worked out from the row's text: in the third row the name starts at
    // column 23, so the "." goes in at 28. In the first row this gives the usual 7.
    const int column = int(line.indexOf(QLatin1String("Edit1"))) + 5;
    QString script = QString(kScript).replace(QStringLiteral("  Edit1"), line);
    // Just the third row ends this way. Its open `begin` gets a matching `end;` before the final
    // `end.`, so the block is closed by a line other than the one being typed.
    if (line.endsWith(QLatin1String("begin Edit1")))
        script.replace(QStringLiteral("end."), QStringLiteral("  end;\nend."));
    define(*m_cell, QStringLiteral("OnFormShow"), script);
    QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    // With no interval the list still comes through the timer, but on the next pass of the event
    // loop, which keeps the three rows quick.
    form->SynComTimer->setInterval(0);
    form->Editor->setFocus();
    form->Editor->setCursorPosition(3, column);
    QTest::keyClick(form->Editor, Qt::Key_Period);
    QTRY_VERIFY(form->SynCom->isVisible());
    QCOMPARE(form->SynCom->title().toUpper(), QStringLiteral("TEDIT的属性、方法、函数"));
    // The list is as wide as its widest text, the second time as the first.
    for (int round = 0; round < 2; ++round) {
        // The texts and the font are read anew in each round, because the list has been closed and
        // opened again in between.
        const QStringList texts = form->SynCom->visibleTexts();
        const QFontMetrics fm(form->SynCom->list()->font());
        int widest = 0;
        for (const QString &text : texts)
            widest = std::max(widest, fm.horizontalAdvance(text));
        // The viewport is measured and not the list widget, since the widget's frame and scroll
        // bar take width that no text can use.
        QVERIFY2(form->SynCom->list()->viewport()->width() >= widest,
                 qPrintable(QStringLiteral("%1 < %2").arg(form->SynCom->list()->viewport()->width()).arg(widest)));
        // Closes the list, deletes the "." and types it again, so that the next round measures a
        // list that was opened a second time.
        QTest::keyClick(form->Editor, Qt::Key_Escape);
        QTest::keyClick(form->Editor, Qt::Key_Backspace);
        QTest::keyClick(form->Editor, Qt::Key_Period);
        QTRY_VERIFY(form->SynCom->isVisible());
    }
}

// No form is run here, unlike in the other tests that type a ".", so the cell has no hook that
// declares Edit1. The character itself must still arrive in the text.
void tst_TEventDesignForm::dotWithoutRunningFormShowsNothing()
{
    define(*m_cell, QStringLiteral("OnFormShow"), kScript);
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    form->Editor->setCursorPosition(3, 7);
    QTest::keyClick(form->Editor, Qt::Key_Period);
    QTest::qWait(50);
    QVERIFY(!form->SynCom->isVisible());
    QCOMPARE(form->Editor->text(3), QStringLiteral("  Edit1.\n"));
}

void tst_TEventDesignForm::unresolvedPathShowsTheNoMembersTitle()
{
    // `s` is a string variable, known to the script but without members. With a form running, the
    // popup then opens with a title that says so and an empty list, where without a form it stays
    // away.
    define(*m_cell, QStringLiteral("OnFormShow"), QString(kScript).replace(QStringLiteral("Edit1"), QStringLiteral("s")));
    QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    form->Editor->setCursorPosition(3, 3);
    QTest::keyClick(form->Editor, Qt::Key_Period);
    QTRY_VERIFY(form->SynCom->isVisible());
    QCOMPARE(form->SynCom->title(), QStringLiteral("无法显示属性、方法、函数"));
    QVERIFY(form->SynCom->visibleTexts().isEmpty());
}

void tst_TEventDesignForm::openParenShowsTheDeclaration()
{
    define(*m_cell, QStringLiteral("OnFormShow"),
           QString(kScript).replace(QStringLiteral("  Edit1"), QStringLiteral("  s := IntToStr")));
    QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    form->Editor->setCursorPosition(3, 15);
    QTest::keyClick(form->Editor, Qt::Key_ParenLeft);
    // Checked at once and without polling: the hint has to appear while the key is handled,
    // whereas the member list may come later by its timer.
    QVERIFY(form->CallHint->isVisible());
    QVERIFY2(form->CallHint->text().startsWith(QLatin1String("function IntToStr(")), qPrintable(form->CallHint->text()));
    QTest::keyClick(form->Editor, Qt::Key_Escape);
    QVERIFY(!form->CallHint->isVisible());
}

// The event is stored as `B` and asked for as `b`, so the lookup has to ignore case. The title
// shows the stored spelling.
void tst_TEventDesignForm::requestedEventIsShown()
{
    define(*m_cell, QStringLiteral("A"), QStringLiteral("a"));
    define(*m_cell, QStringLiteral("B"), QStringLiteral("b"));
    TEventDesignForm *form = openEditor(QStringLiteral("b"));
    QCOMPARE(form->EventList->count(), 2);
    QCOMPARE(form->EventList->currentRow(), 1);
    QCOMPARE(form->Editor->text(), QStringLiteral("b"));
    QCOMPARE(form->windowTitle(), QStringLiteral("编辑事件   B"));
    // Clicking the other event shows it.
    const QRect a = form->EventList->visualItemRect(form->EventList->item(0));
    // visualItemRect gives viewport coordinates, so the click has to be sent to the viewport and
    // not to the list widget.
    QTest::mouseClick(form->EventList->viewport(), Qt::LeftButton, {}, a.center());
    QCOMPARE(form->Editor->text(), QStringLiteral("a"));
}

// A character typed inside a line keeps both breakpoints, because the line numbers still fit. A
// line break shifts the lines below it, and the whole set is dropped. After closing, the cell
// holds none either.
void tst_TEventDesignForm::enterDropsTheBreakPoints()
{
    define(*m_cell, QStringLiteral("A"), QStringLiteral("begin\n  s := 1;\nend."), QStringLiteral("|2|3"));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    QCOMPARE(form->model().breakPoints().size(), 2);
    form->Editor->setFocus();
    form->Editor->setCursorPosition(1, 2);
    QTest::keyClick(form->Editor, Qt::Key_X);
    QCOMPARE(form->model().breakPoints().size(), 2);
    QTest::keyClick(form->Editor, Qt::Key_Return);
    QVERIFY(form->model().breakPoints().isEmpty());
    form->close();
    QCOMPARE(m_cell->GetCreatedEvent(QStringLiteral("A"))->GetBreakPoints(), QString());
}

void tst_TEventDesignForm::fourthBreakPointShowsTheLimit()
{
    define(*m_cell, QStringLiteral("A"), QStringLiteral("1\n2\n3\n4\n5"));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    qiv::ui::ScriptedAnswers answers;
    // The answer is laid ready before the loop, because the message comes up inside
    // ToggleBreakPoint and needs a reply there.
    answers.answer(QStringLiteral("eventEditor.tooManyBreakPoints"), qiv::ui::IDOK);
    for (int line = 0; line < 4; ++line) {
        form->Editor->setCursorPosition(line, 0);
        form->ToggleBreakPoint();
    }
    // Comparing the whole list also proves that the message came up exactly once.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("eventEditor.tooManyBreakPoints")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("注意：设置断点不要超过3个！*（临时）"));
    // The popup item toggles the caret line off again.
    form->Editor->setCursorPosition(0, 0);
    form->PopupMenu1->actions().last()->trigger();
    form->close();
    QCOMPARE(m_cell->GetCreatedEvent(QStringLiteral("A"))->GetBreakPoints(), QStringLiteral("|2|3"));
}

void tst_TEventDesignForm::breakPointLineReadsWhiteOnRed()
{
    // The two middle lines have the same text, so a difference in their colours comes from the
    // breakpoint alone. `|2` marks the one at index 1.
    define(*m_cell, QStringLiteral("A"), QStringLiteral("begin\n  s := Edit1;\n  s := Edit1;\nend."), QStringLiteral("|2"));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    // The editor opens in the style whose words are yellow on navy.
    const qiv::test::LineInk plain = qiv::test::lineInk(form->Editor, 2);
    QVERIFY2(plain.yellow > 0, "the line without a breakpoint has yellow words");
    const qiv::test::LineInk marked = qiv::test::lineInk(form->Editor, 1);
    QCOMPARE(marked.yellow, 0);
    QVERIFY(marked.white > 0);
    // Typed at the end of the line, the text is white too.
    form->Editor->setCursorPosition(1, 13); // after "  s := Edit1;"
    // Typing in a marked line must not bring back the yellow of the normal style, nor lose the
    // breakpoint as Enter would.
    QTest::keyClicks(form->Editor, QStringLiteral(" + s"));
    QCOMPARE(form->model().breakPoints(), QStringList{QStringLiteral("2")});
    QCOMPARE(qiv::test::lineInk(form->Editor, 1).yellow, 0);
    // Set on the other line, its text turns white as well.
    form->Editor->setCursorPosition(2, 0);
    form->ToggleBreakPoint();
    QCOMPARE(qiv::test::lineInk(form->Editor, 2).yellow, 0);
}

void tst_TEventDesignForm::gutterClickTogglesTheBreakPoint_data()
{
    // The margin's index, counted from the left edge of the editor.
    QTest::addColumn<int>("margin");
    QTest::newRow("on the line numbers") << 0;
    QTest::newRow("on the sign column") << 1;
}

void tst_TEventDesignForm::gutterClickTogglesTheBreakPoint()
{
    QFETCH(int, margin);
    define(*m_cell, QStringLiteral("A"), QStringLiteral("begin\n  s := 1;\nend."));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    // Two pixels into the wanted margin: the widths of the margins to its left are added, so for
    // margin 0 it stays 2.
    int x = 2;
    for (int m = 0; m < margin; ++m)
        x += form->Editor->marginWidth(m);
    const int lineHeight = int(form->Editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    // One full line height and a half lead to the middle of the second line, which is breakpoint
    // number 2. This holds while the text is not scrolled.
    const QPoint onLine2(x, lineHeight + lineHeight / 2);
    QTest::mouseClick(form->Editor->viewport(), Qt::LeftButton, {}, onLine2);
    QCOMPARE(form->model().breakPoints(), QStringList{QStringLiteral("2")});
    // Scintilla's usual response to a click in a margin is to select the line; here the click must
    // toggle the breakpoint and leave the selection alone.
    QVERIFY(!form->Editor->hasSelectedText());
    QTest::mouseClick(form->Editor->viewport(), Qt::LeftButton, {}, onLine2);
    QVERIFY(form->model().breakPoints().isEmpty());
}

// Opening and closing without an edit leaves the cell unmarked. Replacing the script by a single
// blank marks it, and the event is gone from the cell afterwards: a blank script is not kept as an
// event.
void tst_TEventDesignForm::closingMarksTheCellOnlyWhenChanged()
{
    define(*m_cell, QStringLiteral("A"), QStringLiteral("a"));
    {
        TEventDesignForm *form = openEditor(QStringLiteral("A"));
        form->close();
        QVERIFY(!m_cell->ISDESIGN());
    }
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    form->Editor->setFocus();
    form->Editor->selectAll();
    QTest::keyClick(form->Editor, Qt::Key_Space);
    form->close();
    QVERIFY(m_cell->ISDESIGN());
    QVERIFY(!m_cell->GetCreatedEvent(QStringLiteral("A")));
}

void tst_TEventDesignForm::compileShowsTheMessages_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("formRuns");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("caretLine");
    const QString good = QStringLiteral("begin\n  Edit1.Text := '中文';\nend.");
    const QString bad = QStringLiteral("begin\n  x := 1;\nend.");
    QTest::newRow("good") << good << true << "成功编译" << -1;
    QTest::newRow("bad") << bad << true << "编译失败！" << 1;
    // Event-edit mode: no form runs, and the script still sees the form's objects.
    QTest::newRow("good, form not running") << good << false << "成功编译" << -1;
    QTest::newRow("bad, form not running") << bad << false << "编译失败！" << 1;
}

void tst_TEventDesignForm::compileShowsTheMessages()
{
    QFETCH(QString, script);
    QFETCH(bool, formRuns);
    QFETCH(QString, first);
    QFETCH(int, caretLine);
    define(*m_cell, QStringLiteral("A"), script);
    if (formRuns)
        QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    // Reset after RunForm, so the counter shows just the forms that the editor makes for itself.
    RunningForm::made = 0;
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    form->Editor->setFocus();
    // The key acts when it is released.
    QTest::keyPress(form->Editor, Qt::Key_F9, Qt::ControlModifier);
    // Nothing may be written while the key is still down; the verdict comes with the release.
    QCOMPARE(form->Memo1->toPlainText(), QString());
    QTest::keyRelease(form->Editor, Qt::Key_F9, Qt::ControlModifier);
    const QStringList lines = form->Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), first);
    // One verdict, whatever the messages say.
    QCOMPARE(lines.count(QStringLiteral("成功编译")) + lines.count(QStringLiteral("编译失败！")), 1);
    // The form made for the compile is gone again, and no window of it was shown.
    QCOMPARE(RunningForm::made, formRuns ? 0 : 1);
    QCOMPARE(m_cell->CURRENTFORM() != nullptr, formRuns);
    // The cell's current form alone would not betray a form that was detached but not deleted, so
    // the application's own list of windows is searched too.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<RunningForm *>(w) || formRuns, "an unseen form is left");
    // A good script ends here. A bad one goes on to its messages and to the caret, which has to
    // stand on the line with the error.
    if (caretLine < 0)
        return;
    QVERIFY(lines.size() > 1);
    QVERIFY(lines[1].startsWith(QLatin1String("Compiler: ")));
    int line = 0, index = 0;
    form->Editor->getCursorPosition(&line, &index);
    QCOMPARE(line, caretLine);
}

void tst_TEventDesignForm::ctrlF9CompilesWhicheverKeyIsLetGoFirst_data()
{
    QTest::addColumn<bool>("ctrlFirst");
    QTest::newRow("F9 let go first") << false;
    QTest::newRow("Ctrl let go first") << true;
}

void tst_TEventDesignForm::ctrlF9CompilesWhicheverKeyIsLetGoFirst()
{
    QFETCH(bool, ctrlFirst);
    define(*m_cell, QStringLiteral("A"), QStringLiteral("begin\nend."));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    form->Editor->setFocus();
    QTest::keyPress(form->Editor, Qt::Key_Control);
    QTest::keyPress(form->Editor, Qt::Key_F9, Qt::ControlModifier);
    // When Ctrl goes up first, the release of F9 carries no modifier. A check of the modifiers at
    // release alone would miss the shortcut, so the press has to count.
    if (ctrlFirst) {
        QTest::keyRelease(form->Editor, Qt::Key_Control);
        QTest::keyRelease(form->Editor, Qt::Key_F9);
    } else {
        QTest::keyRelease(form->Editor, Qt::Key_F9, Qt::ControlModifier);
        QTest::keyRelease(form->Editor, Qt::Key_Control);
    }
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("成功编译"));
    // F9 alone compiles nothing.
    form->Memo1->clear();
    QTest::keyClick(form->Editor, Qt::Key_F9);
    QCOMPARE(form->Memo1->toPlainText(), QString());
}

void tst_TEventDesignForm::eventPickerListsEveryEventOfTheControl()
{
    QVERIFY(m_cell->RunForm(QStringLiteral("表单"), nullptr, false));
    TEventDesignForm *form = openEditor();
    form->ComboBox1->setFocus();
    // Typing into the focused combo box selects the entry that starts with those letters, and
    // choosing a control fills the second box with its events.
    QTest::keyClicks(form->ComboBox1, QStringLiteral("Edit1"));
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Edit1"));
    QStringList events;
    for (int i = 0; i < form->ComboBox2->count(); ++i)
        events << form->ComboBox2->itemText(i);
    // Events beyond the click, change, key and mouse-move ones that the menu items add.
    for (const char *event : {"OnEnter", "OnExit", "OnKeyUp", "OnMouseDown", "OnMouseUp", "OnClick", "OnChange"})
        QVERIFY2(events.contains(QLatin1String(event)), event);
    form->ComboBox2->setFocus();
    // Four letters are needed to tell OnExit from OnEnter. The title then joins control and event,
    // though no such event has been defined in the cell.
    QTest::keyClicks(form->ComboBox2, QStringLiteral("OnEx"));
    QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("OnExit"));
    QCOMPARE(form->windowTitle(), QStringLiteral("编辑事件   Edit1.OnExit"));
}

void tst_TEventDesignForm::controlPickerListsOnlyTheFormsControls()
{
    QPointer<QWidget> running = m_cell->RunForm(QStringLiteral("表单"), nullptr, false);
    QVERIFY(running);
    // What design mode hangs on the form: a window of its own (the inspector), and a tab bar whose
    // scroll buttons Qt names.
    auto *inspector = new QWidget(running, Qt::Tool);
    auto *inspectorList = new QListWidget(inspector);
    inspectorList->setObjectName(QStringLiteral("ListBox1"));
    auto *tabs = new QTabBar(running);
    tabs->setObjectName(QStringLiteral("Tabs"));
    tabs->setUsesScrollButtons(true);
    // Twenty tabs squeezed into 60 pixels make the tab bar need its scroll buttons.
    for (int i = 0; i < 20; ++i)
        tabs->addTab(QStringLiteral("第%1页").arg(i));
    tabs->resize(60, tabs->sizeHint().height());
    // Makes sure that the button really exists under this name; otherwise its absence from the
    // picker below would prove nothing.
    QVERIFY(!tabs->findChildren<QWidget *>(QStringLiteral("ScrollLeftButton")).isEmpty());
    TEventDesignForm *form = openEditor();
    QStringList names;
    for (int i = 0; i < form->ComboBox1->count(); ++i)
        names << form->ComboBox1->itemText(i);
    QVERIFY2(names.contains(QStringLiteral("Edit1")), qPrintable(names.join(u',')));
    QVERIFY2(names.contains(QStringLiteral("Tabs")), qPrintable(names.join(u',')));
    QVERIFY2(!names.contains(QStringLiteral("ListBox1")), qPrintable(names.join(u',')));
    QVERIFY2(!names.contains(QStringLiteral("ScrollLeftButton")), qPrintable(names.join(u',')));
}

void tst_TEventDesignForm::searchAgainInAFreshEditorFindsNothing()
{
    define(*m_cell, QStringLiteral("A"), QStringLiteral("abc abc"));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    form->Editor->setFocus();
    // The search text is empty at this point because init has cleared the shared settings.
    QTest::keyClick(form->Editor, Qt::Key_F3, Qt::ControlModifier);
    QCOMPARE(form->StatusPanels[3]->text(), QStringLiteral("没有发现要查找的"));
    // Without a dialog search every search starts at the top: the same first hit each time.
    qiv::scripting::searchSettings().searchText = QStringLiteral("abc");
    // Column 5 lies inside the second `abc`. The hit still has to start at column 0, and again in
    // the second round, where going on from the selected hit would lead to column 4.
    form->Editor->setCursorPosition(0, 5);
    for (int i = 0; i < 2; ++i) {
        form->SearchAgain(false, false);
        QCOMPARE(form->StatusPanels[3]->text(), QString());
        int line = 0, from = 0, lineTo = 0, to = 0;
        form->Editor->getSelection(&line, &from, &lineTo, &to);
        QCOMPARE(from, 0);
    }
}

void tst_TEventDesignForm::cutWithoutSelectionCutsEverything()
{
    define(*m_cell, QStringLiteral("A"), QStringLiteral("begin end."));
    TEventDesignForm *form = openEditor(QStringLiteral("A"));
    const QList<QAction *> items = form->PopupMenu1->actions();
    // The item is taken by position, so its caption is checked before it is triggered.
    QCOMPARE(items.at(1)->text(), QStringLiteral("剪切"));
    // Nothing was selected, so the whole script goes to the clipboard and the editor is left
    // empty.
    items.at(1)->trigger();
    QCOMPARE(form->Editor->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("begin end."));
}


void tst_TEventDesignForm::idMenusListNodesAndTemplatesAndInsertTheId_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("captions");
    // An index into the expected captions, which leads to the id in the last column: the third
    // node entry has id 14, the second template id 22.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("inserted");
    // Folders first among their siblings, then by index; three blanks per level, one level more
    // than the node's depth; a node without a caption is left out, its children are not.
    QTest::newRow("nodes") << int(Qt::Key_N)
                           << QStringList{QStringLiteral("   销售"), QStringLiteral("      合同"),
                                          QStringLiteral("            合同明细"), QStringLiteral("      客户登记"),
                                          QStringLiteral("   财务")}
                           << 2 << QStringLiteral("x := 14;");
    QTest::newRow("templates") << int(Qt::Key_E) << QStringList{QStringLiteral("出库单"), QStringLiteral("入库单")}
                               << 1 << QStringLiteral("x := 22;");
}

void tst_TEventDesignForm::idMenusListNodesAndTemplatesAndInsertTheId()
{
    QFETCH(int, key);
    QFETCH(QStringList, captions);
    QFETCH(int, chosen);
    QFETCH(QString, inserted);
    qiv::test::NodeTable nodes;
    // The arguments are id, parent id, caption, 0 for a folder, and the index among siblings. So
    // 销售 (index 1) comes before 财务 (index 2), and the folder 合同 comes before 客户登记 in spite of its
    // higher index. Node 13 has no caption and gets no entry, but its child 14 keeps its depth:
    // three levels down, plus one, times three makes twelve blanks.
    nodes.add(5, 0, QStringLiteral("财务"), 0, 2);
    nodes.add(3, 0, QStringLiteral("销售"), 0, 1);
    nodes.add(11, 3, QStringLiteral("客户登记"), 1, 0);
    nodes.add(12, 3, QStringLiteral("合同"), 0, 5);
    nodes.add(13, 12, QString(), 1, 0);
    nodes.add(14, 13, QStringLiteral("合同明细"), 1, 0);
    qiv::core::NodeRepository templates(QStringLiteral("aq"), QStringLiteral("aq_ExcelTemp"));
    for (const auto &[id, display] : {std::pair{21, QStringLiteral("出库单")}, std::pair{22, QStringLiteral("入库单")}}) {
        qiv::core::NodeRow row;
        row.id = id;
        row.display = display;
        row.type = 1;
        row.index = id;
        templates.saveRow(row);
    }

    // The tables have to be filled before this call, because the menus are built together with the
    // editor.
    TEventDesignForm *form = openEditor(QStringLiteral("OnFormShow"));
    form->Editor->setText(QStringLiteral("x := ;"));
    form->Editor->setFocus();
    // Between the blank and the semicolon of `x := ;`, which is where the id has to land.
    form->Editor->setCursorPosition(0, 5);
    QTest::keyClick(form->Editor, Qt::Key(key), Qt::ControlModifier);
    QMenu *menu = key == Qt::Key_N ? form->PopupMenuName : form->excel;
    QTRY_VERIFY(menu->isVisible());
    QStringList shown;
    for (QAction *a : menu->actions())
        shown << a->text();
    QCOMPARE(shown, captions);
    // The menu is filled once, when the editor is made: a node added later is not listed.
    nodes.add(30, 0, QStringLiteral("后来的"), 0, 9);
    menu->actions().at(chosen)->trigger();
    // Triggering an action from code does not close the menu it belongs to, so it is hidden by
    // hand.
    menu->hide();
    QCOMPARE(form->Editor->text(0), inserted);
}

// Supplies main with the application object that the widgets need. The moc output is included
// below it because the Q_OBJECT classes are declared in this source and not in a header.
QTEST_MAIN(tst_TEventDesignForm)
#include "tst_TEventDesignForm.moc"
