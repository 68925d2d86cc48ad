#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>

// The cache of a lookup field: key values with the value each stands for, searched in the order
// they were added.
class TLookupList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TLookupList(QObject *parent = nullptr) : QObject(parent) {}

    void Add(const QVariant &AKey, const QVariant &AValue) { m_items.append({AKey, AValue}); }
    void Clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    // The value of the first entry whose key equals AKey; Null when there is none.
    QVariant ValueOfKey(const QVariant &AKey) const;

private:
    struct Item {
        QVariant key;
        QVariant value;
    };
    QList<Item> m_items;
};
