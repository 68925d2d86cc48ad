#pragma once

#include "scripting/editor/Tdebugoutput.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QMainWindow>

#include <memory>

class QEventLoop;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QsciScintilla;
class TDBTemplate;
class TEvent;
class TIFPS3DebugCompExec;

namespace qiv::scripting {
class MarkedLineText;
}

// The script debugger window "断点运行窗口": a cell hands it an event with breakpoints and waits
// until the window is hidden again. The administrator runs the event here (F9), steps over (F8)
// and into (F7) it, stops it, sets breakpoints (F5), watches global variables and object
// properties and sees values by clicking on names. The window debugs the cell's own first engine;
// closing it without running skips the event. Pauses wait in a nested event loop (the engine's idle
// hook) that every way out ends: run, step, stop, closing this window and closing the event's form.
// When the run ends the window closes itself. Over a modal form it takes input as the form does.
// One window serves the whole program.
class Teditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit Teditor(QWidget *parent = nullptr);
    ~Teditor() override;

    // The program's window, made on first use.
    static Teditor *instance();

    // Shows the event's text with the engine's breakpoints and returns when the window is hidden.
    // Closing the form (the event's running form, else the modal window open now) ends a paused
    // or not yet started run and the window with it.
    void DebugEvent(TIFPS3DebugCompExec &engine, const TEvent &event, QWidget *form = nullptr);

    bool CompileScript();
    void ExecuteScript();
    void Run();        // F9
    void StepOver();   // F8
    void StepInto();   // F7
    void StopScript(); // Ctrl+F2
    void AddWatch();   // Ctrl+F5
    void ToggleBreakPoint(); // F5
    // Compiles and, on success, shows the byte code's listing in the byte-code window.
    void Decompile();
    // The file commands (Ctrl+N, Ctrl+O, Ctrl+S): each of the first two asks first whether a
    // modified text is to be saved, and does nothing when that is cancelled.
    void NewFile();
    void OpenFile();
    bool LoadFile(const QString &file); // what OpenFile does with the chosen file
    void SaveFile();
    const QString &fileName() const { return m_fileName; }
    void RefreshWatches();
    // The value text of a watch expression (name, optionally "." and a member path).
    QString WatchValue(const QString &expression) const;
    // The value hint for the name at the caret: empty when there is none.
    QString HoverText() const;

    // The line the paused script stands on (1-based), -1 when none is shown, 0 after a run.
    int executionLine() const { return m_execLine; }
    TIFPS3DebugCompExec *engine() const { return m_engine; }
    Tdebugoutput *debugOutput() const { return m_debugOutput; }

    QsciScintilla *ed = nullptr;
    QListWidget *messages = nullptr;
    QListWidget *watches = nullptr;
    QLabel *StatusBar1 = nullptr;
    QLabel *ValueHint = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Waits in an event loop while the engine is paused, until endPause(); false when the loop
    // ended for another reason (the program is quitting).
    bool waitWhilePaused();
    void endPause();
    // The window takes input over the modal window open now, and watches the form.
    void attachTo(QWidget *form);
    void detach();
    void formClosed();
    void step(bool into);
    void hookEngine();
    void unhookEngine();
    void ShowExecutionLine();
    void refreshMarks();
    void editWatch(QListWidgetItem *item, const QString &prefill);
    void showHover();
    void saveAs();
    bool writeFile(const QString &file);
    // "File has not been saved, save now?": true when the command may go on.
    bool askToSave();
    // False, with a notice, while a run stands on the editor's text.
    bool textIsFree();

    TIFPS3DebugCompExec *m_engine = nullptr;
    std::unique_ptr<TIFPS3DebugCompExec> m_ownEngine;
    std::unique_ptr<qiv::scripting::MarkedLineText> m_markedText;
    int m_execLine = -1;
    bool m_resumeRequested = false;
    bool m_stepping = false;
    QPointer<QEventLoop> m_pauseLoop;
    bool m_pauseEnded = false;
    QPointer<QEventLoop> m_waitLoop;
    QPointer<QWidget> m_form;
    QMetaObject::Connection m_formClosed;
    QMetaObject::Connection m_formGone;
    QPoint m_hoverPoint; // where the pointer was when the value hint was shown
    QString m_fileName;
    QPointer<Tdebugoutput> m_debugOutput;
};

namespace qiv::scripting {

// Hands an event with breakpoints to the program's debugger window (the cells' debug hook).
void debugEventInWindow(TIFPS3DebugCompExec &engine, const TEvent &event, TDBTemplate *form);

} // namespace qiv::scripting
