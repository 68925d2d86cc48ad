#pragma once

#include "core/DesignStore.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace qiv::mail {

// Runs write, a store into the mail tables conditional on what its editor read (an account's
// settings, the address book), through DesignStore::settleChanged: when the store raises
// EMailChanged (another program stored it since), the user is asked as for any design, naming
// what, and settle follows the answer. Other failures reach the caller.
qiv::core::DesignStore::Outcome settleMailStore(QWidget *parent, const QString &what, const qiv::core::DesignStore::Settle &settle,
                                                const std::function<void()> &write);

} // namespace qiv::mail
