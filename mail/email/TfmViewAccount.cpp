/*
 * Builds a modal list of mail accounts and runs the add, delete and edit actions on it against the
 * store. Button clicks and double clicks lead to handlers that take the account from the grid's
 * current row, change the store, and then refill the grid from it, so the grid never serves as the
 * record itself. Each refill also renews the stored versions on which a later delete depends.
 * Created records and deleted marks go straight into the caller's two lists, held by reference,
 * which must therefore outlive the dialog.
 */
#include "mail/email/TfmViewAccount.h"

#include "mail/email/TfmAccountProperty.h"
#include "mail/email/MailStoreSettle.h"
#include "mail/email/TfmMailAccount.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using qiv::mail::TAccountMsg;

// build() has to come first, because FormShow fills the grid that it creates.
TfmViewAccount::TfmViewAccount(qiv::mail::MailStore &store, QList<TAccountMsg> &added, QStringList &deleted, QWidget *parent)
    : QDialog(parent), m_store(store), m_added(added), m_deleted(deleted)
{
    build();
    qiv::ui::guarded(this, [&] { FormShow(); });
}

void TfmViewAccount::build()
{
    setObjectName(QStringLiteral("fmViewAccount"));
    setWindowTitle(QStringLiteral("帐户浏览"));
    const QFontMetrics fm(font());
    auto *layout = new QHBoxLayout(this);
    TabControl = new QTabWidget(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    DBGrid1 = new QTableWidget(0, 1, TabControl);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("帐户")});
    // Sizes are given for a font 12 pixels high and scaled to the real one, multiplying before the
    // integer division: at height 18 the column gets 290 * 18 / 12 = 435.
    DBGrid1->setColumnWidth(0, 290 * fm.height() / 12);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TabControl->addTab(DBGrid1, QStringLiteral("邮件"));
    layout->addWidget(TabControl, 1);

    auto *buttons = new QVBoxLayout;
    BtnAddAccount = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnDelAccount = new QPushButton(QStringLiteral("删除"), this);
    BtnPropAccount = new QPushButton(QStringLiteral("属性"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnAddAccount->setObjectName(QStringLiteral("BtnAddAccount"));
    BtnDelAccount->setObjectName(QStringLiteral("BtnDelAccount"));
    BtnPropAccount->setObjectName(QStringLiteral("BtnPropAccount"));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QPushButton *b : {BtnAddAccount, BtnDelAccount, BtnPropAccount, BtnClose}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
        // would then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(452 * fm.height() / 12, 219 * fm.height() / 12);

    // Ties a button to a member handler and runs it inside guarded, since these handlers call the
    // store; the close button only accepts and needs no such wrapping.
    const auto on = [this](QPushButton *button, void (TfmViewAccount::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    on(BtnAddAccount, &TfmViewAccount::BtnAddAccountClick);
    on(BtnDelAccount, &TfmViewAccount::BtnDelAccountClick);
    on(BtnPropAccount, &TfmViewAccount::BtnPropAccountClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this] { qiv::ui::guarded(this, [&] { BtnPropAccountClick(); }); });
}

// With no current row the row index is -1, item() gives null and the mark is empty.
QString TfmViewAccount::currentMark() const
{
    const QTableWidgetItem *item = DBGrid1->item(DBGrid1->currentRow(), 0);
    return item ? item->text() : QString();
}

// Selects the row of currentMark, or the first row when that mark is empty or no longer listed. A
// mark whose account cannot be read is still listed, but gets no entry in m_versions.
void TfmViewAccount::fillGrid(const QString &currentMark)
{
    const QStringList marks = m_store.accountMarks();
    m_versions.clear();
    for (const QString &mark : marks) {
        qiv::mail::MailAccountSettings settings;
        if (m_store.readAccount(mark, settings))
            m_versions.insert(mark, settings.StoredVersion);
    }
    // Going through zero rows drops the old items and the current row, so the selection has to be
    // set again below.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(marks.size()));
    int current = marks.isEmpty() ? -1 : 0;
    for (int row = 0; row < marks.size(); ++row) {
        DBGrid1->setItem(row, 0, new QTableWidgetItem(marks[row]));
        if (marks[row] == currentMark)
            current = row;
    }
    if (current >= 0)
        DBGrid1->setCurrentCell(current, 0);
}

void TfmViewAccount::FormShow()
{
    fillGrid(QString());
}

void TfmViewAccount::BtnAddAccountClick()
{
    // Taken before the wizard so that the refill returns to the account selected earlier, not to
    // the new one.
    const QString bookmark = currentMark();
    TAccountMsg record;
    if (!NewMailAccount(m_store, record, this))
        return;
    fillGrid(bookmark);
    DBGrid1->setFocus();
    m_added.append(record);
}

void TfmViewAccount::BtnDelAccountClick()
{
    if (!DBGrid1->item(DBGrid1->currentRow(), 0))
        return;
    const QString mark = currentMark();
    // The account as the list read it is what the answer deletes.
    QByteArray seen = m_versions.value(mark);
    if (qiv::ui::messageBox(this, QStringLiteral("viewAccount.delete"),
                            QStringLiteral("你确实要删除%1吗？").arg(QStringLiteral("帐户[") + mark + QLatin1Char(']')),
                            QStringLiteral("询问"), qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
        != qiv::ui::IDOK)
        return;
    using qiv::core::DesignStore;
    DesignStore::Settle settle;
    // 覆盖: deleted as another program stored it.
    settle.keepMine = [&seen](const QByteArray &stored) { seen = stored; };
    // Nothing to do here: any outcome but Stored refills the grid below, which shows the account
    // as it is now.
    settle.takeTheirs = [] {};
    // The delete captures seen by reference, so a call made after keepMine uses the version stored
    // there.
    if (qiv::mail::settleMailStore(this, QStringLiteral("邮件帐户“%1”").arg(mark), settle,
                                   [&] { m_store.deleteAccount(mark, seen); })
        != DesignStore::Outcome::Stored) {
        fillGrid(mark);
        return;
    }
    // An account made in this visit was never announced, so there is nothing to take back.
    const auto made = std::find_if(m_added.begin(), m_added.end(), [&](const TAccountMsg &a) { return a.MailMark == mark; });
    if (made != m_added.end())
        m_added.erase(made);
    else
        m_deleted.append(mark);
    // Read before the refill, which moves the current row. Deleting row 2 of three leaves two
    // rows, and min(2, 1) selects row 1; deleting row 0 keeps row 0.
    const int row = DBGrid1->currentRow();
    fillGrid(QString());
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(std::min(row, DBGrid1->rowCount() - 1), 0);
}

void TfmViewAccount::BtnPropAccountClick()
{
    if (!DBGrid1->item(DBGrid1->currentRow(), 0))
        return;
    const QString mark = currentMark();
    const QString shown = ShowAccountProperty(m_store, mark, this);
    // The mark may have been changed there; an account made in this visit is announced under it.
    for (TAccountMsg &a : m_added)
        if (a.MailMark == mark)
            a.MailMark = shown;
    // Refilled whatever happened in the property window: an edit may have changed the version, and
    // a later delete must go by the new one.
    fillGrid(shown);
}

void ViewMailAccounts(qiv::mail::MailStore &store, QList<TAccountMsg> *added, QStringList *deleted, QWidget *parent)
{
    // The dialog binds references to both lists, so neither pointer may be null past this point.
    if (!added || !deleted)
        return;
    TfmViewAccount dialog(store, *added, *deleted, parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog.exec();
}
