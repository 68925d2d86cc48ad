/*
 * Runs a query form whose master record drives a pane of detail queries. A detail is tied to the
 * master in two ways: its parameters read the master's data source when the query opens, and a
 * filter on its dataset is set again whenever the master scrolls. Showing a detail prepares it,
 * installs the handlers on both datasets and then applies the filter. Since the master dataset
 * outlives the form, its scroll handler is taken off when the form is freed. Changed details are
 * written back to their link rows, not to the master node.
 */
#include "shell/masterdetail/TQueryMDForm.h"

#include "shell/masterdetail/DetailLinkFilter.h"
#include "shell/masterdetail/DetailPane.h"
#include "shell/masterdetail/MasterDetailLinks.h"
#include "shell/masterdetail/TMasterDetailForm.h"
#include "shell/dialogs/TParamDialog.h"
#include "shell/entryform/FormGridBook.h"

#include "core/CellEventPolicy.h"
#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/TQueryTableCell.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TQuery.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/skin/TSeSkinMenus.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

const QString &TQueryMDForm::templateName()
{
    static const QString name = QStringLiteral("主副表");
    return name;
}

// Builds the pane's hooks first, then rearranges the inherited menu, and last wraps the inherited
// design and close handlers, which are copied before they are replaced.
TQueryMDForm::TQueryMDForm(QWidget *Owner, TCustomDBCell *ACell) : MasterDetailHost(Owner, ACell)
{
    setObjectName(QStringLiteral("QueryMDForm"));
    DetailPane::Hooks hooks;
    hooks.loadDetail = [this](const qiv::shell::MasterDetailLink &row) -> TCustomDBCell * { return LoadDetailItem(row); };
    hooks.prepareDetail = [this](TCustomDBCell &detail, bool force) { return prepareDetail(detail, force); };
    hooks.linkDetail = [this](TCustomDBCell &detail) { linkDetail(detail); };
    // A scroll of the master triggers the filter, but showing another detail does not scroll it,
    // so the filter is applied here too.
    hooks.afterShow = [this](TCustomDBCell &) { Afterscroll(); };
    // This hook uses CustomItem7 and CustomItem8, which are made further down, so design must not
    // be switched before the constructor is through.
    hooks.designChanged = [this](bool on) {
        CustomItem7->SetCaption(on ? QStringLiteral("结束附表设计") : QStringLiteral("开始附表设计"));
        CustomItem8->SetEnabled(on);
        start->SetEnabled(!on);
    };
    attachPane(new DetailPane(this, std::move(hooks)));

    // The layout reset applies to the master or to the shown detail.
    CustomItem22 = CustomItem1Reset;
    CustomItem22->setObjectName(QStringLiteral("CustomItem22"));
    CustomItem22->SetCaption(QStringLiteral("恢复主表窗体布局"));
    CustomItem1->OnClick = nullptr;
    CustomItem1->Add(CustomItem22);
    CustomItem23 = new TSeSkinItem(this);
    CustomItem23->setObjectName(QStringLiteral("CustomItem23"));
    CustomItem23->SetCaption(QStringLiteral("恢复副表窗体布局"));
    CustomItem23->OnClick = [this](QObject *) { qiv::ui::guarded(this, [&] { CustomItem23Click(); }); };
    CustomItem1->Add(CustomItem23);
    const auto item = [this](const char *name, const QString &caption, void (TQueryMDForm::*handler)()) {
        return qiv::shell::addMenuItem(SeSkinMenuBar1, this, name, caption, [this, handler] { (this->*handler)(); });
    };
    CustomItem7 = item("CustomItem7", QStringLiteral("开始附表设计"), &TQueryMDForm::CustomItem1DetailClick);
    // Commands of scripts, not of the menu.
    CustomItem8 = item("CustomItem8", QStringLiteral("撤销附表设计"), &TQueryMDForm::CustomItem3Click);
    CustomItem8->SetVisible(false);
    CustomItem8->SetEnabled(false);
    CustomItem9 = item("CustomItem9", QStringLiteral("编辑附表事件"), &TQueryMDForm::SpeedButton3Click);
    CustomItem12 = item("CustomItem12", QStringLiteral("编辑附表"), &TQueryMDForm::spdBtnSetDetailClick);
    CustomItem12->SetVisible(false);
    // Master design and detail design exclude each other.
    const std::function<void(QObject *)> startDesign = start->OnClick;
    start->OnClick = [this, startDesign](QObject *sender) {
        startDesign(sender);
        CustomItem7->SetEnabled(!designMode());
    };

    const TCloseEvent close = ONCLOSE;
    // The pane is told before the inherited handler decides about the close. When the form is to
    // be freed, the master is detached ahead of the cells, so that a scroll cannot reach the form
    // while its details are going.
    ONCLOSE = [this, close](QObject *Sender, TCloseAction &Action) {
        qiv::ui::guarded(this, [&] { m_pane->formClosing(); });
        close(Sender, Action);
        if (Action == caFree) {
            detachMaster();
            qiv::ui::guarded(this, [&] { m_pane->ClearDetailMenu(); });
        }
    };
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 90, fm.height() * 46);
}

