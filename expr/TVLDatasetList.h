#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>

class TDataSet;
class TField;
class TVLInterpreter;

// The datasets whose fields an expression may name, in search order. The list does not own its
// datasets; one that is destroyed drops out of the search. A list of an interpreter falls back to
// the process-wide list.
class TVLDatasetList
{
public:
    explicit TVLDatasetList(TVLInterpreter *owner = nullptr);
    TVLDatasetList(const TVLDatasetList &) = delete;
    TVLDatasetList &operator=(const TVLDatasetList &) = delete;

    // Appends when absent; the dataset's index either way.
    int Add(TDataSet *dataSet);
    void Remove(TDataSet *dataSet);
    void Clear();
    int Count() const { return int(m_items.size()); }
    // nullptr for a dataset that is gone.
    TDataSet *Items(int index) const;

    // "Dataset.Field" names the field of the dataset of that name, which is opened when closed
    // and refreshed; a plain name is the first field of that name among the datasets. Raises
    // "变量“%s” 不存在" when nothing is found.
    TField *FindField(const QByteArray &name, bool fallBack = true);
    // The same search without the error: nullptr when nothing is found.
    TField *findFieldOrNull(const QByteArray &name, bool fallBack = true);
    bool isGlobal() const;

private:
    TVLInterpreter *m_owner;
    QList<QPointer<TDataSet>> m_items;
};

void AddGlobalDataset(TDataSet *dataSet);
void RemoveGlobalDataset(TDataSet *dataSet);

namespace qiv::expr {
TVLDatasetList &globalDatasets();
}
