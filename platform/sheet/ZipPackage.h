#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class QIODevice;

namespace qiv::sheet {

// The parts of a zip package in their stored order, each read whole. Reading refuses damaged
// archives and parts larger than the limits below, whatever sizes the archive declares, so a
// hostile file costs neither a crash nor a large allocation. Writing stores the parts in the
// same order; a part's content is never changed here.
class ZipPackage
{
public:
    static constexpr int MaxParts = 4096;
    static constexpr qint64 MaxPartSize = 64 * 1024 * 1024;
    static constexpr qint64 MaxTotalSize = 256 * 1024 * 1024;

    struct Part
    {
        QString name;
        QByteArray content;
    };

    // ESheetError when the bytes are not a zip package within the limits.
    static ZipPackage read(const QByteArray &bytes);
    QByteArray write() const;
    // The package written into out (which must let it go back) as it is packed.
    void write(QIODevice &out) const;

    bool contains(const QString &name) const;
    // The content of a part; an empty array for a part that is not there.
    QByteArray part(const QString &name) const;
    // Replaces a part's content, or appends the part when it is not there.
    void setPart(const QString &name, const QByteArray &content);
    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

} // namespace qiv::sheet
