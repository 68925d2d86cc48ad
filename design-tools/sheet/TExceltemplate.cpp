/*
 * Runs the template manager: a tree of templates beside a grid with the chosen template's
 * workbook. A selection change reads the node's row, writes its workbook to the working file and
 * loads the grid from that file. An outside program may edit the same file, and saving puts it
 * back into the row. Import, save, rename and the information text all go through storeTemplate,
 * which relies on m_read, the row as last read, and m_readId, the node it belongs to. The working
 * file must be set before OpenTemplates, which already shows a node.
 */
#include "design-tools/sheet/TExceltemplate.h"

#include "design-tools/sheet/SheetGrid.h"
#include "design-tools/sheet/SheetTemplateStore.h"
#include "design-tools/sheet/SheetWorkFiles.h"

#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TWaitCursor.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/os/Shell.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"
#include "platform/sheet/Workbook.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The caption a node gets when it is made; such a node holds no workbook yet.
const QString kNewFolder = QStringLiteral("新建文件夹");

QByteArray fileBytes(const QString &fileName)
{
    qiv::text::RegularFile file(fileName);
    std::optional<QByteArray> bytes = file.readAll(qiv::sheet::ZipPackage::MaxTotalSize);
    // Asked before the general test below, so that a file over the limit gets its own message.
    if (file.failure() == qiv::text::RegularFile::Failure::TooLarge)
        throw ESheetError(QStringLiteral("文件“%1”太大，不能作为模板。").arg(QFileInfo(fileName).fileName()));
    if (!bytes)
        throw ESheetError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName, file.errorString()));
    return std::move(*bytes);
}

QLabel *panel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    // The margin follows the font: a text height of 16 gives a margin of 4.
    label->setMargin(label->fontMetrics().height() / 4);
    return label;
}

} // namespace

