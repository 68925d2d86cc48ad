#pragma once

#include <QtCore/QString>

class QTemporaryDir;
class TCellDataForm;
class TDBEdit;
class TfmMain;

namespace qiv::test {

// The administrator's password of the programs these tests start.
inline const QString kAdminPassword = QStringLiteral("Start123");

// A program folder as the ready application folder has it: an empty stand-in for the program,
// the ready INI (no local database) and the database engine's settings; the registry store beside
// them. No database yet: the first start makes it.
void prepareProgramFolder(const QTemporaryDir &dir);

// Runs one statement on the file that becomes the platform database, before the program starts:
// a table the administrator made beforehand.
void prepareTable(const QTemporaryDir &dir, const QString &statement);

// The edit of an entry form that shows the field, or nullptr.
TDBEdit *fieldEditor(TCellDataForm *form, const QString &field);

// Logs in as the administrator through the login dialog once it is up: the first start of an
// empty database asks for the administrator's password to be set; later starts ask for it.
void logInAsAdministrator(bool firstStart);

// Makes a folder with "新建节点" and names it as typed through the input method; the list shows it
// at once. Its node id (the test fails and -1 comes back when it could not).
int makeOpenFolder(TfmMain &w, const QString &caption);

// Makes a folder as makeOpenFolder does and in it an entry node on the table, its form laid out
// and stored as the administrator's 设计 makes it. Its node id (-1 when it could not).
int makeEntryNode(TfmMain &w, const QString &folder, const QString &table);

// What ends with the program: the process-wide state and the database objects.
void endProgramState();

} // namespace qiv::test
