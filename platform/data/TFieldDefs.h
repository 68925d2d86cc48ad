#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDataSet;
class TField;
class TFieldDefs;

// The description of one column: what a dataset reads from its source, or what a client dataset
// is told to hold before CreateDataSet.
class TFieldDef : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(Db::TFieldType DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)

public:
    explicit TFieldDef(TFieldDefs *Owner);

    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    TFieldAttributes Attributes() const { return m_attributes; }
    void SetAttributes(TFieldAttributes attributes) { m_attributes = attributes; }
    bool InternalCalcField() const { return m_internalCalcField; }
    void SetInternalCalcField(bool value) { m_internalCalcField = value; }
    // 1-based position among the definitions.
    int FieldNo() const;
    void SetFieldNo(int) {}
    int Index() const;
    TFieldDefs *Collection() const { return m_owner; }
    bool HasChildDefs() const { return false; }
    void Assign(const TFieldDef *Source);

    // Makes a field of the class that suits the type, named like the definition, owned by owner
    // and added to the definitions' dataset.
    TField *CreateField(QObject *Owner, const QString &FieldName = QString());

private:
    TFieldDefs *m_owner;
    QString m_name;
    TFieldType m_dataType = ftUnknown;
    int m_size = 0;
    int m_precision = 0;
    bool m_required = false;
    bool m_internalCalcField = false;
    TFieldAttributes m_attributes;
};

class TFieldDefs : public QObject
{
    Q_OBJECT

public:
    explicit TFieldDefs(TDataSet *ADataSet);

    TDataSet *DataSet() const { return m_dataSet; }
    int Count() const { return int(m_items.size()); }
    TFieldDef *Items(int Index) const;
    TFieldDef *operator[](int index) const { return Items(index); }

    void Add(const QString &Name, TFieldType DataType, int Size = 0, bool Required = false);
    TFieldDef *AddFieldDef();
    // Raises EDatabaseError when no definition has the name (any case).
    TFieldDef *Find(const QString &Name) const;
    int IndexOf(const QString &Name) const;
    void GetItemNames(QStringList &List) const;
    void Clear();
    void Delete(int Index);
    // Puts the item at From at To, the others keeping their order.
    void Move(int From, int To);
    // Reads the definitions from the dataset's source.
    void Update();
    bool Updated() const { return m_updated; }
    void SetUpdated(bool value) { m_updated = value; }
    bool HiddenFields() const { return m_hiddenFields; }
    void SetHiddenFields(bool value) { m_hiddenFields = value; }
    void Assign(const TFieldDefs *Source);

private:
    friend class TFieldDef;
    TDataSet *m_dataSet;
    QList<TFieldDef *> m_items;
    bool m_updated = false;
    bool m_hiddenFields = false;
};

namespace qiv::data {

// A field of the class that holds values of the type (TStringField for ftString, ...), owned by
// owner; TVariantField for types that have no class of their own.
TField *createFieldOfType(TFieldType type, QObject *owner);

} // namespace qiv::data
