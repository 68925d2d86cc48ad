/*
 * Runs the modal designer for a table query cell, adding a template choice, a field list and the
 * dictionary, event and detail buttons to the shared designer's result page. Arriving on that page
 * opens the cell's query and fills the working list m_fields from the dictionary codes merged with
 * the cell's FIELDPROPS. Ticks and reordering change this working list, and the cell receives the
 * result on saving: saveCellChoices copies the ticked entries, StoreFieldProps moves them.
 * m_fieldsLoaded tells whether the list may replace the cell's fields, m_dictChanged whether
 * closing has to ask. The event and detail editors are handed the cell itself.
 */
#include "design-tools/sql/TQueryTableDeForm.h"

#include "design-tools/FieldListGrid.h"
#include "design-tools/FieldPropMerge.h"
#include "design-tools/TDictDesignDlg.h"

#include "scripting/editor/TEventDesignForm.h"
#include "shell/dialogs/TParamDialog.h"
#include "shell/masterdetail/TfrmDesignMD.h"

#include "core/FieldDictionary.h"
#include "core/GlobalState.h"
#include "core/TDBTemplate.h"
#include "core/TFieldProp.h"
#include "core/TQueryTableCell.h"

#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Both names are compared as exact text with the template list: the first enables ButDetail, the
// second is what fixDetailTemplate looks up.
const QString kEntryMasterDetailTemplate = QStringLiteral("主副表");
const QString kEntryDetailTemplate = QStringLiteral("浏览编辑");

