/*
 * Edits one workflow step: its number, name and description, the steps before and after it, and
 * its users. SetLinkDialog sets the order: load copies a TLinkObject into the controls, BtnOKClick
 * checks the entry, and store writes the controls back after OK. Steps and users are dragged from
 * the right side into the four lists on the left, where eventFilter handles the drops and the
 * Delete key. What gets saved of a list is the data behind its items, NameRole for steps and
 * GidRole for users; the item texts are for display.
 */
#include "users/TfrmSetLink.h"

#include "users/LinkList.h"
#include "users/StepEntry.h"
#include "users/UserLookups.h"
#include "users/UserTables.h"
#include "users/UserTreeWidget.h"

#include "platform/data/SqlConnection.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using namespace qiv::users;

namespace {

// Keys behind the visible texts: the control name on a step's item, the GID on a user's item. An
// item added to a list without its role would reach joinLinkList as an empty text.
enum { NameRole = Qt::UserRole + 1, GidRole };

// A drop target that starts no drags of its own. What a drop does is decided in
// TfrmSetLink::eventFilter, which gets the event before the list.
QListWidget *list(const char *name, QWidget *parent)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setAcceptDrops(true);
    l->setDragDropMode(QAbstractItemView::DropOnly);
    return l;
}

QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The path of a tree node: the texts from the root down, joined by "\".
QString treePath(const QTreeWidgetItem *item)
{
    QStringList parts;
    for (; item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(QLatin1Char('\\'));
}

} // namespace

