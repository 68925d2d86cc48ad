/*
 * Shows the details linked to one master as a two-column tree and lets the user rename or remove a
 * link. The rows are read through MasterDetailLinks into m_rows and the tree is filled in the same
 * order, so a top-level index in the tree is also an index into m_rows. Renaming and removing both
 * store through the outcome of DesignStore, which covers a row that another program changed
 * meanwhile, and both end by reading the list again. The alias prompt is a free function that
 * needs no more than a parent widget.
 */
#include "shell/masterdetail/DetailListDialog.h"

#include "platform/text/LookAlikeNames.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kAliasContext = QStringLiteral("masterDetail.alias");
const QString kAliasCaption = QStringLiteral("输入别名");
const QString kAliasPrompt = QStringLiteral("请为子表输入一个别名");

} // namespace

namespace qiv::shell {

// An alias that comes back has passed aliasProblem and is returned as typed. The check gets the
// text alone; storing is left to the caller, which may have to ask again, as
// DBGrid1EditButtonClick() does.
std::optional<QString> askDetailAlias(QWidget *parent, const QString &value)
{
    QString shown = value;
    for (;;) {
        // The one-value path box's buttons: 确定 and 放弃.
        qiv::ui::Question question;
        question.kind = qiv::ui::Question::Input;
        question.context = kAliasContext;
        question.caption = kAliasCaption;
        question.text = kAliasPrompt;
        question.value = shown;
        question.okCaption = QStringLiteral("确定");
        question.cancelCaption = QStringLiteral("放弃");
        const std::optional<QString> alias = qiv::ui::messages().input(parent, question);
        // No value means cancelled. An empty text is still a value and goes on to the check below.
        if (!alias)
            return std::nullopt;
        const QString problem = MasterDetailLinks::aliasProblem(*alias);
        if (problem.isEmpty())
            return alias;
        qiv::ui::messageBox(parent, QStringLiteral("masterDetail.badAlias"), problem, kAliasCaption, qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Warning);
        // Asked again with what was typed, without what shows nothing.
        shown = qiv::text::visibleCharacters(*alias);
    }
}

} // namespace qiv::shell

// Builds the widgets and leaves the list empty until refresh() is called. Calling it here would
// reach just the base version of the virtual rowsChanged(), since a derived class is not
// constructed yet.
DetailListDialog::DetailListDialog(const QString &AMasterName, int AMasterId, QWidget *parent)
    : QDialog(parent), m_masterName(AMasterName), m_masterId(AMasterId)
{
    setWindowTitle(QStringLiteral("查看已存在的副表"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new QTreeWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRootIsDecorated(false);
    DBGrid1->setHeaderLabels({QStringLiteral("副表"), QStringLiteral("别名")});
    DBGrid1->header()->setDefaultAlignment(Qt::AlignCenter);
    // Text is not edited in place: a new alias has to pass the prompt and be stored in the link
    // table.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);
    m_bar = new QHBoxLayout;
    m_bar->setContentsMargins(4, 2, 4, 2);
    m_bar->setSpacing(2);
    // The stretch and the close button stay the last two entries of the bar; addButton() counts
    // back from the end on that ground.
    m_bar->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("关闭"));
    SpeedButton1->setToolTip(QStringLiteral("关闭"));
    SpeedButton1->setAutoRaise(true);
    m_bar->addWidget(SpeedButton1);
    outer->addLayout(m_bar);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);
    // Column 1 is the alias; a double click on the detail name in column 0 does nothing.
    connect(DBGrid1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int column) {
        if (column == 1)
            qiv::ui::guarded(this, [&] { DBGrid1EditButtonClick(); });
    });
    const QFontMetrics fm(font());
    DBGrid1->setColumnWidth(0, fm.horizontalAdvance(QLatin1Char('M')) * 16);
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 42, fm.height() * 16);
}

// Buttons stand from left to right in the order they are added: with the stretch and the close
// button alone count() is 2 and the first one goes to index 0, the next finds 3 entries and goes
// to index 1.
QToolButton *DetailListDialog::addButton(const char *name, const QString &caption, const QString &hint,
                                         std::function<void()> handler)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Before the stretch that keeps the close button at the right.
    m_bar->insertWidget(m_bar->count() - 2, button);
    connect(button, &QToolButton::clicked, this, [this, handler = std::move(handler)] { qiv::ui::guarded(this, handler); });
    return button;
}

