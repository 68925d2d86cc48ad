/*
 * Lets a user add, design, link and remove the detail queries of one master query. Editing reads
 * the selected link row afresh into a working cell, together with a copy of the row as read.
 * Storing compares against that copy, so a change made by another program in between is asked
 * about instead of being overwritten unnoticed. The working cell and the row copy belong together
 * and are set by the same load.
 */
#include "shell/masterdetail/TfrmDesignMD.h"

#include "shell/masterdetail/TfrmSetMD.h"

#include "platform/vcl/CompressStream.h"
#include "core/TQueryTableCell.h"

#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

// A missing master gives an empty name and id -1 to the base class, and the database name stays
// unset.
TfrmDesignMD::TfrmDesignMD(TQueryTableCell *AMaster, TSeSkinEngine *ASkinEngine, QWidget *parent)
    : DetailListDialog(AMaster ? QString::number(AMaster->GetCellID()) : QString(), AMaster ? AMaster->GetCellID() : -1,
                       parent),
      m_master(AMaster), m_skinEngine(ASkinEngine)
{
    setObjectName(QStringLiteral("frmDesignMD"));
    if (m_master)
        m_databaseName = m_master->GetDatabaseName();
    btnInsert = addButton("btnInsert", QStringLiteral("插入"), QStringLiteral("插入记录"), [this] { tblMasterDetailNewRecord(); });
    btnDelete = addButton("btnDelete", QStringLiteral("删除"), QStringLiteral("删除副表"), [this] { tblMasterDetailBeforeDelete(); });
    spdBtnSetDetail = addButton("spdBtnSetDetail", QStringLiteral("设定副表"), QStringLiteral("设定副表"),
                                [this] { spdBtnSetDetailClick(); });
    SpeedButton2 = addButton("SpeedButton2", QStringLiteral("关联字段"), QStringLiteral("设定关联字段"), [this] { SpeedButton2Click(); });
    // rowsChanged uses three of these buttons, so they have to exist before the list is first
    // read.
    refresh();
}

TfrmDesignMD::~TfrmDesignMD() = default;

// Inserting stays possible in an empty list, the other commands need a row to work on.
void TfrmDesignMD::rowsChanged()
{
    const bool any = !m_rows.isEmpty();
    spdBtnSetDetail->setEnabled(any);
    SpeedButton2->setEnabled(any);
    btnDelete->setEnabled(any);
}

// Returns null without a valid selection. The cell stays owned by m_working, so the pointer holds
// until the next load or insert replaces it.
TQueryTableCell *TfrmDesignMD::loadSelectedDetail()
{
    const int index = currentRow();
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    // The row as stored now, not as the list read it.
    const qiv::shell::MasterDetailLink row = qiv::shell::MasterDetailLinks::platform().row(m_rows[index].id);
    if (row.id == 0) {
        refresh();
        throw Exception(QStringLiteral("副表“%1”已不存在（可能已被其他程序删除）。").arg(m_rows[index].alias));
    }
    // Kept as the state the next store is compared with.
    m_workingRead = row;
    m_working = std::make_unique<TQueryTableCell>();
    m_working->SetCELLID(row.detailName.toInt());
    m_working->MASTERNAME = row.masterName;
    m_working->SetISMASTERDETAIL(true);
    m_working->SetDatabaseName(m_databaseName);
    // A row without a stored cell yields a new one that has just the id, master name and database
    // set above.
    if (!row.detail.isEmpty()) {
        // QBuffer reads from this array without copying it, so the array must live as long as the
        // buffer.
        QByteArray bytes = qiv::vcl::decompressBytes(row.detail);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        m_working->Load(reader);
    }
    return m_working.get();
}

