/*
 * Declares a parameter and the ordered collection that holds it, tied together from both sides.
 * The collection lists its parameters in m_items and each of them points back through m_owner,
 * which is how Index() finds its place. Being the QObject parent, the collection also frees the
 * parameters left in it when it goes. SQL text enters through ParseSQL, values through the
 * parameters themselves or by name through the collection.
 */
#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TParameters;

// A parameter of an ADO command or query (":name" in the SQL); its value is always bound, never
// pasted into the text.
class TParameter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(Db::TFieldType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(Db::TParameterDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(int NumericScale READ NumericScale WRITE SetNumericScale)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)

public:
    explicit TParameter(TParameters *Collection = nullptr);

    TParameters *Parameters() const { return m_owner; }
    int Index() const;
    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParameterDirection Direction() const { return m_direction; }
    void SetDirection(TParameterDirection direction) { m_direction = direction; }
    TParameterAttributes Attributes() const { return m_attributes; }
    void SetAttributes(TParameterAttributes attributes) { m_attributes = attributes; }
    int NumericScale() const { return m_numericScale; }
    void SetNumericScale(int value) { m_numericScale = value; }
    int Precision() const { return m_precision; }
    void SetPrecision(int value) { m_precision = value; }
    int Size() const { return m_size; }
    void SetSize(int value) { m_size = value; }
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &value);
    void Assign(const TParameter *Source);
    // Reads the file's bytes as the value (raises EFOpenError when it cannot be read).
    void LoadFromFile(const QString &FileName, TFieldType DataType);

private:
    // TParameters writes the private fields directly; m_owner has no public setter, so only the
    // collection's code and the constructor change it.
    friend class TParameters;

    // Null when the parameter was built without a collection; not owned.
    TParameters *m_owner;
    QString m_name;
    // Writing it leaves m_dataType alone, so the type has to be set separately.
    QVariant m_value;
    TFieldType m_dataType = ftUnknown;
    TParameterDirection m_direction = pdInput;
    TParameterAttributes m_attributes;
    int m_numericScale = 0;
    int m_precision = 0;
    int m_size = 0;
};

class TParameters : public QObject
{
    Q_OBJECT

public:
    explicit TParameters(QObject *Owner = nullptr);

    int Count() const { return int(m_items.size()); }
    TParameter *Items(int Index) const;
    TParameter *operator[](int index) const { return Items(index); }
    TParameter *AddParameter();
    TParameter *CreateParameter(const QString &Name, TFieldType DataType, TParameterDirection Direction,
                                int Size, const QVariant &Value);
    void Clear();
    // Frees the parameter, and those after it move up one place: deleting 1 of 0, 1, 2 makes the
    // old 2 the new 1.
    void Delete(int Index);
    // Puts the item at From at To, the others keeping their order.
    void Move(int From, int To);
    // May give null, which AssignValues relies on to skip unknown names.
    TParameter *FindParam(const QString &Value) const;
    // Raises EDatabaseError "参数“x”没有找到".
    TParameter *ParamByName(const QString &Value) const;
    QVariant ParamValues(const QString &ParamName) const;
    void SetParamValues(const QString &ParamName, const QVariant &Value);
    void AssignValues(const TParameters *Value);
    bool IsEqual(const TParameters *Value) const;
    QList<TParameter *> GetParamList(const QString &ParamNames) const;
    // As TParams::ParseSQL: one parameter per distinct name, values kept by name.
    QString ParseSQL(const QString &SQL, bool DoCreate);
    bool Refresh() { return true; }

private:
    // Lets the constructor append to m_items and Index() search it.
    friend class TParameter;
    // The order here is the order Items() and Index() count in, from 0.
    QList<TParameter *> m_items;
};
