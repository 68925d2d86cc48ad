#include "platform/vcl/FileOpenErrors.h"

#include "platform/text/Exception.h"

#include <QtCore/QDir>
#include <QtCore/QFileDevice>
#include <QtCore/QFileInfo>

namespace qiv::vcl {

QString fileOpenFailure(const QFileDevice &file, bool creating)
{
    const QFileInfo info(file.fileName());
    if (file.fileName().isEmpty())
        return QStringLiteral("没有给出文件名");
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder.path()));
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!creating && !info.exists())
        return QStringLiteral("文件不存在");
    if (file.error() == QFileDevice::PermissionsError
        || (info.exists() ? !(creating ? info.isWritable() : info.isReadable())
                          : !QFileInfo(folder.path()).isWritable()))
        return creating ? QStringLiteral("没有写入的权限") : QStringLiteral("没有读取的权限");
    // What remains (a full disk, a device error) the system words; its text is all there is.
    return QStringLiteral("系统报告：%1").arg(file.errorString());
}

void raiseOpenError(const QFileDevice &file)
{
    throw EFOpenError(QStringLiteral("无法打开文件“%1”：%2").arg(file.fileName(), fileOpenFailure(file, false)));
}

void raiseCreateError(const QFileDevice &file)
{
    throw EFCreateError(QStringLiteral("无法创建文件“%1”：%2").arg(file.fileName(), fileOpenFailure(file, true)));
}

} // namespace qiv::vcl
