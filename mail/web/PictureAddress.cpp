/*
 * Builds the address by trying a path relative to the page's folder and falling back to a full
 * file address.
 */
#include "mail/web/PictureAddress.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

QString pictureAddress(const QString &documentPath, const QString &picturePath)
{
    const QString picture = QFileInfo(picturePath).absoluteFilePath();
    if (!documentPath.isEmpty() && QDir::isAbsolutePath(documentPath)) {
        const QString relative = QFileInfo(documentPath).absoluteDir().relativeFilePath(picture);
        // A path that climbs out with ".." or stays absolute, as between two drives, is not beside
        // the page.
        if (!relative.isEmpty() && !QDir::isAbsolutePath(relative) && relative != QLatin1String("..")
            && !relative.startsWith(QLatin1String("../"))) {
            // Each part escaped as an address needs it: "#", "?" or "%" in a name is no part of
            // the address.
            QStringList parts = relative.split(QLatin1Char('/'));
            // Escaping part by part keeps the slashes: "img/b c.png" becomes "img/b%20c.png".
            for (QString &part : parts)
                part = QString::fromUtf8(QUrl::toPercentEncoding(part, QByteArray(), QByteArray()));
            return parts.join(QLatin1Char('/'));
        }
    }
    return QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded);
}
