/*
 * Builds a modal list picker and turns the highlighted row into an optional index. Selection
 * changes run through updateOk, which ties the confirm button to highlighted(). ExecuteUndoDlg
 * fills the list before exec() and reads the row afterwards, while the form is still alive.
 */
#include "designer/stage/TgetundoForm.h"

#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

TgetundoForm::TgetundoForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("getundoForm"));
    setWindowTitle(QStringLiteral("选择Undo"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Push buttons in a dialog are auto-default unless told otherwise; with focus here, Enter
    // would then cancel instead of confirming.
    BitBtn2->setAutoDefault(false);

    // The list on the left and the two buttons beside it, in a window of fixed size whose frame
    // carries no buttons (the window draws its own): the picker is answered by 确定 or 取消 only.
    setFixedSize(344, 275);
    ListBox1->setGeometry(24, 8, 209, 257);
    BitBtn1->setGeometry(248, 64, 75, 25);
    BitBtn2->setGeometry(248, 120, 75, 25);
    qiv::controls::CaptionBar::install(this);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { updateOk(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        if (BitBtn1->isEnabled())
            accept();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    updateOk();
}

void TgetundoForm::setSteps(const QStringList &captions, int preselected)
{
    ListBox1->clear();
    ListBox1->addItems(captions);
    // An index outside the list, such as -1, selects nothing and leaves the confirm button
    // disabled.
    if (preselected >= 0 && preselected < captions.size())
        ListBox1->setCurrentRow(preselected);
    updateOk();
}

int TgetundoForm::highlighted() const
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    // Asks for the selection and not the current row, since a list can have a current row that is
    // not selected.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TgetundoForm::updateOk()
{
    BitBtn1->setEnabled(highlighted() >= 0);
}

std::optional<int> TgetundoForm::ExecuteUndoDlg(QWidget *parent, const QStringList &captions, int preselected)
{
    TgetundoForm form(parent);
    form.setSteps(captions, preselected);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    // The row is tested as well as the dialog's result, so -1 is never handed out as a step.
    if (form.exec() != QDialog::Accepted || form.highlighted() < 0)
        return std::nullopt;
    return form.highlighted();
}
