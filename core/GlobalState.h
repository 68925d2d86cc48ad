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
class TImageList;

// The process-wide values that every subsystem reads, grouped by what they are about, each group
// reached through its one accessor. They are read and written on the GUI thread only. Start-up
// fills the folders and settings, the login the user values; everything else changes when its owner
// says. Object references are guarded pointers: an object that goes away leaves them empty, never
// dangling.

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

// Folders and files, set by the start-up and read everywhere after it.
struct AppPaths
{
    QString IniFileName;
    QString ExePath;    // the executable's folder with a trailing delimiter
    QString TempPath;   // GetWinDir + "temp/!temp", no trailing delimiter
    // The folder of the data the accounts of an installation share (the platform database, the
    // local database's file, the report layouts), with a trailing delimiter: the INI's
    // "共享"/"数据文件夹" when set, else ExePath. The program's own files stay in ExePath.
    QString DataPath;
    QString ReportPath; // DataPath + "报表/"
    QString DBFilePath; // DataPath + the platform database file
};

// The databases the start-up opened, and the names the cells find them by.
struct AppDatabases
{
    QString SysDatabaseName;
    bool UseADO = false;
    QPointer<TDatabase> MainDatabase;
    QPointer<TDatabase> LocalDatabase;
    bool UsesLocalDB = false;
    QList<DBRecord *> DatabaseList;
    // Data-dictionary tables of table cells and query-entry cells. The main database object is always
    // "aq", so a cell that runs before the start-up has named them (a tool, a test) still reads the
    // platform database's dictionary.
    QString DictTableName = QStringLiteral("aq_Columns");
    QString QueryDictTableName = QStringLiteral("aq_Columns1");
};

// The settings the start-up reads from the INI file; scripts read a few and set some back.
struct AppSettings
{
    bool FirstRun = false;
    bool IsRealTime = false;
    int PollInterval = 0;
    bool IsBank = false;
    bool IsLocalUse = false;
    bool IsUseIC = false;
    int CMNodeId = 0;
    bool ChangMain = false;
    int CMNodeType = 0;
    QString MsgClientPath;
    QString MsgSendPath;
    QString UseMessage;
    QString CompanyName;
    QString CompanyCode;
    QString VersionNo;
    // Why the settings read at start-up may not start programs for this account (another
    // account's file, a link); empty when they may.
    QString SettingsDistrust;
};

// The look of the windows.
struct AppLook
{
    QPointer<TSeSkinEngine> AppSkinEngine;
    // The main window's default icon list (its quick buttons' pictures), which designed controls
    // get as their Images.
    QPointer<TImageList> DefaultIco;
};

// What the login leaves of the person who logged in. The password itself is never kept.
struct AppUser
{
    // The person's id, 0 for the administrator and before a login (qiv::core::loggedInUserId tells
    // the two apart).
    int CurrentUserID = 0;
    bool IsAdmin = false;
    // The node ids (decimal text) the person may only browse.
    QStringList BrowseOnlyNodes;
    // The login name as typed (at most 32 characters; empty for the administrator) and the person's
    // privilege bits.
    QString CurrentUserName;
    int CurrentUserFlag = 0;
    // The node ids the person must not see, every node below a hidden folder included; nothing when
    // no one has logged in or the administrator has, and then nothing is skipped.
    std::optional<QStringList> HiddenNodes;
};

// The modes the running program is in.
struct AppRuntime
{
    // The administrator edits events instead of running them.
    bool EventEditMode = false;
    // The node forms sit inside the main window instead of their own windows.
    bool EmbeddingForm = false;
    // Deferred script error: a script asks the running data operation to stop.
    bool PendingScriptError = false;
    QString PendingScriptErrorText;
    // The design of an entry node's detail tables: the master cell whose details a detail's cell
    // design dialog records its link under (-1: none), the table of the detail last confirmed in
    // such a dialog, and whether the table chooser picked a table other than the designed cell's.
    int DetailMasterCellID = -1;
    QString DetailTableName;
    bool TableChanged = false;
};

// Values that scripts and expressions share with each other and with the windows.
struct ScriptShared
{
    QString StatusText;
    QString PyText;
    QChar KeyChar;
    bool IsHelp = false;
    QString NSRSBH;
    QString NSRSMC;
    QString NSRTable;
    QString ICValue;
    // The variable store (SetVarItem, GetVarItem).
    QList<TVarItem *> VarList;
    QStringList MailInfoList;
    // Report variables: name -> value (the value travels with its name, nothing to dispose of).
    QList<QPair<QString, QString>> ReportVarList;
    // Copied events: name -> event object, kept alive by the list.
    QList<QPair<QString, std::shared_ptr<TEvent>>> EventClipboard;
};

// The one instance of each.
AppPaths &appPaths();
AppDatabases &appDatabases();
AppSettings &appSettings();
AppLook &appLook();
AppUser &appUser();
AppRuntime &appRuntime();
ScriptShared &scriptShared();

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
