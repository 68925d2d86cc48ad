#pragma once

#include "scripting/editor/Tdebugoutput.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QMainWindow>

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QsciScintilla;
class TEvent;
class TIFPS3DebugCompExec;

// The script debugger window "断点运行窗口": a cell hands it an event with breakpoints and waits
// until the window is hidden again. The administrator runs the event here (F9), steps over (F8)
// and into (F7) it, stops it, sets breakpoints (F5), watches global variables and object
// properties and sees values by clicking on names. The window debugs the cell's own first engine;
// closing it without running skips the event. Pauses run in a nested event loop (the engine's idle
// hook); when the run ends the window closes itself. One window serves the whole program.
class Teditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit Teditor(QWidget *parent = nullptr);
    ~Teditor() override;

    // The program's window, made on first use.
    static Teditor *instance();

    // Shows the event's text with the engine's breakpoints and returns when the window is hidden.
    void DebugEvent(TIFPS3DebugCompExec &engine, const TEvent &event);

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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

    TIFPS3DebugCompExec *m_engine = nullptr;
    std::unique_ptr<TIFPS3DebugCompExec> m_ownEngine;
    int m_execLine = -1;
    bool m_resumeRequested = false;
    bool m_stepping = false;
    QString m_fileName;
    QPointer<Tdebugoutput> m_debugOutput;
};

namespace qiv::scripting {

// Hands an event with breakpoints to the program's debugger window (the cells' debug hook).
void debugEventInWindow(TIFPS3DebugCompExec &engine, const TEvent &event);

} // namespace qiv::scripting
