#include "app/Startup.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/db/EntryFormLook.h"
#include "platform/widgets/std/MediaPlayback.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/widgets/vcl/TApplication.h"
#include "design-tools/ChartModule.h"
#include "design-tools/sheet/PdfPagesModule.h"
#include "design-tools/TCellDesignDlg.h"
#include "design-tools/sql/SqlDesigners.h"
#include "design-tools/report/TReportDlgForm.h"
#include "core/BdeSetup.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/ExpressionHost.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "core/QueryDialogHost.h"
#include "core/ScriptHost.h"
#include "design-tools/schema/TDBManageFrm.h"
#include "design-tools/sheet/SheetTools.h"
#include "designer/palette/DesignClasses.h"
#include "designer/stage/UndoFolder.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "expr/StdFunctionHost.h"
#include "mail/web/TfrmWebBrowser.h"
#include "mail/web/WebViewFactory.h"
#include "expr/StdFunctions.h"
#include "platform/text/RegularFile.h"
#include "expr/QueryCommands.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/mail/MailEngine.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/text/AccountName.h"
#include "platform/data/EDatabaseError.h"
#include "platform/text/Exception.h"
#include "platform/text/TIniFile.h"
#include "platform/text/WritableByOthers.h"
#include "platform/ui/CutInputNotice.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgramLook.h"
#include "platform/ui/QueuedInput.h"
#include "platform/ui/WaitCursor.h"
#include "mail/email/MailForms.h"
#include "platform/ui/GlobalForms.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/PublishedProperties.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/TEventDesignForm.h"
#include "scripting/editor/Teditor.h"
#include "shell/mainwin/MessagingPrograms.h"
#include "shell/entryform/NodeFormDesignMode.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/entryform/NodeFormInspector.h"
#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/mainwin/ShellClasses.h"
#include "shell/dialogs/TQueryResultDlg.h"
#include "shell/mainwin/TfmMain.h"
#include "shell/mainwin/TfmSplash.h"
#include "users/TUserLoginDialog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cerrno>
#include <cstring>

namespace qiv::app {

namespace {
const QString AppTitle = QStringLiteral("Qiv信息平台");

// The INI keys the start-up writes back only record what it found; a program folder that cannot
// be written (an installation the user may not change) must not keep the program from starting.
template <class Write>
void writeBackIfPossible(Write write)
{
    try {
        write();
    } catch (const EIniFileException &) {
    }
}

// Why the settings read once may not start the program: they name the programs and scripts that
// run at every login and the database whose node scripts run for whoever opens a node, so, as a
// module's code, they count only from a file and a folder that no account but the owner may
// change. Empty when they may. The box says what to set, as the README's commands for a folder
// several accounts share set it.
QString writableSettingsRefusal(const TIniFile &ini)
{
    const TIniFile::Source &source = ini.source();
    const QString file = ini.FileName();
    const QString why = QStringLiteral("设置中有每次登录时运行的程序和脚本，以及各节点脚本所在的数据库，程序不从他人可能改过的设置启动。");
    // Restoring the mode keeps others out from now on; what one of them may already have written
    // stays, and would then be trusted.
    const QString check = QStringLiteral(
        "别的账户可能已经改写了其中启动程序或选择数据库的各节：[消息]（登录时启动的程序）、[数据库] 和 [Login]（平台数据库）、"
        "[MaxDBNo] 及其列出的 [AdditionDB1]、[AdditionDB2]……（附加数据库）、[LocalDB]（本地数据库）、[共享]（数据文件夹）。"
        "请本程序的管理员先逐一检查这些节，确认其中的程序、数据库和文件夹都是自己设置的，再");
    if (qiv::text::writableByOthers(source.folderMode)) {
        const QString folder = QFileInfo(file).absolutePath();
        return QStringLiteral("设置文件“%1”所在的文件夹“%2”的权限是 %3，除了它的所有者，其他账户也可以在其中替换设置文件。%4\n\n"
                              "%6执行 chmod go-w '%2'，使文件夹的权限为 %5（与 README 中多个账户共享程序时的设置一致），然后再启动程序。")
            .arg(file, folder, qiv::text::modeText(source.folderMode), why,
                 qiv::text::modeText((source.folderMode & 0700u) | 0055u), check);
    }
    if (qiv::text::writableByOthers(source.mode))
        return QStringLiteral("设置文件“%1”的权限是 %2，除了它的所有者，本组或其他账户也可以修改它。%3\n\n"
                              "%5执行 chmod 640 '%1'，使它的权限为 %4（与 README 中多个账户共享程序时的设置一致），然后再启动程序。")
            .arg(file, qiv::text::modeText(source.mode), why, qiv::text::modeText(0640u), check);
    return QString();
}

bool showLoginDialog(TfmMain &main)
{
    return ShowLoginDialog(main.SeSkinEngine1, &main, appUser().CurrentUserID);
}
} // namespace

Startup::Startup(QString exeFilePath, Login login)
    : m_exeFilePath(std::move(exeFilePath)), m_login(login ? std::move(login) : Login(showLoginDialog))
{
}

Startup::~Startup() = default;

bool Startup::findIniFile()
{
    const QFileInfo exe(m_exeFilePath);
    const QString own = exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".InI");
    if (QFileInfo::exists(own)) {
        appPaths().IniFileName = own;
        return true;
    }
    // Like the platform's folder search, "*.Ini" matches whatever the letter case; names in order.
    const QStringList found = exe.absoluteDir().entryList({QStringLiteral("*.ini")},
                                                          QDir::Files | QDir::Hidden | QDir::System,
                                                          QDir::Name | QDir::IgnoreCase);
    if (found.isEmpty())
        return false;
    appPaths().IniFileName = exe.absolutePath() + QLatin1Char('/') + found.first();
    return true;
}

