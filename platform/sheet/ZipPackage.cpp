#include "platform/sheet/ZipPackage.h"

#include "platform/sheet/ESheetError.h"

#include <QtCore/QBuffer>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <zlib.h>

namespace qiv::sheet {

namespace {

[[noreturn]] void damaged(const QString &why)
{
    throw ESheetError(QStringLiteral("电子表格文件已损坏或不是 .xlsx 文件：%1").arg(why));
}

// Reads one part in pieces, stopping at the limit whatever the archive declares.
QByteArray readPart(QuaZip &zip, const QString &name, qint64 limit)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        damaged(QStringLiteral("部件“%1”无法打开").arg(name));
    QByteArray content;
    char chunk[16384];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            damaged(QStringLiteral("部件“%1”无法读取").arg(name));
        if (got == 0)
            break;
        if (content.size() + got > limit)
            damaged(QStringLiteral("部件“%1”太大").arg(name));
        content.append(chunk, got);
    }
    file.close();
    // A wrong checksum shows only when the part is closed.
    if (file.getZipError() != UNZ_OK)
        damaged(QStringLiteral("部件“%1”的校验和不对").arg(name));
    return content;
}

} // namespace

ZipPackage ZipPackage::read(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        damaged(QStringLiteral("不是 zip 压缩包"));
    if (zip.getEntriesCount() > MaxParts)
        damaged(QStringLiteral("部件太多"));
    ZipPackage package;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            damaged(QStringLiteral("目录无法读取"));
        if (info.name.endsWith(QLatin1Char('/')))
            continue;
        if (package.m_parts.size() >= MaxParts)
            damaged(QStringLiteral("部件太多"));
        if (info.uncompressedSize > quint64(MaxPartSize))
            damaged(QStringLiteral("部件“%1”太大").arg(info.name));
        const qint64 limit = std::min<qint64>(MaxPartSize, MaxTotalSize - total);
        QByteArray content = readPart(zip, info.name, limit);
        total += content.size();
        if (package.contains(info.name))
            damaged(QStringLiteral("部件“%1”出现了两次").arg(info.name));
        package.m_parts.append({info.name, std::move(content)});
    }
    if (zip.getZipError() != UNZ_OK)
        damaged(QStringLiteral("目录无法读取"));
    return package;
}

QByteArray ZipPackage::write() const
{
    QByteArray data;
    QBuffer buffer(&data);
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            throw ESheetError(QStringLiteral("无法写出电子表格文件。"));
        for (const Part &p : m_parts) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
                || file.write(p.content) != p.content.size())
                throw ESheetError(QStringLiteral("无法写出电子表格部件“%1”。").arg(p.name));
            file.close();
            if (file.getZipError() != ZIP_OK)
                throw ESheetError(QStringLiteral("无法写出电子表格部件“%1”。").arg(p.name));
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            throw ESheetError(QStringLiteral("无法写出电子表格文件。"));
    }
    return data;
}

bool ZipPackage::contains(const QString &name) const
{
    for (const Part &p : m_parts)
        if (p.name == name)
            return true;
    return false;
}

QByteArray ZipPackage::part(const QString &name) const
{
    for (const Part &p : m_parts)
        if (p.name == name)
            return p.content;
    return {};
}

void ZipPackage::setPart(const QString &name, const QByteArray &content)
{
    for (Part &p : m_parts)
        if (p.name == name) {
            p.content = content;
            return;
        }
    m_parts.append({name, content});
}

} // namespace qiv::sheet
