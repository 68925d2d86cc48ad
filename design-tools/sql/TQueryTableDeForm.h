#pragma once

#include "design-tools/sql/TQueryDesignerBase.h"

class QComboBox;
class QPushButton;
class TDictDesignDlg;
class TFieldPropList;
class TQuery;
class TQueryTableCell;
class TSeSkinEngine;

namespace qiv::designtools {
class FieldListGrid;
}

// The SQL designer "设计查询" of query-entry nodes: the shared designer whose result page also sets
// the node's run-form template, which of the query's fields the form uses (with their visibility,
// editability and order), the field dictionary, the events and the detail tables. While the
// result page reopens the query no script of the cell runs. Confirming the close question writes
// the design, the chosen fields and the template into the cell.
class TQueryTableDeForm : public TQueryDesignerBase
{
    Q_OBJECT

public:
    TQueryTableDeForm(QWidget *AOwner, TQueryTableCell *ACell);
    ~TQueryTableDeForm() override;

    TQueryTableCell *tableCell() const;
    // The detail variant: the template "浏览编辑" fixed when there is one.
    void fixDetailTemplate();

    // The working field list from the dictionary rows of the code, merged with the cell's own.
    void LoadFieldProps(const QString &ATableCode);
    // The chosen entries of the working list go to the cell, in their order.
    void StoreFieldProps();
    void DesignClick();
    void EventClick();
    void TemplateChange();
    void ButDetailClick();
    void FieldListDblClick(int ACol, int ARow);

    bool dictChanged() const { return m_dictChanged; }
    TFieldPropList *fieldProps() const { return m_fields; }
    TQuery *dict() const { return m_dict; }

    QComboBox *Template = nullptr;
    qiv::designtools::FieldListGrid *FieldList = nullptr;
    QPushButton *Design = nullptr;
    QPushButton *Event = nullptr;
    QPushButton *ButDetail = nullptr;

protected:
    void resultPageArrived() override;
    void otherPageArrived() override;
    bool needsSaveQuestion() const override;
    void confirmSave() override;
    void saveCellChoices() override;
    bool templatePending() const;

private:
    TFieldPropList *m_fields = nullptr;
    TDictDesignDlg *m_dictDlg = nullptr;
    TQuery *m_dict = nullptr;
    bool m_dictChanged = false;
    // The working list holds the cell's fields as the result page loaded them (and the user ticked
    // them), so a save may write it into the cell.
    bool m_fieldsLoaded = false;
};

// Shows the designer modally for the cell: 1 when it wrote into the cell ("保存", or "是" on
// closing), else 2.
int ExecuteQueryTableDesigner(TQueryTableCell *Cell, TSeSkinEngine *SkinEngine);
// The same for the detail query of a master/detail form.
int ExecuteDetailQueryTableDesigner(TQueryTableCell *Cell, TSeSkinEngine *SkinEngine);
