/*
 * Reads the resources of a Windows executable from a read-only mapping of the file and turns them
 * into names, images and text. The image object checks the headers, finds the resource section and
 * hands out the root list; lists read their directory on the first count, and items open child
 * lists or lead to their data. Offsets found in the file go through one range check, so a damaged
 * file ends in an exception, not a read outside the mapping. Icon and cursor groups own no images:
 * their lists borrow items from two lists the image object keeps aside. Lists and items point back
 * to the image object and must not outlive it.
 */
#include "designer/editors/TExeImage.h"

#include "platform/text/RegularFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <unistd.h>

namespace {

// Indexed by the type number, so the numbers without a type need a filler entry too. ResName cuts
// the first two letters off, so each name must keep its "rt".
const char *const kTypeNames[] = {"rtUnknown0", "rtCursorEntry", "rtBitmap", "rtIconEntry", "rtMenu", "rtDialog",
                                  "rtString", "rtFontDir", "rtFont", "rtAccelerators", "rtRCData",
                                  "rtMessageTable", "rtCursor", "rtUnknown13", "rtIcon", "rtUnknown15", "rtVersion"};
static_assert(std::size(kTypeNames) == rtVersion + 1, "one name per resource type");

// A directory nested deeper than this is a loop in a damaged file: real files have three levels.
constexpr int kMaxDepth = 8;
const QString kDamaged = QStringLiteral("unrecognized file format");

// The length counts characters, not bytes. The bytes are fetched first, so a length running past
// the file throws before the string is allocated.
QString utf16At(const TExeImage *image, qint64 offset, qint64 chars)
{
    const QByteArray raw = image->bytes(offset, chars * 2);
    QString text(int(chars), Qt::Uninitialized);
    for (qint64 i = 0; i < chars; ++i)
        text[int(i)] = QChar(qFromLittleEndian<quint16>(raw.constData() + i * 2));
    return text;
}

} // namespace

QString resourceTypeName(int resType)
{
    if (resType < 0 || resType > rtVersion)
        return QString();
    return QString::fromLatin1(kTypeNames[resType]);
}

// The type is that of the list the item stands in. The root list has type -1, so its entries, the
// resource types themselves, are plain items; the special classes appear one level down.
std::unique_ptr<TResourceItem> ResourceClassForType(int resType, TResourceList *list, quint32 nameOrId,
                                                    quint32 dataOffset)
{
    switch (resType) {
    case rtCursorEntry:
        return std::make_unique<TCursorResEntry>(list, nameOrId, dataOffset);
    case rtBitmap:
        return std::make_unique<TBitMapResource>(list, nameOrId, dataOffset);
    case rtIconEntry:
        return std::make_unique<TIconResEntry>(list, nameOrId, dataOffset);
    case rtMenu:
        return std::make_unique<TMenuResource>(list, nameOrId, dataOffset);
    case rtString:
        return std::make_unique<TStringResource>(list, nameOrId, dataOffset);
    case rtCursor:
        return std::make_unique<TCursorResource>(list, nameOrId, dataOffset);
    case rtIcon:
        return std::make_unique<TIconResource>(list, nameOrId, dataOffset);
    default:
        return std::make_unique<TResourceItem>(list, nameOrId, dataOffset);
    }
}

// ---------------------------------------------------------------- TExeImage

TExeImage::TExeImage(const QString &FileName) : m_fileName(FileName), m_file(std::make_unique<QFile>())
{
    // Only a plain file is opened, once, and the file opened is the one mapped: a FIFO is never
    // waited on nor a device mapped.
    qiv::text::RegularFile file(FileName);
    if (!file.isOpen())
        throw EExeError(QStringLiteral("Couldn't open: %1: %2").arg(FileName, file.errorString()));
    // From here the descriptor belongs to this code until m_file takes it over, so a failed open
    // has to close it by hand.
    const int fd = file.release();
    if (!m_file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EExeError(QStringLiteral("Couldn't open: ") + FileName);
    }
    m_size = m_file->size();
    // An empty file cannot be mapped, and is no executable either.
    if (m_size < 2)
        throw EExeError(kDamaged);
    m_view = m_file->map(0, m_size);
    if (!m_view)
        throw EExeError(QStringLiteral("MapViewOfFile failed"));
    if (m_view[0] != 'M' || m_view[1] != 'Z')
        throw EExeError(kDamaged);
    const QString notPe = QStringLiteral("Not a PE (WIN32 Executable) file");
    // The offset of the PE header is the four bytes at 60 to 63, hence at least 64 bytes.
    if (m_size < 64)
        throw EExeError(notPe);
    m_ntHeaders = dword(60);
    // 248 is the 4-byte signature, the 20-byte file header and a 32-bit optional header of 224.
    // The number compared is "PE" and two zero bytes, read as little-endian.
    if (m_ntHeaders + 248 > m_size || dword(m_ntHeaders) != 0x00004550u)
        throw EExeError(notPe);
}

