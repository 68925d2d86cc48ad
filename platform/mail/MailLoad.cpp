#include "platform/mail/MailLoad.h"

#include "platform/mail/MailWorker.h"
#include "platform/text/Exception.h"

namespace qiv::mail {

QFuture<LoadedMail> MailLoad::start(const ReceivedIdsSource &where, int innerId)
{
    // load never raises; what can (the connection of the pool's thread) becomes the row's error.
    return MailWorker::start<LoadedMail>(where, [innerId](MailStore &store) { return store.load(innerId); })
        .onFailed([innerId](const std::exception &e) {
            LoadedMail failed;
            failed.InnerID = innerId;
            const auto *own = dynamic_cast<const Exception *>(&e);
            failed.Error = own ? own->Message : QString::fromLocal8Bit(e.what());
            return failed;
        });
}

} // namespace qiv::mail
