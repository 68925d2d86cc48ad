#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariant>
#include <QtGui/QImage>

// What stands for the system's bitmap, icon and metafile handles here: a number under which a
// picture (an image) or a metafile's bytes are kept, so that a handle one object gives out can be
// taken in by another (a bitmap's Handle from an image list's strip, one bitmap's Handle into
// another). A handle an object keeps is given again for its next contents; one it releases stays
// with whoever holds the number until the program ends. 0 names nothing.
namespace qiv::controls::graphicHandles {

// Keeps value under slot's number, giving slot a new number when it has none.
quint32 keep(quint32 &slot, const QVariant &value);
// Keeps value under a new number, which replaces (and frees) the one in slot.
quint32 renew(quint32 &slot, const QVariant &value);
// A number of its own for a value nobody keeps any more (a released handle).
quint32 give(const QVariant &value);
void drop(quint32 handle);
// What the number holds: an image, a metafile's bytes, or nothing (an invalid variant).
QVariant value(quint32 handle);
QImage image(quint32 handle);
QByteArray bytes(quint32 handle);

// Hands a picture's image out under a number of its own and empties the picture (a bitmap's or an
// icon's ReleaseHandle); 0 for an empty picture.
template <class Graphic>
quint32 releaseImageOf(Graphic &graphic)
{
    const QImage image = graphic.toImage();
    if (image.isNull())
        return 0;
    const quint32 handle = give(image);
    graphic.setImage(QImage());
    return handle;
}

} // namespace qiv::controls::graphicHandles
