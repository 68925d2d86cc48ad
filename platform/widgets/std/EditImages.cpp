#include "platform/widgets/std/EditImages.h"

#include <mutex>

// Outside any namespace: the macro declares the resource's own initialiser.
static void initEditImagesResource()
{
    Q_INIT_RESOURCE(EditImages);
}

namespace qiv::controls {

void initEditResources()
{
    // The resources of a static library must be initialised by hand, once.
    static std::once_flag once;
    std::call_once(once, initEditImagesResource);
}

QPixmap editGlyph(const QString &name)
{
    initEditResources();
    return QPixmap(QStringLiteral(":/controls/") + name + QStringLiteral(".png"));
}

} // namespace qiv::controls
