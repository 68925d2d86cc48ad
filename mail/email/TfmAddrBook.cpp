#include "mail/email/TfmAddrBook.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

using qiv::mail::AddrEntry;

namespace {

constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kEntryRole = Qt::UserRole + 2;

} // namespace

TfmAddrBook::TfmAddrBook(qiv::mail::AddressBook &book, bool picking, QWidget *parent) : QDialog(parent), m_book(book)
{
    build(picking);
    FillSourceList();
}

void TfmAddrBook::build(bool picking)
{
    setObjectName(QStringLiteral("fmAddrBook"));
    setWindowTitle(QStringLiteral("地址簿"));
    auto *layout = new QHBoxLayout(this);
    SourceList = new QListWidget(this);
    SourceList->setObjectName(QStringLiteral("SourceList"));
    SourceList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(SourceList, 1);

    auto *fields = new QVBoxLayout;
    auto *form = new QFormLayout;
    const auto edit = [this, form](QLineEdit *&e, const char *name, const QString &label) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(30);
        form->addRow(label, e);
    };
    edit(EditName, "EditName", QStringLiteral("姓名："));
    edit(EditEMailAddr, "EditEMailAddr", QStringLiteral("电子邮件地址："));
    edit(EditDisplay, "EditDisplay", QStringLiteral("显示："));
    edit(EditPetName, "EditPetName", QStringLiteral("昵称："));
    MemoOthers = new QPlainTextEdit(this);
    MemoOthers->setObjectName(QStringLiteral("MemoOthers"));
    form->addRow(QStringLiteral("其它："), MemoOthers);
    fields->addLayout(form);
    auto *entryButtons = new QHBoxLayout;
    BtnNew = new QPushButton(QStringLiteral("新建"), this);
    BtnSaveEntry = new QPushButton(QStringLiteral("保存"), this);
    BtnDelete = new QPushButton(QStringLiteral("删除"), this);
    for (QPushButton *b : {BtnNew, BtnSaveEntry, BtnDelete}) {
        b->setAutoDefault(false);
        entryButtons->addWidget(b);
    }
    fields->addLayout(entryButtons);
    layout->addLayout(fields, 2);

    PanelExport = new QWidget(this);
    PanelExport->setObjectName(QStringLiteral("PanelExport"));
    auto *pick = new QHBoxLayout(PanelExport);
    auto *arrows = new QVBoxLayout;
    BtnAdd = new QPushButton(QStringLiteral(">"), PanelExport);
    BtnAddAll = new QPushButton(QStringLiteral(">>"), PanelExport);
    BtnRemove = new QPushButton(QStringLiteral("<"), PanelExport);
    BtnRemoveAll = new QPushButton(QStringLiteral("<<"), PanelExport);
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
    PanelExport->setVisible(picking);
    const QFontMetrics fm(font());
    resize(fm.height() * (picking ? 46 : 31), fm.height() * 26);

    const auto on = [this](QPushButton *button, void (TfmAddrBook::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    on(BtnNew, &TfmAddrBook::BtnNewClick);
    on(BtnSaveEntry, &TfmAddrBook::BtnSaveEntryClick);
    on(BtnDelete, &TfmAddrBook::BtnDeleteClick);
    on(BtnAdd, &TfmAddrBook::BtnAddClick);
    on(BtnAddAll, &TfmAddrBook::BtnAddAllClick);
    on(BtnRemove, &TfmAddrBook::BtnRemoveClick);
    on(BtnRemoveAll, &TfmAddrBook::BtnRemoveAllClick);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SourceList, &QListWidget::itemClicked, this, [this] { SourceListClick(); });
    // A name typed into an entry whose display name and nickname are still empty fills them.
    connect(EditName, &QLineEdit::textEdited, this, [this](const QString &name) {
        if (EditDisplay->text().isEmpty() || EditDisplay->property("fromName").toBool()) {
            EditDisplay->setText(name);
            EditDisplay->setProperty("fromName", true);
        }
        if (EditPetName->text().isEmpty() || EditPetName->property("fromName").toBool()) {
            EditPetName->setText(name);
            EditPetName->setProperty("fromName", true);
        }
    });
    for (QLineEdit *e : {EditDisplay, EditPetName})
        connect(e, &QLineEdit::textEdited, e, [e] { e->setProperty("fromName", false); });
}