TExeImage::~TExeImage()
{
    // The lists point into the view: they go before it is unmapped.
    m_root.reset();
    m_iconImages.reset();
    m_cursorImages.reset();
    if (m_view)
        m_file->unmap(const_cast<uchar *>(m_view));
}

// Subtracting from m_size instead of adding offset and size keeps huge values from overflowing. In
// a file of 100 bytes, 20 bytes at 90 fail because only 10 are left, while 0 bytes at 100 pass.
void TExeImage::check(qint64 offset, qint64 size) const
{
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        throw EExeError(kDamaged);
}

quint16 TExeImage::word(qint64 offset) const
{
    check(offset, 2);
    return qFromLittleEndian<quint16>(m_view + offset);
}

quint32 TExeImage::dword(qint64 offset) const
{
    check(offset, 4);
    return qFromLittleEndian<quint32>(m_view + offset);
}

// The result is a copy, so it stays valid after the file is unmapped.
QByteArray TExeImage::bytes(qint64 offset, qint64 size) const
{
    check(offset, size);
    return QByteArray(reinterpret_cast<const char *>(m_view + offset), size);
}

// Data entries give addresses as loaded in memory, not file positions. With the section at 0x3000
// in memory and at 0x400 in the file, address 0x3120 is position 0x520. The result may lie outside
// the file, so the caller must check it.
qint64 TExeImage::dataPosition(quint32 address) const
{
    return m_rsrcRaw + qint64(address) - qint64(m_rsrcVirtual);
}

void TExeImage::findSection()
{
    const QString none = QStringLiteral("No resources in this file.");
    const int count = word(m_ntHeaders + 6);
    // The section table follows the optional header, whose size the file header gives (224 for
    // 32-bit files, 240 for 64-bit ones).
    const qint64 table = m_ntHeaders + 24 + word(m_ntHeaders + 20);
    for (int i = 0; i < count; ++i) {
        const qint64 header = table + qint64(i) * 40;
        // A section table cut off by the end of the file counts as having no further sections.
        if (header + 40 > m_size)
            break;
        const QByteArray name = bytes(header, 8);
        // A name of the full eight characters has no terminating zero, so all eight bytes are then
        // taken.
        const QByteArray trimmed = name.left(name.indexOf('\0') < 0 ? 8 : name.indexOf('\0'));
        if (trimmed.compare(".rsrc", Qt::CaseInsensitive) != 0)
            continue;
        m_rsrcVirtual = dword(header + 12);
        m_rsrcRaw = dword(header + 20);
        // The root directory's header alone takes 16 bytes; a section without room for it counts
        // as no resources.
        if (m_rsrcRaw + 16 > m_size)
            throw EExeError(none);
        return;
    }
    throw EExeError(none);
}

// The section is looked up on the first call only. If that throws, m_root stays empty and the next
// call tries again. The list remains owned by the image object.
TResourceList *TExeImage::Resources()
{
    if (!m_root) {
        findSection();
        m_root = std::make_unique<TResourceList>(this, quint32(0), -1, 0);
    }
    return m_root.get();
}

TResourceList *TExeImage::iconImages()
{
    // Counting makes the root list read its directory, and that is what fills m_iconImages.
    // Without this call the result would be null for a file that does have icons; null now means
    // it has none.
    Resources()->Count();
    return m_iconImages ? m_iconImages->List() : nullptr;
}

TResourceList *TExeImage::cursorImages()
{
    Resources()->Count();
    return m_cursorImages ? m_cursorImages->List() : nullptr;
}