QPushButton *panelButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so without this Enter pressed elsewhere in the
    // designer could trigger one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TQueryTableDeForm::TQueryTableDeForm(QWidget *AOwner, TQueryTableCell *ACell) : TQueryDesignerBase(AOwner, ACell)
{
    m_fields = new TFieldPropList(this);
    m_dictDlg = new TDictDesignDlg(this);
    m_dict = new TQuery(this);
    m_dict->setObjectName(QStringLiteral("Dict"));
    m_dict->SetRequestLive(true);

    auto *panel = new QWidget(Result);
    panel->setObjectName(QStringLiteral("RollPanel"));
    Template = new QComboBox(panel);
    Template->setObjectName(QStringLiteral("Template"));
    FieldList = new qiv::designtools::FieldListGrid(panel);
    FieldList->setObjectName(QStringLiteral("FieldList"));
    FieldList->setFields(m_fields);
    FieldList->setMinimumHeight(FieldList->DefaultRowHeight() * 7);
    Design = panelButton(panel, "Design", QStringLiteral("字典..."));
    Event = panelButton(panel, "Event", QStringLiteral("事件..."));
    ButDetail = panelButton(panel, "ButDetail", QStringLiteral("副表..."));
    // These stay disabled until resultPageArrived has opened the query.
    for (QPushButton *button : {Design, Event, ButDetail})
        button->setEnabled(false);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->addWidget(FieldList, 0, 0, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("选择模版："), panel), 0, 1);
    grid->addWidget(Template, 1, 1);
    grid->addWidget(Design, 2, 1);
    grid->addWidget(Event, 3, 1);
    grid->addWidget(ButDetail, 4, 1);
    grid->setColumnStretch(0, 1);
    static_cast<QVBoxLayout *>(Result->layout())->addWidget(panel);

    QStringList templates;
    GetQueryTableTemplateNames(templates);
    Template->addItems(templates);
    if (Template->count() > 0)
        Template->setCurrentIndex(0);
    // A stored template that the list lacks is appended. Otherwise the box would stay on its first
    // entry, templatePending would report a change nobody made, and a save would overwrite the
    // cell's template.
    if (const QString name = ACell ? ACell->TEMPLATE() : QString(); !name.isEmpty()) {
        if (Template->findText(name) < 0)
            Template->addItem(name);
        Template->setCurrentIndex(Template->findText(name));
    }
    m_dict->SetDatabaseName(ACell ? ACell->GetDatabaseName() : QString());

    const auto guardedClick = [this](QPushButton *button, void (TQueryTableDeForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    guardedClick(Design, &TQueryTableDeForm::DesignClick);
    guardedClick(Event, &TQueryTableDeForm::EventClick);
    guardedClick(ButDetail, &TQueryTableDeForm::ButDetailClick);
    // Connected after the list is filled, so filling it does not call TemplateChange.
    connect(Template, &QComboBox::currentTextChanged, this, [this] { TemplateChange(); });
    // Qt's signal gives the row before the column while the handler takes the column first, hence
    // the swap.
    connect(FieldList, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { qiv::ui::guarded(this, [&] { FieldListDblClick(column, row); }); });
    connect(FieldList, &qiv::designtools::FieldListGrid::fieldDropped, this, [this](int from, int to) {
        if (!FieldList->fieldAt(from) || !FieldList->fieldAt(to))
            return;
        // Grid rows run one ahead of list positions, so dropping row 3 on row 1 becomes Move(2,
        // 0). The check above drops moves where either row has no field.
        m_fields->Move(from - 1, to - 1);
        FieldList->SetRow(to);
        FieldList->viewport()->update();
    });
    // Comes after the widgets exist, since this class's page overrides dereference Design, Event
    // and FieldList.
    finishConstruction(StructPage);
    TemplateChange();
    ButDetail->setEnabled(false);
}

TQueryTableDeForm::~TQueryTableDeForm() = default;

TQueryTableCell *TQueryTableDeForm::tableCell() const
{
    // Gives null when the cell has been destroyed, as m_cell is a QPointer, or is of another
    // class; callers have to test the result.
    return qobject_cast<TQueryTableCell *>(m_cell.data());
}

// Must run after the constructor, which selects the cell's stored template. If the cell held a
// different one, the forced choice counts as pending and closing asks to save it. Without such an
// entry the list stays free to choose from.
void TQueryTableDeForm::fixDetailTemplate()
{
    const int detail = Template->findText(kEntryDetailTemplate);
    if (detail < 0)
        return;
    Template->setCurrentIndex(detail);
    Template->setEnabled(false);
}

void TQueryTableDeForm::resultPageArrived()
{
    TQueryTableCell *cell = tableCell();
    // No script of the cell runs while its query is reopened here, whichever way this ends.
    const QScopedValueRollback eventEdit(appRuntime().EventEditMode, true);
    if (!cell || !prepareResultQuery([cell] { return EditQueryTableCellParams(cell); }))
        return;
    try {
        cell->DATASET()->Open();
    } catch (const std::exception &) {
        m_fields->Clear();
        // With the flag down, saveCellChoices does not replace the cell's fields with the list
        // just emptied.
        m_fieldsLoaded = false;
        FieldList->refresh();
        backToSqlPage();
        return;
    }
    ButDetail->setEnabled(Template->currentText() == kEntryMasterDetailTemplate);
    for (QPushButton *button : {btnSetReport, btnSetChart, Design, Event})
        button->setEnabled(true);
    m_dictChanged = SyncADOQueryFieldDefs(cell->DATASET(), cell);
    LoadFieldProps(QString::number(cell->GetCellID()));
}

void TQueryTableDeForm::otherPageArrived()
{
    TQueryDesignerBase::otherPageArrived();
    Design->setEnabled(false);
    Event->setEnabled(false);
    FieldList->viewport()->update();
}

void TQueryTableDeForm::LoadFieldProps(const QString &ATableCode)
{
    const QStringList codes =
        qiv::designtools::readDictionaryCodes(*m_dict, appDatabases().QueryDictTableName, ATableCode);
    TQueryTableCell *cell = tableCell();
    qiv::designtools::mergeFieldProps(*m_fields, cell ? cell->FIELDPROPS() : nullptr, codes);
    // Without a cell the merge had no stored choices to work from, so the list must not count as
    // loaded.
    m_fieldsLoaded = cell != nullptr;
    FieldList->refresh();
}

void TQueryTableDeForm::StoreFieldProps()
{
    TQueryTableCell *cell = tableCell();
    if (!cell)
        return;
    cell->ClearFieldProps();
    // Moves the entries instead of copying them, leaving only the unticked ones in the working
    // list. The index advances only past an entry that stays, because Extract shifts the rest
    // down: with A and C ticked out of A, B, C, A leaves at 0, B is passed at 0, and C leaves at
    // 1.
    for (int i = 0; i < m_fields->Count();) {
        if (m_fields->GetProp(i)->SELECTED())
            cell->FIELDPROPS()->AddProp(m_fields->Extract(i));
        else
            ++i;
    }
    FieldList->refresh();
}

void TQueryTableDeForm::FieldListDblClick(int ACol, int ARow)
{
    if (FieldList->toggleFlag(ACol, ARow))
        m_dictChanged = true;
}

void TQueryTableDeForm::DesignClick()
{
    TQueryTableCell *cell = tableCell();
    if (!cell)
        return;
    if (m_dictDlg->EditDictionary(m_dict, m_skinEngine) == QDialog::Accepted) {
        // Reloads the working list so that the edited dictionary shows in it at once.
        LoadFieldProps(QString::number(cell->GetCellID()));
        FieldList->viewport()->update();
    }
    // Set outside the acceptance check, so closing asks after a cancelled dialog too.
    m_dictChanged = true;
}

void TQueryTableDeForm::EventClick()
{
    if (TQueryTableCell *cell = tableCell()) {
        const bool marked = cell->ISDESIGN();
        // Cleared first so that a set flag afterwards can only come from the event editor. The
        // earlier value is merged back below: a cell already marked stays marked even if the
        // editor wrote nothing.
        cell->SetISDESIGN(false);
        qiv::scripting::ShowEventDesigner(cell, m_fields, m_skinEngine, QString());
        // The event editor wrote the scripts into the cell as it closed: they are the user's saved
        // work, kept with the node whatever is answered about the rest of the design.
        if (cell->ISDESIGN())
            markSaved();
        cell->SetISDESIGN(marked || cell->ISDESIGN());
    }
    m_dictChanged = true;
}

void TQueryTableDeForm::TemplateChange()
{
    ButDetail->setEnabled(Template->currentText() == kEntryMasterDetailTemplate);
}

void TQueryTableDeForm::ButDetailClick()
{
    if (TQueryTableCell *cell = tableCell())
        ShowQueryMasterDetailDesigner(cell, appLook().AppSkinEngine);
}

// The template the list shows is the node's: one the cell does not have yet (a new node shows
// the first of the list) is stored by "保存" and makes closing ask.
bool TQueryTableDeForm::templatePending() const
{
    const TQueryTableCell *cell = tableCell();
    // An empty box never counts as pending, so it cannot blank a stored template.
    return cell && !Template->currentText().isEmpty() && Template->currentText() != cell->TEMPLATE();
}

void TQueryTableDeForm::saveCellChoices()
{
    TQueryTableCell *cell = tableCell();
    if (!cell)
        return;
    if (templatePending())
        cell->SetTEMPLATE(Template->currentText());
    // The fields ticked on the result page are part of what "保存" keeps: the page loads them
    // again from the cell, and a new node's cell has none until they are written. A list the
    // result page never loaded says nothing about the cell's fields and leaves them alone.
    if (!m_fieldsLoaded)
        return;
    cell->ClearFieldProps();
    for (int i = 0; i < m_fields->Count(); ++i) {
        if (m_fields->GetProp(i)->SELECTED()) {
            // The cell gets copies because the designer may stay open after this save: with two of
            // three entries ticked it receives two, and the working list keeps three. The pointer
            // is released only after Assign, so a copy that throws is freed.
            auto copy = std::make_unique<TFieldProp>();
            copy->Assign(*m_fields->GetProp(i));
            cell->FIELDPROPS()->AddProp(copy.release());
        }
    }
    // The early returns above skip this, so a change whose fields were not written still makes
    // closing ask.
    m_dictChanged = false;
}

bool TQueryTableDeForm::needsSaveQuestion() const
{
    return m_dictChanged || templatePending() || TQueryDesignerBase::needsSaveQuestion();
}

void TQueryTableDeForm::confirmSave()
{
    SaveToCell();
    StoreFieldProps();
    // StoreFieldProps rewrites the fields after SaveToCell, so the cell is reset once more after
    // that last write.
    if (TQueryTableCell *cell = tableCell())
        cell->Reset();
    m_dictChanged = false;
}

namespace {

int runTableDesigner(TQueryTableCell *Cell, TSeSkinEngine *SkinEngine, bool detail)
{
    if (!Cell)
        return QDialog::Rejected;
    TQueryTableDeForm designer(nullptr, Cell);
    designer.setSkinEngine(SkinEngine);
    if (detail)
        designer.fixDetailTemplate();
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // Accepted becomes 1 and any other outcome 2; a null cell has already returned 0, so callers
    // can tell the three apart.
    return designer.exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace

int ExecuteQueryTableDesigner(TQueryTableCell *Cell, TSeSkinEngine *SkinEngine)
{
    return runTableDesigner(Cell, SkinEngine, false);
}

int ExecuteDetailQueryTableDesigner(TQueryTableCell *Cell, TSeSkinEngine *SkinEngine)
{
    return runTableDesigner(Cell, SkinEngine, true);
}
