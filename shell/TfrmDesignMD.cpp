/*
 * Lets the user list, add, remove, rename and redesign the detail tables linked to a master query
 * cell. refresh reads the links into m_rows and fills the grid in the same order, so a grid row
 * number is also an index into m_rows. To change a detail, loadSelectedDetail rebuilds its cell in
 * m_working, a dialog edits that copy, and storeWorkingDetail writes it back. Changes go to the
 * link table at once and are followed by refresh, so closing the dialog has nothing left to save.
 */
#include "shell/TfrmDesignMD.h"

#include "shell/TfrmSetMD.h"

#include "core/CompressStream.h"
#include "core/TQueryTableCell.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QToolButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QString askAlias(QWidget *parent, const QString &value)
{
    // The answer is taken whether confirmed or not: a cancelled box leaves the name it showed.
    return qiv::ui::inputBox(parent, QStringLiteral("masterDetail.alias"), QStringLiteral("输入别名"),
                             QStringLiteral("请为子表输入一个别名"), value)
        .value_or(value);
}

} // namespace

TfrmDesignMD::TfrmDesignMD(TQueryTableCell *AMaster, TSeSkinEngine *ASkinEngine, QWidget *parent)
    : QDialog(parent), m_master(AMaster), m_skinEngine(ASkinEngine)
{
    setObjectName(QStringLiteral("frmDesignMD"));
    setWindowTitle(QStringLiteral("查看已存在的副表"));
    if (m_master) {
        m_masterId = m_master->GetCellID();
        m_databaseName = m_master->GetDatabaseName();
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new QTreeWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRootIsDecorated(false);
    DBGrid1->setHeaderLabels({QStringLiteral("副表"), QStringLiteral("别名")});
    DBGrid1->header()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    btnInsert = makeButton(this, "btnInsert", QStringLiteral("插入"), QStringLiteral("插入记录"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"), QStringLiteral("删除副表"));
    spdBtnSetDetail = makeButton(this, "spdBtnSetDetail", QStringLiteral("设定副表"), QStringLiteral("设定副表"));
    SpeedButton2 = makeButton(this, "SpeedButton2", QStringLiteral("关联字段"), QStringLiteral("设定关联字段"));
    SpeedButton1 = makeButton(this, "SpeedButton1", QStringLiteral("关闭"), QStringLiteral("关闭"));
    for (QToolButton *b : {btnInsert, btnDelete, spdBtnSetDetail, SpeedButton2})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(SpeedButton1);
    outer->addLayout(bar);
    // The handler is captured by value, because the parameters of wire are gone by the time a
    // button is clicked.
    const auto wire = [this](QToolButton *b, void (TfrmDesignMD::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    wire(btnInsert, &TfrmDesignMD::tblMasterDetailNewRecord);
    wire(btnDelete, &TfrmDesignMD::tblMasterDetailBeforeDelete);
    wire(spdBtnSetDetail, &TfrmDesignMD::spdBtnSetDetailClick);
    wire(SpeedButton2, &TfrmDesignMD::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);
    // Editing in the grid is off, so a double click in the alias column opens an input box
    // instead; the detail's name in column 0 can't be changed here.
    connect(DBGrid1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int column) {
        if (column == 1)
            qiv::ui::guarded(this, [&] { DBGrid1EditButtonClick(); });
    });
    const QFontMetrics fm(font());
    // Sizes follow the font: with an M 10 pixels wide, the first column gets 160 and the dialog
    // 420.
    DBGrid1->setColumnWidth(0, fm.horizontalAdvance(QLatin1Char('M')) * 16);
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 42, fm.height() * 16);
    // Comes last, since it fills the grid and enables or disables buttons that must exist by now.
    refresh();
}

TfrmDesignMD::~TfrmDesignMD() = default;

// Gives -1 when no row is current; the handlers check the range and then do nothing.
int TfrmDesignMD::currentRow() const
{
    QTreeWidgetItem *item = DBGrid1->currentItem();
    return item ? DBGrid1->indexOfTopLevelItem(item) : -1;
}

void TfrmDesignMD::setCurrentRow(int index)
{
    // An index out of range, such as -1, yields a null item, which leaves the grid with no current
    // row.
    DBGrid1->setCurrentItem(DBGrid1->topLevelItem(index));
}

void TfrmDesignMD::refresh()
{
    // Taken before the grid is cleared, which loses the current item.
    const int keep = currentRow();
    // The master's id goes in both as text and as a number, because a link carries it in both
    // forms.
    m_rows = qiv::shell::MasterDetailLinks::platform().rowsOf(QString::number(m_masterId), m_masterId);
    DBGrid1->clear();
    for (const qiv::shell::MasterDetailLink &row : std::as_const(m_rows))
        new QTreeWidgetItem(DBGrid1, {row.detailName, row.alias});
    // Keeps the position, not the record. After the last of three rows is deleted, 2 is cut to 1;
    // with no row current before, -1 becomes 0.
    setCurrentRow(m_rows.isEmpty() ? -1 : qBound(0, keep, int(m_rows.size()) - 1));
    const bool any = !m_rows.isEmpty();
    spdBtnSetDetail->setEnabled(any);
    SpeedButton2->setEnabled(any);
    btnDelete->setEnabled(any);
}

// Replaces m_working, so a pointer from an earlier call is no longer valid. The dialog keeps
// ownership of the cell it returns; null means no row is current.
TQueryTableCell *TfrmDesignMD::loadSelectedDetail()
{
    const int index = currentRow();
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    const qiv::shell::MasterDetailLink &row = m_rows[index];
    m_working = std::make_unique<TQueryTableCell>();
    // The link stores the detail cell's id as text; toInt gives 0 if that text is no number.
    m_working->SetCELLID(row.detailName.toInt());
    m_working->MASTERNAME = row.masterName;
    m_working->SetISMASTERDETAIL(true);
    m_working->SetDatabaseName(m_databaseName);
    // A link without a stored detail gives a cell with just the fields set above. Otherwise Load
    // runs after them, so what the stream sets wins.
    if (!row.detail.isEmpty()) {
        QByteArray bytes = qiv::core::decompressBytes(row.detail);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        m_working->Load(reader);
    }
    return m_working.get();
}

void TfrmDesignMD::storeWorkingDetail()
{
    // The row is looked up again here, so the selection must not move between loadSelectedDetail
    // and this call, or the cell would be written to another link.
    const int index = currentRow();
    if (!m_working || index < 0 || index >= m_rows.size())
        return;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer is destroyed at the end of this block, before the bytes are taken, so output
        // it holds until then still reaches the buffer.
        TWriter writer(&buffer);
        m_working->Store(writer);
    }
    qiv::shell::MasterDetailLinks::platform().setDetail(m_rows[index].id, buffer.data());
    refresh();
}

// Designs the new cell first and inserts its link afterwards, so a design that isn't confirmed
// adds no row. Past that point there is no way back: cancelling the alias box gives an empty alias
// and the row is still inserted.
void TfrmDesignMD::tblMasterDetailNewRecord()
{
    qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
    m_working = std::make_unique<TQueryTableCell>();
    m_working->SetISMASTERDETAIL(true);
    m_working->SetDatabaseName(m_databaseName);
    // The id is fetched before the design starts and read back from the cell for the link's
    // detailName, so the two agree.
    m_working->SetCELLID(links.newDetailId(m_masterId));
    m_working->MASTERNAME = QString::number(m_masterId);
    if (!m_working->Design(m_skinEngine))
        return;
    const QString alias = askAlias(this, QString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        m_working->Store(writer);
    }
    qiv::shell::MasterDetailLink row;
    row.masterName = QString::number(m_masterId);
    row.masterId = m_masterId;
    row.detailName = QString::number(m_working->GetCellID());
    row.detail = buffer.data();
    row.alias = alias;
    links.insert(row);
    refresh();
    // Moves to the new link, which is expected last in the list; refresh alone would stay on the
    // former row.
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
    // Removal goes by the link's own id. The index counts only until refresh replaces m_rows.
    qiv::shell::MasterDetailLinks::platform().remove(m_rows[index].id);
    refresh();
}

void TfrmDesignMD::spdBtnSetDetailClick()
{
    // The design works on a copy. If it isn't confirmed the stored row stays as it was, and the
    // next load discards the copy.
    TQueryTableCell *detail = loadSelectedDetail();
    if (detail && detail->Design(m_skinEngine))
        storeWorkingDetail();
}

void TfrmDesignMD::SpeedButton2Click()
{
    TQueryTableCell *detail = loadSelectedDetail();
    // The fields dialog needs both sides of the link, so the master is passed with the loaded
    // detail.
    if (detail && ShowMasterDetailFieldsDialog(m_master, detail, this) == QDialog::Accepted)
        storeWorkingDetail();
}

void TfrmDesignMD::DBGrid1EditButtonClick()
{
    const int index = currentRow();
    if (index < 0 || index >= m_rows.size())
        return;
    const std::optional<QString> alias =
        qiv::ui::inputBox(this, QStringLiteral("masterDetail.alias"), QStringLiteral("输入别名"),
                          QStringLiteral("请为子表输入一个别名"), m_rows[index].alias);
    // Unlike in askAlias, cancelling here changes nothing, while an empty alias that was confirmed
    // is still a value and is stored.
    if (!alias)
        return;
    qiv::shell::MasterDetailLinks::platform().setAlias(m_rows[index].id, *alias);
    refresh();
}

void ShowQueryMasterDetailDesigner(TQueryTableCell *AMaster, TSeSkinEngine *ASkinEngine)
{
    TfrmDesignMD dialog(AMaster, ASkinEngine);
    // The result is ignored, since the changes were written while the dialog was open and it makes
    // no difference how it is closed.
    dialog.exec();
}
