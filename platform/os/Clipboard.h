#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace qiv::os {

// The system clipboard as the program uses it: plain text, an image, and private formats known by
// name (bytes only this program reads). Every set replaces all the clipboard held before.
// Tests install a MemoryClipboard.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual QString text() const = 0; // empty when the clipboard holds no text
    virtual void setText(const QString &text) = 0;
    virtual QImage image() const = 0; // null when it holds no image
    virtual void setImage(const QImage &image) = 0;
    virtual bool hasFormat(const QString &formatName) const = 0;
    virtual QByteArray data(const QString &formatName) const = 0;
    virtual void setData(const QString &formatName, const QByteArray &bytes) = 0;
};

// The installed clipboard: the system's, unless a test has installed its own.
Clipboard &clipboard();

} // namespace qiv::os
