/*
 * Keeps a tree of nodes and a text editor in step over one database table: choosing a node reads
 * its text, and an edited text goes back before another replaces it. OpenSamples has to run first,
 * because it sets the database and table names that reading and storing both use. Changes of the
 * current node pass through AdvDBTreeView1Change, which stores the pending edit before it loads
 * the next text, and done() makes the same store before closing. The flags m_loading, m_edited and
 * m_returning tell typing from text set by code and stop a cancelled store from starting again.
 */
#include "scripting/editor/TfmEventsDemo.h"

#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvDBTreeView.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

TfmEventsDemo::TfmEventsDemo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmEventsDemo"));
    setWindowTitle(QStringLiteral("代码帮助"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Table1 = new TTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    DataSource1 = new TDataSource(this);
    // The tree gets this source only in OpenSamples, once the table is open.
    DataSource1->SetDataSet(Table1);

    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    AdvDBTreeView1 = new TAdvDBTreeView(split);
    AdvDBTreeView1->setObjectName(QStringLiteral("AdvDBTreeView1"));
    AdvDBTreeView1->SetDisplayFile(true);
    AdvDBTreeView1->SetEnDrag(true);
    AdvDBTreeView1->SetConfirmOptions(TCustomAdvTreeView::TConfirmOptions(TCustomAdvTreeView::coDelete1)
                                      | TCustomAdvTreeView::coMove1);
    AdvDBTreeView1->setIndentation(23);
    AdvDBTreeView1->setIconSize(QSize(20, 20));
    DBRichEdit1 = new QPlainTextEdit(split);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    split->addWidget(AdvDBTreeView1);
    split->addWidget(DBRichEdit1);
    // Index 1 is the editor, as the tree was added first, so extra width goes mainly to the text.
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setToolTip(QStringLiteral("将返回所选或全部代码"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    PopupMenu1 = new QMenu(this);
    // The command is moved into the action's own lambda because this helper is gone when the
    // constructor returns. Commands passed in must therefore capture this and no locals.
    auto item = [this](const QString &text, std::function<void()> f) {
        PopupMenu1->addAction(text, this, [this, f = std::move(f)] { qiv::ui::guarded(this, f); });
    };
    item(QStringLiteral("新建节点"), [this] { AdvDBTreeView1->AddNode(AdvDBTreeView1->Selected(), 0, QString()); });
    item(QStringLiteral("新建子节点"), [this] { AdvDBTreeView1->AddChildNode(AdvDBTreeView1->Selected(), 0, QString()); });
    item(QStringLiteral("插入节点"), [this] { AdvDBTreeView1->InsertNode(AdvDBTreeView1->Selected(), 0, QString()); });
    item(QStringLiteral("重命名"), [this] {
        if (QTreeWidgetItem *node = AdvDBTreeView1->currentItem())
            AdvDBTreeView1->editItem(node);
    });
    item(QStringLiteral("删除"), [this] { AdvDBTreeView1->DeleteNode(); });
    item(QStringLiteral("拷贝"), [this] { AdvDBTreeView1->CopyNodes(); });
    item(QStringLiteral("粘贴"), [this] { AdvDBTreeView1->PasteNodes(); });
    AdvDBTreeView1->SetPopupMenu(PopupMenu1);
    // A new database has no samples yet: the menu makes the first.
    AdvDBTreeView1->SetPopupWhenEmpty(true);

    connect(AdvDBTreeView1, &QTreeWidget::currentItemChanged, this,
            [this] { qiv::ui::guarded(this, [&] { AdvDBTreeView1Change(); }); });
    // setPlainText() and clear() emit textChanged too. Without the m_loading test, merely showing
    // a sample would mark it as edited and cause a store.
    connect(DBRichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_edited = true;
    });
    resize(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 32);
}

TfmEventsDemo::~TfmEventsDemo()
{
    // The tree and the editor outlive this object's own part and still signal while they go.
    disconnect(AdvDBTreeView1, nullptr, this, nullptr);
    disconnect(DBRichEdit1, nullptr, this, nullptr);
}

bool TfmEventsDemo::OpenSamples(const QString &databaseName)
{
    m_databaseName = databaseName;
    // For a database named "Main" the table is "Main_EventsDemo".
    m_tableName = databaseName + QStringLiteral("_EventsDemo");
    try {
        // Closing first lets the method be called again, with the names changed on a closed table.
        if (Table1->Active())
            Table1->Close();
        Table1->SetDatabaseName(databaseName);
        Table1->SetTableName(m_tableName);
        Table1->Open();
    } catch (const std::exception &e) {
        qiv::ui::showException(this, e);
        return false;
    }
    {
        const QScopedValueRollback loading(m_loading, true);
        DBRichEdit1->clear();
    }
    AdvDBTreeView1->bindNodeTableColumns();
    AdvDBTreeView1->SetDataSource(DataSource1);
    AdvDBTreeView1->LoadNodesFrame(0, false);
    // Called directly because a change signalled while the tree reports Changing() is skipped.
    // With no node selected it shows nothing.
    AdvDBTreeView1Change();
    return true;
}

namespace {

// Reading and storing must use the same column, as the store compares against the version made
// from what was read.
const QString kSampleColumn = QStringLiteral("Memo");

} // namespace

// True also when there is nothing to write: no edit, or no sample shown (id -1).
bool TfmEventsDemo::postPendingEdit()
{
    if (!m_edited || m_shownId < 0)
        return true;
    using qiv::core::DesignStore;
    const QString text = DBRichEdit1->toPlainText();
    const int id = m_shownId;
    const auto c = qiv::core::connectionOf(m_databaseName);
    const DesignStore::Outcome outcome = DesignStore::storeRow(
        this, QStringLiteral("代码样例“%1”").arg(m_shownName), QStringLiteral("样例仍是数据库中原来的内容。"), *c,
        {m_tableName, QStringLiteral("NodeID"), id, {kSampleColumn}}, {{kSampleColumn, text}}, m_read, [&] {
            // 重新载入: the other program's sample is shown, where this one was.
            showSample(id);
        });
    if (outcome == DesignStore::Outcome::BackToEditor)
        return false;
    // Any outcome other than BackToEditor settles the edit, so the same text is not offered again
    // at the next change or on closing.
    m_edited = false;
    return true;
}

void TfmEventsDemo::showSample(int id)
{
    // Stays a null value when the node has no row, and the editor then shows an empty text.
    QVariant text;
    qiv::core::withConnectionOf(m_databaseName, [&](qiv::data::SqlConnection &c) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(c.quote(kSampleColumn), c.quote(m_tableName), c.quote(QStringLiteral("NodeID"))),
                             {id});
        if (q.next())
            text = q.value(0);
    });
    // Must stand before setPlainText() below. The version is made from the stored value and not
    // from the editor, which turns CRLF line ends into LF.
    const QScopedValueRollback loading(m_loading, true);
    m_shownId = id;
    m_edited = false;
    // What the sample's store compares with: the text as read now.
    m_read.setRead(qiv::core::rowVersion({text}));
    DBRichEdit1->setPlainText(text.toString());
}

