#include "core/GlobalState.h"

#include "core/LoggedInUser.h"
#include "core/ReportVariables.h"
#include "core/TDBTemplate.h"
#include "core/UserState.h"

#include "platform/data/TDatabase.h"

#include <QtCore/QStandardPaths>

QString IniFileName;
QString ExePath;
QString TempPath;
QString ReportPath;
QString DBFilePath;

QString SysDatabaseName;
bool UseADO = false;
QPointer<TDatabase> MainDatabase;
QPointer<TDatabase> LocalDatabase;
QList<DBRecord *> DatabaseList;
// The platform database's dictionary tables: the main database object is always "aq", so a cell
// that runs before the start-up has named them (a tool, a test) still reads the dictionary, where
// a name of no table made every table cell's form close before it was shown.
QString DictTableName = QStringLiteral("aq_Columns");
QString QueryDictTableName = QStringLiteral("aq_Columns1");

bool UsesLocalDB = false;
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

QPointer<TSeSkinEngine> AppSkinEngine;
int CurrentUserID = 0;
namespace {
bool userLoggedIn = false;
} // namespace
bool IsAdmin = false;
QStringList BrowseOnlyNodes;
QString CurrentUserName;
int CurrentUserFlag = 0;
std::optional<QStringList> HiddenNodes;
bool EventEditMode = false;
bool EmbeddingForm = false;

bool PendingScriptError = false;
QString PendingScriptErrorText;

QString StatusText;
QString PyText;
QChar KeyChar;
bool IsHelp = false;
QString NSRSBH;
QString NSRSMC;
QString NSRTable;
QString ICValue;

QList<TVarItem *> VarList;
QStringList MailInfoList;
QList<QPair<QString, QString>> ReportVarList;
QList<QPair<QString, std::shared_ptr<TEvent>>> EventClipboard;

namespace {
TVarItem *findVarItem(const QString &name)
{
    for (TVarItem *item : std::as_const(VarList))
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}
} // namespace

void SetVarItem(const QString &name, const QVariant &value)
{
    if (TVarItem *item = findVarItem(name)) {
        item->Value = value;
        return;
    }
    auto *item = new TVarItem;
    item->Name = name;
    item->Value = value;
    VarList.append(item);
}

QVariant GetVarItem(const QString &name)
{
    const TVarItem *item = findVarItem(name);
    return item ? item->Value : QVariant(QString());
}

void FreeVarItems()
{
    qDeleteAll(VarList);
    VarList.clear();
}

bool IsBrowseOnlyNode(int nodeId)
{
    if (IsAdmin || nodeId == 0)
        return false;
    return BrowseOnlyNodes.contains(QString::number(nodeId));
}

QString DatabaseObjectName(const TDatabase *database)
{
    return database ? database->DatabaseName() : QString();
}

QString GetDatabaseNameOf(const QString &sectionName)
{
    QString result;
    for (const DBRecord *record : std::as_const(DatabaseList))
        if (record->SectionName.compare(sectionName, Qt::CaseInsensitive) == 0)
            result = DatabaseObjectName(record->Database);
    return result;
}

namespace {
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
    qDeleteAll(DatabaseList);
    DatabaseList.clear();
    ReportVarList.clear();
    AskQueryParams = true;
    MailInfoList.clear();
    FreeVarItems();
    BrowseOnlyNodes.clear();
    EventClipboard.clear();
    IniFileName.clear();
    ExePath.clear();
    TempPath.clear();
    ReportPath.clear();
    DBFilePath.clear();
    SysDatabaseName.clear();
    DictTableName = QStringLiteral("aq_Columns");
    QueryDictTableName = QStringLiteral("aq_Columns1");
    MsgClientPath.clear();
    MsgSendPath.clear();
    UseMessage.clear();
    CompanyName.clear();
    CompanyCode.clear();
    VersionNo.clear();
    StatusText.clear();
    PyText.clear();
    PendingScriptError = false;
    PendingScriptErrorText.clear();
    CurrentUserID = 0;
    userLoggedIn = false;
    IsAdmin = false;
    CurrentUserName.clear();
    CurrentUserFlag = 0;
    HiddenNodes.reset();
}

namespace qiv::core {

int loggedInUserId()
{
    return userLoggedIn ? CurrentUserID : -1;
}

void setLoggedInUser(int userId)
{
    userLoggedIn = userId >= 0;
    CurrentUserID = userLoggedIn ? userId : 0;
}

} // namespace qiv::core
