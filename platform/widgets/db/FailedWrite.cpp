/*
 * Runs a write and, when it fails, turns the exception into a retry box or lets it pass to the
 * caller. The failure is held as an exception pointer, so one loop serves both a fresh write and
 * one that failed before the call. postRecord builds on this loop for records in edit or insert
 * state.
 */
#include "platform/widgets/db/FailedWrite.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/text/Exception.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <exception>
#include <utility>

namespace qiv::controls {

bool retryWrite(QWidget *parent, const FailedWrite &failed, const std::function<void()> &write)
{
    return retryWrite(parent, failed, write, nullptr);
}

bool retryWrite(QWidget *parent, const FailedWrite &failed, const std::function<void()> &write, std::exception_ptr first)
{
    std::exception_ptr failure = std::move(first);
    for (;;) {
        // A failure handed in by the caller skips the write on the first turn, so its box comes
        // first.
        if (!failure) {
            try {
                write();
                return true;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        QString reason;
        bool busy = false;
        try {
            // Rethrowing lets the handlers sort the failure by type. The exchange empties it
            // first, so the next turn runs the write again.
            std::rethrow_exception(std::exchange(failure, nullptr));
        } catch (const EAbort &) {
            // Stopped on purpose (a script's Abort), which has been told already or needs no word.
            return false;
        } catch (const EDatabaseBusy &e) {
            busy = true;
            reason = qiv::ui::exceptionMessage(e);
        } catch (const EDatabaseError &e) {
            // With Busy this goes on to the caller; with Database or Any it gets the box.
            if (failed.boxed == FailedWrite::Busy)
                throw;
            reason = qiv::ui::exceptionMessage(e);
        } catch (const std::exception &e) {
            if (failed.boxed != FailedWrite::Any)
                throw;
            reason = qiv::ui::exceptionMessage(e);
        } catch (...) {
            if (failed.boxed != FailedWrite::Any)
                throw;
            reason = QStringLiteral("未知错误");
        }
        QString text = failed.notDone + QStringLiteral("：") + reason;
        text += busy ? QStringLiteral("\n\n等其他程序写完数据库文件后按“重试”，%1。").arg(failed.retryDoes)
                     : QStringLiteral("\n\n排除上面的问题后按“重试”再试一次。");
        text += QStringLiteral("\n按“取消”：") + failed.ifGivenUp;
        // Over the window the user works in (a form that stays open), not behind it.
        QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
        const int answer = qiv::ui::messageBox(owner, failed.context, text, failed.caption, qiv::ui::Buttons::RetryCancel,
                                               qiv::ui::Icon::Warning);
        // Any answer but retry counts as giving up.
        if (answer != qiv::ui::IDRETRY)
            return false;
    }
}

void postRecord(QWidget *parent, TDataSet &dataSet)
{
    const auto editing = [](const TDataSet &ds) { return ds.State() == dsEdit || ds.State() == dsInsert; };
    // Outside edit and insert the dataset's own Post decides, and its exceptions reach the caller
    // without a box.
    if (!editing(dataSet)) {
        dataSet.Post();
        return;
    }
    const QString which = dataSet.State() == dsInsert ? QStringLiteral("新记录")
                                                      : QStringLiteral("第 %1 条记录").arg(dataSet.RecNo());
    // The box's event loop may close or free the dataset: a retry then has nothing left to post.
    const QPointer<TDataSet> held(&dataSet);
    FailedWrite failed{QStringLiteral("dataSet.postFailed"), QStringLiteral("保存记录"), which + QStringLiteral("没有保存"),
                       QStringLiteral("记录就会保存"), QStringLiteral("记录仍在编辑中，输入的内容都还在。")};
    failed.boxed = FailedWrite::Busy;
    const bool posted = retryWrite(parent, failed, [&] {
        // If the dataset is gone or no longer editing, this returns normally, so the retry counts
        // as done and no EAbort follows.
        if (held && editing(*held))
            held->Post();
    });
    // An EAbort raised inside Post also ends here, replaced by one that names the record.
    if (!posted)
        throw EAbort(which + QStringLiteral("没有保存"));
}

} // namespace qiv::controls
