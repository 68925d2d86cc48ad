#include "platform/mail/MailLoad.h"

#include "platform/data/SqlConnection.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Exception.h"

#include <QtCore/QPromise>
#include <QtCore/QThreadPool>

#include <memory>

namespace qiv::mail {

QFuture<LoadedMail> MailLoad::start(const ReceivedIdsSource &where, int innerId)
{
    // Shared: the pool takes a copyable task, and the promise ends with the task.
    auto promise = std::make_shared<QPromise<LoadedMail>>();
    QFuture<LoadedMail> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, where, innerId] {
        LoadedMail loaded;
        loaded.InnerID = innerId;
        try {
            const std::unique_ptr<data::SqlConnection> db = data::SqlConnection::openPrivate(where.Target, where.Settings);
            loaded = MailStore(*db, where.Uid, nullptr).load(innerId);
        } catch (const Exception &e) {
            loaded.Error = e.Message;
        } catch (const std::exception &e) {
            loaded.Error = QString::fromLocal8Bit(e.what());
        }
        promise->addResult(std::move(loaded));
        promise->finish();
    });
    return future;
}

} // namespace qiv::mail
