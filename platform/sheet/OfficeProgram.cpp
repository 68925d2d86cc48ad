#include "platform/sheet/OfficeProgram.h"

#include "platform/sheet/ESheetError.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

namespace qiv::sheet {

namespace {

QString programOrRefuse(const QString &what)
{
    const QString program = OfficeProgram::path();
    if (program.isEmpty())
        throw ESheetError(QStringLiteral("本机没有安装 LibreOffice，无法%1。").arg(what));
    return program;
}

// A profile of its own, so that a LibreOffice the user has open neither blocks nor receives the job.
QString profileArgument(const QTemporaryDir &profile)
{
    return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString();
}

} // namespace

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
    QTemporaryDir profile;
    QProcess process;
    process.setProgram(program);
    process.setArguments({profileArgument(profile), QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("xlsx"), QStringLiteral("--outdir"), folder, fileName});
    process.start();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        throw ESheetError(QStringLiteral("LibreOffice 没能转换文件“%1”。").arg(QFileInfo(fileName).fileName()));
    }
    const QString converted = QDir(folder).filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".xlsx"));
    if (!QFileInfo::exists(converted))
        throw ESheetError(QStringLiteral("LibreOffice 没能转换文件“%1”。").arg(QFileInfo(fileName).fileName()));
    return converted;
}

void OfficeProgram::print(const QString &fileName)
{
    const QString program = programOrRefuse(QStringLiteral("打印电子表格"));
    // The printing runs on after this call; its profile goes with the system's temporary files.
    const QString profile = QDir::temp().filePath(QStringLiteral("qiv-office-print"));
    if (!QProcess::startDetached(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                           QStringLiteral("--headless"), QStringLiteral("-p"), fileName}))
        throw ESheetError(QStringLiteral("无法启动 LibreOffice 打印文件“%1”。").arg(QFileInfo(fileName).fileName()));
}

} // namespace qiv::sheet
