#pragma once

#include <QtCore/QString>

class TfmMain;

namespace qiv::test {

// The administrator's password of the programs these tests start.
inline const QString kAdminPassword = QStringLiteral("Start123");

// Logs in as the administrator through the login dialog once it is up: the first start of an
// empty database asks for the administrator's password to be set; later starts ask for it.
void logInAsAdministrator(bool firstStart);

// Makes a folder with "新建节点", names it as typed through the input method and opens it in the
// list, as a user does; its node id (the test fails and -1 comes back when it could not).
int makeOpenFolder(TfmMain &w, const QString &caption);

// What ends with the program: the process-wide state and the database objects.
void endProgramState();

} // namespace qiv::test
