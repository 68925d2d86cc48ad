#pragma once

#include "platform/sheet/Worksheet.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>

namespace qiv::designtools {

// One worksheet as the grid shows it, read from the sheet as rows scroll into view (a sheet of a
// million cells costs no more than the sheet), with room beyond its cells to type into. Edited
// texts are held here until the grid commits them; the sheet is read, never changed.
class SheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The sheet to show, or none; pending edits are dropped. The sheet must outlive its showing.
    void setSheet(const qiv::sheet::Worksheet *sheet);
    // Edited texts by (row, column), counted from 1.
    const QHash<std::pair<int, int>, QString> &edits() const { return m_edits; }
    void clearEdits() { m_edits.clear(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const qiv::sheet::Worksheet *m_sheet = nullptr;
    QHash<std::pair<int, int>, QString> m_edits;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace qiv::designtools
