#pragma once

#include "shell/entryform/TNodeForm.h"

class TFilterExpression;
class TTableCell;

// The run form of entry nodes (template "浏览编辑"): the cell's table one record at a time on the
// form page or many on the grid page, with the record actions, find, print and the node's
// scripts. The cell's record filter is applied each time the form opens: braced expressions
// expanded, parameters asked; cancelled parameters open no form.
class TCellDataForm : public TNodeForm
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TCellDataForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TCellDataForm() override;

    TTableCell *tableCell() const;
    // 3 (the run is cancelled without a word) without a database or table name, or when the table
    // does not open; else 1.
    int PrepareData() override;
    // Raises the expression's or the dataset's error for a filter they reject, and EAbort when the
    // user cancelled the parameters (the dataset is then closed, so no unfiltered record shows).
    void RefreshFilter() override;
    // The filter text the last RefreshFilter applied.
    QString filterText() const { return m_filterText; }

    // The filter expression of this form unit, shared by its forms.
    static TFilterExpression &filterExpression();

private:
    QString m_filterText;
};
