#pragma once

#include "shell/masterdetail/DetailListDialog.h"

class QToolButton;
class TSeSkinEngine;
class TTableCell;

// The details of a data-entry master ("查看已存在的副表"), opened from the cell design dialog of
// a detail table: the row of the detail that dialog holds is drawn red; a detail is renamed,
// removed after asking, or handed to the open dialog ("设定副表"), which then designs that detail
// and is confirmed.
class TfrmDesignMasterDetail : public DetailListDialog
{
    Q_OBJECT

public:
    // The rows of the detail's master (its MasterName) and the master id; the detail stays the
    // caller's. Skins draw nothing here, so the skin engine is only accepted.
    TfrmDesignMasterDetail(TTableCell *ADetail, int AMasterId, TSeSkinEngine *ASkinEngine, QWidget *parent = nullptr);
    ~TfrmDesignMasterDetail() override;

    // The navigator: first, prior, next, last, delete, refresh.
    QToolButton *btnFirst = nullptr;
    QToolButton *btnPrior = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnLast = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnRefresh = nullptr;
    QToolButton *spdBtnSetDetail = nullptr;

    // The table name of the detail the dialog holds.
    QString currentDetailTableName() const { return m_detailTableName; }

    // Removes the current link after asking; with the cell design dialog open, the dialog then
    // takes the row that is current now, or, when none is left, is confirmed without a table.
    void tblMasterDetailBeforeDelete();
    // Hands the current row's detail to the open cell design dialog and confirms it; the list
    // closes. Nothing without rows or without the dialog.
    void spdBtnSetDetailClick();

protected:
    void rowsChanged() override;

private:
    QString m_detailTableName;
};
