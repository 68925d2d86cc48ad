/*
 * Edits an address book through an in-memory data set with bound fields, storing each post or
 * delete at once, and optionally lets the user pick addresses from it. loadRecords() copies the
 * book into QryAddrBook under keys that exist only in this window, and m_stored maps those keys to
 * the entries as last stored. The Before handlers send the whole book through store(), which
 * raises to stop the change, and the After handlers then bring the lists into line. m_loading
 * keeps all these handlers still while the records are rebuilt. Picking moves lines between
 * SourceList and ResultList, and pickedAddresses() joins what ended up in the latter.
 */
#include "mail/email/TfmAddrBook.h"

#include "mail/email/MailStoreSettle.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using qiv::mail::AddrEntry;

namespace {

// The address kept behind a line's visible text; sourceItem() and SourceListClick() need both to
// recognise an entry.
constexpr int kAddressRole = Qt::UserRole + 1;

// Numbered by this window and not part of AddrEntry, it ties a record to its entry in m_stored
// while the user changes the texts.
const QString kKey = QStringLiteral("Key");
const QString kName = QStringLiteral("Name");
const QString kEMailAddr = QStringLiteral("EMailAddr");
const QString kDisplay = QStringLiteral("Display");
const QString kPetName = QStringLiteral("PetName");
const QString kOthers = QStringLiteral("Others");

} // namespace

TfmAddrBook::TfmAddrBook(qiv::mail::AddressBook &book, bool picking, QWidget *parent) : QDialog(parent), m_book(book)
{
    build(picking);
    FormShow();
}

TfmAddrBook::~TfmAddrBook()
{
    // The records go before the controls that show them.
    QScopedValueRollback loading(m_loading, true);
    // Left to the parent's destructor, the data set would outlive m_stored and the other members
    // that its handlers use through this.
    delete QryAddrBook;
}

