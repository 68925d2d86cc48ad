#include "platform/pascal/TIFPS3DebugCompExec.h"

#include "platform/text/Exception.h"

void TIFPS3DebugCompExec::SetBreakPoint(int row)
{
    if (!HasBreakPoint(row))
        BreakPoints.append(QString::number(row));
    if (Running())
        Exec().SetBreakPoint(row);
}

void TIFPS3DebugCompExec::ClearBreakPoint(int row)
{
    BreakPoints.removeAll(QString::number(row));
    if (Running())
        Exec().ClearBreakPoint(row);
}

bool TIFPS3DebugCompExec::HasBreakPoint(int row) const { return BreakPoints.contains(QString::number(row)); }

void TIFPS3DebugCompExec::beforeRun()
{
    TIFPSExec &x = Exec();
    x.ClearBreakPoints();
    // An empty or malformed piece names no line.
    for (const QString &b : std::as_const(BreakPoints)) {
        bool ok = false;
        const int row = b.toInt(&ok);
        if (ok)
            x.SetBreakPoint(row);
    }
    // Without a handler (no debugger took the engine, or it let go during the run) a pause could
    // never end: the script goes on, as the executor does when it has no idle handler.
    x.OnIdle = [this] {
        if (OnIdle)
            OnIdle(*this);
        else
            Exec().Resume();
    };
    x.OnLineInfo = [this](int proc, int pos, int row, int col) {
        if (OnLineInfo)
            OnLineInfo(*this, proc, pos, row, col);
    };
    x.OnAfterExecute = [this] {
        if (OnAfterExecute)
            OnAfterExecute(*this);
    };
    x.SetDebugEnabled(true);
}

namespace {
void requireRunning(const TIFPSExec &x)
{
    if (!x.Running())
        throw Exception(QStringLiteral("Not running"));
}
void requireScript(const TIFPSExec &x)
{
    if (!x.program())
        throw Exception(QStringLiteral("No script"));
}
} // namespace

void TIFPS3DebugCompExec::Resume()
{
    requireRunning(Exec());
    Exec().Resume();
}

void TIFPS3DebugCompExec::StepInto()
{
    requireScript(Exec());
    Exec().StepInto();
}

void TIFPS3DebugCompExec::StepOver()
{
    requireScript(Exec());
    Exec().StepOver();
}

void TIFPS3DebugCompExec::Pause()
{
    requireRunning(Exec());
    Exec().Pause();
}