// ---------------------------------------------------------------- TResourceList

TResourceList::TResourceList(TExeImage *owner, quint32 dirOffset, int resType, int depth)
    : m_owner(owner), m_dirOffset(dirOffset), m_resType(resType), m_depth(depth)
{
    if (depth > kMaxDepth)
        throw EExeError(kDamaged);
}

TResourceList::~TResourceList() = default;

int TResourceList::Count()
{
    // A borrowing list is marked as built by the group that fills it, so it never reads a
    // directory here.
    if (!m_built) {
        build();
        m_built = true;
    }
    return m_borrowing ? int(m_borrowed.size()) : int(m_items.size());
}

// An index out of range gives null. The item returned stays owned by its list, or, in a borrowing
// list, by the list it was borrowed from.
TResourceItem *TResourceList::Items(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_borrowing ? m_borrowed.at(index) : m_items.at(size_t(index)).get();
}

// A directory has a 16-byte header, with the number of named entries at 12 and of numbered ones at
// 14, followed by entries of 8 bytes. Directory offsets count from the start of the section.
void TResourceList::build()
{
    const qint64 dir = m_owner->sectionStart() + m_dirOffset;
    const int named = m_owner->word(dir + 12);
    const int numbered = m_owner->word(dir + 14);
    const int total = named + numbered;
    // The whole table is checked before the loop, so a damaged count throws before the first item
    // is made.
    m_owner->check(dir + 16, qint64(total) * 8);
    for (int i = 0; i < total; ++i) {
        const qint64 entry = dir + 16 + qint64(i) * 8;
        const quint32 nameOrId = m_owner->dword(entry);
        const quint32 dataOffset = m_owner->dword(entry + 4);
        const bool isNamed = nameOrId & 0x80000000u;
        auto item = ResourceClassForType(m_resType, this, nameOrId, dataOffset);
        // The single icon and cursor images are kept aside and not listed at the root; they are
        // reached through their groups. A root directory with types 3, 14 and 16 therefore counts
        // two items.
        if (m_depth == 0 && !isNamed && (nameOrId == rtIconEntry || nameOrId == rtCursorEntry)) {
            (nameOrId == rtIconEntry ? m_owner->m_iconImages : m_owner->m_cursorImages) = std::move(item);
            continue;
        }
        m_items.push_back(std::move(item));
    }
}

// ---------------------------------------------------------------- TResourceItem

TResourceItem::TResourceItem(TResourceList *list, quint32 nameOrId, quint32 dataOffset)
    : m_list(list), m_nameOrId(nameOrId), m_dataOffset(dataOffset)
{
}

TResourceItem::~TResourceItem() = default;

TExeImage *TResourceItem::image() const
{
    return m_list->owner();
}

// With the top bit set the rest is an offset to a length word followed by that many UTF-16
// characters. Otherwise it is a number: 16 in the root list reads "Version", while 101 further
// down reads "101".
QString TResourceItem::ResName()
{
    if (isNamed()) {
        const qint64 at = image()->sectionStart() + (m_nameOrId & 0x7FFFFFFFu);
        return utf16At(image(), at + 2, image()->word(at));
    }
    if (m_list->depth() == 0 && m_nameOrId <= rtVersion)
        return resourceTypeName(int(m_nameOrId)).mid(2);
    return QString::number(m_nameOrId);
}

// Only the first entry of the directory is looked at, so of a resource present in several
// languages the first one is used. An empty directory has no such entry and throws.
void TResourceItem::firstChildEntry(quint32 &nameOrId, quint32 &dataOffset)
{
    if (!isDirectory()) {
        // A language entry itself: it leads to its data directly.
        nameOrId = m_nameOrId;
        dataOffset = m_dataOffset;
        return;
    }
    const qint64 dir = image()->sectionStart() + (m_dataOffset & 0x7FFFFFFFu);
    const int total = image()->word(dir + 12) + image()->word(dir + 14);
    if (total == 0)
        throw EExeError(kDamaged);
    nameOrId = image()->dword(dir + 16);
    dataOffset = image()->dword(dir + 20);
}

