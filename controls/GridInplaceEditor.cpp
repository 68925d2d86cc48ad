/*
 * Edits one grid cell as a line edit placed on the grid's viewport. attach binds a column, builds
 * its drop-down list and loads the field's text; typing then marks the text as modified and puts
 * the dataset into editing, and commit writes it back. m_modified ties these steps together:
 * loading clears it, typing sets it, and commit does nothing without it.
 */
#include "controls/GridInplaceEditor.h"

#include "controls/TColumn.h"
#include "controls/TDBGrid.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QStringListModel>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>

namespace qiv::controls {

GridInplaceEditor::GridInplaceEditor(TDBGrid *grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setFrame(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    // textEdited comes from the user's edits and not from setText, so typeText has to set
    // m_modified itself.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_loading)
            return;
        m_modified = true;
        if (TDataLink *link = m_grid->DataLink(); link && !link->Editing())
            qiv::ui::guarded(this, [&] { link->Edit(); });
    });
}

TColumn *GridInplaceEditor::column() const
{
    return m_column.data();
}

void GridInplaceEditor::attach(TColumn *column)
{
    m_column = column;
    if (column) {
        setFont(column->Font());
        setAlignment(column->Alignment() == taRightJustify ? Qt::AlignRight
                     : column->Alignment() == taCenter   ? Qt::AlignHCenter
                                                         : Qt::AlignLeft);
    }
    const QStringList values = pickValues();
    if (values.isEmpty()) {
        // QLineEdit deletes a completer it owns when it is replaced, so the pointer must be
        // cleared too: dropDown and keyPressEvent test it before use.
        setCompleter(nullptr);
        m_completer = nullptr;
    } else {
        if (!m_values)
            m_values = new QStringListModel(this);
        m_values->setStringList(values);
        m_completer = new QCompleter(m_values, this);
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        setCompleter(m_completer);
    }
    loadFromField();
}

void GridInplaceEditor::loadFromField()
{
    const QScopedValueRollback loading(m_loading, true);
    TField *field = m_column ? m_column->Field() : nullptr;
    setText(field ? field->Text() : QString());
    selectAll();
    m_modified = false;
}

void GridInplaceEditor::commit()
{
    if (!m_modified)
        return;
    TField *field = m_column ? m_column->Field() : nullptr;
    if (!field)
        return;
    TDataLink *link = m_grid->DataLink();
    // When editing cannot start, the text stays marked as modified and a later commit tries again.
    // The same holds if SetText below throws.
    if (link && !link->Editing() && !link->Edit())
        return;
    field->SetText(text());
    m_modified = false;
}

void GridInplaceEditor::typeText(const QString &text)
{
    setText(text);
    setCursorPosition(text.size());
    m_modified = true;
}

void GridInplaceEditor::dropDown()
{
    if (m_completer) {
        // The empty prefix keeps the cell's present text from narrowing the list.
        m_completer->setCompletionPrefix(QString());
        m_completer->complete();
    }
}

QStringList GridInplaceEditor::pickValues() const
{
    if (!m_column)
        return {};
    // The column's own pick list wins over the values of a lookup field.
    if (!m_column->PickList().isEmpty())
        return m_column->PickList();
    TField *field = m_column->Field();
    TDataSet *lookup = field && field->Lookup() ? field->LookupDataSet() : nullptr;
    if (!lookup || !lookup->Active())
        return {};
    TField *result = lookup->FindField(field->LookupResultField());
    if (!result)
        return {};
    QStringList values;
    // Bounds the list for large lookup tables: of 25000 records the first 10000 are offered.
    const int count = qMin(lookup->RecordCount(), 10000);
    for (int i = 0; i < count; ++i)
        values << lookup->valueAt(i, result).toString();
    return values;
}

void GridInplaceEditor::keyPressEvent(QKeyEvent *event)
{
    // While the list is open, arrows, Enter and Escape belong to it and must not move the grid.
    if (m_completer && m_completer->popup() && m_completer->popup()->isVisible()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F2:
    case Qt::Key_Insert: {
        // Alt+Down is consumed even when the column has no list.
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
            dropDown();
            return;
        }
        // The grid moves between cells and records; the editor keeps the rest.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        // sendEvent delivers at once and takes no ownership, so a copy on the stack is enough.
        QCoreApplication::sendEvent(m_grid, &copy);
        return;
    }
    default:
        QLineEdit::keyPressEvent(event);
    }
}

} // namespace qiv::controls
