#pragma once

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/NameList.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

// What the two parameter lists (TParams of the engine road, TParameters of the ADO road) share:
// items found by name without regard to case, values read and written by ";"-separated names,
// and the list made anew from the names a statement uses. Item needs Name(), Value() and
// SetValue().
namespace qiv::data::params {

template <class Item>
Item *find(const QList<Item *> &items, const QString &name)
{
    for (Item *p : items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

// Raises EDatabaseError "参数“x”没有找到" for a name no item has.
template <class Item>
QList<Item *> byNames(const QList<Item *> &items, const QString &names)
{
    QList<Item *> list;
    for (const QString &name : splitNames(names)) {
        Item *p = find(items, name);
        if (!p)
            throw EDatabaseError(msg::paramNotFound(name));
        list << p;
    }
    return list;
}

// ParamByName: the first item the names give. A text that names nothing (empty, or only
// separators) is a name no item has, never an empty result.
template <class Item>
Item *firstByNames(const QList<Item *> &items, const QString &names)
{
    const QList<Item *> list = byNames(items, names);
    if (list.isEmpty())
        throw EDatabaseError(msg::paramNotFound(names));
    return list.front();
}

// One name: that item's value; several: the list of their values.
template <class Item>
QVariant values(const QList<Item *> &items, const QString &names)
{
    const QList<Item *> list = byNames(items, names);
    if (list.size() == 1)
        return list.front()->Value();
    QVariantList out;
    for (const Item *p : list)
        out << p->Value();
    return out;
}

template <class Item>
void setValues(const QList<Item *> &items, const QString &names, const QVariant &value)
{
    const QList<Item *> list = byNames(items, names);
    if (list.size() == 1) {
        list.front()->SetValue(value);
        return;
    }
    const QVariantList all = value.toList();
    for (int i = 0; i < list.size(); ++i)
        list[i]->SetValue(all.value(i));
}

// Makes the list the distinct names of a statement, in order of first use: an item whose name
// stays keeps its value, a new name gets an item from make, the others are deleted. A name used
// twice is one item, bound at every place it stands.
template <class Item>
QList<Item *> remake(const QList<Item *> &items, const QStringList &names, const std::function<Item *(const QString &)> &make)
{
    QHash<QString, Item *> kept;
    for (Item *p : items)
        if (!kept.contains(p->Name().toLower()))
            kept.insert(p->Name().toLower(), p);
    QList<Item *> next;
    QStringList seen;
    for (const QString &name : names) {
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen << key;
        Item *p = kept.take(key);
        next << (p ? p : make(name));
    }
    for (Item *p : items)
        if (!next.contains(p))
            delete p;
    return next;
}

} // namespace qiv::data::params
