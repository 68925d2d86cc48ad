/*
 * Edits the rows of a dictionary dataset in a modal dialog whose controls hang on one shared data
 * source. EditDictionary attaches the caller's dataset to that source, puts its own handlers on
 * it, runs the dialog and takes them off again. Posts and deletes pass through those handlers,
 * which check the name, note that something changed, and settle conflicts with rows altered
 * elsewhere. Choosing or typing a lookup table writes its name into the current row and refills
 * the two field lists. The controls have no dataset to work on until EditDictionary has attached
 * one.
 */
#include "design-tools/TDictDesignDlg.h"

#include "design-tools/DictTypeCombo.h"
#include "design-tools/DictTypeNames.h"

#include "controls/TDBStdControls.h"
#include "controls/grid/TColumn.h"
#include "controls/grid/TDBGrid.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/ListTableFields.h"
#include "core/TSelectTableDlg.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDBDataSet.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/text/Exception.h"
#include "platform/text/LookAlikeNames.h"
#include "platform/ui/Guarded.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/widgets/vcl/FormWindow.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Pairs a navigation function with its tooltip; the position in the table below is the button's
// position in the toolbar.
struct DictNavButton
{
    TDBNavToolBtn::TNavigateBtn function;
    const char16_t *hint;
};

// The constructor walks this table with a fixed bound of nine, so a row added or removed here also
// needs that loop and NavButtons adjusted.
const DictNavButton kDictNavButtons[] = {
    {TDBNavToolBtn::nbFirst, u"最前"}, {TDBNavToolBtn::nbPrior, u"前面"},  {TDBNavToolBtn::nbNext, u"后面"},
    {TDBNavToolBtn::nbLast, u"最后"},  {TDBNavToolBtn::nbInsert, u"插入"}, {TDBNavToolBtn::nbDelete, u"删除"},
    {TDBNavToolBtn::nbEdit, u"编辑"},  {TDBNavToolBtn::nbPost, u"保存"},   {TDBNavToolBtn::nbCancel, u"取消"},
};

// The type codes read as their names, and a chosen name is stored as its code.
void showTypeName(TField *Sender, QString &Text, bool)
{
    // Serves both ITYPE and TYPE. The unnamed flag is ignored, so a field reads the same whether
    // its text is wanted for display or for editing.
    Text = qiv::designtools::dictTypeName(Sender->Value());
}

// Works backwards through the same code and name pairs that the user can choose from. The match is
// exact, and a text that matches no name empties the field instead of leaving the earlier code in
// place.
void storeTypeCode(TField *Sender, const QString &Text)
{
    if (Text.isEmpty()) {
        Sender->Clear();
        return;
    }
    for (const auto &[code, name] : qiv::designtools::forcedTypeChoices())
        if (name == Text) {
            Sender->SetAsInteger(code);
            return;
        }
    Sender->Clear();
}

// Hands the control back with its own type, so that creating and binding it fit in one expression
// and the result can go straight into a typed member.
template <class Control>
Control *boundTo(Control *control, TDataSource *source, const char *field)
{
    control->SetDataSource(source);
    control->SetDataField(QLatin1String(field));
    return control;
}

// A flag's check box, as wide as its caption: the box has no size of its own for a layout.
TAdvDBCheckBox *flagBox(QWidget *parent, TDataSource *source, const char *field, const char *name, const QString &caption)
{
    auto *box = boundTo(new TAdvDBCheckBox(parent), source, field);
    box->setObjectName(QLatin1String(name));
    box->SetCaption(caption);
    box->SetAutoSize(true);
    // The minimum is read from the size the box has at this moment, so the caption and the
    // automatic sizing have to be set before it.
    box->setMinimumSize(box->size());
    return box;
}

} // namespace

