#pragma once

#include "design-tools/sql/TQueryDesignerBase.h"

class TQueryCell;
class TSeSkinEngine;

// The SQL designer "设计查询" of query, report and chart nodes: the shared designer whose result
// page holds only the grid. It opens on the SQL page; hand-writing the SQL hides the structure
// page and emptying it shows the page again. A report node's result page offers only the report
// button, a chart node's only the chart button, a plain query's both.
class TQueryDesignForm : public TQueryDesignerBase
{
    Q_OBJECT

public:
    TQueryDesignForm(QWidget *AOwner, TQueryCell *ACell);
    ~TQueryDesignForm() override;

protected:
    void resultPageArrived() override;
};

// Shows the designer modally for the cell: 1 when it wrote into the cell ("保存", or "是" on
// closing), else 2.
int ExecuteQueryDesigner(TQueryCell *Cell, TSeSkinEngine *SkinEngine);
