#pragma once

#include "shell/entryform/TCellQueryForm.h"
#include "shell/masterdetail/MasterDetailHost.h"


namespace qiv::shell {
struct MasterDetailLink;
}

// The run form of query-entry nodes whose template is "主副表": the master query as in the
// query-entry form, and below it one tab per detail query of the master. A detail query takes the
// master record's values for its parameters named like master fields, and is filtered to the rows
// whose link field (IndexFields) equals the master field (MasterFields) each time the master
// record changes; the master is never moved or posted for it. Events of a detail edited here are
// stored in its link row.
class TQueryMDForm : public qiv::shell::MasterDetailHost<TCellQueryForm>
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TQueryMDForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TQueryMDForm() override;

    TSeSkinItem *CustomItem22 = nullptr;
    TSeSkinItem *CustomItem23 = nullptr;
    TSeSkinItem *CustomItem7 = nullptr;
    // "撤销附表设计" and "编辑附表": hidden, for scripts.
    TSeSkinItem *CustomItem8 = nullptr;
    TSeSkinItem *CustomItem9 = nullptr;
    TSeSkinItem *CustomItem12 = nullptr;

    TQueryTableCell *LoadDetailItem(const qiv::shell::MasterDetailLink &ARow);
    void BuildDetailMenu();
    void ShowDetail(int index);
    // The master record moved (or a detail was shown): the shown detail's filter follows it.
    void Afterscroll();
    // A detail row is added: its link field takes the master's value, unless MDInsert says not.
    void NewRecord();

    // "开始附表设计"/"结束附表设计", "撤销附表设计", "编辑附表事件", "恢复副表窗体布局".
    void CustomItem1DetailClick();
    void CustomItem3Click();
    void SpeedButton3Click();
    void CustomItem23Click();
    // "编辑附表": the shown detail (or, without one, a new detail of the master) in the query
    // designer; confirmed with a query, the detail is opened again, and a detail that has a link
    // row keeps the design there.
    void spdBtnSetDetailClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool prepareDetail(TCustomDBCell &ADetail, bool AForceAutoLayout);
    void linkDetail(TCustomDBCell &ADetail);
    void detachMaster();
    TQueryTableCell *currentDetail() const;

    bool m_detailsShown = false;
    // The link a message was given for, so that a broken link is told once, not at every move.
    QString m_reportedLink;
};
