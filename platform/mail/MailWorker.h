#pragma once

#include "platform/mail/EMailError.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/ReceivedIds.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace qiv::mail {

// Mail work on a thread of the global pool with a store of its own connection to the person's
// platform database, opened, used and closed on that thread: reading, decoding or storing a
// message of tens of megabytes takes seconds, and the window answers meanwhile. The future
// carries what work returned or what it raised (QFuture::result raises it again where the result
// is taken, so a store's EMailChanged or EMailGone reaches the window as a store on its own thread
// would raise it). Nobody waits for the work: a window that closes first drops the result with its
// future, and the work ends as it would have (what it stores in one transaction is stored whole or
// not at all).
class MailWorker
{
public:
    // where: the person's platform database as MailStore::receivedIdsSource gives it. The store
    // given to work seals no passwords. work runs on the pool's thread: whatever it takes (a
    // message to store) is not touched by the caller's thread until the future has finished.
    template <typename Result>
    static QFuture<Result> start(const ReceivedIdsSource &where, std::function<Result(MailStore &)> work)
    {
        // Shared: the pool takes a copyable task, and the promise ends with the task.
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        QThreadPool::globalInstance()->start([promise, where, work = std::move(work)] {
            try {
                const std::unique_ptr<data::SqlConnection> db = data::SqlConnection::openPrivate(where.Target, where.Settings);
                MailStore store(*db, where.Uid, nullptr);
                promise->addResult(work(store));
            } catch (const std::exception &) {
                promise->setException(std::current_exception());
            } catch (...) {
                promise->setException(std::make_exception_ptr(EMailError(QStringLiteral("邮件处理出现未知错误。"))));
            }
            promise->finish();
        });
        return future;
    }
};

} // namespace qiv::mail
