/*
 * Lets the user pick one name from a list, with three functions that use the same dialog for data
 * sources, fields and actions. Each function collects names in row order, runs the dialog and
 * turns the selected row back into an object or a name by its index. Where objects are returned, a
 * list of guarded pointers runs parallel to the names, so the two must grow together.
 */
#include "designer/editors/TSetDataSourceForm.h"

#include "designer/editors/EditorButtons.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TSetDataSourceForm::TSetDataSourceForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SetDataSourceForm"));
    setWindowTitle(QStringLiteral("设定数据源"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    BitBtn1 = qiv::designer::editorButton(this, QStringLiteral("确定"), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = qiv::designer::editorButton(this, QStringLiteral("取消"), "BitBtn2");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(qiv::designer::buttonRow({}, {BitBtn1, BitBtn2}));
    const QFontMetrics fm(font());
    ListBox1->setMinimumSize(fm.averageCharWidth() * 30, fm.lineSpacing() * 10);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // A double click accepts without going through the button, so it makes the same check for a
    // selected row itself.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        if (selectedRow() >= 0)
            accept();
    });
    // No selection signal has come yet, so the button's first state is set by hand: disabled, as
    // the list is empty.
    selectionChanged();
}

void TSetDataSourceForm::setNames(const QStringList &names)
{
    ListBox1->clear();
    ListBox1->addItems(names);
    // New names start without a selection; the direct call updates the button without relying on a
    // signal from the list.
    selectionChanged();
}

int TSetDataSourceForm::selectedRow() const
{
    // Asks for the selection rather than the current row, since a list can have a current row that
    // is not selected.
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.constFirst());
}

void TSetDataSourceForm::selectionChanged()
{
    // Without a row "确定" would choose nothing: it waits for one.
    BitBtn1->setEnabled(selectedRow() >= 0);
}

TDataSource *SelectDataSource(TSeSkinEngine *SkinEngine, QObject *NodeForm)
{
    Q_UNUSED(SkinEngine);
    if (!NodeForm)
        return nullptr;
    // The dialog runs an event loop in which a source may be destroyed; QPointer then turns null,
    // and the caller gets nullptr instead of a dangling pointer.
    QList<QPointer<TDataSource>> sources;
    QStringList names;
    for (TDataSource *source : NodeForm->findChildren<TDataSource *>()) {
        // Skipped before either list grows, so row i stays the source at index i.
        if (source->objectName().isEmpty())
            continue;
        sources.append(source);
        names.append(source->objectName());
    }
    // A node form that is not a widget casts to null, and the dialog then has no parent.
    TSetDataSourceForm form(qobject_cast<QWidget *>(NodeForm));
    form.setNames(names);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted || form.selectedRow() < 0)
        return nullptr;
    return sources.value(form.selectedRow());
}

std::optional<QString> SelectDataField(const QString &DataSourceName, TSeSkinEngine *SkinEngine, QObject *NodeForm)
{
    Q_UNUSED(SkinEngine);
    if (DataSourceName.isEmpty() || !NodeForm)
        return std::nullopt;
    QStringList names;
    TDataSource *source = nullptr;
    // With several components of that name the last one counts.
    for (TDataSource *candidate : NodeForm->findChildren<TDataSource *>())
        if (candidate->objectName() == DataSourceName)
            source = candidate;
    // An unknown source, or one without a dataset, still opens the dialog, but with an empty list
    // in which nothing can be accepted.
    if (source && source->DataSet()) {
        TFields *fields = source->DataSet()->Fields();
        for (int i = 0; fields && i < fields->Count(); ++i)
            names.append(fields->Fields(i)->FieldName());
    }
    TSetDataSourceForm form(qobject_cast<QWidget *>(NodeForm));
    form.setNames(names);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted || form.selectedRow() < 0)
        return std::nullopt;
    // The name comes from the copied list, so it does not depend on the field still existing after
    // the dialog.
    return names.value(form.selectedRow());
}

TBasicAction *SelectAction(const QList<TBasicAction *> &Actions, const QString &SkinFile)
{
    Q_UNUSED(SkinFile);
    QList<QPointer<TBasicAction>> actions;
    QStringList names;
    for (TBasicAction *action : Actions) {
        actions.append(action);
        // A null action keeps a blank row, so that later rows still match their index; choosing
        // that row returns nullptr, just as cancelling does.
        names.append(action ? action->objectName() : QString());
    }
    TSetDataSourceForm form;
    // Replaces the name and title that the constructor gave for picking data sources.
    form.setObjectName(QStringLiteral("SetActionForm"));
    form.setWindowTitle(QStringLiteral("选择动作"));
    form.setNames(names);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted || form.selectedRow() < 0)
        return nullptr;
    return actions.value(form.selectedRow());
}
