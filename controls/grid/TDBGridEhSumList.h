#pragma once

#include "controls/grid/TDBGridEh.h"
#include "platform/data/DbTypes.h"
#include "platform/data/TDataSet.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

// Keeps the sums of a dataset's footers: RecalcAll computes them, ClearSumValues empties them, and
// once SetDataSetEvents has hooked the dataset, every post, delete and open recomputes them while
// the list is active. The dataset's own handlers still run first.
class TDBSumListProducer : public QObject
{
    Q_OBJECT

public:
    explicit TDBSumListProducer(QObject *owner = nullptr);

    bool Active() const { return m_active; }
    void SetActive(bool value);
    virtual TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *value);
    // Recalculation is left to the program: the dataset's changes do not recompute.
    bool ExternalRecalc() const { return m_externalRecalc; }
    void SetExternalRecalc(bool value) { m_externalRecalc = value; }
    // The dataset's record number and count.
    int RecNo() const;
    void SetRecNo(int value);
    int RecordCount() const;
    bool IsSequenced() const;
    // Whether the dataset keeps only some of its records (the sums then come from the source).
    bool VirtualRecords() const { return m_virtualRecords; }
    void SetVirtualRecords(bool value) { m_virtualRecords = value; }

    void Activate(bool ARecalcAll);
    void Deactivate(bool AClearSumValues);
    void Assign(const TDBSumListProducer *source);
    virtual void ClearSumValues() {}
    // Computes the sums and tells SumListChanged and OnRecalcAll.
    virtual void RecalcAll();
    virtual void SetDataSetEvents();
    // How many times the sums were computed (a hook for tests).
    int recalcCount() const { return m_recalcs; }

    TNotifyEvent SumListChanged;
    TNotifyEvent OnRecalcAll;

protected:
    virtual void computeSums() {}
    // The dataset changed: the sums follow when the list is active and not left to the program.
    void dataSetChanged();

private:
    QPointer<TDataSet> m_dataSet;
    QPointer<TDataSet> m_hooked;
    int m_recalcs = 0;
    bool m_active = false;
    bool m_externalRecalc = false;
    bool m_virtualRecords = false;
};

// The sum list of a browse grid: the grid's dataset, and its columns' footers as the sums.
class TDBGridEhSumList : public TDBSumListProducer
{
    Q_OBJECT

public:
    explicit TDBGridEhSumList(TDBGridEh *grid);

    TDataSet *DataSet() const override;
    TDBGridEh *grid() const { return m_grid.data(); }
    void ClearSumValues() override;

protected:
    void computeSums() override;

private:
    QPointer<TDBGridEh> m_grid;
};
