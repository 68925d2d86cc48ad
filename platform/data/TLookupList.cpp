/*
 * Finds the value cached for a lookup key by comparing the key with each entry in turn, descending
 * into keys made of several values.
 */
#include "platform/data/TLookupList.h"

#include "platform/data/Values.h"

namespace {

// Keys of several fields are lists, equal value by value; a null equals nothing.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // One list is enough to enter this branch, so a list never equals a single value. The key (1,
    // null) does not match even another (1, null), because the null parts fail below.
    if (a.typeId() == QMetaType::QVariantList || b.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (a.typeId() != b.typeId() || x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameKey(x[i], y[i]))
                return false;
        return true;
    }
    if (qiv::data::isNull(a) || qiv::data::isNull(b))
        return false;
    // Values of different classes are unequal without being compared; otherwise the shared class
    // decides how compareValues works.
    const auto cls = qiv::data::classOf(a);
    return cls == qiv::data::classOf(b) && qiv::data::compareValues(a, b, cls) == 0;
}

} // namespace

QVariant TLookupList::ValueOfKey(const QVariant &AKey) const
{
    for (const Item &item : m_items)
        if (sameKey(item.key, AKey))
            return item.value;
    return QVariant();
}
