/*
 * Holds its entries as weak pointers, so a destroyed object leaves its place empty and List
 * returns as many entries as Count, nulls included.
 */
#include "designer/stage/TSelectedComponents.h"

#include <QtCore/QObject>

QObject *TSelectedComponents::Items(int Index) const
{
    return Index >= 0 && Index < m_list.size() ? m_list.at(Index).data() : nullptr;
}

QList<QObject *> TSelectedComponents::List() const
{
    QList<QObject *> result;
    for (const QPointer<QObject> &item : m_list)
        result << item.data();
    return result;
}

void TSelectedComponents::AssignList(const QList<QObject *> &List)
{
    for (QObject *item : List)
        m_list << item;
}