int DetailListDialog::currentRow() const
{
    QTreeWidgetItem *item = DBGrid1->currentItem();
    return item ? DBGrid1->indexOfTopLevelItem(item) : -1;
}

// topLevelItem() gives nullptr for an index outside the list, so -1 leaves no current row.
void DetailListDialog::setCurrentRow(int index)
{
    DBGrid1->setCurrentItem(DBGrid1->topLevelItem(index));
}

// The pointer leads into m_rows, which refresh() replaces. Copy what is still needed before
// refreshing.
const qiv::shell::MasterDetailLink *DetailListDialog::current() const
{
    const int index = currentRow();
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

void DetailListDialog::refresh()
{
    // Read before clear(), which drops the current item.
    const int keep = currentRow();
    m_rows = qiv::shell::MasterDetailLinks::platform().rowsOf(m_masterName, m_masterId);
    DBGrid1->clear();
    for (const qiv::shell::MasterDetailLink &row : std::as_const(m_rows))
        new QTreeWidgetItem(DBGrid1, {row.detailName, row.alias});
    // The place is kept by position, not by row id. After the last of three rows is removed, keep
    // is 2 and is bound to 1; with no current row before, -1 becomes 0, so a list with rows has a
    // current one.
    setCurrentRow(m_rows.isEmpty() ? -1 : qBound(0, keep, int(m_rows.size()) - 1));
    rowsChanged();
}

bool DetailListDialog::removeRow(const qiv::shell::MasterDetailLink &row)
{
    qiv::shell::MasterDetailLinks links = qiv::shell::MasterDetailLinks::platform();
    qiv::shell::MasterDetailLink read = row;
    qiv::core::DesignStore::Settle settle;
    // 覆盖: the row goes as it is stored now.
    settle.keepMine = [&](const QByteArray &) {
        // A row that is gone comes back with id 0, and read then stays as the list had it.
        const qiv::shell::MasterDetailLink now = links.row(read.id);
        if (now.id != 0)
            read = now;
    };
    // Nothing to do for the other program's version: the refresh below shows it.
    settle.takeTheirs = [] {};
    const qiv::core::DesignStore::Outcome outcome =
        qiv::core::DesignStore::storeRow(this, QStringLiteral("副表“%1”").arg(row.alias), QStringLiteral("副表仍在。"), settle, [&] {
            // A row another program removed already is gone, as asked.
            links.remove(read);
            return true;
        });
    // Whatever the outcome, the list may be out of date by now. The row parameter may refer into
    // m_rows and must not be used after this.
    refresh();
    return outcome == qiv::core::DesignStore::Outcome::Stored;
}

void DetailListDialog::DBGrid1EditButtonClick()
{
    const qiv::shell::MasterDetailLink *row = current();
    if (!row)
        return;
    // The box starts from the alias as stored now, not as the list read it, and stores only over
    // that; 取消 in the question about another program's store asks again with what was typed.
    qiv::shell::MasterDetailLink read = qiv::shell::MasterDetailLinks::platform().row(row->id);
    if (read.id == 0) {
        // Copied first, because refresh() replaces the list that row points into.
        const QString alias = row->alias;
        refresh();
        throw Exception(QStringLiteral("副表“%1”已不存在（可能已被其他程序删除）。").arg(alias));
    }
    QString shown = read.alias;
    for (;;) {
        const std::optional<QString> alias = qiv::shell::askDetailAlias(this, shown);
        if (!alias)
            break;
        const qiv::core::DesignStore::Outcome outcome = qiv::shell::MasterDetailLinks::platform().storeAsked(
            this, QStringLiteral("副表“%1”的别名").arg(read.alias), read,
            [&](qiv::shell::MasterDetailLinks &links, qiv::shell::MasterDetailLink &stored) { return links.setAlias(*alias, stored); });
        // BackToEditor alone opens the box again; after another outcome the refresh below shows
        // what is stored.
        if (outcome != qiv::core::DesignStore::Outcome::BackToEditor)
            break;
        shown = *alias;
    }
    refresh();
}