TDictDesignDlg::TDictDesignDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DictDesignDlg"));
    setWindowTitle(QStringLiteral("编辑字典"));
    // A fixed window without title-bar buttons (it draws its own caption), whose caller may sit
    // anywhere: it opens in the middle of the screen.
    qiv::controls::FormWindow::setPosition(this, qiv::controls::FormWindow::poScreenCenter);
    // Created before any control, because the buttons, the grid and the edits are all bound to it
    // while they are built. It has no dataset yet.
    m_source = new TDataSource(this);
    m_source->setObjectName(QStringLiteral("DataSource1"));

    auto *outer = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(1);
    for (int i = 0; i < 9; ++i) {
        auto *button = new TDBNavToolBtn(this);
        button->SetBtnFunction(kDictNavButtons[i].function);
        button->setToolTip(QString::fromUtf16(kDictNavButtons[i].hint));
        // Object names count from one while the array counts from zero: NavButtons[0] is named
        // NavButton1 and NavButtons[8] is NavButton9.
        button->setObjectName(QStringLiteral("NavButton%1").arg(i + 1));
        button->SetDataSource(m_source);
        NavButtons[i] = button;
        toolbar->addWidget(button);
    }
    toolbar->addStretch(1);
    Close = new QPushButton(QStringLiteral("关闭"), this);
    Close->setObjectName(QStringLiteral("Close"));
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter
    // pressed in an edit could then click it and close the editor.
    Close->setAutoDefault(false);
    toolbar->addWidget(Close);
    outer->addLayout(toolbar);

    auto *body = new QHBoxLayout;
    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetDataSource(m_source);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    TColumn *codes = DBGrid1->Columns()->Add();
    codes->SetFieldName(QStringLiteral("Code"));
    codes->Title()->SetCaption(QStringLiteral("字段"));
    // Without in-place editing the grid serves to pick the row, and the values are changed in the
    // controls on the right.
    DBGrid1->SetOptions(DBGrid1->Options() - TDBGridOptions{dgEditing});
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics fm(font());
    DBGrid1->setFixedWidth(fm.horizontalAdvance(QLatin1Char('M')) * 14);
    body->addWidget(DBGrid1);

    auto *right = new QVBoxLayout;
    auto *fieldBox = new QGroupBox(this);
    fieldBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *fields = new QGridLayout(fieldBox);
    NameEdit = boundTo(new TDBEdit(fieldBox), m_source, "NAME");
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    DBText1 = boundTo(new TAdvDBText(fieldBox), m_source, "Type");
    DBText1->setObjectName(QStringLiteral("DBText1"));
    // Gives the plain text the height of an edit, so its row in the grid layout does not shrink
    // beside its neighbours.
    DBText1->setMinimumHeight(NameEdit->sizeHint().height());
    ITypeCombo = new qiv::designtools::DictTypeCombo(fieldBox);
    ITypeCombo->setObjectName(QStringLiteral("ITypeCombo"));
    ITypeCombo->SetDataSource(m_source);
    ITypeCombo->SetDataField(QStringLiteral("ITYPE"));
    RequiredCheck = flagBox(fieldBox, m_source, "REQUIRED", "RequiredCheck", QStringLiteral("是否必须"));
    AdvDBCheckBox2 = flagBox(fieldBox, m_source, "CANQUERY", "AdvDBCheckBox2", QStringLiteral("能否查询"));
    fields->addWidget(new QLabel(QStringLiteral("显示标题"), fieldBox), 0, 0);
    fields->addWidget(NameEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("字段类型"), fieldBox), 1, 0);
    fields->addWidget(DBText1, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("强制类型"), fieldBox), 2, 0);
    fields->addWidget(ITypeCombo, 2, 1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(RequiredCheck);
    flags->addWidget(AdvDBCheckBox2);
    flags->addStretch(1);
    fields->addLayout(flags, 3, 0, 1, 2);
    right->addWidget(fieldBox);

    auto *pageBox = new QGroupBox(this);
    pageBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *pageLayout = new QVBoxLayout(pageBox);
    Pages = new QTabWidget(pageBox);
    Pages->setObjectName(QStringLiteral("Pages"));
    DescriptMemo = boundTo(new TDBMemo(Pages), m_source, "descript");
    DescriptMemo->setObjectName(QStringLiteral("DescriptMemo"));
    Pages->addTab(DescriptMemo, QStringLiteral("描述"));
    SearchPages = new QTabWidget(Pages);
    SearchPages->setObjectName(QStringLiteral("SearchPages"));
    ItemsMemo = boundTo(new TDBMemo(SearchPages), m_source, "LKITEMS");
    ItemsMemo->setObjectName(QStringLiteral("ItemsMemo"));
    SearchPages->addTab(ItemsMemo, QStringLiteral("1.条目检索"));
    auto *autoPage = new QWidget(SearchPages);
    auto *autoLayout = new QVBoxLayout(autoPage);
    AutoRecCheck = flagBox(autoPage, m_source, "autorec", "AutoRecCheck", QStringLiteral("自动记忆"));
    autoLayout->addWidget(AutoRecCheck);
    autoLayout->addStretch(1);
    SearchPages->addTab(autoPage, QStringLiteral("2.自动记忆"));
    auto *tablePage = new QWidget(SearchPages);
    auto *tableLayout = new QGridLayout(tablePage);
    LookupTable = boundTo(new TDBEdit(tablePage), m_source, "LKTABLECODE");
    LookupTable->setObjectName(QStringLiteral("LookupTable"));
    BrowseButton = new QPushButton(QStringLiteral("..."), tablePage);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->setAutoDefault(false);
    // Room for the three dots plus two average characters and 8 pixels, so the button stays narrow
    // but grows with the font.
    BrowseButton->setFixedWidth(fm.horizontalAdvance(QStringLiteral("...")) + 2 * fm.averageCharWidth() + 8);
    FieldCombo = boundTo(new TDBComboBox(tablePage), m_source, "LKFIELDCODE");
    FieldCombo->setObjectName(QStringLiteral("FieldCombo"));
    ResultCombo = boundTo(new TDBComboBox(tablePage), m_source, "LKVALUEFIELDCODE");
    ResultCombo->setObjectName(QStringLiteral("ResultCombo"));
    tableLayout->addWidget(new QLabel(QStringLiteral("索引表"), tablePage), 0, 0);
    tableLayout->addWidget(LookupTable, 0, 1);
    tableLayout->addWidget(BrowseButton, 0, 2);
    tableLayout->addWidget(new QLabel(QStringLiteral("检索字段"), tablePage), 1, 0);
    tableLayout->addWidget(FieldCombo, 1, 1, 1, 2);
    tableLayout->addWidget(new QLabel(QStringLiteral("结果字段"), tablePage), 2, 0);
    tableLayout->addWidget(ResultCombo, 2, 1, 1, 2);
    // The empty fourth row takes the spare height, which keeps the three lookup rows together at
    // the top of the page.
    tableLayout->setRowStretch(3, 1);
    SearchPages->addTab(tablePage, QStringLiteral("3.表检索"));
    QueryMemo = boundTo(new TDBMemo(SearchPages), m_source, "lkquery");
    QueryMemo->setObjectName(QStringLiteral("QueryMemo"));
    SearchPages->addTab(QueryMemo, QStringLiteral("4.查询检索"));
    Pages->addTab(SearchPages, QStringLiteral("检索"));
    // The lookups are what the editor is opened for most.
    Pages->setCurrentWidget(SearchPages);
    SearchPages->setCurrentIndex(0);
    pageLayout->addWidget(Pages);
    right->addWidget(pageBox, 1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
    // Measured in the dialog's font, 62 widths of an M by 26 text lines, so the fixed window
    // scales with the font.
    setFixedSize(fm.horizontalAdvance(QLatin1Char('M')) * 62, fm.height() * 26);
    qiv::controls::CaptionBar::install(this);

    connect(Close, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { CloseClick(); }); });
    connect(BrowseButton, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { BrowseClick(); }); });
    // textEdited comes from the user's typing and not from text set by code, so moving to another
    // row, which refills the edit, does not count as a change of the lookup table.
    connect(LookupTable, &QLineEdit::textEdited, this, [this] { m_lookupTableEdited = true; });
    connect(LookupTable, &QLineEdit::editingFinished, this, [this] { qiv::ui::guarded(this, [this] { LookupTableExit(); }); });
}

