#pragma once

#include "shell/masterdetail/DetailListDialog.h"

#include <QtCore/QPointer>

#include <memory>

class QToolButton;
class TQueryTableCell;
class TSeSkinEngine;

// The details of a query-entry master ("查看已存在的副表"): one row per link row, where details
// are added (each gets a new cell id and is designed in the query-entry designer first), designed,
// linked to the master's fields, renamed and removed. Every change is written to the link row at
// once; the dialog keeps no rows of its own.
class TfrmDesignMD : public DetailListDialog
{
    Q_OBJECT

public:
    TfrmDesignMD(TQueryTableCell *AMaster, TSeSkinEngine *ASkinEngine, QWidget *parent = nullptr);
    ~TfrmDesignMD() override;

    QToolButton *btnInsert = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *spdBtnSetDetail = nullptr;
    QToolButton *SpeedButton2 = nullptr;

    // Adds a detail: a new query-entry detail cell designed first (not confirmed: nothing is
    // added), then named by the alias box (cancelled: no name).
    void tblMasterDetailNewRecord();
    // Removes the current link after asking.
    void tblMasterDetailBeforeDelete();
    // Designs the current detail again, and stores it when confirmed.
    void spdBtnSetDetailClick();
    // Chooses the current detail's link fields, and stores them when confirmed.
    void SpeedButton2Click();
    // The working detail: the detail of the current row, read from its stream as stored now.
    TQueryTableCell *loadSelectedDetail();

protected:
    void rowsChanged() override;

private:
    // Stores the working detail into its row, only over the row as loadSelectedDetail read it
    // (MasterDetailLinks::storeAsked); BackToEditor when the user chose to design it again.
    qiv::core::DesignStore::Outcome storeWorkingDetail();

    QPointer<TQueryTableCell> m_master;
    QPointer<TSeSkinEngine> m_skinEngine;
    QString m_databaseName;
    std::unique_ptr<TQueryTableCell> m_working;
    qiv::shell::MasterDetailLink m_workingRead;
};

// Shows the detail list of the query-entry master (its details are keyed by its cell id) modally.
void ShowQueryMasterDetailDesigner(TQueryTableCell *AMaster, TSeSkinEngine *ASkinEngine);
