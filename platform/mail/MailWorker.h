#pragma once

#include "platform/mail/EMailError.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/PoolTask.h"
#include "platform/mail/ReceivedIds.h"

#include <functional>
#include <memory>

namespace qiv::mail {

// Mail work on a thread of the global pool (poolTask) with a store of its own connection to the person's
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
        return poolTask<Result>([where, work = std::move(work)] {
            const std::unique_ptr<data::SqlConnection> db = data::SqlConnection::openPrivate(where.Target, where.Settings);
            MailStore store(*db, where.Uid, nullptr);
            return work(store);
        });
    }
};

} // namespace qiv::mail
