#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// The program's collections (statement and command parameters, field and index definitions, grid
// and list columns, a grid column's footers, status panels, work areas) share no native base
// class. Scripts reach every one of them as a TCollection of TCollectionItems through this one set
// of operations, each made once from the collection class's own members.
namespace qiv::scripting::binding {

struct CollectionOps;

class CollectionRef
{
public:
    // The collection the object is; raises when it is none of the program's collections.
    static CollectionRef of(QObject *collection);
    // The collection that holds the item; raises when it is nobody's item.
    static CollectionRef ofItem(QObject *item);
    static bool isCollection(const QObject *object);

    QObject *object() const { return m_object; }
    int count() const;
    // Raises EListError outside the list.
    QObject *item(int index) const;
    int indexOf(const QObject *item) const;
    QObject *add() const;
    // A new item put at index (0..Count).
    QObject *insert(int index) const;
    void remove(int index) const;
    void clear() const;
    void move(int from, int to) const;
    // Copies source's settings into the item at index.
    void assignItem(int index, QObject *source) const;
    // The items become copies of the source collection's.
    void assign(QObject *source) const;
    void beginUpdate() const;
    void endUpdate() const;
    QObject *owner() const;
    // "Owner.Property" (the class name for a collection nobody owns).
    QString namePath() const;
    // Numbers given to the items in the order they joined, never reused within the collection.
    int idOf(QObject *item) const;
    QObject *findItemId(int id) const;
    // The item's own display name, else its name, caption or text, else its class name.
    static QString displayName(QObject *item);
    static void setDisplayName(QObject *item, const QString &value);

private:
    CollectionRef(QObject *object, const CollectionOps *ops) : m_object(object), m_ops(ops) {}
    void numberItems() const;

    QObject *m_object;
    const CollectionOps *m_ops;
};

} // namespace qiv::scripting::binding
