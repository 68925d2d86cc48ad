#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TField;
class TParams;

// A named parameter of a statement, written ":name" in the SQL text. Its value is always bound to
// the statement, never pasted into the text, so whatever it holds stays a value. The typed writers
// (AsString, AsInteger, ...) also set the data type.
class TParam : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(Db::TFieldType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(Db::TParamType ParamType READ ParamType WRITE SetParamType)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)

public:
    explicit TParam(TParams *Collection = nullptr);

    TParams *Collection() const { return m_owner; }
    int Index() const;
    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type);
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }
    // Writing a value marks the parameter bound; a parameter of unknown type takes the value's.
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant &value);
    bool Bound() const { return m_bound; }
    void SetBound(bool value) { m_bound = value; }
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void SetAsString(const QString &value) { setTyped(value, ftString); }
    int AsInteger() const;
    void SetAsInteger(int value) { setTyped(value, ftInteger); }
    int AsSmallInt() const { return AsInteger(); }
    void SetAsSmallInt(int value) { setTyped(value, ftSmallint); }
    int AsWord() const { return AsInteger(); }
    void SetAsWord(int value) { setTyped(value, ftWord); }
    double AsFloat() const;
    void SetAsFloat(double value) { setTyped(value, ftFloat); }
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value) { setTyped(value, ftCurrency); }
    double AsBCD() const { return AsFloat(); }
    void SetAsBCD(double value) { setTyped(value, ftBCD); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { setTyped(value, ftBoolean); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value) { setTyped(value, ftDateTime); }
    // A date or time parameter keeps the whole value it was given and reads it back whole; the
    // statement gets only its date or its time part (the binding converts by the data type).
    QDateTime AsDate() const { return AsDateTime(); }
    void SetAsDate(const QDateTime &value) { setTyped(value, ftDate); }
    QDateTime AsTime() const { return AsDateTime(); }
    void SetAsTime(const QDateTime &value) { setTyped(value, ftTime); }
    QString AsMemo() const { return AsString(); }
    void SetAsMemo(const QString &value) { setTyped(value, ftMemo); }
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray &value) { setTyped(value, ftBlob); }
    QString Text() const { return AsString(); }
    void SetText(const QString &value) { SetAsString(value); }
    QString NativeStr() const { return AsString(); }
    void SetNativeStr(const QString &value) { SetAsString(value); }

    void Assign(const TParam *Source);
    // Takes the field's name, type and value.
    void AssignField(const TField *Field);
    // Takes the field's type and the given value.
    void AssignFieldValue(const TField *Field, const QVariant &Value);

private:
    friend class TParams;
    void setTyped(const QVariant &value, TFieldType type);

    TParams *m_owner;
    QString m_name;
    QVariant m_value;
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType = ptUnknown;
    bool m_bound = false;
};

// The parameters of a statement, in the order of their first use.
class TParams : public QObject
{
    Q_OBJECT

public:
    explicit TParams(QObject *Owner = nullptr);

    int Count() const { return int(m_items.size()); }
    TParam *Items(int Index) const;
    TParam *operator[](int index) const { return Items(index); }
    TParam *CreateParam(TFieldType FldType, const QString &ParamName, TParamType ParamType);
    void AddParam(TParam *Value);
    void RemoveParam(TParam *Value);
    // Frees the parameter at Index; raises outside the list.
    void Delete(int Index);
    // Puts the item at From at To, the others keeping their order.
    void Move(int From, int To);
    void Clear();
    TParam *FindParam(const QString &Value) const;
    // Raises EDatabaseError "参数“x”没有找到".
    TParam *ParamByName(const QString &Value) const;
    // One name: that parameter's value; several names separated by ";": a list.
    QVariant ParamValues(const QString &ParamName) const;
    void SetParamValues(const QString &ParamName, const QVariant &Value);
    // Copies the values of the parameters with the same names.
    void AssignValues(const TParams *Value);
    bool IsEqual(const TParams *Value) const;
    QList<TParam *> GetParamList(const QString &ParamNames) const;
    // The SQL with each parameter reference replaced by "?"; with DoCreate the list is made anew
    // with one parameter per distinct name (values of parameters that keep their names are kept).
    QString ParseSQL(const QString &SQL, bool DoCreate);

private:
    friend class TParam;
    QList<TParam *> m_items;
};
