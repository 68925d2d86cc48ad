#pragma once

#include "platform/pascal/TIFPS3CompExec.h"

#include <QtCore/QStringList>

// The compile-and-execute component with the debugger's operations. Breakpoints are kept as
// texts of line numbers and handed to the executor when a run starts; Resume, StepInto,
// StepOver and Pause act on the running script and raise "Not running" otherwise, except that
// StepInto and StepOver before a run (with a compiled script, else "No script") make that run
// stop at its first line. A pause needs an OnIdle handler to wait in; without one (none set, or
// taken away during the run) the script goes on.
class TIFPS3DebugCompExec : public TIFPS3CompExec
{
public:
    using TIFPS3CompExec::TIFPS3CompExec;

    std::function<void(TIFPS3DebugCompExec &)> OnIdle;
    std::function<void(TIFPS3DebugCompExec &, int proc, int pos, int row, int col)> OnLineInfo;
    std::function<void(TIFPS3DebugCompExec &)> OnAfterExecute;

    QStringList BreakPoints;
    void SetBreakPoint(int row);
    void ClearBreakPoint(int row);
    bool HasBreakPoint(int row) const;

    void Resume();
    void StepInto();
    void StepOver();
    void Pause();
    bool Paused() const { return Exec().ExecState() == TIFPSExec::State::Paused; }

protected:
    void beforeRun() override;
};
