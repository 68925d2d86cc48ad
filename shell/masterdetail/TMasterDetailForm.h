#pragma once

#include "shell/entryform/TCellDataForm.h"
#include "shell/masterdetail/MasterDetailHost.h"

class QToolButton;

namespace qiv::shell {
struct MasterDetailLink;
}

// The run form of entry nodes whose template is "主副表": the master record as in the entry form,
// and below it one tab per detail table of the master. The shown detail is a table cell of its own,
// read from its link row, whose rows follow the master record through its index fields and the
// master's fields; it has its own form page, grid page, navigator, find, layout, scripts and design
// mode. A detail layout is stored in its link row when detail design ends (or, asked, when the
// form closes during detail design).
class TMasterDetailForm : public qiv::shell::MasterDetailHost<TCellDataForm>
{
    Q_OBJECT

public:
    // The caption-bar buttons this form adds to the entry form's.
    enum DetailButton { DetailDesignButton, DetailDataButton, DetailResetButton, DetailButtonCount };

    static const QString &templateName();

    Q_INVOKABLE TMasterDetailForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TMasterDetailForm() override;

    QToolButton *detailButton(DetailButton which) const { return m_detailButtons.value(which); }

    // A detail table cell read from its link row, named "DetailTable" for its scripts; nullptr
    // (after saying why) when the row holds no readable cell.
    TTableCell *LoadDetailItem(const qiv::shell::MasterDetailLink &ARow);
    // Keeps the detail's selected field properties only.
    static void PrepareDetailFields(TCustomDBCell &ADetail);
    // Ties the detail's table to the master record: its index fields (else its first field) equal
    // to the master fields (else the master's first field).
    void LinkDetailToMaster(TCustomDBCell &ADetail);
    void BuildDetailMenu();
    void ShowDetail(int index);

    // Caption-bar button 4 "设计", 5 "数据", 6 "恢复".
    void CustomItem1DetailClick();
    void spdBtnSetDetailClick();
    void CustomItem23Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateDesignButtons();

    QList<QToolButton *> m_detailButtons;
    bool m_detailsShown = false;
};
