#include "platform/sheet/OfficeProgram.h"

#include "platform/sheet/ESheetError.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

namespace qiv::sheet {

namespace {

constexpr int kLongestRunMs = 180000;

OfficeProgram::WaitHook &waitHook()
{
    static OfficeProgram::WaitHook hook;
    return hook;
}

QString programOrRefuse(const QString &what)
{
    const QString program = OfficeProgram::path();
    if (program.isEmpty())
        throw ESheetError(QStringLiteral("本机没有安装 LibreOffice，无法%1。").arg(what));
    return program;
}

// Runs LibreOffice headless to its end with a profile of its own, made afresh in the user's
// private temporary folder and gone with it: a LibreOffice the user has open neither blocks nor
// receives the job, and nothing another account left in a shared folder is ever started. The
// failure text is raised when no profile can be made, or the program fails or takes too long;
// EAbort when the user gave up waiting (doing says what the wait is for).
void runHeadless(const QString &program, const QStringList &arguments, const QString &doing, const QString &failure)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        throw ESheetError(failure + QStringLiteral("无法建立它的临时配置文件夹：%1").arg(profile.errorString()));
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                     QStringLiteral("--headless")}
                         + arguments);
    process.start();
    OfficeProgram::WaitEnd end = OfficeProgram::WaitEnd::Finished;
    if (waitHook())
        end = waitHook()(process, doing, kLongestRunMs);
    else if (!process.waitForFinished(kLongestRunMs))
        end = OfficeProgram::WaitEnd::TimedOut;
    if (end != OfficeProgram::WaitEnd::Finished) {
        process.kill();
        process.waitForFinished();
        if (end == OfficeProgram::WaitEnd::Cancelled)
            throw EAbort(QStringLiteral("LibreOffice 的工作已取消。"));
        throw ESheetError(failure);
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw ESheetError(failure);
}

// Runs one headless conversion into the folder and answers the file it wrote; the failure text
// is raised when the program fails, takes too long or writes nothing.
QString convert(const QString &program, const QString &fileName, const QString &format, const QString &folder,
                const QString &doing, const QString &failure)
{
    runHeadless(program, {QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder, fileName}, doing,
                failure);
    const QString converted = QDir(folder).filePath(QFileInfo(fileName).completeBaseName() + QLatin1Char('.') + format);
    if (!QFileInfo::exists(converted))
        throw ESheetError(failure);
    return converted;
}

} // namespace

void OfficeProgram::setWaitHook(WaitHook hook)
{
    waitHook() = std::move(hook);
}

QString OfficeProgram::path()
{
    for (const QString &name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString OfficeProgram::convertToXlsx(const QString &fileName, const QString &folder)
{
    const QString program = programOrRefuse(QStringLiteral("导入 .xls 文件；请先在电子表格程序中把它另存为 .xlsx 文件"));
    const QString failed = QStringLiteral("LibreOffice 没能转换文件“%1”。").arg(QFileInfo(fileName).fileName());
    // LibreOffice is given a copy, in a folder of this account's own, of the plain file read here:
    // never the name chosen, which could stand for a FIFO it would wait on or a device.
    QString reason;
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(fileName, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        throw ESheetError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName, reason));
    QTemporaryDir copies;
    if (!copies.isValid())
        throw ESheetError(failed);
    const QString copy = QDir(copies.path()).filePath(QFileInfo(fileName).fileName());
    if (qiv::text::writeNewFile(copy, *bytes, false, &reason) != qiv::text::NewFile::Written)
        throw ESheetError(failed + reason);
    return convert(program, copy, QStringLiteral("xlsx"), folder,
                   QStringLiteral("LibreOffice 正在转换“%1”……").arg(QFileInfo(fileName).fileName()), failed);
}

void OfficeProgram::print(const QString &fileName, const QString &printerName)
{
    const QString program = programOrRefuse(QStringLiteral("打印电子表格"));
    const QStringList arguments = printerName.isEmpty() ? QStringList{QStringLiteral("-p"), fileName}
                                                        : QStringList{QStringLiteral("--pt"), printerName, fileName};
    // The call returns when LibreOffice has handed the pages to the printing system.
    const QString name = QFileInfo(fileName).fileName();
    runHeadless(program, arguments, QStringLiteral("LibreOffice 正在打印“%1”……").arg(name),
                QStringLiteral("LibreOffice 没能打印文件“%1”。").arg(name));
}

void OfficeProgram::printToPdf(const QString &fileName, const QString &pdfFile)
{
    const QString program = programOrRefuse(QStringLiteral("打印电子表格"));
    const QString failed = QStringLiteral("LibreOffice 没能把“%1”打印到文件 %2。").arg(QFileInfo(fileName).fileName(), pdfFile);
    QTemporaryDir pages;
    if (!pages.isValid())
        throw ESheetError(failed);
    const QString written =
        convert(program, fileName, QStringLiteral("pdf"), pages.path(),
                QStringLiteral("LibreOffice 正在排出“%1”的打印页面……").arg(QFileInfo(fileName).fileName()), failed);
    // Like a PDF printer, each job takes the whole file; never through a link nor into a file with
    // a second name.
    QString reason;
    if (qiv::text::saveCopyOfFile(written, pdfFile, qiv::text::kChosenFileLimit * 4, true, &reason) == qiv::text::NewFile::Failed)
        throw ESheetError(failed + reason);
}

} // namespace qiv::sheet
