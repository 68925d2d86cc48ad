#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class TDatabase;
class TIniFile;

namespace qiv::data {
class SqlConnection;
}

// The database objects of the start-up, built from the INI file and only built, never opened here:
// the main database "aq" (the platform database), the additional databases "AdditionDB" + n and the
// local database. Each belongs to the application object and, but for the local one, is listed in
// DatabaseList. The main database is the SQLite file beside the executable unless the data section
// names another driver ("DRIVER NAME", e.g. POSTGRESQL, with the server, user and password of the
// login section and the server's database in "SERVER DATABASE").

// Self-inverse transform of the INI credentials: each byte of the GB18030 text keeps its high four
// bits and has its low four bits exclusive-or'ed with those of the key byte at the same position,
// the key repeating. An empty key means the configured default key. Scrambled bytes that are not
// valid text travel as fromAnsiKeepingBytes gives them, so TIniFile writes them unchanged.
QString ScrambleIniValue(const QString &value, const QString &key);

// The configured default key and the local database's session password: settings of the
// installation (registry store, HKEY_LOCAL_MACHINE "\Software\Qiv\Security"), with the system's
// long-standing values as their defaults.
QString DefaultScrambleKey();
QString LocalSessionPassword();

TDatabase *CreateMainDatabase(const QString &iniFileName, const std::optional<QString> &password,
                              const QString &dataSection, const QString &loginSection);
void LoadDatabaseList(const QString &iniFileName, const QString &dataSection, const QString &prefix,
                      TDatabase *mainDatabase);
TDatabase *CreateAdditionDatabase(const QString &iniFileName, const QString &section);
TDatabase *CreateLocalDatabase(const QString &iniFileName, const QString &section);
// The same on settings already open: the start-up builds every object from its one reading of
// the file (TIniFile::readOnce), and writes back only through it.
TDatabase *CreateMainDatabase(TIniFile &ini, const std::optional<QString> &password, const QString &dataSection,
                              const QString &loginSection);
void LoadDatabaseList(const TIniFile &ini, const QString &dataSection, const QString &prefix, TDatabase *mainDatabase);
TDatabase *CreateAdditionDatabase(const TIniFile &ini, const QString &section);
TDatabase *CreateLocalDatabase(const TIniFile &ini, const QString &section);
// Frees the database objects the application object holds (those the functions above made). The
// end of a run calls it before the application object goes, while the SQL drivers still work.
void FreeApplicationDatabases();

// The steps of CreateMainDatabase, open for the callers that repeat one of them.
void FillMainParams(TDatabase &database, bool loginPrompt, const QString &server, const QString &path,
                    const QString &user, const QString &password);
void WriteScrambledLogin(TDatabase &database, const QString &iniFileName, const QString &dataSection,
                         const QString &loginSection);
void WriteScrambledLogin(TDatabase &database, TIniFile &ini, const QString &dataSection, const QString &loginSection);
void SetPasswordParam(TDatabase &database, const std::optional<QString> &password);

namespace qiv::core {

// The platform database's file in the data folder (see AppPaths::DataPath).
inline const QString PlatformDatabaseFile = QStringLiteral("aq.db");
// The folder of the data the accounts of an installation share: AppPaths::DataPath, or beside the
// executable before the start-up has set it. Ends with a delimiter (empty when neither is known).
QString dataFolder();

// An empty name means the executable's name with ".INI"; a file that does not exist is looked for
// by its name in the per-user data folder, as the platform looks in the Windows folder.
QString resolveIniFileName(const QString &iniFileName);
// Merges "name=value" lines into params by name (any case); an empty value removes the parameter.
void mergeParams(QStringList &params, const QStringList &sectionValues);

// The shared connection of the database object named databaseName (any case), for core code that
// queries a database without a dataset. A closed object is opened and stays open, as a dataset
// leaves it. Raises EDatabaseError naming the database when no object has that name, and the
// engine's EDatabaseError when the database cannot be opened.
std::shared_ptr<data::SqlConnection> connectionOf(const QString &databaseName);
// Lends use that connection; a database object that this call had to open is closed again
// afterwards, also when use raises, so a listing leaves the database as it found it.
void withConnectionOf(const QString &databaseName, const std::function<void(data::SqlConnection &)> &use);

} // namespace qiv::core
