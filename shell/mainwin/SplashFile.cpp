/*
 * Loads and saves one compressed layout that can lie in either of two places. A load asks
 * currentPath for the file, checks its size and recorded length, and only then decompresses it;
 * trouble comes back as text in *problem. A save tries the program's folder first and the user's
 * folder second, and throws when both fail. The two halves depend on each other: a load prefers
 * the user's copy, so a save beside the program has to remove that copy.
 */
#include "shell/mainwin/SplashFile.h"

#include "platform/vcl/CompressStream.h"
#include "core/GlobalState.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

namespace qiv::shell {

namespace {

const QString kFileName = QStringLiteral("Splash.dat");

// Whole or not at all, never through a link nor into a file with a second name.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    return text::saveWholeFile(path, bytes, true) == text::NewFile::Written;
}

} // namespace

QString SplashFile::programPath()
{
    return appPaths().ExePath.isEmpty() ? QString() : AddPathDelimiter(appPaths().ExePath) + kFileName;
}

QString SplashFile::userPath()
{
    return AddPathDelimiter(GetWinDir()) + kFileName;
}

QString SplashFile::currentPath()
{
    if (QFileInfo::exists(userPath()))
        return userPath();
    const QString own = programPath();
    return !own.isEmpty() && QFileInfo::exists(own) ? own : QString();
}

std::optional<QByteArray> SplashFile::read(QString *problem)
{
    const auto refuse = [&](const QString &why) -> std::optional<QByteArray> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (problem)
        problem->clear();
    // No file is no error: the result is empty and *problem stays cleared, which is how a caller
    // tells this from damage.
    const QString path = currentPath();
    if (path.isEmpty())
        return std::nullopt;
    text::RegularFile file(path);
    if (file.size() > MaxFileSize)
        return refuse(QStringLiteral("闪屏文件 %1 过大，没有读取。").arg(path));
    const std::optional<QByteArray> read = file.readAll(MaxFileSize);
    if (!read)
        return refuse(QStringLiteral("闪屏文件 %1 不能读取：%2").arg(path, file.errorString()));
    const QByteArray &bytes = *read;
    // The container starts with "PM" and a 4-byte little-endian length: bytes 00 00 10 00 give
    // 1048576, which passes, while 00 00 00 80 gives a negative number and is refused. Data
    // without that start skips this check and goes straight to decompressBytes.
    if (bytes.size() >= 6 && bytes.startsWith("PM")) {
        const qint32 stored = qFromLittleEndian<qint32>(bytes.constData() + 2);
        if (stored < 0 || stored > MaxLayoutSize)
            return refuse(QStringLiteral("闪屏文件 %1 记录的长度 %2 不可能，文件已损坏。").arg(path).arg(stored));
    }
    try {
        return vcl::decompressBytes(bytes);
    } catch (const Exception &e) {
        return refuse(QStringLiteral("闪屏文件 %1 已损坏：%2").arg(path, e.Message));
    }
}

QString SplashFile::write(const QByteArray &layout)
{
    const QString own = programPath();
    if (own.isEmpty())
        throw Exception(QStringLiteral("未知错误，闪屏存储路径不存在！"));
    // Level 3 of the platform's scale: the highest.
    const QByteArray bytes = vcl::compressBytes(layout, clMax);
    if (writeWhole(own, bytes)) {
        // The user's copy would otherwise be read instead of what was just saved.
        QFile::remove(userPath());
        return own;
    }
    const QString fallback = userPath();
    // The user's folder may not exist yet. The result of mkpath is not looked at, since the write
    // below fails when the folder could not be made.
    QDir().mkpath(QFileInfo(fallback).absolutePath());
    if (!writeWhole(fallback, bytes))
        throw Exception(QStringLiteral("闪屏不能保存到 %1，也不能保存到 %2。").arg(own, fallback));
    return fallback;
}

} // namespace qiv::shell
