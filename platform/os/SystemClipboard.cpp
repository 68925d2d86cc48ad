/*
 * Passes clipboard calls to Qt's clipboard, fetched anew for each call. Private formats are stored
 * and looked up under the name mimeType builds, so reading and writing must both go through it.
 */
#include "platform/os/SystemClipboard.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace qiv::os {

namespace {

// Without a GUI application there is no clipboard: reads give nothing and writes go nowhere.
QClipboard *desktopClipboard()
{
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication, so callers test the result before use.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

// Qt's own naming for custom Windows clipboard formats: "Notes" becomes
// application/x-qt-windows-mime;value="Notes".
QString SystemClipboard::mimeType(const QString &formatName)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(formatName);
}

QString SystemClipboard::text() const
{
    QClipboard *cb = desktopClipboard();
    return cb ? cb->text() : QString();
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *cb = desktopClipboard())
        cb->setText(text);
}

QImage SystemClipboard::image() const
{
    QClipboard *cb = desktopClipboard();
    return cb ? cb->image() : QImage();
}

void SystemClipboard::setImage(const QImage &image)
{
    if (QClipboard *cb = desktopClipboard())
        cb->setImage(image);
}

bool SystemClipboard::hasFormat(const QString &formatName) const
{
    QClipboard *cb = desktopClipboard();
    // mimeData can itself be null, hence the second test.
    const QMimeData *mime = cb ? cb->mimeData() : nullptr;
    return mime && mime->hasFormat(mimeType(formatName));
}

QByteArray SystemClipboard::data(const QString &formatName) const
{
    QClipboard *cb = desktopClipboard();
    const QMimeData *mime = cb ? cb->mimeData() : nullptr;
    return mime ? mime->data(mimeType(formatName)) : QByteArray();
}

// The new QMimeData holds this one format and replaces the former content whole. It is created
// after the check, since without a clipboard nobody would take it over.
void SystemClipboard::setData(const QString &formatName, const QByteArray &bytes)
{
    QClipboard *cb = desktopClipboard();
    if (!cb)
        return;
    auto *mime = new QMimeData; // the clipboard takes it over
    mime->setData(mimeType(formatName), bytes);
    cb->setMimeData(mime);
}

} // namespace qiv::os
