#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class QFile;
class TExeImage;
class TResourceItem;

// A file that is no executable with resources, or whose resource tree points outside the file.
QIV_DECLARE_EXCEPTION(EExeError, Exception)

enum TResourceType {
    rtUnknown0, rtCursorEntry, rtBitmap, rtIconEntry, rtMenu, rtDialog, rtString, rtFontDir, rtFont,
    rtAccelerators, rtRCData, rtMessageTable, rtCursor, rtUnknown13, rtIcon, rtUnknown15, rtVersion
};

// The nodes of one resource directory, built on first request. Every position read from the file
// is checked against the mapped size, so a damaged file raises EExeError and never reads outside it.
class TResourceList
{
public:
    TResourceList(TExeImage *owner, quint32 dirOffset, int resType, int depth);
    ~TResourceList();

    int Count();
    TResourceItem *Items(int index);
    int resType() const { return m_resType; }
    int depth() const { return m_depth; }
    TExeImage *owner() const { return m_owner; }

protected:
    friend class TResourceItem;
    friend class TIconResource;
    friend class TCursorResource;
    virtual void build();

    TExeImage *m_owner;
    quint32 m_dirOffset;
    int m_resType;
    int m_depth;
    bool m_built = false;
    std::vector<std::unique_ptr<TResourceItem>> m_items;
    // Members of an icon or cursor group, owned by the reader's kept-aside list.
    QList<TResourceItem *> m_borrowed;
    bool m_borrowing = false;
};

// One directory entry: a type, a name or a language leading to data. The subclasses by resource
// type know how to show and copy their data.
class TResourceItem
{
public:
    TResourceItem(TResourceList *list, quint32 nameOrId, quint32 dataOffset);
    virtual ~TResourceItem();

    virtual QString ResName();
    virtual TResourceList *List();
    virtual bool IsList();
    // Position of the node's bytes in the file and their length; 0 for a node with children.
    qint64 RawData();
    qint64 RawSize();
    // The node's data as a picture or as lines; refused (EConvertError) for a kind that has none.
    virtual QImage toImage();
    virtual QStringList toStrings();
    virtual const char *className() const { return "TResourceItem"; }

    quint32 id() const { return m_nameOrId; }
    bool isNamed() const { return m_nameOrId & 0x80000000u; }
    bool isDirectory() const { return m_dataOffset & 0x80000000u; }
    TResourceList *ownerList() const { return m_list; }
    // The group entry (offset into the file) that lists this image, or -1.
    qint64 groupEntry() const { return m_groupEntry; }
    void setGroupEntry(qint64 offset) { m_groupEntry = offset; }

protected:
    TExeImage *image() const;
    QByteArray data();
    [[noreturn]] void refuse(const char *target);
    // The directory entry of the first child (the first language) of this node's directory.
    void firstChildEntry(quint32 &nameOrId, quint32 &dataOffset);

    TResourceList *m_list;
    quint32 m_nameOrId;
    quint32 m_dataOffset;
    std::unique_ptr<TResourceList> m_children;
    qint64 m_groupEntry = -1;
};

class TCursorResEntry : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TCursorResEntry"; }
    QString ResName() override;
};

class TBitMapResource : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TBitMapResource"; }
    QImage toImage() override;
};

class TIconResEntry : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TIconResEntry"; }
    QString ResName() override;
    QImage toImage() override;
};

class TMenuResource : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TMenuResource"; }
    QStringList toStrings() override;
};

class TStringResource : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TStringResource"; }
    QStringList toStrings() override;
};

// An icon or cursor group: its list holds the images the group names, from the kept-aside lists.
class TIconResource : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TIconResource"; }
    TResourceList *List() override;
    bool IsList() override { return true; }
};

class TCursorResource : public TResourceItem
{
public:
    using TResourceItem::TResourceItem;
    const char *className() const override { return "TCursorResource"; }
    TResourceList *List() override;
    bool IsList() override { return true; }
};

// Reads the resource tree of a Windows executable or library, mapped read-only for the reader's
// life. The file is checked when the reader is made; the resources when they are first asked for.
class TExeImage
{
public:
    explicit TExeImage(const QString &FileName);
    ~TExeImage();

    TResourceList *Resources();
    QString FileName() const { return m_fileName; }

    // The kept-aside image lists of the root (types 1 and 3); nullptr when the file has none.
    TResourceList *iconImages();
    TResourceList *cursorImages();

    // Checked reads: a position outside the file raises EExeError.
    quint16 word(qint64 offset) const;
    quint32 dword(qint64 offset) const;
    QByteArray bytes(qint64 offset, qint64 size) const;
    void check(qint64 offset, qint64 size) const;
    // The file position of a resource data address.
    qint64 dataPosition(quint32 address) const;
    qint64 sectionStart() const { return m_rsrcRaw; }

private:
    friend class TResourceList;
    void findSection();

    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    const uchar *m_view = nullptr;
    qint64 m_size = 0;
    qint64 m_ntHeaders = 0;
    qint64 m_rsrcRaw = -1;
    quint32 m_rsrcVirtual = 0;
    std::unique_ptr<TResourceList> m_root;
    std::unique_ptr<TResourceItem> m_iconImages;
    std::unique_ptr<TResourceItem> m_cursorImages;
};

// The class of a node for a resource type id (TResourceItem for names and unknown ids).
std::unique_ptr<TResourceItem> ResourceClassForType(int resType, TResourceList *list, quint32 nameOrId,
                                                    quint32 dataOffset);
QString resourceTypeName(int resType);