void TfmAddrBook::FillSourceList()
{
    SourceList->clear();
    ResultList->clear();
    try {
        m_entries = m_book.entries();
    } catch (const std::exception &) {
        m_entries.clear();
        qiv::ui::messageBox(this, QStringLiteral("addrBook.open"), QStringLiteral("打开地址簿出错！"), QStringLiteral("错误"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
    }
    const QIcon member = qApp->style()->standardIcon(QStyle::SP_DirHomeIcon);
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *item = new QListWidgetItem(member, m_entries[i].Display, SourceList);
        item->setData(kAddressRole, m_entries[i].EMailAddr);
        item->setData(kEntryRole, i);
    }
    updatePickButtons();
}

void TfmAddrBook::SourceListClick()
{
    QListWidgetItem *item = SourceList->currentItem();
    if (!item)
        return;
    const AddrEntry &e = m_entries.value(item->data(kEntryRole).toInt());
    EditName->setText(e.Name);
    EditEMailAddr->setText(e.EMailAddr);
    EditDisplay->setText(e.Display);
    EditPetName->setText(e.PetName);
    MemoOthers->setPlainText(e.Others);
    for (QLineEdit *field : {EditDisplay, EditPetName})
        field->setProperty("fromName", false);
}

void TfmAddrBook::BtnNewClick()
{
    for (QLineEdit *e : {EditName, EditEMailAddr, EditDisplay, EditPetName}) {
        e->clear();
        e->setProperty("fromName", false);
    }
    MemoOthers->clear();
    SourceList->setCurrentItem(nullptr);
    EditName->setFocus();
}

void TfmAddrBook::BtnSaveEntryClick()
{
    AddrEntry entry{EditName->text().trimmed(), EditEMailAddr->text().trimmed(), EditDisplay->text().trimmed(),
                    EditPetName->text().trimmed(), MemoOthers->toPlainText()};
    if (entry.Name.isEmpty() && entry.EMailAddr.isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("addrBook.empty"), QStringLiteral("请输入姓名或电子邮件地址。"), windowTitle(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    // Saving over the entry clicked replaces it.
    if (QListWidgetItem *item = SourceList->currentItem())
        m_book.remove(m_entries.value(item->data(kEntryRole).toInt()));
    entry = m_book.add(entry);
    FillSourceList();
    if (QListWidgetItem *item = itemFor(entry))
        SourceList->setCurrentItem(item);
}

void TfmAddrBook::BtnDeleteClick()
{
    QListWidgetItem *item = SourceList->currentItem();
    if (!item)
        return;
    if (qiv::ui::messageBox(this, QStringLiteral("addrBook.delete"), QStringLiteral("要删除“%1”吗？").arg(item->text()),
                            QStringLiteral("询问"), qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
        != qiv::ui::IDOK)
        return;
    m_book.remove(m_entries.value(item->data(kEntryRole).toInt()));
    FillSourceList();
    BtnNewClick();
}

QListWidgetItem *TfmAddrBook::itemFor(const AddrEntry &entry) const
{
    for (int i = 0; i < SourceList->count(); ++i)
        if (m_entries.value(SourceList->item(i)->data(kEntryRole).toInt()) == entry)
            return SourceList->item(i);
    return nullptr;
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
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        moved.prepend(from->takeItem(rows[i]));
    for (QListWidgetItem *item : moved) {
        item->setSelected(false);
        to->addItem(item);
    }
    from->setFocus();
    if (from->count() > 0) {
        const int at = all ? 0 : std::min(std::max(first, 0), from->count() - 1);
        from->setCurrentRow(at);
    }
    updatePickButtons();
}

void TfmAddrBook::updatePickButtons()
{
    BtnAdd->setEnabled(SourceList->count() > 0);
    BtnAddAll->setEnabled(SourceList->count() > 0);
    BtnRemove->setEnabled(ResultList->count() > 0);
    BtnRemoveAll->setEnabled(ResultList->count() > 0);
}

void TfmAddrBook::BtnAddClick() { moveSelected(SourceList, ResultList, false); }
void TfmAddrBook::BtnAddAllClick() { moveSelected(SourceList, ResultList, true); }
void TfmAddrBook::BtnRemoveClick() { moveSelected(ResultList, SourceList, false); }
void TfmAddrBook::BtnRemoveAllClick() { moveSelected(ResultList, SourceList, true); }

QString TfmAddrBook::pickedAddresses() const
{
    QStringList addresses;
    for (int i = 0; i < ResultList->count(); ++i)
        addresses << ResultList->item(i)->data(kAddressRole).toString();
    return addresses.join(QLatin1Char(','));
}

void ShowAddressBook(qiv::mail::AddressBook &book, QWidget *parent)
{
    TfmAddrBook dialog(book, false, parent);
    dialog.exec();
}

QString PickAddresses(qiv::mail::AddressBook &book, QWidget *parent)
{
    TfmAddrBook dialog(book, true, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.pickedAddresses() : QString();
}
