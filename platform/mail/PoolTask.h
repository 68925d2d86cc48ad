#pragma once

#include "platform/mail/EMailError.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace qiv::mail {

// Mail work on a thread of the global pool, so that the window answers meanwhile. The future
// carries what work returned or what it raised (QFuture::result raises it again where the result
// is taken). Nobody waits for it: a window that closes first drops the result with its future, and
// the work ends as it would have.
template <typename Result>
QFuture<Result> poolTask(std::function<Result()> work)
{
    // Shared: the pool takes a copyable task, and the promise ends with the task.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (const std::exception &) {
            promise->setException(std::current_exception());
        } catch (...) {
            promise->setException(std::make_exception_ptr(EMailError(QStringLiteral("邮件处理出现未知错误。"))));
        }
        promise->finish();
    });
    return future;
}

} // namespace qiv::mail
