/*
 * Builds a small modal-style form that collects one address and leaves opening it to the caller.
 * Typing and browsing both end in the edit field, whose change signal decides whether OK is
 * enabled. The caller reads address() after the dialog is accepted; the text is not checked for
 * being a real page or file.
 */
#include "mail/web/OpenAddressDialog.h"

#include "platform/widgets/vcl/TDialogs.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::web {

OpenAddressDialog::OpenAddressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpenAddressDialog"));
    setWindowTitle(QStringLiteral("打开"));
    auto *prompt = new QLabel(QStringLiteral("请输入网页的地址或文件名，浏览器将打开它。"), this);
    auto *label = new QLabel(QStringLiteral("打开(&O)："), this);
    edtAddress = new QLineEdit(this);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    label->setBuddy(edtAddress);
    const QFontMetrics fm(font());
    edtAddress->setMinimumWidth(fm.horizontalAdvance(QLatin1Char('M')) * 30);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnBrowse = new QPushButton(QStringLiteral("浏览(&B)..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    // Without this the button would become the default while it has the focus, and Enter would
    // browse instead of confirming.
    btnBrowse->setAutoDefault(false);

    auto *line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(edtAddress, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnBrowse);
    auto *all = new QVBoxLayout(this);
    all->addWidget(prompt);
    all->addLayout(line);
    all->addLayout(buttons);

    // The field starts empty and sends no textChanged for that, so the first state has to be set
    // by hand.
    btnOK->setEnabled(false);
    connect(edtAddress, &QLineEdit::textChanged, this, [this] { btnOK->setEnabled(!address().isEmpty()); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QPushButton::clicked, this, &OpenAddressDialog::browse);
}

QString OpenAddressDialog::address() const
{
    // Trimming here also serves the OK button: a text of blanks alone counts as empty and leaves
    // it disabled.
    return edtAddress->text().trimmed();
}

void OpenAddressDialog::browse()
{
    TOpenDialog dialog(this);
    dialog.SetTitle(QStringLiteral("打开"));
    dialog.SetFilter(QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html|所有文件(*.*)|*.*"));
    // A chosen file replaces the typed text and, through textChanged, enables OK; the dialog stays
    // open for the user to confirm. Cancelling keeps the text as it was.
    if (dialog.Execute())
        edtAddress->setText(dialog.FileName());
}

} // namespace qiv::web
