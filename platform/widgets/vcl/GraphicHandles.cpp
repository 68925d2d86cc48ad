/*
 * Keeps values in one process-wide table under non-zero numbers, which callers hold as handles in
 * their slots or pass on; the functions here have no locking, so calls must not overlap between
 * threads.
 */
#include "platform/widgets/vcl/GraphicHandles.h"

#include <QtCore/QHash>

namespace qiv::controls::graphicHandles {

namespace {
QHash<quint32, QVariant> &table()
{
    static QHash<quint32, QVariant> values;
    return values;
}
quint32 nextNumber()
{
    static quint32 last = 0;
    // Skips 0, which the counter reaches when it wraps, and numbers still in the table, whose
    // values would otherwise be overwritten.
    do
        ++last;
    while (last == 0 || table().contains(last));
    return last;
}
} // namespace

quint32 keep(quint32 &slot, const QVariant &value)
{
    if (!slot)
        slot = nextNumber();
    table().insert(slot, value);
    return slot;
}

quint32 renew(quint32 &slot, const QVariant &value)
{
    drop(slot);
    slot = nextNumber();
    table().insert(slot, value);
    return slot;
}

quint32 give(const QVariant &value)
{
    const quint32 handle = nextNumber();
    table().insert(handle, value);
    return handle;
}

void drop(quint32 handle)
{
    if (handle)
        table().remove(handle);
}

QVariant value(quint32 handle) { return handle ? table().value(handle) : QVariant(); }

QImage image(quint32 handle)
{
    const QVariant v = value(handle);
    // The type is compared first, so a handle of another kind gives a null image, not a converted
    // value.
    return v.typeId() == QMetaType::QImage ? v.value<QImage>() : QImage();
}

QByteArray bytes(quint32 handle)
{
    const QVariant v = value(handle);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

} // namespace qiv::controls::graphicHandles
