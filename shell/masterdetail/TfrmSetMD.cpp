/*
 * Lets the user tie a detail query to its master by one field on each side. The constructor builds
 * the window and fills both lists from the fields of the opened datasets, so a list row number is
 * also a field number. clickCheck keeps the two chosen numbers in step with the check marks, and
 * BitBtn1Click turns them back into field names and writes them to the detail. m_filling is shared
 * by both lists and mutes the change signal while code, not the user, sets marks.
 */
#include "shell/masterdetail/TfrmSetMD.h"

#include "core/TQueryTableCell.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

TfrmSetMD::TfrmSetMD(TQueryTableCell *AMaster, TQueryTableCell *ADetail, QWidget *parent)
    : QDialog(parent), m_master(AMaster), m_detail(ADetail)
{
    setObjectName(QStringLiteral("frmSetMD"));
    setWindowTitle(QStringLiteral("副表设定"));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QFrame(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 0);
    auto *title = new QLabel(QStringLiteral("主副表关联字段"), top);
    title->setAlignment(Qt::AlignCenter);
    topLayout->addWidget(title);
    auto *labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("主表字段："), top));
    detailLabel = new QLabel(QStringLiteral("副表字段："), top);
    labels->addWidget(detailLabel);
    topLayout->addLayout(labels);
    outer->addWidget(top);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    ChkListBoxMaster = new QListWidget(Splitter1);
    ChkListBoxMaster->setObjectName(QStringLiteral("ChkListBoxMaster"));
    ChkListBoxDetail = new QListWidget(Splitter1);
    ChkListBoxDetail->setObjectName(QStringLiteral("ChkListBoxDetail"));
    outer->addWidget(Splitter1, 1);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        detailLabel->move(ChkListBoxDetail->mapTo(this, QPoint(4, 0)).x(), detailLabel->y());
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires for marks set by code. The connections exist before the lists are
    // filled, so fill has to raise m_filling.
    connect(ChkListBoxMaster, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { clickCheck(ChkListBoxMaster, item, m_masterIndex); });
    connect(ChkListBoxDetail, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { clickCheck(ChkListBoxDetail, item, m_detailIndex); });

    // The SQL must exist before fill opens the detail's dataset.
    if (m_detail && m_detail->SQLText().trimmed().isEmpty())
        m_detail->PrepareQuery();
    if (m_detail)
        fill(ChkListBoxDetail, *m_detail, m_detail->INDEXFIELDS, m_detailIndex);
    // Both halves of the link are stored in the detail, so the master's list is also preset from
    // the detail, out of MASTERFIELDS.
    if (m_master)
        fill(ChkListBoxMaster, *m_master, m_detail ? m_detail->MASTERFIELDS : QString(), m_masterIndex);
    // A missing cell is shown as -1.
    StatusBar1->showMessage(QStringLiteral("当前主表 [%1]  ->  当前副表 [%2]")
                                .arg(m_master ? m_master->GetCellID() : -1)
                                .arg(m_detail ? m_detail->GetCellID() : -1));
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 42, fm.height() * 20);
}

TfrmSetMD::~TfrmSetMD() = default;

// Adds one item per dataset field in field order, without sorting or skipping, because
// BitBtn1Click uses the row as the field number. A closed dataset is opened here and left open,
// since its fields are read again on confirming.
void TfrmSetMD::fill(QListWidget *list, TQueryTableCell &cell, const QString &chosen, int &index)
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    list->clear();
    TDataSet *ds = cell.DATASET();
    if (!ds->Active())
        ds->Open();
    for (int i = 0; i < ds->Fields()->Count(); ++i) {
        TField *field = ds->Fields()->Fields(i);
        auto *item = new QListWidgetItem(field->DisplayLabel(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The stored text is compared as one whole name, ignoring case and outer blanks, so "
        // custid " marks the field CustID.
        const bool isChosen = field->FieldName().compare(chosen.trimmed(), Qt::CaseInsensitive) == 0;
        item->setCheckState(isChosen ? Qt::Checked : Qt::Unchecked);
        if (isChosen)
            index = i;
    }
}

// Makes the check boxes behave like radio buttons. With row 2 chosen, checking row 5 clears row 2
// and sets index to 5; clearing row 5 afterwards is undone at once.
void TfrmSetMD::clickCheck(QListWidget *list, QListWidgetItem *item, int &index)
{
    if (m_filling)
        return;
    // The setCheckState calls below fire itemChanged again; the flag stops that from re-entering
    // here and is put back on each way out.
    const QScopedValueRollback<bool> filling(m_filling, true);
    const int row = list->row(item);
    // One field per list: the chosen one cannot be cleared, choosing another clears it.
    if (row == index) {
        item->setCheckState(Qt::Checked);
        return;
    }
    if (item->checkState() != Qt::Checked)
        return;
    if (QListWidgetItem *before = list->item(index))
        before->setCheckState(Qt::Unchecked);
    index = row;
}

void TfrmSetMD::BitBtn1Click()
{
    try {
        // The cells belong to the caller and are held by QPointer, so one destroyed while the
        // dialog was open shows up here as null.
        if (!m_master || !m_detail)
            throw Exception(QStringLiteral("没有主表或副表。"));
        TFields *detailFields = m_detail->DATASET()->Fields();
        TFields *masterFields = m_master->DATASET()->Fields();
        // The numbers date from the filling of the lists; the datasets may hold fewer fields by
        // now.
        if (m_detailIndex < 0 || m_detailIndex >= detailFields->Count() || m_masterIndex < 0
            || m_masterIndex >= masterFields->Count())
            throw Exception(QStringLiteral("所选的字段不存在。"));
        // Both names are read before either is written, so a failure while reading leaves the
        // detail's old pair whole.
        const QString detailField = detailFields->Fields(m_detailIndex)->FieldName();
        const QString masterField = masterFields->Fields(m_masterIndex)->FieldName();
        m_detail->INDEXFIELDS = detailField;
        m_detail->MASTERFIELDS = masterField;
    } catch (const std::exception &) {
        // The detail keeps the link it had: storing it as if confirmed would keep a half-set link.
        qiv::ui::messageBox(this, QStringLiteral("setMD.linkError"), QStringLiteral("字段关联错误！"), QStringLiteral("警告"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        reject();
        return;
    }
    accept();
}

int ShowMasterDetailFieldsDialog(TQueryTableCell *AMaster, TQueryTableCell *ADetail, QWidget *parent)
{
    // Building the dialog opens the queries, so their errors leave this function before anything
    // is shown.
    TfrmSetMD dialog(AMaster, ADetail, parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return dialog.exec();
}
