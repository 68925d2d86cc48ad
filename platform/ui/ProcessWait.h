#pragma once

#include <QtCore/QString>

class QProcess;

namespace qiv::ui {

enum class ProcessWaitEnd { Finished, Cancelled, TimedOut };

// Waits for a started helper program (LibreOffice laying out pages) while the program's windows
// keep answering: the busy cursor shows, and a small window above the others says what is done,
// with a moving bar and "取消". Ends when the process ends (or never started), when the user
// cancels, or after timeoutMs; the caller ends a process that still runs.
ProcessWaitEnd waitForProcess(QProcess &process, const QString &doing, int timeoutMs);

} // namespace qiv::ui
