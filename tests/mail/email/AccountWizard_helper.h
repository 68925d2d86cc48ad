#pragma once

#include <QtCore/QString>

class TfmMailAccount;

namespace qiv::test {

// Walks an open account wizard whose display name is filled to its end with clicks and keys: the
// address, the servers "pop.qiv.test" and "smtp.qiv.test", the account name it proposes, "完成".
void finishAccountWizard(TfmMailAccount *wizard, const QString &address);

} // namespace qiv::test
