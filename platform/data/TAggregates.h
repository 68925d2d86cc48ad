#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <functional>

class TAggregates;
class TClientDataSet;

// A summary of a client dataset's records: Expression is one function over one field, "SUM(x)",
// "AVG(x)", "MIN(x)", "MAX(x)" or "COUNT(x)" ("COUNT(*)" counts records), over the records the
// dataset shows (its filter and range apply). Its value is there while the aggregate is Active and
// the dataset's AggregatesActive is set; otherwise, and over no records, it is Null.
class TAggregate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString AggregateName READ AggregateName WRITE SetAggregateName)
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)
    Q_PROPERTY(int GroupingLevel READ GroupingLevel WRITE SetGroupingLevel)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit TAggregate(TAggregates *Aggregates = nullptr, TClientDataSet *ADataSet = nullptr);
    ~TAggregate() override;

    bool Active() const { return m_active; }
    void SetActive(bool value);
    QString AggregateName() const { return m_name; }
    void SetAggregateName(const QString &value) { m_name = value; }
    QString Expression() const { return m_expression; }
    // Raises EDatabaseError for an expression of another form.
    void SetExpression(const QString &value);
    int GroupingLevel() const { return m_groupingLevel; }
    void SetGroupingLevel(int value) { m_groupingLevel = value; }
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &value) { m_indexName = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    qint64 AggHandle() const { return m_handle; }
    void SetAggHandle(qint64 value) { m_handle = value; }
    bool InUse() const { return m_inUse; }
    void SetInUse(bool value) { m_inUse = value; }
    TClientDataSet *DataSet() const;
    TFieldType DataType() const;
    int DataSize() const;
    TAggregates *collection() const { return m_collection; }
    QString GetDisplayName() const { return m_name.isEmpty() ? m_expression : m_name; }
    void Assign(const TAggregate *Source);

    QVariant Value() const;

    std::function<void(TAggregate *Agg)> OnUpdate;

private:
    friend class TAggregates;
    QPointer<TClientDataSet> m_dataSet;
    TAggregates *m_collection = nullptr;
    QString m_name;
    QString m_expression;
    QString m_function; // upper case
    QString m_field;    // "*" for COUNT(*)
    QString m_indexName;
    qint64 m_handle = 0;
    int m_groupingLevel = 0;
    bool m_active = false;
    bool m_visible = true;
    bool m_inUse = false;
};

// The aggregates of a client dataset, by position from 0.
class TAggregates : public QObject
{
    Q_OBJECT

public:
    explicit TAggregates(QObject *Owner = nullptr);
    ~TAggregates() override;

    int Count() const { return int(m_items.size()); }
    // Raises EListError for a position outside the list.
    TAggregate *Items(int Index) const;
    TAggregate *Add();
    // Frees the aggregate at the position; raises for a position outside the list.
    void Delete(int Index);
    void Clear();
    // By display name, without regard to case; nil or -1 when none.
    TAggregate *Find(const QString &DisplayName) const;
    int IndexOf(const QString &DisplayName) const;
    TClientDataSet *dataSet() const;

private:
    friend class TAggregate;
    QList<TAggregate *> m_items;
};
