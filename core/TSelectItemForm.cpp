/*
 * Runs a small modal picker and hands back the text of the chosen row. SelectItemFromList builds
 * the form on the stack, fills it through setLines, enters exec() and asks selectedLine for the
 * answer only after OK. The answer is the row's text, not its position, so a caller cannot tell
 * two equal lines apart.
 */
#include "core/TSelectItemForm.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int itemHeight = 18;
} // namespace

TSelectItemForm::TSelectItemForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstItems"));
    m_list->setUniformItemSizes(true);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
    // would then press one of them. With this off, Enter confirms nothing.
    for (QPushButton *button : {ok, cancel})
        button->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(m_list);
    layout->addLayout(bottom);
    resize(194, 250);
}

void TSelectItemForm::setLines(const QStringList &lines)
{
    m_list->clear();
    for (const QString &line : lines) {
        auto *item = new QListWidgetItem(line, m_list);
        item->setSizeHint(QSize(0, itemHeight));
    }
}

QString TSelectItemForm::selectedLine() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

void SelectItemFromList(const QStringList &lines, TSeSkinEngine *, const QString &caption, QString &result)
{
    // Cleared before the dialog runs, so a cancel cannot leave the caller's earlier text standing
    // as a choice.
    result.clear();
    TSelectItemForm form;
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    form.setLines(lines);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() == QDialog::Accepted)
        result = form.selectedLine();
}
