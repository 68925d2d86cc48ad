#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QStatusBar;
class TQueryTableCell;

// Chooses the master field and the detail field that tie a query-entry detail to its master: one
// checked field in each list. Confirming writes them into the detail's MasterFields and
// IndexFields; the caller stores the detail. When the chosen fields cannot be taken the dialog
// says so and ends as cancelled, so that nothing half-set is stored.
class TfrmSetMD : public QDialog
{
    Q_OBJECT

public:
    // Opens both queries (the detail's SQL built first when it has none); their errors reach the
    // caller. Both cells stay the caller's.
    TfrmSetMD(TQueryTableCell *AMaster, TQueryTableCell *ADetail, QWidget *parent = nullptr);
    ~TfrmSetMD() override;

    QListWidget *ChkListBoxMaster = nullptr;
    QListWidget *ChkListBoxDetail = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *detailLabel = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    int masterIndex() const { return m_masterIndex; }
    int detailIndex() const { return m_detailIndex; }

    void BitBtn1Click();

private:
    void fill(QListWidget *list, TQueryTableCell &cell, const QString &chosen, int &index);
    void clickCheck(QListWidget *list, QListWidgetItem *item, int &index);

    QPointer<TQueryTableCell> m_master;
    QPointer<TQueryTableCell> m_detail;
    int m_masterIndex = 0;
    int m_detailIndex = 0;
    bool m_filling = false;
};

// Shows the dialog for the two cells; QDialog::Accepted when the link fields were taken.
int ShowMasterDetailFieldsDialog(TQueryTableCell *AMaster, TQueryTableCell *ADetail, QWidget *parent = nullptr);
