#pragma once

#include "platform/mail/MailStore.h"
#include "platform/mail/ReceivedIds.h"

#include <QtCore/QFuture>

namespace qiv::mail {

// Reads a stored row for its window through MailWorker: a message of tens of megabytes takes
// seconds to read and decode, and the window answers meanwhile. Nobody waits for the result: a
// window that closes first drops it with its future.
class MailLoad
{
public:
    // where: the person's platform database as MailStore::receivedIdsSource gives it. The
    // message of the result belongs to the pool's thread: the window copies it (TSakMsg::assign).
    // The future never raises: what failed is the result's Error.
    static QFuture<LoadedMail> start(const ReceivedIdsSource &where, int innerId);
};

} // namespace qiv::mail
