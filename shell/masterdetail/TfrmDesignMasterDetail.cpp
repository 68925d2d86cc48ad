/*
 * Lists the links of one data-entry master and hands the chosen detail to the open cell design
 * dialog. The buttons work on the current row of the list the base class keeps, and rowsChanged
 * adjusts colours and buttons to those rows. Removing a link ends in the same hand-over as
 * choosing a detail, unless no row is left. The hand-over copies the row, closes the list, loads
 * the stream into the design dialog's cell and confirms that dialog last.
 */
#include "shell/masterdetail/TfrmDesignMasterDetail.h"

#include "shell/masterdetail/DetailCellDesignDialog.h"
#include "shell/masterdetail/MasterDetailLinks.h"

#include "platform/vcl/CompressStream.h"
#include "core/TEvent.h"
#include "core/TTableCell.h"

#include "platform/ui/MessageService.h"
#include "platform/vcl/TReader.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Reads a detail cell from its link row's stream.
void loadDetail(TTableCell &ACell, QByteArray ABytes)
{
    // The parameter is a copy, so it can be replaced by its unpacked form. QBuffer only points at
    // these bytes, so they must stay alive until Load has finished.
    ABytes = qiv::vcl::decompressBytes(ABytes);
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    ACell.Load(reader);
}

} // namespace

TfrmDesignMasterDetail::TfrmDesignMasterDetail(TTableCell *ADetail, int AMasterId, TSeSkinEngine *, QWidget *parent)
    : DetailListDialog(ADetail ? ADetail->MASTERNAME() : QString(), AMasterId, parent),
      m_detailTableName(ADetail ? ADetail->GetDataSetName() : QString())
{
    setObjectName(QStringLiteral("frmDesignMasterDetail"));
    // Wraps a rule that computes the new row from the current row and the row count. The empty
    // check keeps "last" from asking for row -1. With 5 rows, "next" on row 4 gives min(4, 5) = 4
    // and stays there.
    const auto move = [this](int (*to)(int current, int count)) {
        return [this, to] {
            if (!m_rows.isEmpty())
                setCurrentRow(to(currentRow(), int(m_rows.size())));
        };
    };
    btnFirst = addButton("btnFirst", QStringLiteral("第一条"), QStringLiteral("第一条记录"), move([](int, int) { return 0; }));
    btnPrior = addButton("btnPrior", QStringLiteral("上一条"), QStringLiteral("上一条记录"),
                         move([](int current, int) { return qMax(0, current - 1); }));
    btnNext = addButton("btnNext", QStringLiteral("下一条"), QStringLiteral("下一条记录"),
                        move([](int current, int count) { return qMin(count - 1, current + 1); }));
    btnLast = addButton("btnLast", QStringLiteral("最后"), QStringLiteral("最后一条记录"),
                        move([](int, int count) { return count - 1; }));
    btnDelete = addButton("btnDelete", QStringLiteral("删除"), QStringLiteral("删除副表"), [this] { tblMasterDetailBeforeDelete(); });
    btnRefresh = addButton("btnRefresh", QStringLiteral("刷新"), QStringLiteral("刷新数据"), [this] { refresh(); });
    spdBtnSetDetail = addButton("spdBtnSetDetail", QStringLiteral("设定副表"), QStringLiteral("设定副表"),
                                [this] { spdBtnSetDetailClick(); });
    // Comes after the buttons are made, because rowsChanged uses btnDelete and spdBtnSetDetail
    // without a null check.
    refresh();
}

TfrmDesignMasterDetail::~TfrmDesignMasterDetail() = default;

// Relies on tree item i showing m_rows[i]; sorting the tree alone would colour the wrong line.
void TfrmDesignMasterDetail::rowsChanged()
{
    // The detail the design dialog holds stands out.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].detailName == m_detailTableName)
            for (int column = 0; column < DBGrid1->columnCount(); ++column)
                DBGrid1->topLevelItem(i)->setForeground(column, Qt::red);
    btnDelete->setEnabled(!m_rows.isEmpty());
    // A list that has run out of rows has nothing to hand over any more.
    if (m_rows.isEmpty())
        spdBtnSetDetail->setEnabled(false);
}

void TfrmDesignMasterDetail::tblMasterDetailBeforeDelete()
{
    const qiv::shell::MasterDetailLink *row = current();
    if (!row)
        return;
    if (qiv::ui::messageBox(this, QStringLiteral("masterDetail.removeLink"),
                            QStringLiteral("你确定要去掉子表“%1”和主表“%2”的关联吗？").arg(row->detailName, masterName()),
                            QStringLiteral("确认"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        != qiv::ui::IDYES)
        return;
    // A copy: the rows are read again meanwhile.
    const qiv::shell::MasterDetailLink read = *row;
    if (!removeRow(read))
        return;
    qiv::shell::DetailCellDesignDialog *dialog = qiv::shell::currentDetailCellDesignDialog();
    if (!dialog)
        return;
    // The current row is now a remaining one; handing it over also closes this list.
    if (!m_rows.isEmpty()) {
        spdBtnSetDetailClick();
        return;
    }
    // The master has no detail left: the dialog ends without one.
    accept();
    dialog->SetTableName(QString());
    dialog->OKClick();
}

void TfrmDesignMasterDetail::spdBtnSetDetailClick()
{
    qiv::shell::DetailCellDesignDialog *dialog = qiv::shell::currentDetailCellDesignDialog();
    const qiv::shell::MasterDetailLink *current = this->current();
    if (!dialog || !current)
        return;
    // Copied before the list closes, since the pointer leads into the list's own rows. This object
    // must outlive accept(), as m_detailTableName is still read below.
    const qiv::shell::MasterDetailLink row = *current;
    accept();
    // The design dialog already holds this detail, so its unsaved design is not overwritten and it
    // stays open.
    if (row.detailName == m_detailTableName)
        return;
    TTableCell *cell = dialog->cell();
    if (!cell)
        return;
    if (!row.detail.isEmpty()) {
        // Read into a cell of its own first: a row that does not read leaves the dialog's detail
        // as it was.
        TTableCell check;
        check.SetISMASTERDETAIL(true);
        loadDetail(check, row.detail);
        // The trial read has passed. The cell is emptied, with its events and field properties, so
        // nothing of the former detail mixes with the one loaded next.
        cell->Reset();
        if (cell->EVENTS())
            cell->EVENTS()->Clear();
        cell->ClearFieldProps();
        loadDetail(*cell, row.detail);
    }
    // The dialog now designs that row's detail, as the list read it.
    qiv::shell::MasterDetailLinks::keepRowRead(*cell, row);
    // The index fields belonged to the former detail. The table name is taken from the cell after
    // loading, and both must be settled before OKClick confirms the dialog.
    dialog->clearIndexFields();
    dialog->SetTableName(cell->GetDataSetName());
    dialog->OKClick();
}