TfrmSetLink::TfrmSetLink(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetLink"));
    setWindowTitle(QStringLiteral("修改环节属性"));
    edtNode = edit("edtNode", this);
    // Display only: load fills it and store does not read it.
    edtNode->setEnabled(false);
    edtStep = edit("edtStep", this);
    // Digits only; the checks of "确定" decide what number they make.
    edtStep->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtStep));
    EdtName = edit("EdtName", this);
    // A step name never holds "/": the scripts' step lists are cut at it.
    EdtName->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), EdtName));
    EdtName->setMaxLength(100);
    EdtDescript = edit("EdtDescript", this);
    EdtDescript->setMaxLength(255);
    ListPrev = list("ListPrev", this);
    ListNext = list("ListNext", this);
    ListUser = list("ListUser", this);
    ListAdditUser = list("ListAdditUser", this);
    LinkList = new QListWidget(this);
    LinkList->setObjectName(QStringLiteral("LinkList"));
    LinkList->setDragEnabled(true);
    LinkList->setDragDropMode(QAbstractItemView::DragOnly);
    UserGroupTree = new QTreeWidget(this);
    UserGroupTree->setObjectName(QStringLiteral("UserGroupTree"));
    UserGroupTree->setHeaderHidden(true);
    UserGroupTree->setDragEnabled(true);
    UserGroupTree->setDragDropMode(QAbstractItemView::DragOnly);
    loadChildrenOnExpand(UserGroupTree);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    const int listHeight = fontMetrics().height() * 4;
    for (QListWidget *l : {ListPrev, ListNext, ListUser, ListAdditUser})
        l->setFixedHeight(listHeight);

    auto *left = new QGridLayout;
    // Spaced to fit the designed client area.
    left->setVerticalSpacing(4);
    int row = 0;
    // Label and control share one row; row moves on only with the control, so after the last call
    // it is the free row that takes the buttons.
    const auto add = [&](const QString &label, QWidget *w) {
        auto *l = new QLabel(label, this);
        l->setBuddy(w);
        left->addWidget(l, row, 0, Qt::AlignTop);
        left->addWidget(w, row++, 1);
    };
    add(QStringLiteral("环节对应的树节点："), edtNode);
    add(QStringLiteral("环节的步骤编号："), edtStep);
    add(QStringLiteral("环节名称："), EdtName);
    add(QStringLiteral("环节描述："), EdtDescript);
    add(QStringLiteral("相关联的上一环节："), ListPrev);
    add(QStringLiteral("相关联的下一环节："), ListNext);
    add(QStringLiteral("环节用户："), ListUser);
    add(QStringLiteral("环节的辅助用户："), ListAdditUser);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    left->addLayout(buttons, row, 0, 1, 2);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("可关联环节"), this));
    right->addWidget(LinkList, 1);
    right->addWidget(new QLabel(QStringLiteral("可关联用户"), this));
    right->addWidget(UserGroupTree, 2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    // The designed client area, unless the program's font needs more; it cannot be resized. The
    // window draws its own caption with close and the system menu: no window manager's frame
    // comes without minimise and maximise.
    setFixedSize(QSize(478, 398).expandedTo(minimumSizeHint()));
    qiv::controls::CaptionBar::install(this, qiv::controls::CaptionBar::CloseAndSystemMenu);

    // Drag events arrive at the viewport and key presses at the list itself, so both are watched.
    // The four lists must exist by now, since listOfViewport goes through them.
    for (QListWidget *l : {ListPrev, ListNext, ListUser, ListAdditUser}) {
        l->viewport()->installEventFilter(this);
        l->installEventFilter(this);
    }
    // OK goes through BtnOKClick, which decides whether the dialog may close; Cancel closes it
    // without a check.
    connect(BtnOK, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnOKClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(edtStep, EdtName);
}

// Meant for a new dialog: of the step and user lists only LinkList is cleared, so a second call
// would add to the four on the left. LinkList has to be filled before the previous and next steps,
// which are taken out of it.
void TfrmSetLink::load(const TLinkObject &link, const QString &controlName, const QStringList &choices,
                       const QString &nodePath)
{
    fillUserTreeRoots(UserGroupTree, UserTreeViewer::current());
    edtNode->setText(nodePath);
    EdtName->setText(link.LinkName);
    EdtDescript->setText(link.LinkDescript);
    edtStep->setText(QString::number(link.LinkID));
    LinkList->clear();
    for (const QString &line : choices) {
        // A choice is a control name and a caption, cut at the first colon: "S2:Check:final" gives
        // the name S2 and the caption "Check:final". A line without a colon is skipped, and so is
        // the step being edited, which keeps it from being linked to itself.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString name = line.left(colon);
        if (colon < 0 || name.compare(controlName, Qt::CaseInsensitive) == 0)
            continue;
        auto *item = new QListWidgetItem(line.mid(colon + 1), LinkList);
        item->setData(NameRole, name);
    }
    // Entries that are not numbers, or whose GID the user table does not have, get no item. As
    // store writes what the lists hold, they drop out of the link on OK.
    const auto users = [](QListWidget *target, const QString &gids) {
        const auto c = userConnection();
        for (const QString &text : splitLinkList(gids)) {
            bool ok = false;
            const int gid = text.trimmed().toInt(&ok);
            if (!ok || c->scalar(QStringLiteral("SELECT GID FROM %1 WHERE GID = ?").arg(c->quote(userTable())), {gid}).isNull())
                continue;
            auto *item = new QListWidgetItem(QStringLiteral("\\") + GroupPath(gid), target);
            item->setData(GidRole, gid);
        }
    };
    users(ListUser, link.LinkUser);
    users(ListAdditUser, link.LinkAdditUser);
    // Items are moved, not copied, so each stands in LinkList, ListPrev or ListNext, one at a
    // time. With a single choice of that name, a step named in both link strings lands in
    // ListPrev, which is filled first. A name without a choice is passed over.
    const auto links = [this](QListWidget *target, const QString &names) {
        for (const QString &name : splitLinkList(names.trimmed()))
            for (int i = 0; i < LinkList->count(); ++i)
                if (LinkList->item(i)->data(NameRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
                    // takeItem shortens the list being walked, hence the break right after it.
                    target->addItem(LinkList->takeItem(i));
                    break;
                }
    };
    links(ListPrev, link.PrevLinkStr);
    links(ListNext, link.NextLinkStr);
}

// Expects an entry that BtnOKClick has let through. A list the user has emptied is written as an
// empty join, so removed links and users do not survive in the object.
void TfrmSetLink::store(TLinkObject &link) const
{
    link.LinkName = EdtName->text();
    link.LinkDescript = EdtDescript->text();
    link.LinkID = stepNumberValue(edtStep->text());
    // Reads the role, not the caption, in the order the items stand. A GID comes out as decimal
    // text, 12 as "12".
    const auto joined = [](const QListWidget *l, int role) {
        QStringList items;
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->data(role).toString();
        return joinLinkList(items);
    };
    link.PrevLinkStr = joined(ListPrev, NameRole);
    link.NextLinkStr = joined(ListNext, NameRole);
    link.LinkUser = joined(ListUser, GidRole);
    link.LinkAdditUser = joined(ListAdditUser, GidRole);
}

// During a drag the current item of LinkList is the one being dragged. takeItem gives up ownership
// and addItem takes it, so the same item moves over with its NameRole.
void TfrmSetLink::moveLinkTo(QListWidget *target)
{
    QListWidgetItem *item = LinkList->currentItem();
    if (!item)
        return;
    target->addItem(LinkList->takeItem(LinkList->row(item)));
}

// The way back for a linked step: it goes to the end of LinkList, not to its old place, and can be
// linked again from there.
void TfrmSetLink::returnLink(QListWidget *source)
{
    QListWidgetItem *item = source->currentItem();
    if (item)
        LinkList->addItem(source->takeItem(source->row(item)));
}

// Copies instead of moving: the tree keeps its node, so one user can stand in both user lists. A
// node for which groupInfoOf gives nothing is ignored.
void TfrmSetLink::addUserTo(QListWidget *target)
{
    const std::optional<TGroupInfo> info = groupInfoOf(UserGroupTree->currentItem());
    if (!info)
        return;
    auto *item = new QListWidgetItem(treePath(UserGroupTree->currentItem()), target);
    item->setData(GidRole, info->GID);
}

// Deleting the item also takes it out of the list; without a current item the pointer is null and
// nothing happens. Nothing has to go back to the tree, since addUserTo left the node there.
void TfrmSetLink::removeUser(QListWidget *source)
{
    delete source->currentItem();
}

// The list widgets themselves do not match, only their viewports, so events of a list other than
// the Delete key go on to QDialog.
QListWidget *TfrmSetLink::listOfViewport(QObject *viewport) const
{
    for (QListWidget *l : {ListPrev, ListNext, ListUser, ListAdditUser})
        if (l->viewport() == viewport)
            return l;
    return nullptr;
}

bool TfrmSetLink::eventFilter(QObject *watched, QEvent *event)
{
    // Delete undoes a drop. A step must return to LinkList to stay available, while a user's item
    // is simply removed. Returning true keeps the key from the list.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == ListPrev || watched == ListNext) {
            returnLink(static_cast<QListWidget *>(watched));
            return true;
        }
        if (watched == ListUser || watched == ListAdditUser) {
            removeUser(static_cast<QListWidget *>(watched));
            return true;
        }
    }
    QListWidget *target = listOfViewport(watched);
    if (!target)
        return QDialog::eventFilter(watched, event);
    // Each kind of list has one permitted source: steps come from LinkList, users from
    // UserGroupTree. Comparing the source widget also turns away drags from elsewhere, such as a
    // user dropped on a step list.
    const bool links = target == ListPrev || target == ListNext;
    QObject *wanted = links ? static_cast<QObject *>(LinkList) : static_cast<QObject *>(UserGroupTree);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both events, since QDragEnterEvent derives from QDragMoveEvent. The
        // filter returns true for a refusal too, so that the list's own handling cannot accept the
        // drag after all.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->source() == wanted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop from another source is swallowed without being accepted, so the list does not
        // insert its data.
        if (drop->source() != wanted)
            return true;
        drop->acceptProposedAction();
        if (links)
            moveLinkTo(target);
        else
            addUserTo(target);
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TfrmSetLink::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Long step captions scroll sideways rather than being cut.
    LinkList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The number is selected as well, so typing replaces it at once.
    edtStep->setFocus();
    edtStep->selectAll();
}

