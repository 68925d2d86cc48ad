#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDataSet;
class TField;

// The fields of a dataset in their order. It lists them and owns none: a field belongs to its
// owner and leaves the list when it is destroyed.
class TFields : public QObject
{
    Q_OBJECT

public:
    explicit TFields(TDataSet *ADataSet);

    TDataSet *DataSet() const { return m_dataSet; }
    int Count() const { return int(m_list.size()); }
    TField *Fields(int Index) const;
    TField *operator[](int index) const { return Fields(index); }
    const QList<TField *> &list() const { return m_list; }

    void Add(TField *Field);
    void Remove(TField *Field);
    void Clear();
    int IndexOf(const TField *Field) const { return int(m_list.indexOf(const_cast<TField *>(Field))); }
    TField *FindField(const QString &FieldName) const;
    // Raises EDatabaseError "字段“x”没有找到".
    TField *FieldByName(const QString &FieldName) const;
    // The field of a 1-based column number, or nullptr.
    TField *FieldByNumber(int FieldNo) const;
    void GetFieldNames(QStringList &List) const;
    // Raises when the name is taken by another field.
    void CheckFieldName(const QString &FieldName) const;
    void CheckFieldNames(const QString &FieldNames) const;

private:
    friend class TField;
    void move(TField *field, int index);

    TDataSet *m_dataSet;
    QList<TField *> m_list;
};
