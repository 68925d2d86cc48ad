#include "platform/sheet/ZipPackage.h"

#include "platform/sheet/ESheetError.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <unzip.h>
#include <zip.h>

#include <cstring>

namespace qiv::sheet {

namespace {

[[noreturn]] void damaged(const QString &why)
{
    throw ESheetError(QStringLiteral("电子表格文件已损坏或不是 .xlsx 文件：%1").arg(why));
}

// The archive in memory, as the zip library's file functions see it when reading.
struct MemoryFile
{
    const QByteArray *in = nullptr;
    qint64 pos = 0;

    qint64 size() const { return in->size(); }
};

// The archive, in memory or in a device, is the zip library's "file" itself.
voidpf openOpaque(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong readMemory(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *f = static_cast<MemoryFile *>(stream);
    if (f->pos >= f->in->size())
        return 0;
    const qint64 n = std::min<qint64>(qint64(size), f->in->size() - f->pos);
    std::memcpy(buf, f->in->constData() + f->pos, size_t(n));
    f->pos += n;
    return uLong(n);
}

uLong writeNothing(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T tellMemory(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryFile *>(stream)->pos);
}

long seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *f = static_cast<MemoryFile *>(stream);
    const qint64 base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? f->pos : f->size();
    // Offsets come from the archive and may be anything; a place outside the bytes is refused.
    if (offset > ZPOS64_T(f->size()) || base + qint64(offset) > f->size())
        return -1;
    f->pos = base + qint64(offset);
    return 0;
}

int closeMemory(voidpf, voidpf)
{
    return 0;
}

int errorMemory(voidpf, voidpf)
{
    return 0;
}

zlib_filefunc64_def zipFunctions(voidpf opaque, read_file_func reading, write_file_func writing, tell64_file_func telling,
                                 seek64_file_func seeking)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openOpaque;
    functions.zread_file = reading;
    functions.zwrite_file = writing;
    functions.ztell64_file = telling;
    functions.zseek64_file = seeking;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = opaque;
    return functions;
}

// The archive being written, as the zip library's file functions see it: written into a device,
// which the library goes back into to fill in a part's sizes.
uLong readNothing(voidpf, voidpf, void *, uLong)
{
    return 0;
}

uLong writeDevice(voidpf, voidpf stream, const void *buf, uLong size)
{
    const qint64 n = static_cast<QIODevice *>(stream)->write(static_cast<const char *>(buf), qint64(size));
    return n == qint64(size) ? size : 0;
}

ZPOS64_T tellDevice(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice *>(stream)->pos());
}

long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *device = static_cast<QIODevice *>(stream);
    const qint64 base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? device->pos() : device->size();
    return device->seek(base + qint64(offset)) ? 0 : -1;
}

// Reads one part in pieces, stopping at the limit whatever the archive declares.
QByteArray readPart(unzFile zip, const QString &name, qint64 limit)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        damaged(QStringLiteral("部件“%1”无法打开").arg(name));
    QByteArray content;
    char chunk[16384];
    for (;;) {
        const int got = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (got < 0) {
            unzCloseCurrentFile(zip);
            damaged(QStringLiteral("部件“%1”无法读取").arg(name));
        }
        if (got == 0)
            break;
        if (content.size() + got > limit) {
            unzCloseCurrentFile(zip);
            damaged(QStringLiteral("部件“%1”太大").arg(name));
        }
        content.append(chunk, got);
    }
    // A wrong checksum shows only when the part is closed.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        damaged(QStringLiteral("部件“%1”的校验和不对").arg(name));
    return content;
}

// Closes the archive however the reading or writing ends.
struct UnzipCloser
{
    unzFile zip;
    ~UnzipCloser() { unzClose(zip); }
};

struct ZipCloser
{
    zipFile zip;
    ~ZipCloser()
    {
        if (zip)
            zipClose(zip, nullptr);
    }
};

} // namespace

// The archive is read and written with the system's zip library (minizip), the one Qt WebEngine
// loads into the same process: a second copy of its functions from another library (QuaZip
// carries one) would take their place in the process and be handed that library's structures,
// which crashed at opening a workbook.
ZipPackage ZipPackage::read(const QByteArray &bytes)
{
    MemoryFile file{&bytes, 0};
    zlib_filefunc64_def functions = zipFunctions(&file, readMemory, writeNothing, tellMemory, seekMemory);
    unzFile zip = unzOpen2_64(nullptr, &functions);
    if (!zip)
        damaged(QStringLiteral("不是 zip 压缩包"));
    const UnzipCloser closer{zip};
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        damaged(QStringLiteral("目录无法读取"));
    if (global.number_entry > ZPOS64_T(MaxParts))
        damaged(QStringLiteral("部件太多"));
    ZipPackage package;
    qint64 total = 0;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char nameBytes[65536];
        if (unzGetCurrentFileInfo64(zip, &info, nameBytes, sizeof nameBytes, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(QStringLiteral("目录无法读取"));
        const QString name = QString::fromUtf8(nameBytes, qsizetype(std::min<uLong>(info.size_filename, sizeof nameBytes - 1)));
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (package.m_parts.size() >= MaxParts)
            damaged(QStringLiteral("部件太多"));
        if (info.uncompressed_size > quint64(MaxPartSize))
            damaged(QStringLiteral("部件“%1”太大").arg(name));
        const qint64 limit = std::min<qint64>(MaxPartSize, MaxTotalSize - total);
        QByteArray content = readPart(zip, name, limit);
        total += content.size();
        if (package.contains(name))
            damaged(QStringLiteral("部件“%1”出现了两次").arg(name));
        package.m_parts.append({name, std::move(content)});
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        damaged(QStringLiteral("目录无法读取"));
    return package;
}

QByteArray ZipPackage::write() const
{
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    write(out);
    return data;
}

void ZipPackage::write(QIODevice &out) const
{
    zlib_filefunc64_def functions = zipFunctions(&out, readNothing, writeDevice, tellDevice, seekDevice);
    ZipCloser closer{zipOpen2_64(nullptr, APPEND_STATUS_CREATE, nullptr, &functions)};
    if (!closer.zip)
        throw ESheetError(QStringLiteral("无法写出电子表格文件。"));
    const QDateTime now = QDateTime::currentDateTime();
    zip_fileinfo info{};
    info.tmz_date.tm_year = uInt(now.date().year());
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    for (const Part &p : m_parts) {
        const QByteArray name = p.name.toUtf8();
        // Names that are not plain ASCII are marked as UTF-8, as spreadsheet programs read them.
        bool ascii = true;
        for (const char c : name)
            ascii = ascii && uchar(c) < 0x80;
        const uLong flags = ascii ? 0 : (1u << 11);
        bool ok = zipOpenNewFileInZip4_64(closer.zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                          flags, 0)
            == ZIP_OK;
        for (qsizetype at = 0; ok && at < p.content.size(); at += 1 << 20) {
            const qsizetype n = std::min<qsizetype>(1 << 20, p.content.size() - at);
            ok = zipWriteInFileInZip(closer.zip, p.content.constData() + at, unsigned(n)) == ZIP_OK;
        }
        if (!ok || zipCloseFileInZip(closer.zip) != ZIP_OK)
            throw ESheetError(QStringLiteral("无法写出电子表格部件“%1”。").arg(p.name));
    }
    const int closed = zipClose(closer.zip, nullptr);
    closer.zip = nullptr;
    if (closed != ZIP_OK)
        throw ESheetError(QStringLiteral("无法写出电子表格文件。"));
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
