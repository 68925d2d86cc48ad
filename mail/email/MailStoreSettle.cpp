#include "mail/email/MailStoreSettle.h"

#include "core/DesignVersion.h"

#include "platform/mail/EMailError.h"

namespace qiv::mail {

qiv::core::DesignStore::Outcome settleMailStore(QWidget *parent, const QString &what, const qiv::core::DesignStore::Settle &settle,
                                                const std::function<void()> &write)
{
    return qiv::core::DesignStore::settleChanged(parent, what, settle, [&] {
        // The mail tables lie below the designs' library: their refusal is told in its terms here.
        try {
            write();
        } catch (const EMailChanged &e) {
            throw qiv::core::EDesignChanged(e.Message, e.stored);
        }
    });
}

} // namespace qiv::mail
