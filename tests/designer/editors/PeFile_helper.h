/*
 * Builds a minimal PE file in memory: zeroed headers with a few fields filled in, followed by a
 * single section holding the resources. The section is a tree of directories for type, name and
 * language, then the data, then the name strings. Offsets not yet known when an entry is written
 * are kept in patch lists and filled in once their target has been placed. Callers fill the
 * resource list, if need be with the icon and bitmap helpers, and then call build().
 */
#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

// Writes small Windows executables with a resource section, as the icon library is built: one
// resource per (type, name) with one language. Used by the reader's tests and its fuzz seeds.
namespace qiv::test {

// A non-empty string wins over the number beside it, for the type and for the name alike.
struct PeResource
{
    int type = 0;          // numeric type id, or 0 with typeName
    QString typeName;
    int id = 0;            // numeric name id, or 0 with name
    QString name;
    QByteArray data;
};

class PeFile
{
public:
    QList<PeResource> resources;
    // Offsets inside the resource section of the parts the damage tests aim at.
    qint64 rootDir = 0;
    // Stays -1 until build() has written a resource.
    qint64 firstDataEntry = -1;
    // Also the length of the header area, so it must cover the section header's end at 64 + 248 +
    // 40 = 352 bytes.
    qint64 sectionRaw = 512;
    // When false the section is named .text, while its content stays the same.
    bool withResourceSection = true;

    QByteArray build()
    {
        QByteArray file(int(sectionRaw), '\0');
        file[0] = 'M';
        file[1] = 'Z';
        // Offset 60 of the DOS header points to the PE signature, here directly behind the 64-byte
        // header.
        put32(file, 60, 64);
        // The length is given because the literal contains zero bytes, at which a plain C string
        // would end.
        file.replace(64, 4, QByteArray("PE\0\0", 4));
        put16(file, 64 + 4, 0x14c);
        put16(file, 64 + 6, 1);
        put16(file, 64 + 20, 224);
        put16(file, 64 + 24, 0x10b);
        // The section header follows the 4-byte signature, the 20-byte file header and the
        // 224-byte optional header announced above: 4 + 20 + 224 = 248.
        const int section = 64 + 248;
        file.replace(section, 8, QByteArray(withResourceSection ? ".rsrc\0\0\0" : ".text\0\0\0", 8));
        // Built before the remaining fields are written, as they need its size.
        const QByteArray rsrc = resourceSection();
        put32(file, section + 8, quint32(rsrc.size()));
        put32(file, section + 12, kVirtual);
        put32(file, section + 16, quint32(rsrc.size()));
        put32(file, section + 20, quint32(sectionRaw));
        return file + rsrc;
    }

    // The resource data of an icon image and its group directory for one picture.
    static void iconResources(const QImage &picture, int iconId, int groupId, QList<PeResource> &out)
    {
        QByteArray ico;
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "ICO");
        // Behind the 6-byte ICO header stands one 16-byte entry, with the image's size at its
        // offset 8 and the image's file offset at 12.
        const quint32 size = qFromLittleEndian<quint32>(ico.constData() + 6 + 8);
        const quint32 offset = qFromLittleEndian<quint32>(ico.constData() + 6 + 12);
        out.append({3, {}, iconId, {}, ico.mid(int(offset), int(size))});
        // A group entry has 14 bytes, not 16: the first 12 match the ICO entry, and a 2-byte icon
        // id replaces the 4-byte file offset.
        QByteArray group(6 + 14, '\0');
        put16(group, 2, 1);
        put16(group, 4, 1);
        group.replace(6, 12, ico.mid(6, 12));
        // Has to equal the id of the icon resource appended above, since that is how the group
        // finds its image.
        put16(group, 6 + 12, quint16(iconId));
        out.append({14, {}, groupId, {}, group});
    }

    // A bitmap resource: the picture's BMP file without its 14-byte file header.
    static QByteArray dibOf(const QImage &picture)
    {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bmp.mid(14);
    }

