#include "platform/data/TLookupList.h"

#include "platform/data/Values.h"

QVariant TLookupList::ValueOfKey(const QVariant &AKey) const
{
    if (qiv::data::isNull(AKey))
        return QVariant();
    for (const Item &item : m_items)
    {
        if (qiv::data::isNull(item.key))
            continue;
        const auto cls = qiv::data::classOf(item.key);
        if (cls == qiv::data::classOf(AKey) && qiv::data::compareValues(item.key, AKey, cls) == 0)
            return item.value;
    }
    return QVariant();
}