// Looks one level ahead: a directory whose first entry is again a directory is a list, while one
// whose first entry leads to data holds just the languages of a single resource.
bool TResourceItem::IsList()
{
    if (!isDirectory())
        return false;
    quint32 id = 0;
    quint32 offset = 0;
    firstChildEntry(id, offset);
    return offset & 0x80000000u;
}

TResourceList *TResourceItem::List()
{
    if (!IsList())
        throw EExeError(QStringLiteral("ResourceItem is not a list"));
    if (!m_children) {
        int type = m_list->resType();
        // The root entry's number becomes the type of everything below it: under entry 2 the
        // children are TBitMapResource. A type with a name of its own passes -1, which makes plain
        // items.
        if (m_list->depth() == 0)
            type = isNamed() ? -1 : int(m_nameOrId);
        m_children = std::make_unique<TResourceList>(image(), m_dataOffset & 0x7FFFFFFFu, type, m_list->depth() + 1);
    }
    return m_children.get();
}

// Gives the file position of the data, or 0 for an item that is a list. The data entry holds the
// address at 0 and the size at 4; both are checked against the file here.
qint64 TResourceItem::RawData()
{
    quint32 id = 0;
    quint32 offset = 0;
    firstChildEntry(id, offset);
    if (offset & 0x80000000u)
        return 0;
    const qint64 entry = image()->sectionStart() + offset;
    const qint64 position = image()->dataPosition(image()->dword(entry));
    image()->check(position, image()->dword(entry + 4));
    return position;
}

qint64 TResourceItem::RawSize()
{
    quint32 id = 0;
    quint32 offset = 0;
    firstChildEntry(id, offset);
    if (offset & 0x80000000u)
        return 0;
    return image()->dword(image()->sectionStart() + offset + 4);
}

QByteArray TResourceItem::data()
{
    // For a list both position and size are 0, which gives an empty array.
    const qint64 position = RawData();
    return image()->bytes(position, RawSize());
}

// This throws every time, so the two conversions below end here unless a kind of resource replaces
// them.
void TResourceItem::refuse(const char *target)
{
    // The platform's words for a copy it does not support.
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(QString::fromLatin1(className()), QString::fromLatin1(target)));
}

QImage TResourceItem::toImage()
{
    refuse("TPicture");
}

QStringList TResourceItem::toStrings()
{
    refuse("TStrings");
}

// ---------------------------------------------------------------- kinds

QString TCursorResEntry::ResName()
{
    // The entry is negative until a group has claimed the image; before that only its number is
    // known.
    if (m_groupEntry < 0)
        return TResourceItem::ResName();
    // The group entry has the width at 0 and the bit count at 6, so 32 and 1 give "32 X 32 1
    // Bit(s)"; the width stands on both sides.
    const int width = image()->word(m_groupEntry);
    const int bits = image()->word(m_groupEntry + 6);
    return QStringLiteral("%1 X %1 %2 Bit(s)").arg(width).arg(bits);
}

QString TIconResEntry::ResName()
{
    if (m_groupEntry < 0)
        return TResourceItem::ResName();
    // Here width, height and colour count are single bytes: 32, 32 and 16 give "32 X 32 16
    // Colors".
    const QByteArray entry = image()->bytes(m_groupEntry, 3);
    return QStringLiteral("%1 X %2 %3 Colors").arg(uchar(entry[0])).arg(uchar(entry[1])).arg(uchar(entry[2]));
}