TQueryMDForm::~TQueryMDForm()
{
    // Done again here for a form destroyed without a freeing close.
    detachMaster();
    // The detail cells close their datasets, which may meet a deferred script error.
    if (m_pane)
        qiv::core::endWithoutRaising([this] { m_pane->ClearDetailMenu(); });
}

// Null when no detail is shown or the shown cell is not a query cell; callers have to test it.
TQueryTableCell *TQueryMDForm::currentDetail() const
{
    return qobject_cast<TQueryTableCell *>(m_pane->currentDetail());
}

// To be called before the details are cleared.
void TQueryMDForm::detachMaster()
{
    // The master query belongs to the node and outlives the form: it must not call back into it.
    if (TDataSet *master = dataSet())
        master->AfterScroll = nullptr;
}

void TQueryMDForm::showEvent(QShowEvent *event)
{
    TCellQueryForm::showEvent(event);
    if (m_detailsShown)
        return;
    // Set before loading, so neither a later show nor a failed first load builds the tabs again.
    m_detailsShown = true;
    qiv::ui::guarded(this, [&] {
        BuildDetailMenu();
        if (m_pane->detailCount() > 0)
            ShowDetail(0);
    });
}

void TQueryMDForm::BuildDetailMenu()
{
    TQueryTableCell *master = queryCell();
    if (!master)
        return;
    // A query has no table name to be found by, so the cell id serves as the name as well: master
    // 25 looks for rows with name "25" and id 25.
    m_pane->BuildDetailMenu(QString::number(master->GetCellID()), master->GetCellID());
}

void TQueryMDForm::ShowDetail(int index)
{
    // Forgetting the reported link lets a newly shown detail give its own message, even if its
    // field names equal those of the one before.
    m_reportedLink.clear();
    m_pane->ShowDetail(index);
}

// The caller takes ownership of the cell; on a failed load it is freed here and null is returned.
TQueryTableCell *TQueryMDForm::LoadDetailItem(const qiv::shell::MasterDetailLink &ARow)
{
    auto cell = std::make_unique<TQueryTableCell>();
    cell->SetISMASTERDETAIL(true);
    if (!loadDetailCell(*cell, *this, ARow, [&cell](const QByteArray &layout) { cell->SetDESIGNSTREAM(layout); }))
        return nullptr;
    return cell.release();
}