void TfmAddrBook::build(bool picking)
{
    setObjectName(QStringLiteral("fmAddrBook"));
    setWindowTitle(QStringLiteral("地址簿"));

    QryAddrBook = new TClientDataSet(this);
    QryAddrBook->setObjectName(QStringLiteral("QryAddrBook"));
    QryAddrBook->FieldDefs()->Add(kKey, ftInteger);
    QryAddrBook->FieldDefs()->Add(kName, ftString, 30);
    QryAddrBook->FieldDefs()->Add(kEMailAddr, ftString, 30);
    QryAddrBook->FieldDefs()->Add(kDisplay, ftString, 30);
    QryAddrBook->FieldDefs()->Add(kPetName, ftString, 30);
    QryAddrBook->FieldDefs()->Add(kOthers, ftMemo);
    // The field definitions must be complete before this call, and FieldByName() below needs the
    // fields it creates.
    QryAddrBook->CreateDataSet();
    // Storing belongs in the Before events, since an exception there stops the post or delete; in
    // the After events the record has already changed.
    QryAddrBook->BeforePost = [this](TDataSet *d) { QryAddrBookBeforePost(d); };
    QryAddrBook->AfterPost = [this](TDataSet *d) { QryAddrBookAfterPost(d); };
    QryAddrBook->BeforeDelete = [this](TDataSet *d) { QryAddrBookBeforeDelete(d); };
    QryAddrBook->AfterDelete = [this](TDataSet *d) { QryAddrBookAfterDelete(d); };
    QryAddrBook->FieldByName(kName)->OnChange = [this](TField *f) { QryAddrBookNameChange(f); };
    DsAddrBook = new TDataSource(this);
    DsAddrBook->SetDataSet(QryAddrBook);

    auto *layout = new QHBoxLayout(this);
    SourceList = new QListWidget(this);
    SourceList->setObjectName(QStringLiteral("SourceList"));
    SourceList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(SourceList, 1);

    auto *fields = new QVBoxLayout;
    auto *form = new QFormLayout;
    const auto edit = [this, form](TDBEdit *&e, const char *name, const QString &field, const QString &label) {
        e = new TDBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(DsAddrBook);
        e->SetDataField(field);
        form->addRow(label, e);
    };
    edit(EditName, "EditName", kName, QStringLiteral("姓名："));
    edit(EditEMailAddr, "EditEMailAddr", kEMailAddr, QStringLiteral("电子邮件地址："));
    edit(EditDisplay, "EditDisplay", kDisplay, QStringLiteral("显示："));
    edit(EditPetName, "EditPetName", kPetName, QStringLiteral("昵称："));
    MemoOthers = new TNewDBMemo(this);
    MemoOthers->setObjectName(QStringLiteral("MemoOthers"));
    MemoOthers->SetDataSource(DsAddrBook);
    MemoOthers->SetDataField(kOthers);
    form->addRow(QStringLiteral("其它："), MemoOthers);
    fields->addLayout(form);
    auto *navigation = new QHBoxLayout;
    BiDiDBNavigator1 = new TBiDiDBNavigator(this);
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetFlat(true);
    // No refresh button here: the data set lives in memory, and SpeedButton5 reads the book again
    // instead.
    BiDiDBNavigator1->SetVisibleButtons(qiv::controls::kAllNavButtons & ~DBNav::TButtonSet(DBNav::nbRefresh));
    BiDiDBNavigator1->SetDataSource(DsAddrBook);
    // The navigator sizes itself; a layout would squeeze it under its neighbours.
    const int button = QFontMetrics(font()).height() * 3 / 2;
    // Room for nine buttons, each one and a half text lines wide: a font 16 pixels high gives 24 a
    // button and 216 by 24 in all.
    BiDiDBNavigator1->resize(button * 9, button);
    // Takes size() instead of the figures above, so that whatever the navigator made of the resize
    // is what gets fixed.
    BiDiDBNavigator1->setFixedSize(BiDiDBNavigator1->size());
    navigation->addWidget(BiDiDBNavigator1);
    SpeedButton5 = new QToolButton(this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setIcon(qApp->style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton5->setToolTip(QStringLiteral("刷新"));
    SpeedButton5->setAutoRaise(true);
    navigation->addWidget(SpeedButton5);
    navigation->addStretch();
    fields->addLayout(navigation);
    layout->addLayout(fields, 2);

    PanelExport = new QWidget(this);
    PanelExport->setObjectName(QStringLiteral("PanelExport"));
    auto *pick = new QHBoxLayout(PanelExport);
    auto *arrows = new QVBoxLayout;
    BtnAdd = new QPushButton(QStringLiteral(">"), PanelExport);
    BtnAddAll = new QPushButton(QStringLiteral(">>"), PanelExport);
    BtnRemove = new QPushButton(QStringLiteral("<"), PanelExport);
    BtnRemoveAll = new QPushButton(QStringLiteral("<<"), PanelExport);
    // ">" and ">>" start enabled, even over an empty book; "<" and "<<" have nothing to move yet.
    BtnRemove->setEnabled(false);
    BtnRemoveAll->setEnabled(false);
    arrows->addStretch();
    for (QPushButton *b : {BtnAdd, BtnAddAll, BtnRemove, BtnRemoveAll}) {
        b->setAutoDefault(false);
        arrows->addWidget(b);
    }
    arrows->addStretch();
    pick->addLayout(arrows);
    auto *result = new QVBoxLayout;
    ResultList = new QListWidget(PanelExport);
    ResultList->setObjectName(QStringLiteral("ResultList"));
    ResultList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    result->addWidget(ResultList, 1);
    auto *ok = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("确定"), PanelExport);
    BtnCancel = new QPushButton(QStringLiteral("取消"), PanelExport);
    ok->addWidget(BtnOK);
    ok->addWidget(BtnCancel);
    result->addLayout(ok);
    pick->addLayout(result, 1);
    layout->addWidget(PanelExport, 2);
    // The panel is built in either mode and merely hidden, so sourceItem() can search ResultList
    // without checking for null.
    PanelExport->setVisible(picking);
    const QFontMetrics fm(font());
    // With a font 16 pixels high this gives 800 by 416 for picking and 560 by 416 without.
    resize(fm.height() * (picking ? 50 : 35), fm.height() * 26);

    const auto on = [this](QAbstractButton *button, void (TfmAddrBook::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    on(SpeedButton5, &TfmAddrBook::SpeedButton5Click);
    on(BtnAdd, &TfmAddrBook::BtnAddClick);
    on(BtnAddAll, &TfmAddrBook::BtnAddAllClick);
    on(BtnRemove, &TfmAddrBook::BtnRemoveClick);
    on(BtnRemoveAll, &TfmAddrBook::BtnRemoveAllClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemClicked comes from the mouse alone, so refilling the list or moving lines does not make
    // the data set jump or post.
    connect(SourceList, &QListWidget::itemClicked, this, [this] { qiv::ui::guarded(this, [&] { SourceListClick(); }); });
}

void TfmAddrBook::FormShow()
{
    SourceList->clear();
    // loadRecords() reads the book before it changes anything. If that read raises, m_order is as
    // it was, and the list is filled from it again: with nothing at opening, with the former
    // entries later.
    try {
        loadRecords();
    } catch (const std::exception &) {
        qiv::ui::messageBox(this, QStringLiteral("addrBook.open"), QStringLiteral("打开地址簿出错！"), QStringLiteral("错误"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
    }
    const QIcon member = qApp->style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (const AddrEntry &e : std::as_const(m_order)) {
        auto *item = new QListWidgetItem(member, e.Display, SourceList);
        item->setData(kAddressRole, e.EMailAddr);
    }
    QryAddrBook->First();
}

void TfmAddrBook::loadRecords(const AddrEntry *keep)
{
    // Must stay the first step: a failed read then leaves the records, m_stored and m_order
    // untouched.
    const QList<AddrEntry> entries = m_book.entries();
    // AppendRecord() below posts each record. Without this flag every one would store the whole
    // book again and add a second line to SourceList. The rollback resets the flag on an exception
    // too.
    QScopedValueRollback loading(m_loading, true);
    // What was typed is dropped, not posted, because the record is about to be replaced by the
    // book's.
    if (QryAddrBook->State() == dsEdit || QryAddrBook->State() == dsInsert)
        QryAddrBook->Cancel();
    qiv::data::ControlsGuard quiet(*QryAddrBook);
    QryAddrBook->EmptyDataSet();
    m_stored.clear();
    m_order = entries;
    for (const AddrEntry &e : entries) {
        // Keys are not reused within the window: if m_nextKey stands at 7, three entries get 7, 8
        // and 9, and the next reload goes on from 10. Zero must not be given out, since
        // QryAddrBookBeforePost() takes it for a new record.
        const int key = m_nextKey++;
        m_stored.insert(key, e);
        QryAddrBook->AppendRecord({key, e.Name, e.EMailAddr, e.Display, e.PetName, e.Others});
    }
    QryAddrBook->First();
    if (!keep)
        return;
    // Whole entries are compared because the keys have just changed. The first equal one becomes
    // current; if there is none, the first record does.
    for (; !QryAddrBook->Eof(); QryAddrBook->Next())
        if (currentEntry() == *keep)
            return;
    QryAddrBook->First();
}

AddrEntry TfmAddrBook::currentEntry() const
{
    const auto text = [this](const QString &name) { return QryAddrBook->FieldByName(name)->AsString(); };
    // The order must follow AddrEntry's own fields. All five are texts, so the compiler would not
    // notice two of them swapped.
    return {text(kName), text(kEMailAddr), text(kDisplay), text(kPetName), text(kOthers)};
}

// Replaces the stored book with entries and makes m_stored match it. Anything but a successful
// store ends in an exception, which the Before handlers let through so that the data set gives up
// its post or delete. EAbort is the exception that, by VCL custom, is not shown as an error.
void TfmAddrBook::store(const QMap<int, AddrEntry> &entries)
{
    using qiv::core::DesignStore;
    // The state this window believes is stored. It is a variable of its own so that keepMine can
    // exchange it for the book as it is now before replace() runs again.
    QList<AddrEntry> read = m_stored.values();
    QList<AddrEntry> stored;
    DesignStore::Settle settle;
    // 覆盖: this window's book replaces the one stored now.
    settle.keepMine = [&](const QByteArray &) { read = m_book.entries(); };
    settle.takeTheirs = [] {};
    const DesignStore::Outcome outcome =
        qiv::mail::settleMailStore(this, QStringLiteral("地址簿"), settle, [&] { stored = m_book.replace(read, entries.values()); });
    if (outcome == DesignStore::Outcome::TheirsTaken) {
        // 重新载入: the book is read anew once the post or delete under way has given up.
        QMetaObject::invokeMethod(this, [this] { qiv::ui::guarded(this, [&] { FormShow(); }); }, Qt::QueuedConnection);
    }
    // Not stored: the record stays as the user left it (取消) until the book is read anew.
    if (outcome != DesignStore::Outcome::Stored)
        throw EAbort(QString());
    // The answer is paired with the keys by position, so replace() has to return the entries in
    // the order it was given them. With keys 3, 5 and 9, the returned entries 0, 1 and 2 go to
    // them in turn. The returned entries are kept, not the ones sent, as they are what the next
    // store is compared with.
    QMap<int, AddrEntry> now;
    qsizetype i = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        now.insert(it.key(), stored.value(i++));
    m_stored = now;
}

void TfmAddrBook::QryAddrBookBeforePost(TDataSet *)
{
    if (m_loading)
        return;
    TField *keyField = QryAddrBook->FieldByName(kKey);
    // A record the user has just inserted has no key yet, and 0 stands for that below.
    const int key = keyField->IsNull() ? 0 : keyField->AsInteger();
    const AddrEntry entry = currentEntry();
    if (entry.Name.trimmed().isEmpty() && entry.EMailAddr.trimmed().isEmpty())
        throw Exception(QStringLiteral("请输入姓名或电子邮件地址。"));
    m_changingKey = key;
    // AfterPost finds the entry's line by its old texts, which the record no longer holds by then.
    // For a new record this is an empty entry.
    m_before = m_stored.value(key);
    const int target = key ? key : m_nextKey;
    // Works on a copy, so m_stored still tells what is stored if store() raises.
    QMap<int, AddrEntry> next = m_stored;
    next.insert(target, entry);
    // A refusal raises here: the record stays in editing with what the user typed.
    store(next);
    // The number is used up only once the store has succeeded; after a refusal the next try takes
    // the same one.
    if (!key) {
        ++m_nextKey;
        keyField->SetAsInteger(target);
    }
    const AddrEntry &stored = m_stored.value(target);
    // The record is still being edited at this point, so the display and pet names as stored go
    // into the same post.
    QryAddrBook->FieldByName(kDisplay)->SetAsString(stored.Display);
    QryAddrBook->FieldByName(kPetName)->SetAsString(stored.PetName);
}

void TfmAddrBook::QryAddrBookAfterPost(TDataSet *)
{
    if (m_loading)
        return;
    const AddrEntry entry = currentEntry();
    // The entry's line shows what was stored: an edited entry keeps its one line.
    if (QListWidgetItem *item = m_changingKey ? sourceItem(m_before) : nullptr) {
        item->setText(entry.Display);
        item->setData(kAddressRole, entry.EMailAddr);
        return;
    }
    // Reached by a new record, and by an edited one whose line is found in neither list.
    auto *item = new QListWidgetItem(qApp->style()->standardIcon(QStyle::SP_DirHomeIcon), entry.Display, SourceList);
    item->setData(kAddressRole, entry.EMailAddr);
}

// Stores the book without the entry while the record still exists, so a refusal leaves the record
// in place. m_before is saved for QryAddrBookAfterDelete(), which can no longer read it from the
// data set.
void TfmAddrBook::QryAddrBookBeforeDelete(TDataSet *)
{
    if (m_loading)
        return;
    const int key = QryAddrBook->FieldByName(kKey)->AsInteger();
    m_changingKey = key;
    m_before = m_stored.value(key);
    QMap<int, AddrEntry> next = m_stored;
    next.remove(key);
    store(next);
}

void TfmAddrBook::QryAddrBookAfterDelete(TDataSet *)
{
    if (m_loading)
        return;
    // The line may be in either list; deleting it takes it out, and a null result does nothing.
    delete sourceItem(m_before);
}

// Fills only what is empty: entering the name Ann in a new record makes both the display and the
// pet name Ann, while changing it to Anna later leaves them alone.
void TfmAddrBook::QryAddrBookNameChange(TField *field)
{
    if (m_loading)
        return;
    for (const QString &name : {kDisplay, kPetName}) {
        TField *f = QryAddrBook->FieldByName(name);
        if (f->AsString().isEmpty())
            f->SetAsString(field->AsString());
    }
}

// Searches ResultList too, since a picked entry's line has moved there. Where two lines have the
// same display text and address, the first is returned.
QListWidgetItem *TfmAddrBook::sourceItem(const AddrEntry &entry) const
{
    for (QListWidget *list : {SourceList, ResultList})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == entry.Display && list->item(i)->data(kAddressRole).toString() == entry.EMailAddr)
                return list->item(i);
    return nullptr;
}

void TfmAddrBook::SourceListClick()
{
    QListWidgetItem *item = SourceList->currentItem();
    if (!item || QryAddrBook->IsEmpty())
        return;
    const QString display = item->text();
    const QString address = item->data(kAddressRole).toString();
    // Moving off an edited record stores it first, as the navigator's arrows do.
    if (QryAddrBook->State() == dsEdit || QryAddrBook->State() == dsInsert)
        QryAddrBook->Post();
    qiv::data::ControlsGuard quiet(*QryAddrBook);
    // The position of the data set is the result: returning at the first match leaves that record
    // current.
    for (QryAddrBook->First(); !QryAddrBook->Eof(); QryAddrBook->Next())
        if (QryAddrBook->FieldByName(kDisplay)->AsString() == display
            && QryAddrBook->FieldByName(kEMailAddr)->AsString() == address)
            return;
}

void TfmAddrBook::SpeedButton5Click()
{
    // Back to the same entry as stored, whatever was typed into it.
    TField *key = QryAddrBook->FieldByName(kKey);
    // A copy is needed, as loadRecords() clears m_stored before it looks for the entry. A new
    // record is not in m_stored, so its typed texts are used, and unless an equal entry is stored
    // the first record becomes current.
    const AddrEntry current = !key->IsNull() && m_stored.contains(key->AsInteger()) ? m_stored.value(key->AsInteger())
                                                                                    : currentEntry();
    loadRecords(&current);
}

void TfmAddrBook::moveSelected(QListWidget *from, QListWidget *to, bool all)
{
    int first = -1;
    QList<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected())
            rows.append(i);
    if (!rows.isEmpty())
        first = rows.first();
    QList<QListWidgetItem *> moved;
    // Taken from the bottom up, so that the row numbers still to come stay valid; prepending
    // restores the order. With rows 1 and 3 of A B C D E, D is taken first and then B, and the
    // other list receives B, D.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        moved.prepend(from->takeItem(rows[i]));
    for (QListWidgetItem *item : moved) {
        item->setSelected(false);
        to->addItem(item);
    }
    from->setFocus();
    if (from->count() > 0) {
        // The row that moved up into the first gap becomes current, or the last one if the gap was
        // at the end: moving row 4 of five gives min(4, 3) = 3. With nothing selected, first is -1
        // and row 0 is used. Setting the row also selects it, so pressing the button again carries
        // on from there.
        const int at = all ? 0 : std::min(std::max(first, 0), from->count() - 1);
        from->setCurrentRow(at);
    }
    updatePickButtons();
}

// Goes by the number of lines, not by the selection; moveSelected() copes with having none.
void TfmAddrBook::updatePickButtons()
{
    BtnAdd->setEnabled(SourceList->count() > 0);
    BtnAddAll->setEnabled(SourceList->count() > 0);
    BtnRemove->setEnabled(ResultList->count() > 0);
    BtnRemoveAll->setEnabled(ResultList->count() > 0);
}

void TfmAddrBook::BtnAddClick() { moveSelected(SourceList, ResultList, false); }
void TfmAddrBook::BtnAddAllClick() { moveSelected(SourceList, ResultList, true); }
// Lines taken back are added at the end of SourceList, not at their former place.
void TfmAddrBook::BtnRemoveClick() { moveSelected(ResultList, SourceList, false); }
void TfmAddrBook::BtnRemoveAllClick() { moveSelected(ResultList, SourceList, true); }

QString TfmAddrBook::pickedAddresses() const
{
    // An entry kept only for its name has no address to give: it adds no empty place to the list.
    QStringList addresses;
    for (int i = 0; i < ResultList->count(); ++i) {
        const QString address = ResultList->item(i)->data(kAddressRole).toString().trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    // The order is that of ResultList: lines with addresses A, none and B give "A,B".
    return addresses.join(QLatin1Char(','));
}

void ShowAddressBook(qiv::mail::AddressBook &book, QWidget *parent)
{
    TfmAddrBook dialog(book, false, parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // The result does not matter here, because each change was stored when its record was posted
    // or deleted.
    dialog.exec();
}

QString PickAddresses(qiv::mail::AddressBook &book, QWidget *parent)
{
    TfmAddrBook dialog(book, true, parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // An empty string can mean cancelled or accepted without any address. Cancelling gives up only
    // the picks; entries edited meanwhile stay stored.
    return dialog.exec() == QDialog::Accepted ? dialog.pickedAddresses() : QString();
}
