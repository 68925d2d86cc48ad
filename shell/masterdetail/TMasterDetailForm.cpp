/*
 * Runs an entry form whose master record is followed by tables shown in a detail pane. The
 * constructor hands the pane hooks for loading, preparing, linking and unlinking a detail, and the
 * pane calls back into the form through them. The first show reads the master's link rows into
 * tabs and opens the first one. Linking sets the detail's master source, index fields and master
 * fields, so the dataset does the row selection itself. The master's data source is shared by the
 * linked details, so the cells must go before it does.
 */
#include "shell/masterdetail/TMasterDetailForm.h"

#include "shell/masterdetail/DetailPane.h"
#include "shell/masterdetail/MasterDetailLinks.h"

#include "core/CellEventPolicy.h"
#include "core/GlobalState.h"
#include "core/RequiredHook.h"
#include "core/TableCellHost.h"
#include "core/TFieldProp.h"
#include "core/TTableCell.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TTable.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The link of a detail table, on either road's table class.
template <class Table>
bool linkTable(TDataSet *ds, TDataSource *master, TDataSet *masterSet)
{
    // The cast doubles as the class test: false tells the caller to try the next table class, and
    // nothing has been touched by then.
    auto *table = qobject_cast<Table *>(ds);
    if (!table)
        return false;
    // Opening and linking are caught apart from the field setup below, so a table that fails to
    // open still gets its index and master fields set.
    try {
        if (!table->Active())
            table->Open();
        table->SetMasterSource(master);
    } catch (const std::exception &e) {
        qiv::ui::showException(nullptr, e);
    }
    // Field names already set on the table win; the first field is the fallback. For example, a
    // detail with fields OrderID and Line and no index names gets index OrderID, and if the
    // master's first field is ID, MasterFields becomes ID, so the detail shows the rows whose
    // OrderID equals the current ID. With no fields on the detail the index stays empty.
    try {
        QString index = table->IndexFieldNames().trimmed();
        if (index.isEmpty() && table->Fields()->Count() > 0)
            index = table->Fields()->Fields(0)->FieldName();
        table->SetIndexFieldNames(index);
        if (table->MasterFields().trimmed().isEmpty() && masterSet && masterSet->Fields()->Count() > 0)
            table->SetMasterFields(masterSet->Fields()->Fields(0)->FieldName());
    } catch (const std::exception &) {
        qiv::ui::messageBox(nullptr, QStringLiteral("masterDetail.linkFields"),
                            QStringLiteral("请检查主副表的关联字段的数据类型是否一致。"), QStringLiteral("字段关联错误"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
    }
    // True means the class matched, not that the link succeeded; errors were already shown above.
    return true;
}

// Takes the table off the master and clears MasterFields, but leaves IndexFieldNames as they are.
// The result again tells the caller whether the class matched.
template <class Table>
bool unlinkTable(TDataSet *ds)
{
    auto *table = qobject_cast<Table *>(ds);
    if (!table)
        return false;
    table->SetMasterSource(nullptr);
    table->SetMasterFields(QString());
    return true;
}

} // namespace

const QString &TMasterDetailForm::templateName()
{
    static const QString name = QStringLiteral("主副表");
    return name;
}

// The order of the steps matters for closing: the handler set by the base class is copied first
// and then wrapped, so its decision about the close is still made.
TMasterDetailForm::TMasterDetailForm(QWidget *Owner, TCustomDBCell *ACell) : MasterDetailHost(Owner, ACell)
{
    setObjectName(QStringLiteral("MasterDetailForm"));
    DetailPane::Hooks hooks;
    hooks.loadDetail = [this](const qiv::shell::MasterDetailLink &row) -> TCustomDBCell * { return LoadDetailItem(row); };
    // Unselected field properties are removed before the pane prepares the fields, so the pane
    // works on the reduced list.
    hooks.prepareDetail = [this](TCustomDBCell &detail, bool force) {
        PrepareDetailFields(detail);
        return m_pane->prepareFields(detail, true, force);
    };
    hooks.linkDetail = [this](TCustomDBCell &detail) { LinkDetailToMaster(detail); };
    // Unlinked, the detail shows all its rows.
    hooks.unlinkDetail = [](TCustomDBCell &detail) {
        if (!unlinkTable<TADOTable>(detail.DATASET()))
            unlinkTable<TTable>(detail.DATASET());
    };
    // The flag passed in is ignored because updateDesignButtons asks the pane and the form for
    // their current state.
    hooks.designChanged = [this](bool) { updateDesignButtons(); };
    attachPane(new DetailPane(this, std::move(hooks)));

    // The inspector toggle is not part of this form's caption bar; the detail's buttons are.
    captionButton(ToolBarButton)->hide();
    captionButton(ResetButton)->setToolTip(QStringLiteral("恢复主表窗体布局"));
    struct Text
    {
        const char *name;
        QString caption;
        QString hint;
        void (TMasterDetailForm::*handler)();
    };
    // The entries must stand in the order of DetailButton, since m_detailButtons is indexed by
    // that enum: entry 0 is DetailDesignButton, entry 2 is DetailResetButton.
    const Text texts[] = {
        {"designbtn2", QStringLiteral("设计"), QStringLiteral("副表窗体设计"), &TMasterDetailForm::CustomItem1DetailClick},
        {"editbtn2", QStringLiteral("数据"), QStringLiteral("编辑副表数据"), &TMasterDetailForm::spdBtnSetDetailClick},
        {"rebtn", QStringLiteral("恢复"), QStringLiteral("恢复副表窗体布局"), &TMasterDetailForm::CustomItem23Click},
    };
    for (const Text &t : texts) {
        auto *b = new QToolButton(Captionbtn);
        b->setObjectName(QLatin1String(t.name));
        b->setText(t.caption);
        b->setToolTip(t.hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        Captionbtn->layout()->addWidget(b);
        // The handler pointer is copied into the lambda because the table of texts is gone once
        // the constructor returns. An exception from a handler ends in guarded instead of passing
        // through Qt's signal code.
        connect(b, &QToolButton::clicked, this, [this, h = t.handler] { qiv::ui::guarded(this, [&] { (this->*h)(); }); });
        m_detailButtons << b;
    }
    // Master design and detail design exclude each other.
    connect(captionButton(DesignButton), &QToolButton::clicked, this, [this] { updateDesignButtons(); });

    // The pane hears of the closing first, except during master design. The earlier handler then
    // settles Action, and the detail cells are dropped just when the form is really to be freed; a
    // refused or hiding close keeps them.
    const TCloseEvent close = ONCLOSE;
    ONCLOSE = [this, close](QObject *Sender, TCloseAction &Action) {
        if (!designMode())
            qiv::ui::guarded(this, [&] { m_pane->formClosing(); });
        close(Sender, Action);
        if (Action == caFree)
            qiv::ui::guarded(this, [&] { m_pane->ClearDetailMenu(); });
    };
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 90, fm.height() * 46);
}

// Also covers a form destroyed without a freeing close. Exceptions must not leave a destructor,
// hence the wrapper around the clearing.
TMasterDetailForm::~TMasterDetailForm()
{
    // The detail cells go while the master's data source they follow is still there.
    if (m_pane)
        qiv::core::endWithoutRaising([this] { m_pane->ClearDetailMenu(); });
}

// Has to run after either design mode changes; the pane's hook and the click on the master's
// design button both lead here. Each mode disables the button that would start the other.
void TMasterDetailForm::updateDesignButtons()
{
    captionButton(DesignButton)->setEnabled(!m_pane->detailDesignOn());
    m_detailButtons[DetailDesignButton]->setEnabled(!designMode());
    m_detailButtons[DetailDesignButton]->setText(m_pane->detailDesignOn() ? QStringLiteral("结束") : QStringLiteral("设计"));
}

// Qt sends a show event again after the form was hidden, so the flag limits the loading to the
// first one. It is set before loading, so a failed load is not repeated at the next show.
void TMasterDetailForm::showEvent(QShowEvent *event)
{
    TCellDataForm::showEvent(event);
    if (m_detailsShown)
        return;
    m_detailsShown = true;
    qiv::ui::guarded(this, [&] {
        // Ordinary users never see the detail's design buttons either.
        for (QToolButton *b : std::as_const(m_detailButtons))
            b->setVisible(appUser().IsAdmin);
        BuildDetailMenu();
        if (m_pane->detailCount() > 0)
            ShowDetail(0);
    });
}

void TMasterDetailForm::BuildDetailMenu()
{
    TTableCell *master = tableCell();
    if (!master)
        return;
    // Link rows of a data-entry master are found by its table name together with its cell id.
    m_pane->BuildDetailMenu(master->GetDataSetName(), master->GetCellID());
}

void TMasterDetailForm::ShowDetail(int index)
{
    m_pane->ShowDetail(index);
}

// The caller owns the returned cell. Until the release at the end the unique_ptr holds it, so a
// failed load or an exception frees it.
TTableCell *TMasterDetailForm::LoadDetailItem(const qiv::shell::MasterDetailLink &ARow)
{
    auto cell = std::make_unique<TTableCell>();
    cell->SetISMASTERDETAIL(true);
    if (!loadDetailCell(*cell, *this, ARow, [&cell](const QByteArray &layout) { cell->SetDESIGNSTREAM(layout); }))
        return nullptr;
    // A table named with its owner's prefix is opened, and its events named, without it.
    const QString table = cell->GetDataSetName().toLower();
    if (table.contains(QLatin1String("dbo."))) {
        const QString bare = table.mid(4);
        cell->SetDataSetName(bare);
        cell->DATASET()->setObjectName(bare);
    }
    return cell.release();
}

// Also used by the query form. It walks backwards so that a deletion does not shift entries still
// to be visited: with entries 1 and 2 of four unselected, it visits 3, deletes 2, deletes 1 and
// visits 0. A missing list starts at -1 and skips the loop, but the cell is reset all the same.
void TMasterDetailForm::PrepareDetailFields(TCustomDBCell &ADetail)
{
    TFieldPropList *props = ADetail.FIELDPROPS();
    for (int i = props ? props->Count() - 1 : -1; i >= 0; --i)
        if (!props->GetProp(i)->SELECTED())
            props->Delete(i);
    ADetail.Reset();
}

void TMasterDetailForm::LinkDetailToMaster(TCustomDBCell &ADetail)
{
    TCustomDBCell *master = CELL();
    TDataSource *source = master ? master->DATASOURCE() : nullptr;
    TDataSet *masterSet = master ? master->DATASET() : nullptr;
    // The detail follows the data source, not the dataset, so a source without a dataset would
    // give it no record to follow.
    if (source && !source->DataSet())
        source->SetDataSet(masterSet);
    // A dataset of neither class is left unlinked without a message.
    if (!linkTable<TADOTable>(ADetail.DATASET(), source, masterSet))
        linkTable<TTable>(ADetail.DATASET(), source, masterSet);
}

void TMasterDetailForm::CustomItem1DetailClick()
{
    if (designMode())
        return;
    m_pane->toggleDetailDesign();
}

void TMasterDetailForm::spdBtnSetDetailClick()
{
    if (!appUser().IsAdmin)
        return;
    TTableCell *master = tableCell();
    if (!master)
        return;
    TCustomDBCell *detail = m_pane->currentDetail();
    // A cell is made here when no table detail is shown. It lives for this call; a confirmed
    // design reaches the pane through the rebuilt menu, not through this object.
    auto *table = qobject_cast<TTableCell *>(detail);
    std::unique_ptr<TTableCell> made;
    if (!table) {
        made = std::make_unique<TTableCell>();
        made->SetISMASTERDETAIL(true);
        made->SetDatabaseName(master->GetDatabaseName());
        table = made.get();
    }
    qiv::core::required(qiv::core::tableCellHost().executeDetailCellDesignDlg, "TableCellHost::executeDetailCellDesignDlg");
    table->SetMASTERNAME(master->GetDataSetName());
    // The dataset is closed before the dialog, which is why a cancelled design of a shown detail
    // has to show it again below.
    table->DATASET()->Close();
    // The detail's dialog records the detail under this master.
    appRuntime().DetailMasterCellID = master->GetCellID();
    if (!table->Design(SKINENGINE())) {
        // Nothing changed: the detail shown goes on showing its rows.
        if (!made)
            ShowDetail(m_pane->currentIndex());
        return;
    }
    // Link rows come in the order they were made, so a detail just added is the last one: with
    // three details, index 2.
    BuildDetailMenu();
    if (m_pane->detailCount() > 0)
        ShowDetail(m_pane->detailCount() - 1);
}

void TMasterDetailForm::CustomItem23Click()
{
    m_pane->resetDetailLayout(true);
}
