/*
 * Builds the in-place editors of the value column and carries text between them and the
 * InspectorRowModel. The model's editorKind() decides the shape: a bare line, or a line with a
 * drop-down or "..." button. Buttons and double-clicks change nothing here; they emit signals with
 * the row's index, and InspectorPropertyView runs the action. Indexes kept for later are
 * persistent and checked before use, since a row can vanish while its editor is open. Text goes
 * back to the model only if the user has modified it.
 */
#include "designer/inspector/InspectorRowDelegate.h"

#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/TObjInfo.h"

#include <QtCore/QEvent>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <functional>

namespace {

// A value line with a button at its right end, the line taking the focus.
QWidget *buttonBox(QWidget *parent, const char *name, const char *buttonName, bool readOnly)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    // A plain child widget does not paint its background, so the value drawn in the cell would
    // show through.
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *line = new QLineEdit(box);
    line->setFrame(false);
    line->setReadOnly(readOnly);
    auto *button = new QToolButton(box);
    button->setObjectName(QLatin1String(buttonName));
    layout->addWidget(line, 1);
    layout->addWidget(button);
    // The view gives the focus to the box; the proxy passes it on, so typing reaches the line at
    // once.
    box->setFocusProxy(line);
    return box;
}

// Hands a double-click on an editor's line to a callback instead of selecting a word there.
class DoubleClickRelay : public QObject
{
public:
    DoubleClickRelay(QObject *parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        m_onDoubleClick();
        // Returning true ends the event here, so the line does not see the double-click.
        return true;
    }

private:
    std::function<void()> m_onDoubleClick;
};

// An editor is either the line itself or a box around one. Callers must expect null when there is
// neither.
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
        // The value with a drop-down button; the button opens the list's pick list. A field's name
        // (a text) may be typed as well; an enumeration or an object is only chosen.
        const TInspectorRow *row = m_model->rowAt(index);
        // Without a row the kind is tkUnknown, which makes the line read-only.
        const quint8 kind = row ? TObjInfo::typeKind(row->property) : tkUnknown;
        const bool typed = kind == tkString || kind == tkLString || kind == tkWString;
        auto *box = buttonBox(parent, "inspectorPick", "inspectorDropDown", !typed);
        auto *button = box->findChild<QToolButton *>();
        button->setArrowType(Qt::DownArrow);
        relayDoubleClicks(box, index);
        QPersistentModelIndex at(index);
        // createEditor() is const but signals are not, hence the const_cast in the handler.
        connect(button, &QToolButton::clicked, this, [this, at] {
            if (at.isValid())
                emit const_cast<InspectorRowDelegate *>(this)->dropDownClicked(at);
        });
        return box;
    }
    case InspectorRowModel::ButtonEditor: {
        const TInspectorRow *row = m_model->rowAt(index);
        // Only a colour row can also be typed into; other rows with this button change through
        // their action alone.
        auto *box = buttonBox(parent, "inspectorButtonBox", "inspectorEllipsis", !row || !InspectorRowModel::isColorRow(*row));
        auto *button = box->findChild<QToolButton *>();
        button->setText(QStringLiteral("..."));
        relayDoubleClicks(box, index);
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
        // Even a read-only line gets the double-click relay, so the row's action can still be
        // started from it.
        line->setReadOnly(m_model->editorKind(index) == InspectorRowModel::ReadOnlyEditor);
        relayDoubleClicks(line, index);
        return line;
    }
    }
    return nullptr;
}

void InspectorRowDelegate::relayDoubleClicks(QWidget *editor, const QModelIndex &index) const
{
    // Queued: the action may close this editor, or open a dialog, while its event is delivered.
    QPersistentModelIndex at(index);
    // The relay is a child of the editor and is deleted with it.
    auto *relay = new DoubleClickRelay(editor, [this, at] {
        if (at.isValid())
            QMetaObject::invokeMethod(
                const_cast<InspectorRowDelegate *>(this), [this, at] {
                    // Checked a second time because the row may have gone between the double-click
                    // and this queued call.
                    if (at.isValid())
                        emit const_cast<InspectorRowDelegate *>(this)->editorDoubleClicked(at);
                },
                Qt::QueuedConnection);
    });
    if (QLineEdit *line = lineOf(editor))
        line->installEventFilter(relay);
}

void InspectorRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (QLineEdit *line = lineOf(editor)) {
        // Setting the same text again would lose the cursor and the selection. setText() also
        // clears the modified flag, so a loaded value does not count as an edit in setModelData().
        if (line->text() != text) {
            line->setText(text);
            line->selectAll();
        }
    }
}

void InspectorRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QLineEdit *line = lineOf(editor);
    // An editor closed without typing must not write: that would report a change the user did not
    // make.
    if (!line || line->isReadOnly() || !line->isModified())
        return;
    // When the model refuses the text, the line goes back to the value the model still holds.
    if (!m_model->commitText(index, line->text()))
        line->setText(index.data(Qt::EditRole).toString());
    // Keeps a second commit from the same open editor from writing the same text again.
    line->setModified(false);
}

void InspectorRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

QSize InspectorRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Leaves room for the line editor's text: with a font 16 pixels high a row is at least 22, and
    // a taller hint stays as it is.
    size.setHeight(qMax(size.height(), option.fontMetrics.height() + 6));
    return size;
}