TDictDesignDlg::~TDictDesignDlg() = default;

void TDictDesignDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qiv::controls::FormWindow::place(this);
}

// Runs the editor on the caller's dataset, which stays the caller's and is left open. A null
// dataset is refused at once. The skin engine parameter has no effect.
QDialog::DialogCode TDictDesignDlg::EditDictionary(TDataSet *Dict, TSeSkinEngine *)
{
    if (!Dict)
        return QDialog::Rejected;
    // Skins draw nothing here, so the skin engine is only accepted.
    m_changed = false;
    m_source->SetDataSet(Dict);
    // The rows as they are now: another program may have written them since the caller read them.
    if (!Dict->Active())
        Dict->Open();
    else
        Dict->Refresh();
    // Either column may be absent from the dataset. The pointer is then null and the code below
    // skips its handlers.
    TField *itype = Dict->FindField(QStringLiteral("ITYPE"));
    TField *type = Dict->FindField(QStringLiteral("TYPE"));
    // The caller's handlers are kept for two purposes: the replacements below call them in turn,
    // and the guard puts them back.
    const TDataSetNotifyEvent beforePost = Dict->BeforePost;
    const TDataSetNotifyEvent afterPost = Dict->AfterPost;
    const TDataSetNotifyEvent afterDelete = Dict->AfterDelete;
    const TDataSetErrorEvent postError = Dict->OnPostError;
    const TDataSetErrorEvent deleteError = Dict->OnDeleteError;
    // Set up before the first handler is replaced, so an exception anywhere after this point still
    // undoes the changes. The replacements capture this dialog and must not remain on a dataset
    // that may outlive it.
    const auto restore = qScopeGuard([&] {
        if (itype) {
            itype->OnGetText = nullptr;
            itype->OnSetText = nullptr;
        }
        if (type)
            type->OnGetText = nullptr;
        Dict->BeforePost = beforePost;
        Dict->AfterPost = afterPost;
        Dict->AfterDelete = afterDelete;
        Dict->OnPostError = postError;
        Dict->OnDeleteError = deleteError;
        m_source->SetDataSet(nullptr);
    });
    if (itype) {
        itype->OnGetText = showTypeName;
        itype->OnSetText = storeTypeCode;
    }
    // TYPE gets only the reading half, because the dialog shows it as plain text, while ITYPE can
    // be chosen in a combo and needs the way back to a code too.
    if (type)
        type->OnGetText = showTypeName;
    // A field's name is what the entry forms, grids and query lists show for it: one that would
    // show as another's or break over lines is not stored.
    Dict->BeforePost = [beforePost](TDataSet *DataSet) {
        // The check runs before the caller's own handler, so a refused name ends the post by
        // exception and that handler does not see the row.
        if (TField *name = DataSet->FindField(QStringLiteral("NAME")))
            if (const QString problem = qiv::text::invisibleCharacterProblem(QStringLiteral("字段名称"), name->AsString());
                !problem.isEmpty())
                throw Exception(problem);
        if (beforePost)
            beforePost(DataSet);
    };
    // Rows are written as they are posted or deleted: either is a change the caller must see.
    Dict->AfterPost = [this, afterPost](TDataSet *DataSet) {
        // Noted before the caller's handler runs, so the change still counts if that handler
        // throws.
        m_changed = true;
        if (afterPost)
            afterPost(DataSet);
    };
    Dict->AfterDelete = [this, afterDelete](TDataSet *DataSet) {
        m_changed = true;
        if (afterDelete)
            afterDelete(DataSet);
    };
    // Rows are written only over what this editor read.
    Dict->OnPostError = [this, postError](TDataSet *DataSet, EDatabaseError &E, TDataAction &Action) {
        settleChangedRow(*DataSet, E, Action, false);
        // The caller's handler gets only errors that were not settled here. Once the action has
        // become a retry or an abort, or an exception was thrown, it is not called.
        if (Action == daFail && postError)
            postError(DataSet, E, Action);
    };
    Dict->OnDeleteError = [this, deleteError](TDataSet *DataSet, EDatabaseError &E, TDataAction &Action) {
        settleChangedRow(*DataSet, E, Action, true);
        if (Action == daFail && deleteError)
            deleteError(DataSet, E, Action);
    };
    Dict->First();
    const int result = exec();
    // A pending edit left by closing the window goes; what was posted stays.
    if (Dict->State() == dsEdit || Dict->State() == dsInsert)
        Dict->Cancel();
    return result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}

