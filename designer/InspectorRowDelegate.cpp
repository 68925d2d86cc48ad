/*
 * Supplies the in-place editors for the value column of the inspector and carries text between
 * them and the row model. The model names the kind of editor, createEditor builds it,
 * setEditorData fills it and setModelData hands typed text back through commitText. Picks and
 * button presses leave that path: a combo writes to the model as soon as an entry is activated,
 * and the ellipsis button only emits a signal with the row's index.
 */
#include "designer/InspectorRowDelegate.h"

#include "designer/InspectorRowModel.h"

#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

constexpr int maxPickRows = 6;
constexpr char kPickRole[] = "pickObjects";

// The ellipsis editor is a box around its line, so the cast fails there and the child is looked up
// instead.
QLineEdit *lineOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    return editor->findChild<QLineEdit *>();
}

} // namespace

InspectorRowDelegate::InspectorRowDelegate(InspectorRowModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QWidget *InspectorRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() != InspectorRowModel::ValueColumn)
        return nullptr;
    switch (m_model->editorKind(index)) {
    case InspectorRowModel::PickEditor: {
        const auto items = m_model->pickList(index);
        // A field list without a data source behind it opens nothing.
        if (items.isEmpty())
            return nullptr;
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("inspectorPick"));
        combo->setMaxVisibleItems(maxPickRows);
        for (const auto &item : items)
            combo->addItem(item.first, QVariant::fromValue(item.second));
        combo->setProperty(kPickRole, true);
        // Rows may change while the editor is open. A persistent index follows its row and turns
        // invalid when the row goes, and the pick is then dropped.
        QPersistentModelIndex at(index);
        connect(combo, &QComboBox::activated, this, [this, combo, at](int) {
            if (at.isValid())
                m_model->applyPick(at, combo->currentText(), combo->currentData().value<QObject *>());
        });
        return combo;
    }
    case InspectorRowModel::ButtonEditor: {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("inspectorButtonBox"));
        box->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        auto *line = new QLineEdit(box);
        line->setFrame(false);
        const TInspectorRow *row = m_model->rowAt(index);
        // Text can be typed beside the button only in a colour row; when no row is found the line
        // is read-only too.
        line->setReadOnly(!row || !InspectorRowModel::isColorRow(*row));
        auto *button = new QToolButton(box);
        button->setObjectName(QStringLiteral("inspectorEllipsis"));
        button->setText(QStringLiteral("..."));
        layout->addWidget(line, 1);
        layout->addWidget(button);
        // The view gives the focus to the box, and the proxy passes it on to the line.
        box->setFocusProxy(line);
        QPersistentModelIndex at(index);
        connect(button, &QToolButton::clicked, this, [this, at] {
            if (at.isValid())
                emit const_cast<InspectorRowDelegate *>(this)->buttonClicked(at);
        });
        return box;
    }
    case InspectorRowModel::ReadOnlyEditor:
    case InspectorRowModel::TextEditor: {
        auto *line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("inspectorEdit"));
        line->setFrame(false);
        line->setReadOnly(m_model->editorKind(index) == InspectorRowModel::ReadOnlyEditor);
        return line;
    }
    }
    return nullptr;
}

void InspectorRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A value that is not in the list gives -1, and the combo then shows no entry.
        const int at = combo->findText(text);
        combo->setCurrentIndex(at);
        return;
    }
    if (QLineEdit *line = lineOf(editor)) {
        // Equal text is left alone, which keeps the cursor where the user has it.
        if (line->text() != text) {
            line->setText(text);
            line->selectAll();
        }
    }
}

void InspectorRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (qobject_cast<QComboBox *>(editor))
        return; // a choice is written when it is made
    QLineEdit *line = lineOf(editor);
    // Leaving an untouched line writes nothing to the model.
    if (!line || line->isReadOnly() || !line->isModified())
        return;
    // When the model refuses the text, the line goes back to the model's value. Clearing the
    // modified flag keeps the same text from being committed twice.
    if (!m_model->commitText(index, line->text()))
        line->setText(index.data(Qt::EditRole).toString());
    line->setModified(false);
}

void InspectorRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

QSize InspectorRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // With a font 16 pixels high a row is at least 22 high.
    size.setHeight(qMax(size.height(), option.fontMetrics.height() + 6));
    return size;
}
