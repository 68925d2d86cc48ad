#include "platform/widgets/db/NavImages.h"

#include <QtCore/QDir>
#include <QtCore/QHash>

// Outside any namespace: the macro declares the resource's own initialiser.
static void initNavImages()
{
    Q_INIT_RESOURCE(NavImages);
}

namespace qiv::controls {

QImage navImage(const QString &name)
{
    // Loaded once per process; the resources of a static library must be initialised by hand.
    static const QHash<QString, QImage> images = [] {
        initNavImages();
        QHash<QString, QImage> all;
        const QDir dir(QStringLiteral(":/controls"));
        for (const QString &file : dir.entryList({QStringLiteral("*.png")}, QDir::Files))
            all.insert(file.chopped(4).toLower(), QImage(dir.filePath(file)));
        return all;
    }();
    return images.value(name.toLower());
}

} // namespace qiv::controls
