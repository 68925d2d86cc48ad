#include "design-tools/CellReportDesign.h"

#include "core/TCustomDBCell.h"
#include "core/TTableCell.h"
#include "shell/dialogs/FilterExpansion.h"
#include "shell/dialogs/TFilterExpression.h"

#include "platform/data/TDataSet.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <optional>

namespace qiv::designtools {

namespace {

// A table cell's dataset, closed while its property dialog is open, is opened as the node's form
// opens it: the chosen fields through the cell and its condition as the filter, so that a report
// made here names only fields the node prints from. Closed and unfiltered again when the design
// ends. Nothing opens when the user cancels the condition's parameters.
class NodeDataScope
{
public:
    explicit NodeDataScope(TCustomDBCell &cell) : m_cell(qobject_cast<TTableCell *>(&cell))
    {
        TDataSet *ds = cell.DATASET();
        if (!m_cell || !ds || ds->Active())
            return;
        m_opened = true;
        m_cell->OpenDataset();
        if (!ds->Active())
            return;
        try {
            TFilterExpression expression;
            const std::optional<QString> filter = qiv::shell::AskFilterParams(*m_cell, expression);
            if (!filter) {
                m_cancelled = true;
                return;
            }
            ds->SetFilterOptions(TFilterOptions());
            ds->SetFilter(filter->trimmed());
            ds->SetFiltered(!filter->trimmed().isEmpty());
        } catch (...) {
            restore();
            throw;
        }
    }
    ~NodeDataScope() { restore(); }
    NodeDataScope(const NodeDataScope &) = delete;
    NodeDataScope &operator=(const NodeDataScope &) = delete;

    bool cancelled() const { return m_cancelled; }

private:
    void restore() noexcept
    {
        if (!m_opened || !m_cell)
            return;
        m_opened = false;
        if (TDataSet *ds = m_cell->DATASET()) {
            try {
                ds->Close();
                ds->SetFiltered(false);
                ds->SetFilter(QString());
            } catch (...) {
                // A dataset that refuses to close is left as it is: the dialog opens it anew.
            }
        }
    }

    QPointer<TTableCell> m_cell;
    bool m_opened = false;
    bool m_cancelled = false;
};

} // namespace

bool designCellReport(const std::function<QString(const QString &, TDataSet *, const QString &)> &design,
                      TCustomDBCell &cell)
{
    NodeDataScope data(cell);
    if (data.cancelled())
        return false;
    const QString saved = design(cell.NodeCaption(), cell.DATASET(), cell.REPORTFILE());
    if (saved.isEmpty() || !QFileInfo::exists(saved) || saved == cell.REPORTFILE())
        return false;
    cell.SetREPORTFILE(saved);
    return true;
}

} // namespace qiv::designtools