// Decides what happens to a post or delete that met a row changed elsewhere. It leaves the action
// alone for other errors, throws when the row is gone, and otherwise asks the user and turns the
// answer into a retry or an abort.
void TDictDesignDlg::settleChangedRow(TDataSet &dict, const EDatabaseError &error, TDataAction &action, bool deleting)
{
    using qiv::core::DesignStore;
    // The one refusal the dataset gives for a row written or deleted by someone else since read.
    if (error.Message != qiv::data::msg::changedByOthers())
        return;
    const TField *code = dict.FindField(QStringLiteral("Code"));
    // During an edit the Code on screen may already be altered, so the message names the row by
    // the value it was read with. If A was changed to B, the user reads about A.
    const QString name = !code ? QString() : dict.State() == dsEdit ? code->OldValue().toString() : code->AsString();
    const QString what = QStringLiteral("字段“%1”的字典条目").arg(name);
    if (!dict.RecordStillStored()) {
        // The list drops the row once the write that found it gone has ended.
        QTimer::singleShot(0, this, [this, held = QPointer<TDataSet>(&dict)] {
            // By the time this runs the dataset may be destroyed, closed or no longer the one
            // being edited, and then there is nothing to refresh.
            if (!held || held != m_source->DataSet() || !held->Active())
                return;
            qiv::ui::guarded(this, [&] {
                // The pending edit is given up before the reread, since the values typed for a
                // vanished row have nowhere to go.
                if (held->State() == dsEdit)
                    held->Cancel();
                held->Refresh();
            });
        });
        throw Exception(deleting ? QStringLiteral("%1已被其他程序删除。").arg(what)
                                 : QStringLiteral("%1已被其他程序删除，这里的修改没有保存。").arg(what));
    }
    // Overwriting retries both a post and a delete, and going back to the edit aborts both. Only
    // reloading depends on the operation: a post is retried, a delete is aborted.
    switch (DesignStore::askChanged(this, what, false, QString(), deleting ? DesignStore::Act::Delete : DesignStore::Act::Store)) {
    case DesignStore::Overwrite:
        // Gone meanwhile, the retry is refused again and says so.
        dict.ReadRecordAgain(true);
        action = daRetry;
        break;
    case DesignStore::Reload:
        // Shown as stored; a post of nothing set then writes nothing, a delete is not made.
        dict.ReadRecordAgain(false);
        action = deleting ? daAbort : daRetry;
        break;
    case DesignStore::BackToEdit:
        action = daAbort;
        break;
    }
}