// Returns false when the cell is not a query cell or its query could not be prepared, and then the
// pane's fields are not laid out. The master source has to be set before prepareQuery, since the
// parameters draw on it.
bool TQueryMDForm::prepareDetail(TCustomDBCell &ADetail, bool AForceAutoLayout)
{
    auto *detail = qobject_cast<TQueryTableCell *>(&ADetail);
    if (!detail)
        return false;
    TMasterDetailForm::PrepareDetailFields(*detail);
    // Parameters named like master fields take the master record's values, from the first open on.
    TDataSource *master = CELL() ? CELL()->DATASOURCE() : nullptr;
    if (master && !master->DataSet())
        master->SetDataSet(dataSet());
    if (auto *ado = qobject_cast<TADOQuery *>(detail->DATASET()))
        ado->SetDataSource(master);
    else if (auto *query = qobject_cast<TQuery *>(detail->DATASET()))
        query->SetDataSource(master);
    if (!prepareQuery(*detail))
        return false;
    return m_pane->prepareFields(*detail, true, AForceAutoLayout);
}

// Gives the detail its check and new-row handler and points the master's scroll handler at this
// form. The handlers hold a QPointer, which turns null with the form, so a dataset that lives
// longer calls nothing. Repeated calls replace the handlers instead of adding to them.
void TQueryMDForm::linkDetail(TCustomDBCell &ADetail)
{
    TDataSet *ds = ADetail.DATASET();
    if (!ds)
        return;
    // A new detail row that NewRecord gave the master's value is stored only under a master still there.
    if (auto *detail = qobject_cast<TQueryTableCell *>(&ADetail))
        ds->setMasterLinkCheck(detail->MASTERFIELDS.trimmed(), detail->INDEXFIELDS.trimmed());
    QPointer<TQueryMDForm> self(this);
    ds->OnNewRecord = [self](TDataSet *) {
        if (self)
            self->NewRecord();
    };
    if (TDataSet *master = dataSet())
        master->AfterScroll = [self](TDataSet *) {
            if (self)
                qiv::ui::guarded(self, [&] { self->Afterscroll(); });
        };
}

