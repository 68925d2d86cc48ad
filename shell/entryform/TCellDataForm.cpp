/*
 * Opens a table node's records and applies the cell's filter to them. PrepareData checks the names
 * and opens the table through prepareFields; RefreshFilter, which the base class's Execute calls
 * before showing, asks for the parameters and filters the open dataset.
 */
#include "shell/entryform/TCellDataForm.h"

#include "shell/dialogs/FilterExpansion.h"
#include "shell/dialogs/TFilterExpression.h"

#include "core/TTableCell.h"

#include "platform/data/TDataSet.h"
#include "platform/text/Exception.h"

const QString &TCellDataForm::templateName()
{
    static const QString name = QStringLiteral("浏览编辑");
    return name;
}

TCellDataForm::TCellDataForm(QWidget *Owner, TCustomDBCell *ACell) : TNodeForm(Owner, ACell)
{
    setObjectName(QStringLiteral("CellDataForm"));
}

TCellDataForm::~TCellDataForm() = default;

TTableCell *TCellDataForm::tableCell() const
{
    return qobject_cast<TTableCell *>(CELL());
}

TFilterExpression &TCellDataForm::filterExpression()
{
    static TFilterExpression expression;
    return expression;
}

int TCellDataForm::PrepareData()
{
    TTableCell *cell = tableCell();
    if (!cell || cell->GetDatabaseName().isEmpty() || cell->GetDataSetName().isEmpty())
        return 3;
    return prepareFields(true, false) ? 1 : 3;
}

void TCellDataForm::RefreshFilter()
{
    TTableCell *cell = tableCell();
    TDataSet *ds = dataSet();
    if (!cell || !ds)
        return;
    const std::optional<QString> text = qiv::shell::AskFilterParams(*cell, filterExpression());
    if (!text) {
        // Closed before the throw: Execute catches EAbort and releases the form quietly, so nobody
        // downstream would close it.
        ds->Close();
        throw EAbort(QStringLiteral("没有输入过滤参数，窗体不显示记录。"));
    }
    m_filterText = text->trimmed();
    // The options are reset first, so settings left from an earlier filter do not change how this
    // text matches.
    ds->SetFilterOptions(TFilterOptions());
    ds->SetFiltered(true);
    ds->SetFilter(m_filterText);
}
