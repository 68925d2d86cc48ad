/*
 * Runs the script of one event under a debugger engine and shows its source, marks, messages,
 * watches and values. DebugEvent loads the text, hooks the engine and waits in a nested event loop
 * until the window is hidden; meanwhile the commands compile, run, step and stop. During a run the
 * engine calls back: OnLineInfo marks the line it stops at, and OnIdle waits in a second nested
 * loop until a command ends the pause. m_engine points to the caller's engine during DebugEvent
 * and to the window's own engine afterwards, so the hooks come off before that switch.
 */
#include "scripting/editor/Teditor.h"

#include "scripting/editor/MarkedLineText.h"
#include "scripting/editor/ScriptEditorFont.h"
#include "scripting/editor/ScriptValueText.h"
#include "scripting/editor/Tdebugoutput.h"

#include "core/TDBTemplate.h"
#include "core/TEvent.h"
#include "core/TfrmInput.h"

#include "platform/pascal/Disassembler.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/text/Codec.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramLook.h"
#include "platform/ui/QtWork.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>

namespace {

// WatchValue returns this text for its failures, and HoverText compares with it to show nothing
// instead.
const QString kInvalid = QStringLiteral("无效的值");
// How far the pointer may move from where a value was shown before the value goes.
constexpr int HoverSlack = 10;

// The line markers colour the background of the text, the sign markers are drawn in the symbol
// margin. Each number is also the bit its marker takes in a margin mask.
constexpr int BreakLineMarker = 0;
constexpr int ExecLineMarker = 1;
constexpr int BreakSignMarker = 2;
constexpr int ExecSignMarker = 3;

// Words whose value the hover never shows.
const QStringList &reservedWords()
{
    // Split once on the first call and then kept. HoverText lower-cases a word before looking it
    // up here.
    static const QStringList words = QStringLiteral(
        "and,array,begin,case,const,div,do,downto,else,end,for,function,if,in,mod,not,of,or,procedure,program,repeat,"
        "record,set,shl,uses,var,while,with,xor,exit,break,class,constructor,destructor,inherited,private,public,"
        "published,protected,property,integervirtual,override,as,is,unit,continue,try,except,finally,external, shr,then,"
        "to,type,forward,export,label,goto,chr,ord,until,interface,implementation,out,nil,string")
                                         .split(QLatin1Char(','));
    return words;
}

// A QPointer turns null when the window is deleted, so instance() can tell and the delete at the
// program's end does nothing for a window already gone.
QPointer<Teditor> &theWindow()
{
    static QPointer<Teditor> window;
    return window;
}

// Letters of any script count, Chinese ones included. The dot is left out because HoverText treats
// it differently on the two sides of the cursor.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

// The window starts on an engine of its own, so m_engine has a target before the first event
// arrives. m_engine is a plain pointer and does not own what it points to.
Teditor::Teditor(QWidget *parent) : QMainWindow(parent), m_ownEngine(std::make_unique<TIFPS3DebugCompExec>())
{
    setObjectName(QStringLiteral("editor"));
    setWindowTitle(QStringLiteral("断点运行窗口"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    m_engine = m_ownEngine.get();

    auto *split = new QSplitter(Qt::Vertical, this);
    ed = new QsciScintilla(split);
    ed->setObjectName(QStringLiteral("ed"));
    ed->setUtf8(true);
    ed->setReadOnly(true);
    auto *lexer = new QsciLexerPascal(ed);
    lexer->setDefaultFont(qiv::scripting::scriptEditorFont());
    lexer->setFont(qiv::scripting::scriptEditorFont(), -1);
    // Navy paper: silver comments, white reserved words, yellow for the rest.
    const QColor navy(0, 0, 128);
    lexer->setDefaultPaper(navy);
    lexer->setPaper(navy, -1);
    // Yellow goes to every style first and the exceptions follow; in the other order this call
    // would wipe them out.
    lexer->setColor(Qt::yellow, -1);
    for (int style : {QsciLexerPascal::Comment, QsciLexerPascal::CommentLine, QsciLexerPascal::CommentParenthesis,
                      QsciLexerPascal::PreProcessor, QsciLexerPascal::PreProcessorParenthesis})
        lexer->setColor(QColor(Qt::lightGray), style);
    lexer->setColor(Qt::white, QsciLexerPascal::Keyword);
    ed->setLexer(lexer);
    ed->setCaretForegroundColor(Qt::white);
    ed->setSelectionBackgroundColor(QColor(Qt::lightGray));
    ed->setMarginType(0, QsciScintilla::NumberMargin);
    ed->setMarginsFont(qiv::scripting::scriptEditorFont());
    ed->setMarginWidth(0, QStringLiteral("00000"));
    ed->setMarginType(1, QsciScintilla::SymbolMargin);
    ed->setMarginWidth(1, QFontMetrics(qiv::scripting::scriptEditorFont()).height() + 4);
    // The whole gutter, line numbers included, toggles a breakpoint; it never selects lines.
    ed->setMarginSensitivity(0, true);
    ed->setMarginSensitivity(1, true);
    // Bits 2 and 3, so the margin shows only the two signs. The line markers are left out of both
    // margin masks and therefore colour the line itself.
    ed->setMarginMarkerMask(1, (1 << BreakSignMarker) | (1 << ExecSignMarker));
    ed->setMarginMarkerMask(0, 0);
    ed->markerDefine(QsciScintilla::Background, BreakLineMarker);
    ed->setMarkerBackgroundColor(QColor(Qt::red), BreakLineMarker);
    ed->markerDefine(QsciScintilla::Background, ExecLineMarker);
    ed->setMarkerBackgroundColor(QColor(Qt::blue), ExecLineMarker);
    ed->markerDefine(QsciScintilla::Circle, BreakSignMarker);
    ed->setMarkerBackgroundColor(QColor(Qt::red), BreakSignMarker);
    ed->markerDefine(QsciScintilla::RightArrow, ExecSignMarker);
    ed->setMarkerBackgroundColor(QColor(Qt::green), ExecSignMarker);
    // Breakpoint and execution lines read white on their red and blue.
    m_markedText = std::make_unique<qiv::scripting::MarkedLineText>(ed);
    ed->installEventFilter(this);
    // Mouse events of a scroll area arrive at its viewport, so eventFilter must be installed there
    // to see clicks and moves.
    ed->viewport()->installEventFilter(this);
    connect(ed, &QsciScintilla::marginClicked, this, [this](int, int line, Qt::KeyboardModifiers) {
        // ToggleBreakPoint works on the cursor's line, so the cursor has to move to the clicked
        // line first.
        ed->setCursorPosition(line, 0);
        qiv::ui::guarded(this, [&] { ToggleBreakPoint(); });
    });
    connect(ed, &QsciScintilla::cursorPositionChanged, this, [this](int line, int index) {
        StatusBar1->setText(QStringLiteral("%1:%2").arg(line + 1).arg(index + 1));
    });

    messages = new QListWidget(split);
    messages->setObjectName(QStringLiteral("messages"));
    messages->setToolTip(QStringLiteral("编译和运行结果消息窗口"));
    watches = new QListWidget(split);
    watches->setObjectName(QStringLiteral("watches"));
    watches->setToolTip(QStringLiteral("察看窗口，双击数据项可编辑要察看的值，新建请按Ctrl+F5"));
    connect(watches, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { qiv::ui::guarded(this, [&] { editWatch(item, QString()); }); });
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    setCentralWidget(split);

    StatusBar1 = new QLabel(this);
    StatusBar1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000:000")));
    statusBar()->addWidget(StatusBar1);

    // A label of its own in place of Qt's tooltip, so showHover decides where it appears and
    // eventFilter when it goes.
    ValueHint = new QLabel(this, Qt::ToolTip);
    ValueHint->setFont(qiv::scripting::scriptHintFont());
    // A script string that contains markup is shown as it is and not rendered.
    ValueHint->setTextFormat(Qt::PlainText);
    ValueHint->setAutoFillBackground(true);
    ValueHint->setBackgroundRole(QPalette::ToolTipBase);
    ValueHint->setForegroundRole(QPalette::ToolTipText);
    ValueHint->hide();

    QMenu *file = menuBar()->addMenu(QStringLiteral("文件"));
    file->addAction(QStringLiteral("另存为"), this, [this] { qiv::ui::guarded(this, [&] { saveAs(); }); });
    // Not in the menu, but their keys work anywhere in the window.
    const auto hiddenFileCommand = [this](const QString &text, const QKeySequence &key, void (Teditor::*f)()) {
        QAction *a = new QAction(text, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, f] { qiv::ui::guarded(this, [&] { (this->*f)(); }); });
        // A shortcut works only for an action that belongs to a widget; since these are in no
        // menu, the window itself takes them.
        addAction(a);
    };
    hiddenFileCommand(QStringLiteral("新文件"), QKeySequence(Qt::CTRL | Qt::Key_N), &Teditor::NewFile);
    hiddenFileCommand(QStringLiteral("打开"), QKeySequence(Qt::CTRL | Qt::Key_O), &Teditor::OpenFile);
    hiddenFileCommand(QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S), &Teditor::SaveFile);
    QMenu *run = menuBar()->addMenu(QStringLiteral("运行"));
    auto command = [&](const QString &text, const QKeySequence &key, std::function<void()> f) {
        // f is moved into the slot because the slot outlives this constructor, unlike the local
        // variables captured by the outer lambda.
        QAction *a = run->addAction(text, this, [this, f = std::move(f)] { qiv::ui::guarded(this, f); });
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    command(QStringLiteral("运行"), QKeySequence(Qt::Key_F9), [this] { Run(); });
    command(QStringLiteral("整块执行"), QKeySequence(Qt::Key_F8), [this] { StepOver(); });
    command(QStringLiteral("单步执行"), QKeySequence(Qt::Key_F7), [this] { StepInto(); });
    command(QStringLiteral("停止"), QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { StopScript(); });
    command(QStringLiteral("察看"), QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { AddWatch(); });
    command(QStringLiteral("设置或取消断点"), QKeySequence(Qt::Key_F5), [this] { ToggleBreakPoint(); });
    // Kept out of sight of the users: the listing is a tool for whoever works on the engine.
    QAction *decompile = run->addAction(QStringLiteral("反编译"), this, [this] { qiv::ui::guarded(this, [&] { Decompile(); }); });
    decompile->setObjectName(QStringLiteral("Decompile"));
    decompile->setVisible(false);
    resize(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 36);
}

// Ends the run, then the pause loop, then the event's wait, and last drops the links to form and
// engine. The nested loops belong to functions still on the stack; those check a QPointer after
// exec() and leave the members alone if the window is gone.
Teditor::~Teditor()
{
    // A paused run ends with the window; the engine keeps no hook into it.
    if (m_engine && m_engine->Running()) {
        // An exception that left a destructor would terminate the program.
        try {
            m_engine->Stop();
        } catch (...) {
        }
    }
    endPause();
    if (m_waitLoop)
        m_waitLoop->quit();
    detach();
    unhookEngine();
}

Teditor *Teditor::instance()
{
    if (!theWindow()) {
        theWindow() = new Teditor;
        // It lives until the program ends, as the program's other windows do.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete theWindow().data(); });
    }
    return theWindow();
}

// Called by DebugEvent and again by ExecuteScript, because the hooks are removed after each
// finished run. Setting them twice only replaces them.
void Teditor::hookEngine()
{
    if (!m_engine)
        return;
    // row counts from 1, and so does m_execLine; the editor's lines count from 0, so one is
    // subtracted wherever a mark or the cursor is set.
    m_engine->OnLineInfo = [this](TIFPS3DebugCompExec &e, int, int, int row, int) {
        // The engine tells of every line; it pauses at a breakpoint or after a step.
        if (m_stepping || e.HasBreakPoint(row)) {
            // One step is good for one stop. Left set, the flag would stop a script at its next
            // line even after a plain Run.
            m_stepping = false;
            m_execLine = row;
            ShowExecutionLine();
        } else {
            m_execLine = -1;
        }
    };
    // While the script runs, this keeps the program's windows responsive; while it is paused, it
    // blocks here. A pause ends in one of two ways: Run sets m_resumeRequested and the engine is
    // resumed below, or a step has already given the engine its command and nothing more is done
    // here.
    m_engine->OnIdle = [this](TIFPS3DebugCompExec &e) {
        if (!e.Paused()) {
            if (qiv::ui::eventLoopAllowed())
                QCoreApplication::processEvents();
        } else if (!m_resumeRequested && !waitWhilePaused()) {
            // The loop was ended from outside (the program is quitting): nothing can resume the
            // script any more, so it stops.
            try {
                e.Stop();
            } catch (...) {
            }
            return;
        }
        if (m_resumeRequested) {
            m_resumeRequested = false;
            e.Resume();
            // Lines count from 1, so 0 matches none and refreshMarks takes the execution mark
            // away.
            m_execLine = 0;
            refreshMarks();
        }
    };
    // The queued close is bound to this window, so Qt drops it if the window is deleted before
    // control returns to an event loop.
    m_engine->OnAfterExecute = [this](TIFPS3DebugCompExec &) {
        m_execLine = 0;
        unhookEngine();
        // Closing ends the cell's wait; it happens once the engine has left its run.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    };
}

// The hooks hold a bare pointer to this window, while an engine given to DebugEvent belongs to the
// caller, so they are emptied before the window lets go of it.
void Teditor::unhookEngine()
{
    if (!m_engine)
        return;
    m_engine->OnLineInfo = nullptr;
    m_engine->OnIdle = nullptr;
    m_engine->OnAfterExecute = nullptr;
}

// Returns true when the script may go on or a command ended the pause, and false when the loop
// ended in any other way or the window was deleted meanwhile. m_pauseLoop points to the local loop
// only while that loop is in use.
bool Teditor::waitWhilePaused()
{
    // Inside Qt's work (a window's paint, a model's filtering) no loop may wait: the script goes on
    // past its breakpoint.
    if (!qiv::ui::eventLoopAllowed()) {
        // Makes OnIdle resume the engine as soon as this returns.
        m_resumeRequested = true;
        return true;
    }
    QPointer<Teditor> self(this);
    QEventLoop pause;
    m_pauseLoop = &pause;
    // Cleared before the wait and set by endPause; this is how a command is told apart from a loop
    // ended by the quitting program.
    m_pauseEnded = false;
    pause.exec();
    // The window may be deleted while the loop runs; from then on no member may be touched.
    if (!self)
        return false;
    m_pauseLoop = nullptr;
    return m_pauseEnded;
}

// Without a pause this only sets the flag, which waitWhilePaused clears before its next wait.
void Teditor::endPause()
{
    m_pauseEnded = true;
    if (m_pauseLoop)
        m_pauseLoop->quit();
}

// Ties the window to the form whose event is debugged, so that it closes along with the form.
// Without a form the active modal window takes that role; without either, nothing is followed.
void Teditor::attachTo(QWidget *form)
{
    QWidget *modal = QApplication::activeModalWidget();
    // A window shown while a modal window is up is blocked like any other: as a transient child
    // of that window it takes input, and the modal window stays usable as well.
    if (modal && modal->window()->windowHandle()) {
        // Asking for the id creates the native window; before the first show windowHandle() would
        // otherwise be null.
        winId();
        if (QWindow *own = windowHandle())
            own->setTransientParent(modal->window()->windowHandle());
    }
    if (!form)
        form = modal;
    m_form = form;
    if (!form)
        return;
    // A TDBTemplate reports its closing by signal. For other widgets eventFilter watches for the
    // Hide event.
    if (auto *run = qobject_cast<TDBTemplate *>(form))
        m_formClosed = connect(run, &TDBTemplate::formClosed, this, &Teditor::formClosed);
    else
        form->installEventFilter(this);
    // Covers a form that is deleted without having been closed first.
    m_formGone = connect(form, &QObject::destroyed, this, &Teditor::formClosed);
}

// Undoes attachTo and may be called when nothing is attached: disconnecting an empty connection
// does nothing, and m_form reads null once the form is destroyed.
void Teditor::detach()
{
    disconnect(m_formClosed);
    disconnect(m_formGone);
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = nullptr;
    if (QWindow *own = windowHandle())
        own->setTransientParent(nullptr);
}

// The signal, the Hide event and the form's destruction all lead here, so one form can report more
// than once. After the first close the window is hidden and later reports return at once.
void Teditor::formClosed()
{
    // The event's form is gone: a paused or not yet started run ends, and the window with it. A run
    // that goes on (its script closed the form) is left to finish.
    if (!isVisible() || (m_engine && m_engine->Running() && !m_engine->Paused()))
        return;
    close();
}

// Blocks the caller until the window is hidden or the wait is ended from outside. Nothing runs by
// itself: the user starts the script with one of the commands, and closing the window without
// doing so skips the event.
void Teditor::DebugEvent(TIFPS3DebugCompExec &engine, const TEvent &event, QWidget *form)
{
    if (m_waitLoop) {
        // One window, one event at a time: the window is busy with the event of another form.
        qiv::ui::messageBox(this, QStringLiteral("debugger.busy"),
                            QStringLiteral("断点运行窗口正在调试另一个事件，事件“%1”没有运行。").arg(event.GetName()),
                            windowTitle());
        return;
    }
    // Must come before hookEngine and refreshMarks, which both work on m_engine.
    m_engine = &engine;
    m_execLine = -1;
    m_resumeRequested = false;
    m_stepping = false;
    ed->setText(event.GetText());
    ed->setModified(false);
    messages->clear();
    watches->clear();
    hookEngine();
    // Breakpoints are asked from the engine, so those it already holds appear as soon as the text
    // is loaded.
    refreshMarks();
    attachTo(form);
    show();
    raise();
    activateWindow();
    QPointer<Teditor> self(this);
    // If the window were hidden again by now, hideEvent would have found no m_waitLoop to quit,
    // and a wait begun here would miss its end.
    if (isVisible()) {
        QEventLoop wait;
        m_waitLoop = &wait;
        qiv::ui::refuseEventLoop(QStringLiteral("等待"));
        wait.exec();
    }
    // The window may have been deleted during the wait, and then its members are gone too.
    if (!self)
        return;
    // The loop object no longer exists, so the pointer is cleared before close(), whose hideEvent
    // would call it.
    m_waitLoop = nullptr;
    // Still shown: the loop was ended from outside (the program is quitting); the event is skipped.
    if (isVisible())
        close();
    detach();
    unhookEngine();
    // The caller's engine may not outlive this call, so the window returns to its own.
    m_engine = m_ownEngine.get();
}

// Compiles what the editor shows into the current engine. The compiler's messages are listed
// whether it succeeds or not, and callers go on only when the result is true.
bool Teditor::CompileScript()
{
    m_engine->Script = ed->text().split(QLatin1Char('\n'));
    const bool ok = m_engine->Compile();
    messages->clear();
    for (int i = 0; i < m_engine->CompilerMessageCount(); ++i)
        messages->addItem(m_engine->CompilerErrorToStr(i));
    if (ok)
        messages->addItem(QStringLiteral("Succesfully compiled"));
    return ok;
}

// Compiles first, so that the listing belongs to the text on show. The output window is made on
// first use and deleted in closeEvent, after which the next call makes a new one.
void Teditor::Decompile()
{
    if (!CompileScript())
        return;
    const qiv::pascal::Program *program = m_engine->Exec().program();
    if (!program)
        return;
    if (!m_debugOutput)
        m_debugOutput = new Tdebugoutput;
    m_debugOutput->ShowListing(qiv::pascal::Disassembler::listing(*program));
}

// Returns only when the run is over, since pauses are waited out inside OnIdle while Execute is
// still on the stack.
void Teditor::ExecuteScript()
{
    hookEngine();
    if (m_engine->Execute()) {
        messages->addItem(QStringLiteral("Succesfully Execute"));
        return;
    }
    // Execute can return false without a runtime error; there is then nothing to report.
    if (m_engine->ExecErrorToString() == QLatin1String("No Error"))
        return;
    // An error at row 12, column 5, in procedure 3 at position 40 ends with "at [12:5] bytecode
    // pos:3:40".
    const QString text = QStringLiteral("Runtime Error: ") + m_engine->execErrorMessage() + QStringLiteral(" at [")
                         + QString::number(m_engine->ExecErrorRow()) + QLatin1Char(':')
                         + QString::number(m_engine->ExecErrorCol()) + QStringLiteral("] bytecode pos:")
                         + QString::number(m_engine->ExecErrorProcNo()) + QLatin1Char(':')
                         + QString::number(m_engine->ExecErrorByteCodePosition());
    messages->addItem(text);
    qiv::ui::messageBox(this, QStringLiteral("debugger.runtimeError"), text, windowTitle());
    // The failure has already been reported, so an exception from stopping adds nothing and is
    // dropped.
    try {
        m_engine->Stop();
    } catch (...) {
    }
}

// Starts a script or continues a paused one. Continuing only sets the request and ends the pause
// loop; OnIdle then calls Resume on the engine.
void Teditor::Run()
{
    if (m_engine->Running()) {
        m_resumeRequested = true;
        endPause();
        return;
    }
    if (CompileScript())
        ExecuteScript();
}

void Teditor::StepOver() { step(false); }

void Teditor::StepInto() { step(true); }

// During a run the engine gets the step command, m_stepping makes OnLineInfo stop at the next line
// reported, and endPause lets OnIdle return.
void Teditor::step(bool into)
{
    if (m_engine->Running()) {
        m_stepping = true;
        if (into)
            m_engine->StepInto();
        else
            m_engine->StepOver();
        endPause();
        RefreshWatches();
        return;
    }
    // Before a run both start it and stop at its first line.
    if (!CompileScript())
        return;
    // Flag and step mode have to be set before ExecuteScript, which does not come back until the
    // run has ended. StepInto serves both commands here because the aim is simply the first line.
    m_stepping = true;
    m_engine->StepInto();
    ExecuteScript();
}

// The engine is stopped before the pause ends. m_resumeRequested stays unset, so the woken OnIdle
// does not resume the script.
void Teditor::StopScript()
{
    if (!m_engine->Running())
        return;
    m_engine->Stop();
    endPause();
}

void Teditor::ToggleBreakPoint()
{
    int line = 0, index = 0;
    ed->getCursorPosition(&line, &index);
    if (m_engine->HasBreakPoint(line + 1))
        m_engine->ClearBreakPoint(line + 1);
    else
        m_engine->SetBreakPoint(line + 1);
    refreshMarks();
}

void Teditor::refreshMarks()
{
    ed->markerDeleteAll(-1);
    QList<int> marked;
    for (int line = 1; line <= ed->lines(); ++line) {
        const bool breakPoint = m_engine && m_engine->HasBreakPoint(line);
        const bool exec = line == m_execLine;
        if (breakPoint) {
            ed->markerAdd(line - 1, BreakLineMarker);
            ed->markerAdd(line - 1, BreakSignMarker);
        } else if (exec) {
            ed->markerAdd(line - 1, ExecLineMarker);
        }
        if (exec)
            ed->markerAdd(line - 1, ExecSignMarker);
        if (breakPoint || exec)
            marked << line - 1;
    }
    m_markedText->show(marked);
}

// Expects m_execLine to be 1 or more. The cursor moves only when it is on another line, so the
// column the user chose on this line is kept.
void Teditor::ShowExecutionLine()
{
    int line = 0, index = 0;
    ed->getCursorPosition(&line, &index);
    if (line != m_execLine - 1)
        ed->setCursorPosition(m_execLine - 1, 0);
    ed->ensureLineVisible(m_execLine - 1);
    refreshMarks();
    RefreshWatches();
}

// Looks up global variables only. The part before the first dot is the variable and the rest the
// path inside it: "Rec.Items.Count" gives the name "Rec" and the path "Items.Count".
QString Teditor::WatchValue(const QString &expression) const
{
    const qsizetype dot = expression.indexOf(QLatin1Char('.'));
    const QString name = (dot < 0 ? expression : expression.left(dot)).trimmed();
    const QString path = dot < 0 ? QString() : expression.mid(dot + 1);
    if (!m_engine || !m_engine->Exec().program() || name.isEmpty())
        return kInvalid;
    TIFPSExec &exec = const_cast<TIFPS3DebugCompExec *>(m_engine)->Exec();
    // Pascal names ignore case, so the lookup goes by the upper-case form.
    const int index = exec.FindGlobal(qiv::text::toAnsi(name.toUpper()));
    if (index < 0)
        return kInvalid;
    // A value that cannot be formatted counts as invalid, so one bad watch does not keep the
    // others from being refreshed.
    try {
        const qiv::pascal::Slot *slot = exec.GlobalSlot(index);
        return slot ? qiv::scripting::FormatScriptValue(*slot, exec.GlobalType(index), path, &exec) : kInvalid;
    } catch (const std::exception &) {
        return kInvalid;
    }
}

// A watch is stored in its item text as expression, colon, value. Cutting at the first colon drops
// the old value even if that holds colons itself: "S:10:30" becomes "S", and the new value is
// appended.
void Teditor::RefreshWatches()
{
    for (int i = 0; i < watches->count(); ++i) {
        QListWidgetItem *item = watches->item(i);
        QString expression = item->text();
        const qsizetype colon = expression.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            expression.truncate(colon);
        // An item without an expression stays as it is.
        if (expression.trimmed().isEmpty())
            continue;
        item->setText(expression + QLatin1Char(':') + WatchValue(expression));
    }
}

// The selected text of the editor is offered as the expression; with no selection the prompt
// starts out empty.
void Teditor::AddWatch()
{
    auto *item = new QListWidgetItem(watches);
    watches->setCurrentItem(item);
    editWatch(item, ed->selectedText());
}

// Serves new and existing watches. A double click passes no prefill, so the item's own expression
// without its value is offered.
void Teditor::editWatch(QListWidgetItem *item, const QString &prefill)
{
    QString expression = item->text();
    const qsizetype colon = expression.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        expression.truncate(colon);
    QString value = prefill.isEmpty() ? expression : prefill;
    if (InputPathQuery(QStringLiteral("输入对话框"), QStringLiteral("请输入要察看的值："), value, nullptr, false, this))
        item->setText(value);
    // The item now holds the bare expression, and this adds its value.
    RefreshWatches();
}

// Takes the word at the cursor, which the click has placed. The scan to the left passes dots and
// the one to the right does not, so in "Rec.Items.Count" a click on Items gives "Rec.Items", the
// value up to the part clicked. An empty result means that no hint is shown.
QString Teditor::HoverText() const
{
    int line = 0, index = 0;
    ed->getCursorPosition(&line, &index);
    QString text = ed->text(line);
    int start = std::min(index, int(text.size()));
    while (start > 0 && (isWordChar(text.at(start - 1)) || text.at(start - 1) == QLatin1Char('.')))
        --start;
    int end = std::min(index, int(text.size()));
    while (end < text.size() && isWordChar(text.at(end)))
        ++end;
    const QString path = text.mid(start, end - start).trimmed();
    if (path.isEmpty())
        return QString();
    const QString lower = path.toLower();
    if (reservedWords().contains(lower) || lower.contains(QLatin1Char('(')))
        return QString();
    const QString value = WatchValue(path);
    return value == kInvalid || value.isEmpty() ? QString() : value;
}

void Teditor::showHover()
{
    const QString text = HoverText();
    if (text.isEmpty()) {
        ValueHint->hide();
        return;
    }
    ValueHint->setText(text);
    // Scintilla wants a byte position here, not the line and index used elsewhere.
    const long position = ed->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const int h = fontMetrics().boundingRect(QStringLiteral("国")).height();
    const QFontMetrics hint(ValueHint->font());
    // The point found lies within the viewport, but the hint is a window of its own and needs
    // screen coordinates. It sits one character height and 2 pixels lower, so it does not cover
    // the word.
    ValueHint->setGeometry(QRect(ed->viewport()->mapToGlobal(QPoint(x, y + h + 2)),
                                 QSize(hint.horizontalAdvance(text) + 6, std::max(h, hint.height()) + 2)));
    ValueHint->show();
}

// Handles a followed form being hidden, a click that may show a value, and pointer moves that may
// hide it. The events are only observed; the base class decides whether they go on.
bool Teditor::eventFilter(QObject *watched, QEvent *event)
{
    // A spontaneous Hide comes from the window system, as when minimising, and does not mean that
    // the form was closed.
    if (watched == m_form.data() && event->type() == QEvent::Hide && !event->spontaneous()) {
        qiv::ui::guarded(this, [&] { formClosed(); });
    } else if (watched == ed->viewport() && event->type() == QEvent::MouseButtonRelease && !ed->hasSelectedText()) {
        // The starting point for HoverSlack: after a release at (100, 50) the hint stays at (108,
        // 55) and goes at (111, 50).
        m_hoverPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
        qiv::ui::guarded(this, [&] { showHover(); });
    } else if (watched == ed->viewport() && event->type() == QEvent::MouseMove && ValueHint->isVisible()) {
        const QPoint moved = static_cast<QMouseEvent *>(event)->position().toPoint() - m_hoverPoint;
        if (std::abs(moved.x()) > HoverSlack || std::abs(moved.y()) > HoverSlack)
            ValueHint->hide();
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
const QString kScriptFileFilter = QStringLiteral("IFPS3 Files (*.ifps3)");
}

void Teditor::saveAs()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), m_fileName, kScriptFileFilter);
    if (name.isEmpty())
        return;
    // "test" is saved as "test.ifps3"; a name that already ends so is kept.
    writeFile(name.endsWith(QLatin1String(".ifps3")) ? name : name + QStringLiteral(".ifps3"));
}

// The file name and the unmodified state change only after a successful write, so after a failure
// askToSave can still tell that the text is unsaved.
bool Teditor::writeFile(const QString &file)
{
    // Never through a link nor into a file with a second name, nor through a link in place of the
    // folder chosen.
    QString reason;
    if (qiv::text::saveChosenFile(file, qiv::text::toAnsi(ed->text()), &reason) == qiv::text::NewFile::Failed) {
        qiv::ui::messageBox(this, QStringLiteral("debugger.saveFailed"), QStringLiteral("文件“%1”不能写入：%2").arg(file, reason),
                            windowTitle());
        return false;
    }
    m_fileName = file;
    ed->setModified(false);
    return true;
}

// True means that the caller may replace the text: it was unmodified, it has been saved, or the
// user gave it up. Cancelling returns false.
bool Teditor::askToSave()
{
    if (!ed->isModified())
        return true;
    switch (qiv::ui::messageBox(this, QStringLiteral("debugger.saveFirst"), QStringLiteral("File has not been saved, save now?"),
                                windowTitle(), qiv::ui::Buttons::YesNoCancel)) {
    case qiv::ui::IDYES:
        SaveFile();
        // Going on is safe only when the text really went to a file.
        return !m_fileName.isEmpty() && !ed->isModified();
    case qiv::ui::IDNO: return true;
    default: return false;
    }
}

bool Teditor::textIsFree()
{
    // The text of a running (or paused) script is what the engine stands on: replacing it would
    // have the steps run another program's lines while the event's own run never ends.
    if (!m_engine || !m_engine->Running())
        return true;
    qiv::ui::messageBox(this, QStringLiteral("debugger.running"),
                        QStringLiteral("脚本正在运行，停止运行（Ctrl+F2）或运行完后才能新建或打开文件。"), windowTitle());
    return false;
}

void Teditor::NewFile()
{
    // The running check comes first, so nobody is asked to save a text that cannot be replaced
    // anyway.
    if (!textIsFree() || !askToSave())
        return;
    ed->setText(QStringLiteral("Program test;\nbegin\nend."));
    // Setting the text counts as a change, so the flag is reset or the untouched template would
    // ask to be saved.
    ed->setModified(false);
    // Without a name the next SaveFile goes through saveAs and cannot overwrite the file open
    // before.
    m_fileName.clear();
}

void Teditor::OpenFile()
{
    if (!textIsFree() || !askToSave())
        return;
    const QString name = qiv::ui::chooseFileToRead(this, QString(), m_fileName, kScriptFileFilter);
    if (!name.isEmpty())
        LoadFile(name);
}

// Checks for a running script itself, so a direct call keeps the same rule, but leaves the
// question about unsaved text to OpenFile. On failure the old text and file name stay.
bool Teditor::LoadFile(const QString &file)
{
    if (!textIsFree())
        return false;
    // A plain file only: a FIFO chosen by mistake would stop the program for good.
    QString reason;
    const std::optional<QString> text = qiv::text::readTextFile(file, &reason);
    if (!text) {
        qiv::ui::messageBox(this, QStringLiteral("debugger.openFailed"), QStringLiteral("文件“%1”不能读取：%2").arg(file, reason),
                            windowTitle());
        return false;
    }
    // Read as every text file is: UTF-8 (with or without its mark) as UTF-8, anything else as GB18030.
    ed->setText(*text);
    ed->setModified(false);
    m_fileName = file;
    return true;
}

// Returns no result, which is why askToSave looks at the file name and the modified flag
// afterwards.
void Teditor::SaveFile()
{
    if (m_fileName.isEmpty())
        saveAs();
    else
        writeFile(m_fileName);
}

// Stops the run before ending the pause, so the script is not resumed on the way out. The base
// class then lets the window close, and the hideEvent that follows ends the wait in DebugEvent.
void Teditor::closeEvent(QCloseEvent *event)
{
    ValueHint->hide();
    delete m_debugOutput.data();
    if (m_engine && m_engine->Running()) {
        // Qt does not support exceptions passing through its event handlers.
        try {
            m_engine->Stop();
        } catch (...) {
        }
    }
    endPause();
    QMainWindow::closeEvent(event);
}

// The common end of a debugged event: closing by the user, after a finished run or along with the
// form hides the window and so releases DebugEvent.
void Teditor::hideEvent(QHideEvent *event)
{
    // Hidden by the program (closed), not minimised: the cell's wait is over.
    if (!event->spontaneous() && m_waitLoop)
        m_waitLoop->quit();
    QMainWindow::hideEvent(event);
}

namespace qiv::scripting {

// Lets other code debug an event without knowing Teditor. It returns when DebugEvent does, so the
// caller is held until then.
void debugEventInWindow(TIFPS3DebugCompExec &engine, const TEvent &event, TDBTemplate *form)
{
    Teditor::instance()->DebugEvent(engine, event, form);
}

} // namespace qiv::scripting
