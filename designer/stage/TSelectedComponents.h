#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

// The selected components handed to a design-menu or inspector-button handler; made for one
// call (or by a script). A component freed meanwhile reads as nullptr.
class TSelectedComponents : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSelectedComponents(QObject *parent = nullptr) : QObject(parent) {}

    QObject *Items(int Index) const;
    int Count() const { return int(m_list.size()); }
    QList<QObject *> List() const;
    // Appends every entry, in order.
    void AssignList(const QList<QObject *> &List);

private:
    QList<QPointer<QObject>> m_list;
};