// The resource is a bitmap file without its 14-byte file header, so that header is put in front
// again. It needs the offset of the pixels, which come after the header, any colour masks and the
// palette.
QImage TBitMapResource::toImage()
{
    const QByteArray dib = data();
    if (dib.size() < 16)
        throw EExeError(kDamaged);
    // The file header's pixel offset: the platform's loader finds it alone, Qt's wants it given.
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    quint32 offBits = 14 + headerSize;
    if (headerSize >= 36 && dib.size() >= 36) {
        const int bits = qFromLittleEndian<quint16>(dib.constData() + 14);
        const quint32 compression = qFromLittleEndian<quint32>(dib.constData() + 16);
        quint32 colours = qFromLittleEndian<quint32>(dib.constData() + 32);
        // A count of 0 means the full palette. With a 40-byte header and 8 bits that is 256
        // colours of 4 bytes: 14 + 40 + 1024 = 1078.
        if (colours == 0 && bits <= 8)
            colours = 1u << bits;
        offBits += qMin<quint32>(colours, 256) * 4;
        // Compression 3 puts three 4-byte colour masks after a 40-byte header; longer headers
        // contain them already.
        if (compression == 3 && headerSize == 40)
            offBits += 12;
    } else if (headerSize == 12 && dib.size() >= 12) {
        const int bits = qFromLittleEndian<quint16>(dib.constData() + 10);
        // The old 12-byte header has palette entries of 3 bytes and no colour count: 4 bits give
        // 14 + 12 + 48 = 74.
        if (bits <= 8)
            offBits += (1u << bits) * 3;
    }
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(dib.size() + 14), file.data() + 2);
    qToLittleEndian<quint32>(offBits, file.data() + 10);
    file += dib;
    QImage picture;
    if (!picture.loadFromData(file, "BMP"))
        throw EExeError(kDamaged);
    return picture;
}

QImage TIconResEntry::toImage()
{
    QByteArray dib = data();
    const bool cursor = m_list->resType() == rtCursorEntry;
    QByteArray hotspot(4, '\0');
    if (cursor) {
        if (dib.size() < 4)
            throw EExeError(kDamaged);
        // Cursor data starts with the hotspot, two 16-bit numbers, which must be cut off before
        // the image header can be read.
        hotspot = dib.left(4);
        dib = dib.mid(4);
    }
    QImage picture;
    if (dib.startsWith("\x89PNG")) {
        if (!picture.loadFromData(dib, "PNG"))
            throw EExeError(kDamaged);
        return picture;
    }
    if (dib.size() < 16)
        throw EExeError(kDamaged);
    const qint32 width = qFromLittleEndian<qint32>(dib.constData() + 4);
    // The height stored covers the picture and the mask below it, so a 32-pixel icon says 64.
    const qint32 height = qFromLittleEndian<qint32>(dib.constData() + 8) / 2;
    const quint16 bits = qFromLittleEndian<quint16>(dib.constData() + 14);
    // One image in an icon (or cursor) file of its own, as the platform makes an icon of the data.
    QByteArray file(22, '\0');
    qToLittleEndian<quint16>(cursor ? 2 : 1, file.data() + 2);
    qToLittleEndian<quint16>(1, file.data() + 4);
    // The size has one byte here, and the format writes 256 as 0.
    file[6] = char(width >= 256 ? 0 : width);
    file[7] = char(height >= 256 ? 0 : height);
    if (cursor) {
        // A cursor file has the hotspot in the four bytes where an icon file has planes and bit
        // count.
        file.replace(10, 4, hotspot);
    } else {
        qToLittleEndian<quint16>(1, file.data() + 10);
        qToLittleEndian<quint16>(bits, file.data() + 12);
    }
    qToLittleEndian<quint32>(quint32(dib.size()), file.data() + 14);
    // The image follows the 6-byte file header and its one 16-byte entry.
    qToLittleEndian<quint32>(22, file.data() + 18);
    file += dib;
    if (!picture.loadFromData(file, cursor ? "CUR" : "ICO"))
        throw EExeError(kDamaged);
    return picture;
}

// A string table is stored in blocks of 16 strings, each a length word and its characters. The
// block's number gives the ids: block 7 holds (7 - 1) * 16 = 96 to 111. An empty string gives no
// line but still uses up its id.
QStringList TStringResource::toStrings()
{
    const QByteArray block = data();
    QStringList lines;
    qint64 at = 0;
    for (int i = 0; i < 16; ++i) {
        if (at + 2 > block.size())
            throw EExeError(kDamaged);
        const int length = qFromLittleEndian<quint16>(block.constData() + at);
        at += 2;
        if (at + qint64(length) * 2 > block.size())
            throw EExeError(kDamaged);
        if (length > 0) {
            QString text(length, Qt::Uninitialized);
            for (int c = 0; c < length; ++c)
                text[c] = QChar(qFromLittleEndian<quint16>(block.constData() + at + c * 2));
            const qint64 id = (qint64(m_nameOrId) - 1) * 16 + i;
            lines.append(QStringLiteral("%1,  \"%2\"").arg(id).arg(text));
        }
        at += qint64(length) * 2;
    }
    return lines;
}

