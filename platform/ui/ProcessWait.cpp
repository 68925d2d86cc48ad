/*
 * Turns a process's signals, a cancel button and a timer into one result by running a nested event
 * loop. Whichever comes first records its outcome and quits that loop. The process is neither
 * started nor killed here, so the caller starts it beforehand.
 */
#include "platform/ui/ProcessWait.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>

namespace qiv::ui {

ProcessWaitEnd waitForProcess(QProcess &process, const QString &doing, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return ProcessWaitEnd::Finished;
    // The arrow with the busy sign: the program is working, and its wait can still be cancelled.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QProgressDialog progress(doing, QStringLiteral("取消"), 0, 0, owner);
    progress.setObjectName(QStringLiteral("processWait"));
    progress.setWindowTitle(QStringLiteral("请稍候"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        progress.setWindowFlag(Qt::WindowStaysOnTopHint);

    QEventLoop loop;
    ProcessWaitEnd end = ProcessWaitEnd::TimedOut;
    // quit() does nothing before exec() runs, so an end that early is caught by the state check
    // after show().
    const auto finish = [&](ProcessWaitEnd how) {
        end = how;
        loop.quit();
    };
    // With the loop as context, these connections go when it does, so the lambdas never run after
    // their captured locals.
    QObject::connect(&process, &QProcess::finished, &loop, [&] { finish(ProcessWaitEnd::Finished); });
    // Qt sends no finished() after a failed start; a crash does send it, so other errors are left
    // alone.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ProcessWaitEnd::Finished);
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { finish(ProcessWaitEnd::Cancelled); });
    QTimer::singleShot(timeoutMs, &loop, [&] { finish(ProcessWaitEnd::TimedOut); });
    progress.show();
    // It may have ended while the window was made.
    if (process.state() == QProcess::NotRunning)
        return ProcessWaitEnd::Finished;
    qiv::ui::refuseEventLoop(QStringLiteral("等待"));
    loop.exec();
    return end;
}

} // namespace qiv::ui