// Needs a successful loadSelectedDetail first; without a cell or a stored row it reports
// NotStored. The list is read again whatever the outcome, since another program's change may have
// come to light.
qiv::core::DesignStore::Outcome TfrmDesignMD::storeWorkingDetail()
{
    if (!m_working || m_workingRead.id == 0)
        return qiv::core::DesignStore::Outcome::NotStored;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        m_working->Store(writer);
    }
    // m_workingRead is passed by reference and afterwards holds the row as stored, so a second try
    // after going back to the editor compares with the newer state.
    const qiv::core::DesignStore::Outcome outcome = qiv::shell::MasterDetailLinks::platform().storeAsked(
        this, QStringLiteral("副表“%1”的设置").arg(m_workingRead.alias), m_workingRead,
        [&](qiv::shell::MasterDetailLinks &links, qiv::shell::MasterDetailLink &row) { return links.setDetail(buffer.data(), row); });
    refresh();
    return outcome;
}

// Designs first and inserts afterwards, so a cancelled design leaves no row behind. For master 25
// in an empty table the new id is at least 9125, and the row gets master name "25", master id 25
// and detail name "9125". m_workingRead is not set here, so storeWorkingDetail must not follow
// without a load.
void TfrmDesignMD::tblMasterDetailNewRecord()
{
    qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
    m_working = std::make_unique<TQueryTableCell>();
    m_working->SetISMASTERDETAIL(true);
    m_working->SetDatabaseName(m_databaseName);
    m_working->SetCELLID(links.newDetailId(masterId()));
    m_working->MASTERNAME = QString::number(masterId());
    if (!m_working->Design(m_skinEngine))
        return;
    // A detail designed is kept: cancelled, it is named after its id, never a blank tab and menu item.
    const QString alias = qiv::shell::askDetailAlias(this, QString()).value_or(QString::number(m_working->GetCellID()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        m_working->Store(writer);
    }
    qiv::shell::MasterDetailLink row;
    row.masterName = QString::number(masterId());
    row.masterId = masterId();
    row.detailName = QString::number(m_working->GetCellID());
    row.detail = buffer.data();
    row.alias = alias;
    links.insert(row);
    refresh();
    // Rows come in the order they were made, so the new one is last: of four rows, index 3.
    setCurrentRow(int(m_rows.size()) - 1);
}

void TfrmDesignMD::tblMasterDetailBeforeDelete()
{
    const int index = currentRow();
    if (index < 0 || index >= m_rows.size())
        return;
    if (qiv::ui::messageBox(this, QStringLiteral("masterDetail.removeLink"),
                            QStringLiteral("你确定要去掉子表“%1”和主表的关联吗？").arg(m_rows[index].alias),
                            QStringLiteral("确认"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        != qiv::ui::IDYES)
        return;
    // A copy, so the row being removed does not depend on m_rows while the list is read again.
    const qiv::shell::MasterDetailLink read = m_rows[index];
    removeRow(read);
}

// Going back to the editor keeps the same working cell, so the edits made so far are still in it.
// Cancelling the designer ends the loop without storing.
void TfrmDesignMD::spdBtnSetDetailClick()
{
    TQueryTableCell *detail = loadSelectedDetail();
    // 取消 in the question about another program's store designs the detail again.
    while (detail && detail->Design(m_skinEngine))
        if (storeWorkingDetail() != qiv::core::DesignStore::Outcome::BackToEditor)
            break;
}

void TfrmDesignMD::SpeedButton2Click()
{
    TQueryTableCell *detail = loadSelectedDetail();
    // Follows the same pattern as the design loop, but the dialog also needs the master, whose
    // fields are offered for the link.
    while (detail && ShowMasterDetailFieldsDialog(m_master, detail, this) == QDialog::Accepted)
        if (storeWorkingDetail() != qiv::core::DesignStore::Outcome::BackToEditor)
            break;
}

void ShowQueryMasterDetailDesigner(TQueryTableCell *AMaster, TSeSkinEngine *ASkinEngine)
{
    TfrmDesignMD dialog(AMaster, ASkinEngine);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog.exec();
}
