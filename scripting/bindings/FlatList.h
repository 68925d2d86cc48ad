#pragma once

#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>

class TDataSet;
class TField;
class TFieldDef;

// A dataset's fields or field definitions as a string list: each name with its object, in the
// dataset's order. The list is a copy made by Update; a dataset's own FieldList is brought up to
// date each time a script asks for it.
class FlatList : public TStringList
{
    Q_OBJECT

public:
    enum Kind { Fields, FieldDefs };
    FlatList(TDataSet *dataSet, Kind kind, QObject *parent = nullptr);

    // The list the dataset keeps of its fields, up to date.
    static FlatList *fieldListOf(TDataSet *dataSet);

    TDataSet *DataSet() const;
    Kind kind() const { return m_kind; }
    // Fills the list anew from the dataset (empty once the dataset is gone).
    void Update();
    // The object of that name (case-insensitive), nil when there is none.
    QObject *Find(const QString &Name) const;
    // The same, raising EDatabaseError when there is none.
    QObject *ByName(const QString &Name) const;

private:
    QPointer<TDataSet> m_dataSet;
    Kind m_kind;
};