// Picks the detail's filter, the first matching case winning: a dataset not in browse state, then
// the detail's own MDFILTER, then the link between the two fields. With INDEXFIELDS OrderID,
// MASTERFIELDS ID and a master record whose ID is 7, the detail shows the rows with OrderID 7.
void TQueryMDForm::Afterscroll()
{
    TQueryTableCell *detail = currentDetail();
    TDataSet *ds = detail ? detail->DATASET() : nullptr;
    TDataSet *master = dataSet();
    // Unlinked, the detail keeps the filter it has; its parameters still follow the master.
    if (!ds || !master || m_pane->noLink())
        return;
    // A detail that is not browsing, for example a closed one, gets the filter that lets no rows
    // through, so rows of another master record do not appear under this one.
    if (ds->State() != dsBrowse) {
        ds->SetFilter(qiv::shell::noDetailRowsFilter());
        ds->SetFiltered(true);
        return;
    }
    // A filter written for the detail replaces the field link altogether, so the link fields are
    // not even checked.
    if (!detail->MDFILTER.trimmed().isEmpty()) {
        ds->SetFilter(detail->MDFILTER);
        ds->SetFiltered(true);
        return;
    }
    // A closed master has no record to follow; the detail keeps the filter it had.
    if (!master->Active())
        return;
    TField *masterField = master->FindField(detail->MASTERFIELDS.trimmed());
    if (!masterField || detail->INDEXFIELDS.trimmed().isEmpty()) {
        // The pair of names serves as the key, such as "OrderID=ID". Scrolling on with the same
        // pair stays silent, while a changed pair is reported again.
        const QString link = detail->INDEXFIELDS + QLatin1Char('=') + detail->MASTERFIELDS;
        if (m_reportedLink != link) {
            m_reportedLink = link;
            qiv::ui::messageBox(this, QStringLiteral("queryMasterDetail.badLink"),
                                QStringLiteral("副表的关联字段没有设置好（主表字段“%1”，副表字段“%2”），副表不随主表过滤。")
                                    .arg(detail->MASTERFIELDS, detail->INDEXFIELDS),
                                QStringLiteral("字段关联错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        }
        return;
    }
    // Without a filter for this master value the previous one stays in force.
    if (const std::optional<QString> filter = qiv::shell::detailLinkFilter(detail->INDEXFIELDS, *masterField)) {
        ds->SetFilter(*filter);
        ds->SetFiltered(true);
    }
}

// Runs while the detail's new row is being set up, so the link value is there before the user
// types. With OrderID linked to ID and the master at 7, the row starts with OrderID 7 and passes
// the link filter. Any text in MDINSERT turns this off; a closed master or an unknown field leaves
// the row as it is.
void TQueryMDForm::NewRecord()
{
    TQueryTableCell *detail = currentDetail();
    TDataSet *master = dataSet();
    if (!detail || !master || !detail->MDINSERT.trimmed().isEmpty())
        return;
    TField *target = detail->DATASET()->FindField(detail->INDEXFIELDS.trimmed());
    TField *source = master->Active() ? master->FindField(detail->MASTERFIELDS.trimmed()) : nullptr;
    if (target && source)
        target->SetValue(source->Value());
}

void TQueryMDForm::CustomItem1DetailClick()
{
    if (designMode())
        return;
    m_pane->toggleDetailDesign();
}

void TQueryMDForm::CustomItem3Click()
{
    m_pane->cancelDetailDesign();
}

void TQueryMDForm::spdBtnSetDetailClick()
{
    if (!appUser().IsAdmin)
        return;
    TQueryTableCell *master = queryCell();
    if (!master)
        return;
    TQueryTableCell *detail = currentDetail();
    // Holds a new cell until the pane adopts it; leaving early, as after a cancelled design
    // without a name, frees it.
    std::unique_ptr<TQueryTableCell> made;
    if (!detail) {
        made = std::make_unique<TQueryTableCell>();
        made->SetISMASTERDETAIL(true);
        made->SetDatabaseName(master->GetDatabaseName());
        // The empty row, id 0, sends a new cell through the same loader as stored details; it
        // brings no layout to hand over.
        loadDetailCell(*made, *this, qiv::shell::MasterDetailLink(), [](const QByteArray &) {});
        detail = made.get();
    }
    detail->MASTERNAME = QString::number(master->GetCellID());
    const bool confirmed = detail->Design(SKINENGINE());
    // A detail the designer gave neither a confirmation nor a name has nothing new to show.
    if (!confirmed && detail->GetDataSetName().isEmpty())
        return;
    // After the release the raw pointer detail still names the same cell, which the steps below go
    // on using. An existing detail is stored just when confirmed, but one that was cancelled is
    // also reopened.
    if (made)
        m_pane->adoptDetail(made.release());
    else if (confirmed)
        // The detail lives in its link row: a design not written there would be gone with the form.
        m_pane->storeDetailCell(*detail);
    // Opened again, so that a changed query runs.
    if (TDataSet *ds = detail->DATASET())
        ds->Close();
    m_pane->bindDataSource(*detail);
    prepareDetail(*detail, false);
    linkDetail(*detail);
    Afterscroll();
}

void TQueryMDForm::SpeedButton3Click()
{
    if (!appUser().IsAdmin)
        return;
    TQueryTableCell *detail = currentDetail();
    if (!detail)
        return;
    // The guarded pointer notices an editor that deletes itself while its window runs, so it is
    // not deleted twice.
    QPointer<QWidget> editor = qiv::core::CreateEventDesigner(*detail, detail->FIELDPROPS(), SKINENGINE(), false, QString());
    if (!editor)
        return;
    showModalWindow(editor);
    if (editor)
        editor->deleteLater();
    // The detail lives in its link row, not in the node: that is where its events are kept.
    if (currentDetail() == detail)
        m_pane->storeDetailCell(*detail);
    if (CELL())
        CELL()->SetISDESIGN(true);
}

void TQueryMDForm::CustomItem23Click()
{
    m_pane->resetDetailLayout(false);
}