// Accepts only when checkStepEntry reports no fault. Of the users it gets only the count of
// ListUser; the list of additional users takes no part in the check.
void TfrmSetLink::BtnOKClick()
{
    const std::optional<StepEntryFault> fault = checkStepEntry(edtStep->text(), EdtName->text(), ListUser->count());
    if (!fault) {
        accept();
        return;
    }
    qiv::ui::messageBox(this, QStringLiteral("users.step.check"), fault->message, windowTitle(), qiv::ui::Buttons::Ok,
                        qiv::ui::Icon::Warning);
    // Comes after the message box, so the focus lands on the field at fault once the message is
    // closed, and the dialog stays open for the correction.
    switch (fault->field) {
    case StepEntryFault::StepNumber:
        edtStep->setFocus();
        break;
    case StepEntryFault::Name:
        EdtName->setFocus();
        break;
    case StepEntryFault::Users:
        ListUser->setFocus();
        break;
    }
}

// The caller's link is written only after OK, so Cancel leaves it as it was. The dialog is a local
// object whose controls outlive exec, which is why store can still read them afterwards.
bool SetLinkDialog(QWidget *owner, TLinkObject &link, const QString &controlName, TSeSkinEngine *,
                   const QStringList &choices, const QString &nodePath)
{
    TfrmSetLink dialog(owner);
    dialog.load(link, controlName, choices, nodePath);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.store(link);
    return true;
}
