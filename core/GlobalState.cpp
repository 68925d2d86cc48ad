/*
 * Keeps one instance of each group of process-wide values and the small operations that read or
 * change them. The accessors share one template that builds a group on first use, so no start-up
 * order is needed between them. The variable store is a list of owned items searched by name.
 * Whether someone is logged in is a flag of its own beside AppUser, and the login functions and
 * FinalizeGlobalState keep the two in step.
 */
#include "core/GlobalState.h"

#include "core/LoggedInUser.h"
#include "core/ReportVariables.h"
#include "core/TDBTemplate.h"

#include "platform/data/TDatabase.h"

#include <QtCore/QStandardPaths>

namespace {
// Needed because user id 0 means both the administrator and nobody.
bool userLoggedIn = false;
} // namespace

namespace {
// There is one static per type, so two groups can't share a type without sharing their values.
template <typename T>
T &processWide()
{
    static T value;
    return value;
}
} // namespace

AppPaths &appPaths() { return processWide<AppPaths>(); }
AppDatabases &appDatabases() { return processWide<AppDatabases>(); }
AppSettings &appSettings() { return processWide<AppSettings>(); }
AppLook &appLook() { return processWide<AppLook>(); }
AppUser &appUser() { return processWide<AppUser>(); }
AppRuntime &appRuntime() { return processWide<AppRuntime>(); }
ScriptShared &scriptShared() { return processWide<ScriptShared>(); }

namespace {
// The list keeps ownership; the pointer is good until FreeVarItems. as_const keeps the loop from
// detaching the shared list.
TVarItem *findVarItem(const QString &name)
{
    for (TVarItem *item : std::as_const(scriptShared().VarList))
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}
} // namespace

// A known name has its value replaced in place, so storing "Rate" and then "RATE" leaves one item,
// still spelled "Rate", with the second value.
void SetVarItem(const QString &name, const QVariant &value)
{
    if (TVarItem *item = findVarItem(name)) {
        item->Value = value;
        return;
    }
    auto *item = new TVarItem;
    item->Name = name;
    item->Value = value;
    scriptShared().VarList.append(item);
}

QVariant GetVarItem(const QString &name)
{
    const TVarItem *item = findVarItem(name);
    return item ? item->Value : QVariant(QString());
}

void FreeVarItems()
{
    qDeleteAll(scriptShared().VarList);
    // qDeleteAll leaves the freed pointers in the list, so it must be emptied too.
    scriptShared().VarList.clear();
}

bool IsBrowseOnlyNode(int nodeId)
{
    if (appUser().IsAdmin || nodeId == 0)
        return false;
    return appUser().BrowseOnlyNodes.contains(QString::number(nodeId));
}

QString DatabaseObjectName(const TDatabase *database)
{
    return database ? database->DatabaseName() : QString();
}

QString GetDatabaseNameOf(const QString &sectionName)
{
    QString result;
    // The loop runs on after a match so that the last one wins, even when its database object is
    // gone and the name is therefore empty.
    for (const DBRecord *record : std::as_const(appDatabases().DatabaseList))
        if (record->SectionName.compare(sectionName, Qt::CaseInsensitive) == 0)
            result = DatabaseObjectName(record->Database);
    return result;
}

namespace {
// Goes by the stored type, not the content: the text "5" is not numeric, while a bool is and
// compares as 0 or 1.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
} // namespace

bool IsVarInStrings(const QVariant &value, const QStringList &list)
{
    if (!value.isValid() || value.isNull()) {
        // An unassigned value equals an empty line; Null equals nothing.
        return !value.isValid() && list.contains(QString());
    }
    for (const QString &line : list) {
        if (isNumeric(value)) {
            // A line that is no number cannot equal a number: a mismatch, not a conversion error.
            bool ok = false;
            // The number 5 matches a line " 5.0 ", whereas the text "5" matches only a line that
            // is exactly "5".
            const double d = line.trimmed().toDouble(&ok);
            if (ok && d == value.toDouble())
                return true;
        } else if (line == value.toString()) {
            return true;
        }
    }
    return false;
}

std::optional<QStringList> SplitWideText(const QString &text, const QString &separator)
{
    if (text.isEmpty() || separator.isEmpty())
        return std::nullopt;
    QStringList parts;
    if (separator.size() != 1)
        return parts;
    const QChar sep = separator.front();
    QString current;
    // The appended separator flushes the last part inside the loop: "a;;b" gives "a", "" and "b",
    // and "a;" gives "a" and "".
    for (const QChar c : text + separator) {
        if (c == sep) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    return parts;
}

QString AddPathDelimiter(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString GetWinDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

void FinalizeGlobalState()
{
    AppDatabases &databases = appDatabases();
    // Only the records are freed here; they merely point at their databases.
    qDeleteAll(databases.DatabaseList);
    databases.DatabaseList.clear();
    databases.SysDatabaseName.clear();
    // The names are taken from a fresh AppDatabases, because clearing them would leave later
    // dictionary lookups without a table.
    databases.DictTableName = AppDatabases().DictTableName;
    databases.QueryDictTableName = AppDatabases().QueryDictTableName;
    appPaths() = AppPaths();

    AppSettings &settings = appSettings();
    settings.MsgClientPath.clear();
    settings.MsgSendPath.clear();
    settings.UseMessage.clear();
    settings.CompanyName.clear();
    settings.CompanyCode.clear();
    settings.VersionNo.clear();

    AppRuntime &runtime = appRuntime();
    runtime.PendingScriptError = false;
    runtime.PendingScriptErrorText.clear();
    runtime.DetailMasterCellID = -1;
    runtime.DetailTableName.clear();
    runtime.TableChanged = false;

    ScriptShared &shared = scriptShared();
    FreeVarItems();
    shared.ReportVarList.clear();
    shared.MailInfoList.clear();
    shared.EventClipboard.clear();
    shared.StatusText.clear();
    shared.PyText.clear();
    AskQueryParams = true;

    // User and flag are reset together; with the flag left set, loggedInUserId would return 0, the
    // administrator.
    appUser() = AppUser();
    userLoggedIn = false;
}

namespace qiv::core {

int loggedInUserId()
{
    return userLoggedIn ? appUser().CurrentUserID : -1;
}

// A negative id logs out: -1 clears the flag and stores 0, while 0 sets the flag and stores 0. The
// other user values are left alone.
void setLoggedInUser(int userId)
{
    userLoggedIn = userId >= 0;
    appUser().CurrentUserID = userLoggedIn ? userId : 0;
}

} // namespace qiv::core
