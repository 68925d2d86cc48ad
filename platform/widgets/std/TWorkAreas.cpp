/*
 * Keeps an ordered list of rectangles with names and calls OnChange after edits. Setters on an
 * area go back through its collection, which holds the order, so an area's index is looked up
 * rather than stored. Areas are QObject children of the collection.
 */
#include "platform/widgets/std/TWorkAreas.h"
#include "platform/text/ObjectHold.h"

#include "platform/vcl/EListError.h"

// TWorkArea

TWorkArea::TWorkArea(TWorkAreas *collection) : QObject(collection), m_collection(collection) {}

void TWorkArea::SetRect(const QRect &value)
{
    m_rect = value.normalized();
    m_collection->changed();
}

void TWorkArea::SetDisplayName(const QString &value)
{
    m_displayName = value;
    m_collection->changed();
}

int TWorkArea::Index() const { return m_collection->IndexOf(this); }
void TWorkArea::SetIndex(int value) { m_collection->move(Index(), value); }

// TWorkAreas

TWorkAreas::TWorkAreas(QObject *owner) : QObject(owner) {}

TWorkArea *TWorkAreas::Items(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items.at(index);
}

TWorkArea *TWorkAreas::Add() { return Insert(Count()); }

TWorkArea *TWorkAreas::Insert(int index)
{
    if (index < 0 || index > m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    auto *area = new TWorkArea(this);
    m_items.insert(index, area);
    changed();
    return area;
}

void TWorkAreas::Delete(int index)
{
    // Items checks the index first, so a bad one throws before anything is deleted.
    delete Items(index);
    m_items.removeAt(index);
    changed();
}

void TWorkAreas::Clear()
{
    // The list is already empty when the old pointers go to freeAll.
    qiv::text::ObjectHold::freeAll(std::exchange(m_items, {}));
    changed();
}

void TWorkAreas::move(int from, int to)
{
    // Throws for a bad source, which also proves the list is not empty, so the bounds below are
    // valid. With three areas, a target of 9 becomes 2.
    Items(from);
    to = qBound(0, to, Count() - 1);
    if (from != to) {
        m_items.move(from, to);
        changed();
    }
}

void TWorkAreas::changed()
{
    if (OnChange)
        OnChange();
}
