/*
 * Keeps one process-wide table from a set type's meta-type id to its element enum, locking a mutex
 * around each insert and lookup so that threads can share it.
 */
#include "platform/vcl/EnumSetTypes.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

namespace qiv::vcl {

namespace {

struct EnumSetTable
{
    QMutex lock;
    QHash<int, QMetaEnum> elements;
};

EnumSetTable &enumSetTable()
{
    static EnumSetTable table;
    return table;
}

} // namespace

void registerEnumSetType(QMetaType setType, QMetaEnum elements)
{
    EnumSetTable &table = enumSetTable();
    const QMutexLocker locked(&table.lock);
    // Registering a type again replaces its enum.
    table.elements.insert(setType.id(), elements);
}

std::optional<QMetaEnum> enumSetElements(QMetaType setType)
{
    if (!setType.isValid())
        return std::nullopt;
    EnumSetTable &table = enumSetTable();
    const QMutexLocker locked(&table.lock);
    const auto found = table.elements.constFind(setType.id());
    if (found == table.elements.cend())
        return std::nullopt;
    // Copied out before the lock is released.
    return *found;
}

} // namespace qiv::vcl