// Walks the flat item list of a menu template and rebuilds the nesting from the flags. A popup
// "File", last of its level, with one last item "Open" of id 5 gives POPUP "File", then MENUITEM
// "Open",  5 indented by two, then ENDPOPUP.
QStringList TMenuResource::toStrings()
{
    const QByteArray menu = data();
    QStringList lines;
    // Each open popup remembers whether it was the last item of its own level.
    QList<bool> open;
    // The items start after the two header words.
    qint64 at = 4;
    const auto word = [&]() -> quint16 {
        if (at + 2 > menu.size())
            throw EExeError(kDamaged);
        const quint16 value = qFromLittleEndian<quint16>(menu.constData() + at);
        at += 2;
        return value;
    };
    while (at < menu.size()) {
        const quint16 flags = word();
        const bool popup = flags & 16;
        const bool last = flags & 128;
        int id = 0;
        // Popups have no id in the template; reading one would swallow the first character of the
        // text.
        if (!popup)
            id = word();
        QString text;
        for (quint16 c = word(); c != 0; c = word())
            text.append(QChar(c));
        const QString indent(open.size() * 2, QLatin1Char(' '));
        if (popup) {
            lines.append(indent + QStringLiteral("POPUP \"%1\"").arg(text));
            open.append(last);
            continue;
        }
        lines.append(indent + (text.isEmpty() ? QStringLiteral("MENUITEM SEPARATOR")
                                              : QStringLiteral("MENUITEM \"%1\",  %2").arg(text).arg(id)));
        // The last item of a level closes its popup, and a popup that was itself last closes the next.
        for (bool closing = last; closing && !open.isEmpty();) {
            // The popup is taken off before the indent is computed, which lines ENDPOPUP up with
            // its POPUP.
            closing = open.takeLast();
            lines.append(QString(open.size() * 2, QLatin1Char(' ')) + QStringLiteral("ENDPOPUP"));
        }
    }
    return lines;
}

// ---------------------------------------------------------------- groups

namespace {

// Lists a group's images in the group's own order. The data is a 6-byte header with the count at
// 4, then entries of 14 bytes with the image's number at 12, so three images need 48 bytes.
// Numbers without an image are skipped.
void fillGroup(TResourceItem *group, TResourceList *members, QList<TResourceItem *> &out)
{
    out.clear();
    if (!members)
        return;
    TExeImage *image = group->ownerList()->owner();
    const qint64 at = group->RawData();
    const qint64 size = group->RawSize();
    if (size < 6)
        throw EExeError(kDamaged);
    const int count = image->word(at + 4);
    if (6 + qint64(count) * 14 > size)
        throw EExeError(kDamaged);
    for (int i = 0; i < count; ++i) {
        const qint64 entry = at + 6 + qint64(i) * 14;
        const quint16 member = image->word(entry + 12);
        for (int m = 0; m < members->Count(); ++m) {
            TResourceItem *item = members->Items(m);
            if (!item->isNamed() && item->id() == member) {
                // Remembers where the entry stands, from which the image's ResName reads its size
                // and colours.
                item->setGroupEntry(entry);
                out.append(item);
            }
        }
    }
}

} // namespace

// The list is filled before it is stored, so if a damaged group throws, m_children stays empty and
// the next call starts afresh. The directory offset of 0 is never read, as the list is marked as
// built.
TResourceList *TIconResource::List()
{
    if (!m_children) {
        auto list = std::make_unique<TResourceList>(image(), 0u, rtIconEntry, m_list->depth() + 1);
        list->m_borrowing = true;
        fillGroup(this, image()->iconImages(), list->m_borrowed);
        list->m_built = true;
        m_children = std::move(list);
    }
    return m_children.get();
}

// Works like the icon group's list, but borrows from the cursor images.
TResourceList *TCursorResource::List()
{
    if (!m_children) {
        auto list = std::make_unique<TResourceList>(image(), 0u, rtCursorEntry, m_list->depth() + 1);
        list->m_borrowing = true;
        fillGroup(this, image()->cursorImages(), list->m_borrowed);
        list->m_built = true;
        m_children = std::move(list);
    }
    return m_children.get();
}
