#include "platform/vcl/FileOpenErrors.h"

#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cerrno>

namespace qiv::vcl {

QString fileOpenFailure(const QString &fileName, bool creating, const QString &reason)
{
    if (fileName.isEmpty())
        return QStringLiteral("没有给出文件名");
    // Asked the way the failed open went (beneath the data folder through no link), and only to
    // say which part is missing where the open found something missing: a link, a FIFO or a file
    // in the folder's place, or a link another account made on the way, is told in the open's own
    // words, the words every other file road gives.
    using Kind = qiv::text::FileLook::Kind;
    if (qiv::text::lookAt(fileName).kind == Kind::Folder)
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!reason.isEmpty() && reason != qiv::text::fileErrorText(ENOENT))
        return reason;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (qiv::text::lookAt(folder).kind == Kind::None)
        return QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder));
    if (!creating)
        return QStringLiteral("文件不存在");
    return reason;
}

void raiseOpenError(const QString &fileName, const QString &reason)
{
    throw EFOpenError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName, fileOpenFailure(fileName, false, reason)));
}

void raiseCreateError(const QString &fileName, const QString &reason)
{
    throw EFCreateError(QStringLiteral("无法创建文件“%1”：%2").arg(fileName, fileOpenFailure(fileName, true, reason)));
}

QByteArray readFileOrRaise(const QString &fileName)
{
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(fileName, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        raiseOpenError(fileName, reason);
    return std::move(*bytes);
}

QString readTextOrRaise(const QString &fileName)
{
    QString reason;
    std::optional<QString> text = qiv::text::readTextFile(fileName, &reason);
    if (!text)
        raiseOpenError(fileName, reason);
    return std::move(*text);
}

void saveFileOrRaise(const QString &fileName, const QByteArray &bytes)
{
    QString reason;
    if (qiv::text::saveWholeFile(fileName, bytes, true, &reason) == qiv::text::NewFile::Failed)
        raiseCreateError(fileName, reason);
}

} // namespace qiv::vcl
