#include "mail/email/FileIcon.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileIconProvider>
#include <QtWidgets/QStyle>

QIcon GetFileIcon(const QString &Path, int Kind)
{
    if ((Kind != 0 && Kind != 1) || Path.isEmpty())
        return QIcon();
    const int size = Kind == 0 ? 32 : 16;
    const QFileInfo info(Path);
    QIcon icon;
    // A bare name (an attachment that came with a message) is known by its type alone: no folder
    // is asked about it.
    if (info.isAbsolute() && info.exists()) {
        icon = QFileIconProvider().icon(info);
    } else {
        // A name whose type the system does not know has no icon (its callers show image 0).
        const QMimeType type = QMimeDatabase().mimeTypeForFile(Path, QMimeDatabase::MatchExtension);
        if (type.isDefault())
            return QIcon();
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull())
        icon = qApp->style()->standardIcon(QStyle::SP_FileIcon);
    const QPixmap pixmap = icon.pixmap(size, size);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