void TfmEventsDemo::AdvDBTreeView1Change()
{
    // The setCurrentItem() call below signals back into this method. Example: sample 5 is edited,
    // node 8 is clicked and the store is cancelled; going back to 5 returns here at once, so the
    // typed text is not read over.
    if (AdvDBTreeView1->Changing() || m_returning)
        return;
    if (!postPendingEdit()) {
        // 取消: back to the sample edited, with its text as typed.
        const QScopedValueRollback returning(m_returning, true);
        if (TAdvDBNode *shown = AdvDBTreeView1->FindNode(m_shownId))
            AdvDBTreeView1->setCurrentItem(shown);
        return;
    }
    TAdvDBNode *node = AdvDBTreeView1->Selected();
    if (!node)
        return;
    // Set only after the store above, whose message still has to name the previous sample.
    m_shownName = node->Text();
    showSample(node->NodeID());
}

QString TfmEventsDemo::ChosenText() const
{
    const QString selected = DBRichEdit1->textCursor().selectedText();
    if (selected.isEmpty())
        return DBRichEdit1->toPlainText();
    // The text cursor marks line ends as paragraph separators.
    QString text = selected;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// accept() and reject() both end here, as do Esc and the window's close button, so one override
// covers every way of closing.
void TfmEventsDemo::done(int result)
{
    // The edit goes to the table whatever button closes the browser; 取消 in the question about
    // another program's store keeps it open.
    bool stored = true;
    qiv::ui::guarded(this, [&] { stored = postPendingEdit(); });
    if (!stored)
        return;
    QDialog::done(result);
}