void TDictDesignDlg::CloseClick()
{
    TDataSet *dict = m_source->DataSet();
    // Pending input is posted before the result is worked out, because it is the AfterPost handler
    // that sets m_changed. If the post throws, done is not reached and the dialog stays open with
    // the input.
    if (dict && (dict->State() == dsEdit || dict->State() == dsInsert))
        dict->Post();
    done(m_changed ? QDialog::Accepted : QDialog::Rejected);
}

QString TDictDesignDlg::databaseName() const
{
    // The cast also yields null when no dataset is attached, so that case falls back to the system
    // database as well.
    if (auto *dataSet = qobject_cast<TDBDataSet *>(m_source->DataSet()))
        return dataSet->DatabaseName();
    return appDatabases().SysDatabaseName;
}

// Shared by the table chooser and by typing into the edit. It changes the current row without
// posting it, so the new table name is stored only with the next post, at the latest when the
// Close button is used.
void TDictDesignDlg::SetLookupTable(const QString &Name)
{
    TDataSet *dict = m_source->DataSet();
    if (!dict)
        return;
    // A field can be set only while its row is being edited or inserted. A row already in one of
    // these states keeps it, along with its other pending values.
    if (dict->State() != dsEdit && dict->State() != dsInsert)
        dict->Edit();
    dict->FieldByName(QStringLiteral("LKTABLECODE"))->SetAsString(Name);
    QStringList fields;
    // One list of the table's fields feeds both combos, the field to search in and the field to
    // take the result from.
    ListTableFields(databaseName(), Name, fields);
    FieldCombo->SetItems(fields);
    ResultCombo->SetItems(fields);
}

void TDictDesignDlg::BrowseClick()
{
    // The chooser is built at the first click and reused afterwards. The database and the starting
    // table are handed over only then, so a later click finds it as it was last left.
    if (!m_chooser) {
        m_chooser = new TSelectTableDlg(this);
        m_chooser->SetDatabaseName(databaseName());
        m_chooser->SetTableName(LookupTable->text());
    }
    // Covers a refusal or an exception as well as the normal end, and tests the pointer again
    // because the chooser ran an event loop in between.
    const auto hide = qScopeGuard([this] {
        if (m_chooser)
            m_chooser->hide();
    });
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // A cancelled choice leaves the row untouched and does not even put it into edit state.
    if (m_chooser->exec() == QDialog::Accepted)
        SetLookupTable(m_chooser->GetTableName());
}

// editingFinished also fires when the focus merely leaves the edit, so without the flag tabbing
// through it would put an unchanged row into edit state.
void TDictDesignDlg::LookupTableExit()
{
    if (!m_lookupTableEdited)
        return;
    // Cleared before the work starts, so one edit is applied once. After typing a name and
    // pressing Enter the table is set; when the focus then leaves, the signal comes again and
    // finds the flag false.
    m_lookupTableEdited = false;
    SetLookupTable(LookupTable->text());
}
