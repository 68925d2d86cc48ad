#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TField;
class TReader;
class TWriter;

// The settings of one field of a cell: whether it is selected, visible and editable and whether its
// generated editor gets a button (EVENTNAME not empty). VISIBLE and EDITABLE are false for a field
// that is not selected, whatever was stored. EDITCLASS, Field and Items are working values that the
// cell fills when it builds its fields from the dictionary; they are not stored.
class TFieldProp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString NAME READ NAME WRITE SetNAME)
    Q_PROPERTY(bool SELECTED READ SELECTED WRITE SetSELECTED)
    Q_PROPERTY(bool VISIBLE READ VISIBLE WRITE SetVISIBLE)
    Q_PROPERTY(bool EDITABLE READ EDITABLE WRITE SetEDITABLE)
    Q_PROPERTY(QString EDITCLASS READ EDITCLASS WRITE SetEDITCLASS)
    Q_PROPERTY(QString EVENTNAME READ EVENTNAME WRITE SetEVENTNAME)

public:
    Q_INVOKABLE explicit TFieldProp(const QString &AName = QString(), QObject *parent = nullptr);

    QString NAME() const { return m_name; }
    void SetNAME(const QString &Value) { m_name = Value; }
    bool SELECTED() const { return m_selected; }
    void SetSELECTED(bool Value) { m_selected = Value; }
    bool VISIBLE() const { return m_selected && m_visible; }
    void SetVISIBLE(bool Value) { m_visible = Value; }
    bool EDITABLE() const { return m_selected && m_editable; }
    void SetEDITABLE(bool Value) { m_editable = Value; }
    QString EVENTNAME() const { return m_eventName; }
    void SetEVENTNAME(const QString &Value) { m_eventName = Value; }
    QString Description() const { return m_description; }
    void SetDescription(const QString &Value) { m_description = Value; }

    // The registered class name of the editor chosen for the field; empty: no editor. A name whose
    // class is not registered in this program is kept, and the form that builds editors skips it.
    QString EDITCLASS() const { return m_editClass; }
    void SetEDITCLASS(const QString &Value) { m_editClass = Value; }
    // The field built for this property; owned by the cell's dataset, so it may go first.
    TField *Field() const;
    void SetField(TField *Value);
    // What the chosen editor offers: a QStringList of drop-down lines for an item editor, a
    // QString of lookup SQL for a query lookup editor, else null.
    QVariant Items() const { return m_items; }
    void SetItems(const QVariant &Value) { m_items = Value; }

    // String name, Boolean visible, String EVENTNAME, Boolean editable (the stored flags).
    void Store(TWriter &AWriter) const;
    // Reads what Store writes, and the older layout without EVENTNAME (which then stays as it is).
    void Load(TReader &AReader);
    // Copies the name, the selection, the effective VISIBLE and EDITABLE and EVENTNAME.
    void Assign(const TFieldProp &Source);

private:
    QString m_name;
    bool m_visible = true;
    bool m_selected = true;
    bool m_editable = true;
    QString m_eventName;
    QString m_description;
    QString m_editClass;
    QPointer<TField> m_field;
    QVariant m_items;
};

// The field properties of a cell in the order of its dataset's fields. The list owns its
// properties.
class TFieldPropList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFieldPropList(QObject *parent = nullptr);
    ~TFieldPropList() override;

    int Count() const { return int(m_items.size()); }
    // Takes ownership.
    void AddProp(TFieldProp *AProp);
    // Null for an index outside the list.
    TFieldProp *GetProp(int AIndex) const;
    // The property of that name (any case), or null. Every list shares one search cursor: the
    // search starts where the last hit of any list was, so a caller walking fields in list order
    // finds each at the first try.
    TFieldProp *IndexOf(const QString &AName) const;
    // Frees and removes the property at the index.
    void Delete(int AIndex);
    // Moves the property at CurIndex to NewIndex, those between shifting over; nothing for an
    // index outside the list.
    void Move(int CurIndex, int NewIndex);
    // Removes the property at the index without freeing it and hands it to the caller, who owns
    // it from then on (null for an index outside the list).
    TFieldProp *Extract(int AIndex);
    // Frees and removes every property of that name (any case).
    void RemoveNamed(const QString &AName);
    void Clear();

    // The field-property block of a cell stream: list begin, each property's Store, list end.
    void Store(TWriter &AWriter) const;
    // Reads such a block, appending a property per entry.
    void Load(TReader &AReader);

    // The shared search cursor, for tests.
    static int &searchCursor();

private:
    QList<TFieldProp *> m_items;
};