void Startup::makeTempFolder()
{
    appPaths().TempPath = AddPathDelimiter(GetWinDir()) + QStringLiteral("temp/!temp");
    if (!QDir().mkpath(appPaths().TempPath))
        throw Exception(QStringLiteral("Cannot create") + appPaths().TempPath);
    // The undo steps of a design that a killed run left behind.
    qiv::designer::UndoFolder::removeAbandoned();
}

void Startup::showSplash(TIniFile &ini)
{
    const int width = ini.ReadInteger(QStringLiteral("外观"), QStringLiteral("splashw"), 398);
    const int height = ini.ReadInteger(QStringLiteral("外观"), QStringLiteral("splashh"), 293);
    m_splash = std::make_unique<TfmSplash>();
    m_splash->SetClientHeight(height);
    m_splash->SetClientWidth(width);
    m_splash->show();
    m_splash->repaint();
}

void Startup::freeSplash()
{
    if (m_splash)
        m_splash->hide();
    m_splash.reset();
}

void Startup::readSettings(TIniFile &ini)
{
    const QString ic = QStringLiteral("IC");
    const QString look = QStringLiteral("外观");
    const QString msg = QStringLiteral("消息");
    const QString company = QStringLiteral("公司");
    const QString local = QStringLiteral("UsesLocalDB");

    appDatabases().UseADO = true;
    qiv::designtools::takeSqlFunctions(ini);

    // The data the accounts of an installation share may lie in a folder of its own, which their
    // group writes, while the program's folder stays its administrator's alone.
    const QString dataFolder = ini.ReadString(QStringLiteral("共享"), QStringLiteral("数据文件夹"), QString()).trimmed();
    appPaths().DataPath = dataFolder.isEmpty() ? appPaths().ExePath
                                               : AddPathDelimiter(QDir(appPaths().ExePath).absoluteFilePath(dataFolder));
    appPaths().DBFilePath = appPaths().DataPath + qiv::core::PlatformDatabaseFile;
    // Every file below the data folder is opened beneath a descriptor of it held from now on, with
    // no link in any component: a member who puts a link in place of a folder in it (报表/) leads
    // no colleague's save or read out of it. A folder that is not there yet is opened by name.
    m_dataFolder = std::make_unique<qiv::text::HeldFolder>(appPaths().DataPath);
    // Rewritten on every start, so a moved installation needs no INI edit.
    writeBackIfPossible([&] { ini.WriteString(QStringLiteral("数据库"), QStringLiteral("DATABASE NAME"), appPaths().DBFilePath); });

    appSettings().IsRealTime = ini.ReadBool(ic, QStringLiteral("实时"), false);
    appSettings().PollInterval = ini.ReadInteger(ic, QStringLiteral("时间间隔"), 1000);
    appSettings().IsLocalUse = true;
    appSettings().IsBank = ini.ReadBool(ic, QStringLiteral("bank"), false);

    qiv::controls::setEntryLabelColor(ini.ReadInteger(look, QStringLiteral("LableColor"), 0));
    appSettings().CMNodeId = ini.ReadInteger(look, QStringLiteral("CMNodeId"), 0);
    appSettings().ChangMain = ini.ReadBool(look, QStringLiteral("ChangMain"), false);
    appSettings().CMNodeType = ini.ReadInteger(look, QStringLiteral("CMNodeType"), 9);

    appPaths().ReportPath = appPaths().DataPath + QStringLiteral("报表/");

    appSettings().MsgClientPath = ini.ReadString(msg, QStringLiteral("消息客户端路径"), QString());
    appSettings().MsgSendPath = ini.ReadString(msg, QStringLiteral("消息发送路径"), QString());
    appSettings().UseMessage = ini.ReadString(msg, QStringLiteral("使用消息"), QString());
    appSettings().CompanyName = ini.ReadString(company, QStringLiteral("名称"), QString());
    appSettings().CompanyCode = ini.ReadString(company, appSettings().CompanyName, QString());
    appSettings().VersionNo = ini.ReadString(company, QStringLiteral("版本号"), QString());

    appDatabases().MainDatabase = CreateMainDatabase(ini, std::nullopt, QStringLiteral("数据库"), QStringLiteral("Login"));

    appDatabases().UsesLocalDB = ini.ReadBool(local, QStringLiteral("Uses"), true);
    if (appDatabases().UsesLocalDB) {
        appSettings().FirstRun = ini.ReadBool(local, QStringLiteral("FirstRun"), false);
        if (appSettings().FirstRun)
            writeBackIfPossible([&] { ini.WriteBool(local, QStringLiteral("FirstRun"), false); });
        appDatabases().LocalDatabase = CreateLocalDatabase(ini, QStringLiteral("LocalDB"));
    }
}

