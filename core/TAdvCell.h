#pragma once

#include "core/DesignVersion.h"

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <type_traits>

class QWidget;
class TAdvCell;
class TReader;
class TSeSkinEngine;
class TWriter;

// A class of cells, as views hold it: makes a cell of its class and names the class's kind
// without an instance. Every cell class declares `Q_INVOKABLE explicit TX(QObject *parent = nullptr)`
// (the virtual constructor) and, when it has a label, `Q_CLASSINFO("CellLabel", "...")`, which a
// descendant inherits unless it declares its own. A default-made TCellClass is nil.
class TCellClass
{
public:
    TCellClass() = default;

    template <class T>
    static TCellClass of()
    {
        static_assert(std::is_base_of_v<TAdvCell, T>, "a cell class derives from TAdvCell");
        static_assert(std::is_constructible_v<T, QObject *>, "a cell class is constructed with its parent");
        return TCellClass(&T::staticMetaObject);
    }
    // Nil when the meta-object is not of a cell class.
    static TCellClass fromMetaObject(const QMetaObject *metaObject);

    // A new cell without parent; the caller owns it.
    TAdvCell *Create() const;
    QString CellLabel() const;
    const QMetaObject *metaObject() const { return m_metaObject; }

    explicit operator bool() const { return m_metaObject != nullptr; }
    friend bool operator==(const TCellClass &, const TCellClass &) = default;

private:
    explicit TCellClass(const QMetaObject *metaObject) : m_metaObject(metaObject) {}

    const QMetaObject *m_metaObject = nullptr;
};

// The payload under a tree node and the base of every node cell: a caption, the node holding it,
// a change notification, and the virtual operations through which views create, stream, design
// and run cells without knowing their class. Store and Load of one class read exactly what the
// other writes, the base class's part first; the base writes and reads nothing.
class TAdvCell : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TAdvCell(QObject *parent = nullptr);
    ~TAdvCell() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &Value) { m_caption = Value; }
    // What the user calls the node: the Caption, or where the cell has none the caption of the
    // node or list item holding it; windows and reports made for the node are titled with it.
    QString NodeCaption() const;
    // The tree node holding the cell; it frees the cell when it is the cell's Parent. Guarded:
    // a node that is gone reads as nullptr.
    QObject *Parent() const { return m_parent; }
    void SetParent(QObject *Value) { m_parent = Value; }
    bool Linked() const { return m_linked; }
    void SetLinked(bool Value) { m_linked = Value; }
    TCellClass ClassType() const { return TCellClass::fromMetaObject(metaObject()); }

    TNotifyEvent OnChanged;
    // Set by whoever stores the cell while its design runs: a choice made before the design ends
    // (the template a design form opens with) is stored through it at once, so that a program that
    // dies while that form is open keeps it. Shows its own failure; never throws.
    TNotifyEvent OnStoreNow;

    // Fires OnChanged with the cell as sender, when assigned.
    virtual void Changed();
    virtual void Store(TWriter &AWriter);
    virtual void Load(TReader &AReader);
    virtual bool CanEditLabel();
    // Opens the cell's design dialog; true when something changed.
    virtual bool Design(TSeSkinEngine *ASkinEngine);
    virtual void Run();
    // The form that runs the cell, or nullptr when the cell has none.
    virtual QWidget *RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm);
    virtual void StopForm(QWidget *AForm);

    // The node row's cell bytes this cell was read from or last stored as: its store writes only
    // over those (NodeRepository::saveCell), and opening it again reads the row when it holds others.
    qiv::core::DesignVersion &StoredVersion() { return m_storedVersion; }

private:
    QString m_caption;
    QPointer<QObject> m_parent;
    bool m_linked = false;
    qiv::core::DesignVersion m_storedVersion;
};
