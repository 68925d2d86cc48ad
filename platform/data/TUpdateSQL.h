#pragma once

#include "platform/data/DbTypes.h"
#include "platform/data/TDataSet.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>


class TQuery;

// The base of the objects that write a dataset's changed records back with statements of their own.
class TDataSetUpdateObject : public QObject
{
    Q_OBJECT

public:
    explicit TDataSetUpdateObject(QObject *AOwner = nullptr) : QObject(AOwner) {}

    TDataSet *DataSet() const { return m_dataSet.data(); }
    void SetDataSet(TDataSet *value) { m_dataSet = value; }

private:
    QPointer<TDataSet> m_dataSet;
};

// Three statements, one per kind of update, that write the current record of DataSet: a parameter
// ":NAME" takes the field's new value, ":OLD_NAME" its value before the edit. Each statement runs
// as a query on the dataset's database, its values bound, never pasted into the text.
class TUpdateSQL : public TDataSetUpdateObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList ModifySQL READ ModifySQL WRITE SetModifySQL)
    Q_PROPERTY(QStringList InsertSQL READ InsertSQL WRITE SetInsertSQL)
    Q_PROPERTY(QStringList DeleteSQL READ DeleteSQL WRITE SetDeleteSQL)

public:
    Q_INVOKABLE explicit TUpdateSQL(QObject *AOwner = nullptr);

    QStringList ModifySQL() const { return SQL(ukModify); }
    void SetModifySQL(const QStringList &value) { SetSQL(ukModify, value); }
    QStringList InsertSQL() const { return SQL(ukInsert); }
    void SetInsertSQL(const QStringList &value) { SetSQL(ukInsert, value); }
    QStringList DeleteSQL() const { return SQL(ukDelete); }
    void SetDeleteSQL(const QStringList &value) { SetSQL(ukDelete, value); }
    QStringList SQL(TUpdateKind UpdateKind) const;
    void SetSQL(TUpdateKind UpdateKind, const QStringList &Value);

    // The query of that kind, on the dataset's database, made on first use.
    TQuery *Query(TUpdateKind UpdateKind);
    // Fills the query's parameters from the dataset's current record.
    void SetParams(TUpdateKind UpdateKind);
    void ExecSQL(TUpdateKind UpdateKind);
    // SetParams and ExecSQL.
    void Apply(TUpdateKind UpdateKind);

private:
    QStringList m_sql[3];
    QPointer<TQuery> m_queries[3];
};