bool Startup::start()
{
    appPaths().ExePath = AddPathDelimiter(QFileInfo(m_exeFilePath).absolutePath());
    // Whose files are trusted as the program's: the owner of the folder the program is in.
    qiv::text::setProgramFolder(appPaths().ExePath);
    if (!findIniFile())
        return false;
    makeTempFolder();
    {
        // Read once, and every setting taken from that reading: a file swapped afterwards (during
        // the login, say) changes nothing. A name that is a link, or no plain file, is no settings
        // file: an account that may write the folder could point it anywhere.
        TIniFile ini = TIniFile::readOnce(appPaths().IniFileName);
        if (ini.source().link || (ini.source().found && !ini.source().regular)) {
            qiv::ui::messageBox(nullptr, QStringLiteral("startup.settingsNotPlain"),
                                QStringLiteral("设置文件“%1”%2，程序不读取它：能改动这个文件夹的账户可以让它指向任何文件。"
                                               "请本程序的管理员把它换成一个普通文件，然后再启动程序。")
                                    .arg(appPaths().IniFileName, ini.source().link ? QStringLiteral("是一个符号链接")
                                                                                   : QStringLiteral("不是普通文件（是文件夹、管道或设备）")),
                                AppTitle, qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
            return false;
        }
        // Settings that are there but cannot be read (another group's, a folder closed to the
        // user) end the start with the reason: read as empty, they would have the program look for
        // its data in the wrong place and end without a word.
        if (const int error = ini.source().error; error != 0) {
            qiv::ui::messageBox(nullptr, QStringLiteral("startup.unreadableSettings"),
                                QStringLiteral("无法读取设置文件“%1”：%2。请让本程序的管理员检查这个文件的所有者、组和权限。")
                                    .arg(appPaths().IniFileName, error == EACCES ? QStringLiteral("没有读取它的权限")
                                                                                 : QString::fromLocal8Bit(std::strerror(error))),
                                AppTitle, qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
            return false;
        }
        if (const QString refusal = writableSettingsRefusal(ini); !refusal.isEmpty()) {
            qiv::ui::messageBox(nullptr, QStringLiteral("startup.writableSettings"), refusal, AppTitle, qiv::ui::Buttons::Ok,
                                qiv::ui::Icon::Error);
            return false;
        }
        appSettings().SettingsDistrust = qiv::shell::settingsDistrust(ini);
        try {
            showSplash(ini);
            SetupBDE();
            readSettings(ini);
        } catch (const EDatabaseError &e) {
            // A database setting that is not understood is said, as a database that cannot be
            // reached is: the user has the setting to mend.
            freeSplash();
            qiv::ui::messageBox(nullptr, QStringLiteral("startup.databaseSettings"), e.Message, AppTitle, qiv::ui::Buttons::Ok,
                                qiv::ui::Icon::Error);
            return false;
        } catch (...) {
            // Settings that cannot be read end the program without a word.
            freeSplash();
            return false;
        }
    }

    appDatabases().SysDatabaseName = appDatabases().MainDatabase->DatabaseName();
    // A fresh installation gets its platform database, and an older one the tables and columns it
    // lacks. A database that cannot be reached ends the program with its error, as the node views
    // would on their first read. The local database is brought up to date where its copies are
    // made, whose failure the program survives.
    qiv::core::ensurePlatformSchema(appDatabases().MainDatabase->sqlConnection()->database(), appDatabases().SysDatabaseName);
    installExpressionFunctions();
    appDatabases().DictTableName = appDatabases().SysDatabaseName + QStringLiteral("_Columns");
    appDatabases().QueryDictTableName = appDatabases().SysDatabaseName + QStringLiteral("_Columns1");

    QGuiApplication::setApplicationDisplayName(AppTitle);
    // Made before the login, so its node views are bound and the local copies fresh whoever logs in.
    m_main = std::make_unique<TfmMain>();
    appLook().AppSkinEngine = m_main->SeSkinEngine1;
    // Scripts find the node tree and the menu bar they run nodes through on the main form.
    TApplication::instance()->setMainForm(m_main.get());
    freeSplash();

    if (!m_login(*m_main))
        return false;
    qiv::shell::startMessagingPrograms(appUser().CurrentUserName);
    m_main->show();
    return true;
}

int Startup::exec()
{
    return QApplication::exec();
}

void installExpressionFunctions()
{
    RegisterStdFunctions();
    // The formulas run nodes, ask the login name and offer choices through these services; until the
    // login, the node tree and the run forms bring their own, the node table, the user table and the
    // item selection dialog serve them.
    qiv::expr::setStdFunctionHost(qiv::expr::platformStdFunctionHost());
}

void installProgramServices()
{
    // One CJK font and the Chinese locale, whatever the desktop's, before any window is made.
    qiv::ui::applyProgramLook();
    // A statement that waits for a database file another program holds shows the busy cursor
    // until the program takes events again. Nothing is delivered meanwhile: a click or key taken
    // inside the statement would run the user's next command (a new node, a commit of the editor
    // being closed) in the middle of the one that waits. What the user does meanwhile queues, and
    // answers no box the wait ends in (QueuedInput).
    qiv::data::SqlConnection::setBusyWaitNotice([](const QString &) {
        qiv::ui::QueuedInput::queueUnseen();
        qiv::ui::WaitCursor::show();
        QTimer::singleShot(0, qApp, [] { qiv::ui::WaitCursor::restore(); });
    });
    // Every window opens within the screen, centred unless it has a place of its own.
    qiv::ui::installWindowPlacement();
    // A field that cuts what was pasted or typed beyond its length says so.
    qiv::ui::installCutInputNotice();
    // An input box without a caption shows none, rather than the program's name.
    qiv::controls::CaptionBar::drawUntitledInputBoxes();
    // Layouts may name components of the main window, such as its icon list.
    qiv::ui::installGlobalFormFinder();
    // The classes that streams and scripts name, registered once before anything is read.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerShellClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());
    // Scripts reach the published properties that streams write and the inspector shows.
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
    // The cells compile their scripts against the whole script API, which lives above them.
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    // An event with breakpoints waits in the debugger window while the administrator is logged in.
    host.debugEvent = qiv::scripting::debugEventInWindow;
    qiv::core::setScriptHost(std::move(host));
    // A query command (":" and an expression) runs in the expression language, which lives above the cells.
    qiv::core::ExpressionHost expressions;
    qiv::expr::registerQueryCommands(expressions);
    qiv::core::setExpressionHost(std::move(expressions));
    // Their parameters are asked, and their records found, in dialogs of the node forms' library.
    qiv::core::QueryDialogHost dialogs;
    qiv::shell::installQueryDialogs(dialogs);
    qiv::core::setQueryDialogHost(std::move(dialogs));
    // Query nodes run in the query result form.
    qiv::shell::registerQueryResultForm();
    // Entry nodes run in the node forms, which the cells find in the form-template registries;
    // web nodes run in the browser form and e-mail nodes in the mail form of the mail and web
    // library above them, offered between the navigation page and the free form.
    qiv::shell::registerNodeForms([] {
        qiv::web::registerWebForms();
        qiv::mail::registerMailForms();
    });
    // The browser's web views are loaded from the library beside the program when the first one opens.
    qiv::web::setWebViewModule(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                               + QLatin1String(qiv::web::WebViewModuleName));
    // Mail is sent, received and read through the mail engine, loaded from the module beside the
    // program on first use.
    qiv::mail::setMailEngineModule(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                   + QLatin1String(qiv::mail::MailEngineModuleName));
    // Media players play through the media library beside the program, loaded when one first
    // opens a file.
    qiv::widgets::setMediaPlaybackModule(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                         + QLatin1String(qiv::widgets::MediaPlaybackModuleName));
    // The node forms and the main window's event-edit mode open the script event editor.
    qiv::scripting::installEventDesigner();
    // Entry nodes get their table, fields and dictionary in the cell property dialog.
    qiv::designtools::installCellDesignDialogs();
    // Query, report, chart and query-entry nodes build their SQL from their stored designs, which
    // the SQL designers edit.
    qiv::designtools::installSqlDesigners();
    // Chart nodes, the query result form and the SQL designers open the chart windows, and reports
    // draw their charts, from the chart library beside the program, loaded when the first opens.
    qiv::designtools::installChartModule(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                         + QLatin1String(qiv::designtools::ChartModuleName));
    // A workbook's printed pages are read from LibreOffice's PDF by the module beside the program,
    // loaded when the first of them is shown.
    qiv::designtools::setPdfPagesModule(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                        + QLatin1String(qiv::designtools::PdfPagesModuleName));
    // The administrator lays the node forms out in the run-time form designer.
    qiv::shell::setNodeFormDesigner(std::make_unique<qiv::shell::NodeFormDesignMode>());
    // Its inspector stands beside the form with the palette; the events page opens the event editor.
    qiv::shell::installFormInspector();
    // The inspector's "..." buttons open the property editors and option dialogs.
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
    // The node forms' template button, the printed forms and the scripts' spreadsheet reports.
    qiv::designtools::installSheetTools();
    // Cells and node forms print, preview and design their reports in the report windows.
    qiv::designtools::installReportWindows();
    // The main window's "数据库管理" opens the schema manager.
    TfmMain::ShowDatabaseManager = qiv::designtools::ShowDBManage;
}

int runStartup(const QString &exeFilePath, Startup::Login login)
{
    int code = 0;
    try {
        // The main window goes before the process-wide state is cleared, so nothing it frees on
        // the way out finds the state gone.
        Startup startup(exeFilePath, std::move(login));
        if (startup.start())
            code = startup.exec();
    } catch (const std::exception &e) {
        qiv::ui::showDefaultErrorBox(e);
        code = 1;
    }
    FinalizeGlobalState();
    // The database objects belong to the application object but go before it, while the SQL
    // drivers still work: the last connection to a database file puts it back into the rollback
    // journal's mode, which the application object's own end would be too late for.
    FreeApplicationDatabases();
    return code;
}

int runProgram(int argc, char **argv)
{
    qiv::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qiv"));
    // A start that fails says so under the program's title.
    QGuiApplication::setApplicationDisplayName(AppTitle);
    installProgramServices();
    return runStartup(QApplication::applicationFilePath());
}

} // namespace qiv::app