    // Writes in place without growing the array, so the bytes at this offset must already exist.
    // The order is little-endian on any host.
    static void put16(QByteArray &b, qint64 at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
    static void put32(QByteArray &b, qint64 at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }

    // The section's virtual address. Data entries hold addresses that include it, while offsets
    // within the tree count from the section's start.
    static constexpr quint32 kVirtual = 0x1000;

private:
    struct Entry
    {
        int id;
        QString name;
        // Kept as an offset, not a pointer, because the array may move as it grows.
        qint64 at; // where the entry's 8 bytes are
    };

    QByteArray resourceSection()
    {
        QList<int> types;
        QList<QString> typeNames;
        for (const PeResource &r : resources) {
            // Each type is listed once, in order of first appearance, named and numbered ones
            // apart.
            if (r.typeName.isEmpty() ? types.contains(r.type) : typeNames.contains(r.typeName))
                continue;
            if (r.typeName.isEmpty())
                types.append(r.type);
            else
                typeNames.append(r.typeName);
        }
        QByteArray s;
        QList<QPair<qint64, QString>> namePatches;
        // Root directory.
        rootDir = 0;
        // The counts go in named first, and the two loops below reserve the 8-byte entries in the
        // same order.
        s += directory(int(typeNames.size()), int(types.size()));
        QList<Entry> typeEntries;
        for (const QString &n : typeNames) {
            typeEntries.append({0, n, s.size()});
            s += QByteArray(8, '\0');
        }
        for (int t : types) {
            typeEntries.append({t, {}, s.size()});
            s += QByteArray(8, '\0');
        }
        // Points into the resources list, which must not change while the section is built.
        QList<QPair<qint64, const PeResource *>> dataPatches;
        for (const Entry &te : typeEntries) {
            QList<const PeResource *> members;
            for (const PeResource &r : resources)
                if ((te.name.isEmpty() && r.typeName.isEmpty() && r.type == te.id) || (!te.name.isEmpty() && r.typeName == te.name))
                    members.append(&r);
            if (!te.name.isEmpty())
                namePatches.append({te.at, te.name});
            else
                put32(s, te.at, quint32(te.id));
            // The high bit marks a subdirectory, which begins at the current end. With one
            // numbered type the root takes 16 + 8 bytes, so the value is 0x80000018.
            put32(s, te.at + 4, 0x80000000u | quint32(s.size()));
            int named = 0;
            for (const PeResource *r : members)
                named += r->name.isEmpty() ? 0 : 1;
            s += directory(named, int(members.size()) - named);
            QList<qint64> nameEntries;
            for (qsizetype i = 0; i < members.size(); ++i) {
                nameEntries.append(s.size());
                s += QByteArray(8, '\0');
            }
            for (int i = 0; i < members.size(); ++i) {
                const PeResource *r = members.at(i);
                if (!r->name.isEmpty())
                    namePatches.append({nameEntries.at(i), r->name});
                else
                    put32(s, nameEntries.at(i), quint32(r->id));
                put32(s, nameEntries.at(i) + 4, 0x80000000u | quint32(s.size()));
                s += directory(0, 1);
                const qint64 lang = s.size();
                s += QByteArray(8, '\0');
                put32(s, lang, 0x804);
                // The language entry is a leaf; its second half is filled in when the data entry
                // has its place.
                dataPatches.append({lang, r});
            }
        }
        for (const auto &[entry, r] : dataPatches) {
            // No high bit here, since the offset leads to a data entry and not to a directory.
            put32(s, entry + 4, quint32(s.size()));
            if (firstDataEntry < 0)
                firstDataEntry = s.size();
            s += QByteArray(16, '\0');
            const qint64 dataEntry = s.size() - 16;
            const qint64 dataAt = align(s);
            // For a single resource with numeric ids the entry is at 72 and its data at 88, so the
            // address is 0x1000 + 88 = 0x1058.
            put32(s, dataEntry, kVirtual + quint32(dataAt));
            put32(s, dataEntry + 4, quint32(r->data.size()));
            s += r->data;
        }
        for (const auto &[entry, name] : namePatches) {
            align(s);
            // In the first half of an entry the high bit says that a name string is meant, not a
            // number.
            put32(s, entry, 0x80000000u | quint32(s.size()));
            // A 2-byte character count and the UTF-16 units, with no terminator: "AB" takes 6
            // bytes.
            QByteArray n(2 + name.size() * 2, '\0');
            put16(n, 0, quint16(name.size()));
            for (int i = 0; i < name.size(); ++i)
                put16(n, 2 + i * 2, name.at(i).unicode());
            s += n;
        }
        align(s);
        return s;
    }

    static QByteArray directory(int named, int numbered)
    {
        QByteArray d(16, '\0');
        put16(d, 12, quint16(named));
        put16(d, 14, quint16(numbered));
        return d;
    }

    // Pads with zeros to a multiple of four and returns the new end: a size of 5 becomes 8, and 88
    // stays as it is.
    static qint64 align(QByteArray &s)
    {
        while (s.size() % 4)
            s += '\0';
        return s.size();
    }
};

// A string table block: 16 counted UTF-16 strings.
inline QByteArray stringBlock(const QList<QString> &strings)
{
    QByteArray b;
    for (int i = 0; i < 16; ++i) {
        // value() gives an empty string past the end of the list, so 16 entries are written even
        // for a short list. With "AB" alone the block is 6 + 15 * 2 = 36 bytes.
        const QString s = strings.value(i);
        QByteArray part(2 + s.size() * 2, '\0');
        PeFile::put16(part, 0, quint16(s.size()));
        for (int c = 0; c < s.size(); ++c)
            PeFile::put16(part, 2 + c * 2, s.at(c).unicode());
        b += part;
    }
    return b;
}

} // namespace qiv::test
