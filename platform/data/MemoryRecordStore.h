#pragma once

#include "platform/data/RecordStore.h"
#include "platform/text/HeldShare.h"

#include <vector>

class TFieldDefs;

namespace qiv::data {

// The columns of an in-memory dataset made from field definitions.
QList<StoreColumn> storeColumns(const TFieldDefs &defs);

// Records kept in memory (the client dataset): all of them are known at once. The view over them
// is ordered by the order columns (else in the order they were added) and holds the records that
// pass the restriction (ranges, master values) and the acceptance test (filters). The records count
// against what scripts may hold together (HeldBytes): taken before they are added.
class MemoryRecordStore : public RecordStore
{
public:
    struct OrderColumn
    {
        int column = 0;
        bool descending = false;
        bool caseInsensitive = false;
    };

    explicit MemoryRecordStore(QList<StoreColumn> columns);

    void open() override { rebuild(); }
    const QList<StoreColumn> &columns() const override { return m_columns; }
    int known() const override { return int(m_view.size()); }
    bool complete() const override { return true; }
    bool fetchTo(int index) override { return index >= 0 && index < known(); }
    Record record(int index) override;
    QVariant identity(int index) override;
    int indexOf(const QVariant &identity) override;
    int count() override { return known(); }

    bool canModify() const override { return !m_readOnly; }
    QString readOnlyReason() const override;
    int insert(int position, const Record &values, const QBitArray &assigned, const WriteCheck &check) override;
    // Nobody else writes these records: the original values are not compared.
    int update(int index, const Record &original, const Record &values, const QBitArray &changed) override;
    void remove(int index, const Record &original) override;
    void reset() override { rebuild(); }

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setOrder(QList<OrderColumn> order) { m_order = std::move(order); }
    // Only records that meet every condition are in the view.
    void setConditions(QList<RecordCondition> conditions) { m_conditions = std::move(conditions); }
    // Adds records read from elsewhere, in their order, before the store opens.
    void preload(const QList<Record> &records);
    // Removes every record.
    void clear();
    // Compares two records by the order columns (nulls first).
    int compareRecords(const Record &a, const Record &b) const;

private:
    struct Row
    {
        qint64 id = 0;
        Record values;
    };

    void rebuild();
    int viewPositionOf(qint64 id) const;
    // The share held follows rows records, before they are added and after they go.
    void holdRows(qint64 rows);
    bool meetsConditions(const Record &record) const;

    qiv::text::HeldShare m_held{"数据集记录"};
    QList<StoreColumn> m_columns;
    std::vector<Row> m_rows; // in the order they were added
    std::vector<int> m_view; // indexes into m_rows
    QList<OrderColumn> m_order;
    QList<RecordCondition> m_conditions;
    qint64 m_nextId = 1;
    qint64 m_nextAutoInc = 1;
    bool m_readOnly = false;
};

} // namespace qiv::data
