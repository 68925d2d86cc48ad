/*
 * Feeds a table view from one worksheet without copying its cells: texts and alignment are fetched
 * from the sheet when the view asks for them. Typed texts go into a separate map that data looks
 * in first, so an edit shows at once while the sheet stays unchanged. setSheet must come first: it
 * fixes the row and column counts and empties the map, and the other methods answer from that
 * state.
 */
#include "design-tools/sheet/SheetModel.h"

#include "platform/sheet/CellAddress.h"

namespace qiv::designtools {

namespace {

// Room around the cells the sheet fills, so there is space to type beyond them.
constexpr int kSpareRows = 20;
constexpr int kSpareColumns = 5;

} // namespace

void SheetModel::setSheet(const qiv::sheet::Worksheet *sheet)
{
    beginResetModel();
    m_sheet = sheet;
    m_edits.clear();
    // The extent stays fixed while the sheet is shown: a last row of 30 gives 50 rows, cut off at
    // CellAddress::MaxRow. No sheet gives an empty grid.
    m_rows = sheet ? std::min(sheet->lastRow() + kSpareRows, qiv::sheet::CellAddress::MaxRow) : 0;
    m_columns = sheet ? std::min(sheet->lastColumn() + kSpareColumns, qiv::sheet::CellAddress::MaxColumn) : 0;
    endResetModel();
}

int SheetModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!m_sheet || !index.isValid())
        return {};
    // Qt counts from 0, the sheet and the edits from 1: index (0, 2) is row 1, column 3.
    const std::pair<int, int> at{index.row() + 1, index.column() + 1};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const auto edit = m_edits.constFind(at);
        // An edited text wins over the sheet's, even when it is empty.
        return edit != m_edits.constEnd() ? *edit : m_sheet->cell(at.first, at.second).display();
    }
    case Qt::TextAlignmentRole:
        if (m_sheet->cell(at.first, at.second).kind == qiv::sheet::CellValue::Number)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

bool SheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_sheet || !index.isValid() || role != Qt::EditRole)
        return false;
    m_edits.insert({index.row() + 1, index.column() + 1}, value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? qiv::sheet::CellAddress::columnName(section + 1) : QString::number(section + 1);
}

} // namespace qiv::designtools