// Builds the widgets and connections only. The tree has no data until OpenTemplates binds it to
// the table.
TExceltemplate::TExceltemplate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Exceltemplate"));
    setWindowTitle(QStringLiteral("Excel报表模板管理"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    Table1 = new TTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(Table1);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSave = toolButton(QStringLiteral("btnSave"), QStringLiteral("保存"), &TExceltemplate::btnSaveClick);
    // Saving stores the working file, so the button stays off until ShowWorkingFile has handed
    // that file to an outside program.
    btnSave->setEnabled(false);
    btnSaveAs = toolButton(QStringLiteral("btnSaveAs"), QStringLiteral("另存"), &TExceltemplate::btnSaveAsClick);
    btnOpen = toolButton(QStringLiteral("btnOpen"), QStringLiteral("打开"), &TExceltemplate::btnOpenClick);
    TrackBar1 = new QSlider(Qt::Horizontal, bar);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(10, 400);
    TrackBar1->setTickInterval(20);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected: TrackBar1Change uses Data, which does not exist yet at
    // this point.
    TrackBar1->setValue(100);
    TrackBar1->setFixedWidth(fontMetrics().averageCharWidth() * 24);
    LabelZoom = new QLabel(QStringLiteral("100%"), bar);
    LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
    // Wide enough for the longest text, so the buttons after it do not move while the slider is
    // dragged.
    LabelZoom->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("400%")) + fontMetrics().averageCharWidth());
    btnStyle = toolButton(QStringLiteral("btnStyle"), QStringLiteral("样式"), nullptr);
    btnRename = toolButton(QStringLiteral("btnRename"), QStringLiteral("重命名"), &TExceltemplate::RenameTemplate);
    btnInfo = toolButton(QStringLiteral("btnInfo"), QStringLiteral("信息"), &TExceltemplate::SetTemplateInfo);
    btnShow = toolButton(QStringLiteral("btnShow"), QStringLiteral("显示"), &TExceltemplate::ShowWorkingFile);
    btnEdit = toolButton(QStringLiteral("btnEdit"), QStringLiteral("编辑"), nullptr);
    btnClose = toolButton(QStringLiteral("btnClose"), QStringLiteral("关闭"), nullptr);
    for (QWidget *w : std::initializer_list<QWidget *>{btnSave, btnSaveAs, btnOpen, TrackBar1, LabelZoom, btnStyle, btnRename,
                                                       btnInfo, btnShow, btnEdit, btnClose})
        bar->addWidget(w);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Panel1 = panel(left, QStringLiteral("Panel1"), QStringLiteral("所有模板"));
    AdvDBTreeView1 = new TAdvDBTreeView(left);
    AdvDBTreeView1->setObjectName(QStringLiteral("AdvDBTreeView1"));
    AdvDBTreeView1->SetEnDrag(true);
    AdvDBTreeView1->SetConfirmOptions(TCustomAdvTreeView::TConfirmOptions(TCustomAdvTreeView::coDelete1) | TCustomAdvTreeView::coMove1);
    // A click or key in the tree does not start editing a caption; btnRename changes the name
    // through storeTemplate, with its comparison against the stored row.
    AdvDBTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(Panel1);
    leftLayout->addWidget(AdvDBTreeView1, 1);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    PanelCommand = panel(right, QStringLiteral("PanelCommand"), QStringLiteral("模板信息"));
    auto *cellRow = new QHBoxLayout;
    PanelCellVal = new QLabel(QStringLiteral("编辑框"), right);
    PanelCellVal->setObjectName(QStringLiteral("PanelCellVal"));
    EdCell = new QLineEdit(right);
    EdCell->setObjectName(QStringLiteral("EdCell"));
    cellRow->addWidget(PanelCellVal);
    cellRow->addWidget(EdCell, 1);
    Data = new qiv::designtools::SheetGrid(right);
    rightLayout->addWidget(PanelCommand);
    rightLayout->addLayout(cellRow);
    rightLayout->addWidget(Data, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    PopupMenu1 = new QMenu(this);
    auto item = [this](const QString &text, std::function<void()> f) {
        // The action outlives this call, so it takes over f by move. The refresh runs in the same
        // guard: when f throws, the table is not refreshed.
        QAction *action = PopupMenu1->addAction(text, this, [this, f = std::move(f)] {
            qiv::ui::guarded(this, [&] {
                f();
                Table1->Refresh();
            });
        });
        return action;
    };
    item(QStringLiteral("新建节点"), [this] { AdvDBTreeView1->AddNode(AdvDBTreeView1->Selected(), 0, QString()); });
    item(QStringLiteral("新建子节点"), [this] { AdvDBTreeView1->AddChildNode(AdvDBTreeView1->Selected(), 0, QString()); })->setVisible(false);
    item(QStringLiteral("插入节点"), [this] { AdvDBTreeView1->InsertNode(AdvDBTreeView1->Selected(), 0, QString()); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("重命名"), [this] {
        if (QTreeWidgetItem *node = AdvDBTreeView1->currentItem())
            AdvDBTreeView1->editItem(node);
    })->setVisible(false);
    item(QStringLiteral("删除"), [this] { AdvDBTreeView1->DeleteNode(); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("拷贝"), [this] { AdvDBTreeView1->CopyNodes(); })->setVisible(false);
    item(QStringLiteral("粘贴"), [this] { AdvDBTreeView1->PasteNodes(); })->setVisible(false);
    AdvDBTreeView1->SetPopupMenu(PopupMenu1);
    // A new database has no template node yet: the first one is made from this menu.
    AdvDBTreeView1->SetPopupWhenEmpty(true);

    // Showing a template throws when, for example, it has no workbook yet. The guard is needed
    // because an exception must not pass through Qt's signal delivery.
    connect(AdvDBTreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { qiv::ui::guarded(this, [&] { AdvDBTreeView1Change(); }); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(btnStyle, &QToolButton::clicked, this, [this] { Data->setFullDisplay(!Data->fullDisplay()); });
    connect(btnClose, &QToolButton::clicked, this, &QDialog::accept);
    // The text goes one way, from the grid to EdCell. What is typed there does not change the
    // cell; it serves as input for RenameTemplate and SetTemplateInfo.
    connect(Data, &qiv::designtools::SheetGrid::cellTextChanged, EdCell, &QLineEdit::setText);
    resize(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 40);
}

TExceltemplate::~TExceltemplate()
{
    // The tree is destroyed after this object's own part: its last selection change must not
    // reach a handler of a form that is already gone.
    disconnect(AdvDBTreeView1, nullptr, this, nullptr);
}

QToolButton *TExceltemplate::toolButton(const QString &name, const QString &caption, void (TExceltemplate::*handler)())
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    // A null handler leaves the button unconnected here, so that the constructor can connect it in
    // another way.
    if (handler)
        connect(b, &QToolButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    return b;
}

bool TExceltemplate::OpenTemplates(const QString &databaseName)
{
    m_databaseName = databaseName;
    try {
        // The database and table names are set on a closed table, so a second call can switch to
        // another database.
        if (Table1->Active())
            Table1->Close();
        Table1->SetDatabaseName(databaseName);
        Table1->SetTableName(qiv::designtools::SheetTemplateStore(databaseName).tableName());
        Table1->Open();
    } catch (const std::exception &e) {
        qiv::ui::showException(this, e);
        return false;
    }
    // The tree is bound only once the table has opened. After a failure the message has been
    // shown, and false tells the caller not to run the dialog.
    AdvDBTreeView1->bindNodeTableColumns();
    AdvDBTreeView1->SetDataSource(DataSource1);
    AdvDBTreeView1->LoadNodesFrame(0, false);
    // Shows the node selected after loading without relying on a selection signal. With no node
    // selected it does nothing.
    qiv::ui::guarded(this, [&] { AdvDBTreeView1Change(); });
    return true;
}

// Brings the header, the table's current row, m_read, the working file and the grid to the
// selected node, in this order. Each failure leaves the later ones as they were.
void TExceltemplate::AdvDBTreeView1Change()
{
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node || AdvDBTreeView1->Changing())
        return;
    PanelCommand->setText(node->Text() + QStringLiteral(": ") + node->Info());
    Table1->Locate(QStringLiteral("NodeID"), node->NodeID(), {});
    // A node still under its first caption is not read. m_read and m_readId stay with the former
    // node, and storeTemplate sees the different id and reads the row itself.
    if (node->Text() == kNewFolder)
        return;
    const std::optional<qiv::designtools::SheetTemplateStore::Template> stored =
        qiv::designtools::SheetTemplateStore(m_databaseName).read(node->NodeID());
    // Kept before the checks below, so that a first import into a node without a workbook is still
    // compared with this read. An empty m_read means the row was gone.
    m_read = stored;
    m_readId = node->NodeID();
    if (!stored)
        return;
    if (stored->workbook.isEmpty())
        throw ESheetError(QStringLiteral("模板“%1”中还没有工作簿，请用“打开”导入一个文件。").arg(node->Text()));
    QString reason;
    // The grid is loaded from the file rather than from the bytes, so the grid and the outside
    // program start from the same workbook.
    if (qiv::text::saveWholeFile(m_workingFile, stored->workbook, true, &reason) == qiv::text::NewFile::Failed)
        throw ESheetError(QStringLiteral("无法写入工作文件“%1”：%2").arg(m_workingFile, reason));
    Data->loadFile(m_workingFile);
    // The slider may have been moved while no workbook was open, when TrackBar1Change leaves the
    // grid alone; its value is applied here.
    Data->setZoom(TrackBar1->value());
}

void TExceltemplate::btnOpenClick()
{
    // An import needs a node to go to, so the chooser is not even shown without one.
    if (!AdvDBTreeView1->Selected())
        return;
    QFileDialog dialog(this, QStringLiteral("选择模板"), QString(), QStringLiteral("Excel Files (*.xlsx *.xls)"));
    qiv::ui::makeReadOnlyChooser(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ImportFile(dialog.selectedFiles().constFirst());
}

void TExceltemplate::ImportFile(const QString &fileName)
{
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    QString source = fileName;
    // An older binary workbook is turned into an .xlsx once, here; without LibreOffice this says
    // so and nothing is stored.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        source = qiv::sheet::OfficeProgram::convertToXlsx(fileName, qiv::designtools::sheetWorkFolder());
    // Read once: the bytes that are checked are the very bytes that are stored, even if the file
    // changes meanwhile.
    const QByteArray bytes = fileBytes(source);
    // What is stored must be a workbook the reports can read.
    qiv::sheet::Workbook::fromBytes(bytes);
    // The name comes from the file the user chose, not from the converted one: an imported
    // "sales.xls" is shown under that name although its stored bytes are an .xlsx.
    const QString display = QFileInfo(fileName).fileName();
    if (storeTemplate(QStringLiteral("模板“%1”的工作簿").arg(node->Text()), [&](const auto &store, auto &read) {
            return store.importWorkbook(node->NodeID(), bytes, display, read);
        }))
        // The header and the grid show the imported workbook at once, as a new selection would.
        AdvDBTreeView1Change();
}

void TExceltemplate::ShowWorkingFile()
{
    {
        TWaitCursor wait;
        // The desktop's own failure to open the file is its own to show.
        qiv::os::shellExecute(QStringLiteral("open"), m_workingFile);
    }
    // The outside program is not waited for. The user saves there first and then uses btnSave here
    // to store the result.
    btnSave->setEnabled(true);
}

void TExceltemplate::btnSaveClick()
{
    // With no working file there is nothing to store in the row, so the grid's workbook is offered
    // for saving elsewhere.
    if (m_workingFile.isEmpty()) {
        btnSaveAsClick();
        btnSave->setEnabled(false);
        return;
    }
    StoreWorkingFile();
}

// Stores the working file as it is on disk. Cells edited in the grid are not part of it; they
// reach a file only through SaveAs.
void TExceltemplate::StoreWorkingFile()
{
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    const QByteArray bytes = fileBytes(m_workingFile);
    // A file the spreadsheet program left unreadable is not stored over the template.
    qiv::sheet::Workbook::fromBytes(bytes);
    storeTemplate(QStringLiteral("模板“%1”的工作簿").arg(node->Text()),
                  [&](const auto &store, auto &read) { return store.storeWorkbook(node->NodeID(), bytes, read); });
}

// Runs write against the row as last read and lets DesignStore::storeRow settle a conflict with
// another program through the two callbacks. Returns true only when this change was stored. When
// the other program's version is taken instead, the form is reloaded here and the result is false,
// so ImportFile does not load it a second time.
bool TExceltemplate::storeTemplate(
    const QString &what,
    const std::function<bool(const qiv::designtools::SheetTemplateStore &, qiv::designtools::SheetTemplateStore::Template &)> &write)
{
    using qiv::core::DesignStore;
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return false;
    const int id = node->NodeID();
    const qiv::designtools::SheetTemplateStore store(m_databaseName);
    // A template chosen before any read (or read as gone) is compared with what is stored now.
    if (!m_read || m_readId != id) {
        m_read = store.read(id);
        m_readId = id;
    }
    if (!m_read)
        throw ESheetError(QStringLiteral("模板“%1”已不存在（可能已被其他程序删除）。").arg(node->Text()));
    DesignStore::Settle settle;
    // 覆盖: over what is stored now, as it is read now.
    settle.keepMine = [&](const QByteArray &) { m_read = store.read(id); };
    settle.takeTheirs = [&] { m_read = store.read(id); };
    // m_read is looked up when the write runs, not before, because the callbacks may have replaced
    // or emptied it. An empty one counts as a deleted row and gives false.
    const DesignStore::Outcome outcome = DesignStore::storeRow(this, what, QStringLiteral("模板仍是数据库中原来的内容。"), settle,
                                                               [&] { return m_read && write(store, *m_read); });
    // With any other outcome the tree, the header and the grid stay as they are.
    if (outcome != DesignStore::Outcome::Stored && outcome != DesignStore::Outcome::TheirsTaken)
        return false;
    // The tree shows what is stored now: this store, or the other program's.
    Table1->Refresh();
    // Empty when the other program's version was chosen but the row no longer exists; there is
    // then nothing to put into the node.
    if (m_read) {
        node->SetText(m_read->display);
        node->SetInfo(m_read->info);
        node->SetStoredCaption(m_read->display);
    }
    if (outcome == DesignStore::Outcome::Stored)
        return true;
    // 重新载入: the header and the grid show the other program's template.
    AdvDBTreeView1Change();
    return false;
}

void TExceltemplate::btnSaveAsClick()
{
    QFileDialog dialog(this, QStringLiteral("Save As..."), QString(), QStringLiteral("Excel Files (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "sales" becomes "sales.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveAs(dialog.selectedFiles().constFirst());
}

// Writes the grid's workbook to a file of the user's choice. Neither the working file's name nor
// the stored template changes.
void TExceltemplate::SaveAs(const QString &fileName)
{
    if (!Data->hasWorkbook())
        throw ESheetError(QStringLiteral("没有打开的模板，无法另存。"));
    TWaitCursor wait;
    // The grid keeps typed texts apart from the workbook; without this step the latest ones would
    // be missing from the saved file.
    Data->commitEdits();
    // The folder chosen is held while the workbook goes in: a link in its place leads nowhere.
    const qiv::text::ChosenFileFolder folder(fileName);
    if (!folder.isHeld())
        throw ESheetError(QStringLiteral("无法保存文件“%1”：%2").arg(fileName, folder.errorString()));
    Data->workbook()->saveToFile(fileName);
}

void TExceltemplate::TrackBar1Change()
{
    // Without a workbook only the label follows the slider; the zoom is applied when a template is
    // loaded.
    if (Data->hasWorkbook())
        Data->setZoom(TrackBar1->value());
    LabelZoom->setText(QString::asprintf("%d%%", TrackBar1->value()));
}

// The new name is whatever stands in EdCell, without the spaces around it. That may be the text of
// the current cell, since choosing a cell fills EdCell.
void TExceltemplate::RenameTemplate()
{
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    const QString display = EdCell->text().trimmed();
    storeTemplate(QStringLiteral("模板“%1”的名称").arg(node->Text()), [&](const auto &store, auto &read) {
        // Uses the read that storeTemplate passes in, so a repeated attempt compares with the row
        // as read again.
        return store.setColumn(node->NodeID(), QStringLiteral("Display"), display, read);
    });
}

// Works like RenameTemplate, with EdCell as the input, but writes the text that the header shows
// after the template's name.
void TExceltemplate::SetTemplateInfo()
{
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    const QString info = EdCell->text().trimmed();
    storeTemplate(QStringLiteral("模板“%1”的信息").arg(node->Text()), [&](const auto &store, auto &read) {
        return store.setColumn(node->NodeID(), QStringLiteral("IsToolButton"), info, read);
    });
}

namespace qiv::designtools {

void ExecuteExcelTemplateManager(QWidget *parent, const QString &workingFile)
{
    TExceltemplate form(parent);
    {
        // The wait cursor covers the opening only: the manager is worked in with the normal one.
        TWaitCursor wait;
        // Must come before OpenTemplates, which already writes the selected template's workbook to
        // this file.
        form.SetWorkingFile(workingFile);
        // OpenTemplates has shown the error itself, so the manager just does not appear.
        if (!form.OpenTemplates(appDatabases().SysDatabaseName))
            return;
    }
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // Returns only when the manager is closed; the form lives on the stack and is destroyed with
    // its table and tree right after.
    form.exec();
}

} // namespace qiv::designtools
