#pragma once

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

class TCustomDBCell;
class TDatabase;
class TSeSkinEngine;
class TEvent;

// The process-wide values that every subsystem reads, under the names the rest of the system uses.
// They are read and written on the GUI thread only. Start-up fills the folders and settings, the
// login the user values; everything else changes when its owner says. Object references are
// guarded pointers: an object that goes away leaves them empty, never dangling.

// One configured database and the INI section that describes it ("数据库", "AdditionDB" + n).
// The database object belongs to the application, not to the record.
struct DBRecord
{
    QPointer<TDatabase> Database;
    QString SectionName;
};

// One named value of the variable store.
class TVarItem
{
public:
    QString Name;
    QVariant Value;
};

// Folders and files
extern QString IniFileName;
extern QString ExePath;      // the executable's folder with a trailing delimiter
extern QString TempPath;     // GetWinDir + "temp/!temp", no trailing delimiter
extern QString ReportPath;   // ExePath + "报表/"
extern QString DBFilePath;   // ExePath + the platform database file

// Databases
extern QString SysDatabaseName;
extern bool UseADO;
extern QPointer<TDatabase> MainDatabase;
extern QPointer<TDatabase> LocalDatabase;
extern QList<DBRecord *> DatabaseList;
// Data-dictionary tables of table cells and query-entry cells (the platform database's "aq_Columns" and
// "aq_Columns1" until the start-up names them after the main database).
extern QString DictTableName;
extern QString QueryDictTableName;

// Settings read at start-up
extern bool UsesLocalDB;
extern bool FirstRun;
extern bool IsRealTime;
extern int PollInterval;
extern bool IsBank;
extern bool IsLocalUse;
extern bool IsUseIC;
extern int CMNodeId;
extern bool ChangMain;
extern int CMNodeType;
extern QString MsgClientPath;
extern QString MsgSendPath;
extern QString UseMessage;
extern QString CompanyName;
extern QString CompanyCode;
extern QString VersionNo;

// User and modes
extern QPointer<TSeSkinEngine> AppSkinEngine;
extern int CurrentUserID;
extern bool IsAdmin;
extern QStringList BrowseOnlyNodes;
extern bool EventEditMode;
extern bool EmbeddingForm;

// Deferred script error: a script asks the running data operation to stop.
extern bool PendingScriptError;
extern QString PendingScriptErrorText;

extern QString StatusText;
extern QString PyText;
extern QChar KeyChar;
extern bool IsHelp;
extern QString NSRSBH;
extern QString NSRSMC;
extern QString NSRTable;
extern QString ICValue;

// Lists
extern QList<TVarItem *> VarList;
extern QStringList MailInfoList;
// Report variables: name -> value (the value travels with its name, nothing to dispose of).
extern QList<QPair<QString, QString>> ReportVarList;
// Copied events: name -> event object, kept alive by the list.
extern QList<QPair<QString, std::shared_ptr<TEvent>>> EventClipboard;

// Variable store: names compare without regard to case; values keep their type.
void SetVarItem(const QString &name, const QVariant &value);
// The stored value, or an empty string (never Null) for a name never stored.
QVariant GetVarItem(const QString &name);
void FreeVarItems();

// False for the administrator and for node 0; otherwise whether the node may only be browsed.
bool IsBrowseOnlyNode(int nodeId);
// Database name of the last DBRecord whose section matches (case-insensitive); empty when none.
QString GetDatabaseNameOf(const QString &sectionName);
// Whether a line of the list equals the value as the script language compares values.
bool IsVarInStrings(const QVariant &value, const QStringList &list);
// Parts of text split at a one-character separator (empty parts kept, a trailing separator
// gives an empty last part); no list when either argument is empty; an empty list when the
// separator is longer than one character.
std::optional<QStringList> SplitWideText(const QString &text, const QString &separator);
// The folder with exactly one trailing "/"; empty stays empty.
QString AddPathDelimiter(const QString &folder);
// The per-user data folder that stands for the Windows folder.
QString GetWinDir();
// The name of a database object; empty for none.
QString DatabaseObjectName(const TDatabase *database);

// Frees the process-wide lists and clears the values (end of the process, and between tests).
void FinalizeGlobalState();
