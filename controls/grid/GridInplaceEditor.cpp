/*
 * Edits one grid cell in a line edit laid over the grid's viewport. attach() binds it to a column,
 * prepares the choices and loads the field's text; typing marks it modified and puts the dataset
 * into edit state; commit() writes the text back. Columns for which ehColumn() answers take a
 * richer path with a table-like list, key translation, event handlers and an edit button, while
 * other columns get a plain completer. Keys for moving between cells and records are passed on to
 * the grid.
 */
#include "controls/grid/GridInplaceEditor.h"

#include "controls/grid/TColumn.h"
#include "controls/grid/TDBGrid.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QStringListModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

namespace qiv::controls {

GridInplaceEditor::GridInplaceEditor(TDBGrid *grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setFrame(false);
    setAttribute(Qt::WA_InputMethodEnabled);
    // textEdited reports the user's typing but not setText(), so code that sets the text must look
    // after m_modified itself.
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
    // The two paths prepare the completer and input method differently, and both end in
    // loadFromField(), which leaves the editor unmodified.
    if (TQivColumn *eh = ehColumn()) {
        attachEh(eh);
        loadFromField();
        return;
    }
    if (m_button)
        m_button->hide();
    // An earlier column may have switched the input method off or limited it to Latin letters, so
    // both settings are put back.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setInputMethodHints(Qt::ImhNone);
    const QStringList values = pickValues();
    if (values.isEmpty()) {
        setCompleter(nullptr);
        m_completer = nullptr;
    } else {
        if (!m_values)
            m_values = new QStringListModel(this);
        m_values->setStringList(values);
        m_completer = new QCompleter(m_values, this);
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        // The line edit is the parent of the completer it held before, so setting a new one
        // deletes the old. The string model belongs to the editor and is used again.
        setCompleter(m_completer);
    }
    loadFromField();
}

void GridInplaceEditor::loadFromField()
{
    const QScopedValueRollback loading(m_loading, true);
    TField *field = m_column ? m_column->Field() : nullptr;
    TQivColumn *eh = ehColumn();
    // A column with a key list stores a key but shows its display text; valueToWrite() later makes
    // the opposite translation through keyOf().
    if (eh && field && !eh->KeyList().isEmpty())
        setText(eh->displayTextOf(field->AsString()));
    else
        setText(field ? field->Text() : QString());
    selectAll();
    m_modified = false;
}

// Unmodified text is not written, so merely visiting a cell leaves its field alone. If the dataset
// refuses to enter edit state or an exception is thrown on the way, m_modified stays set and the
// next commit tries again.
void GridInplaceEditor::commit()
{
    if (!m_modified)
        return;
    TField *field = m_column ? m_column->Field() : nullptr;
    if (!field)
        return;
    TDataLink *link = m_grid->DataLink();
    if (link && !link->Editing() && !link->Edit())
        return;
    TQivColumn *eh = ehColumn();
    QString value = text();
    if (eh && !valueToWrite(eh, value))
        return;
    field->SetText(value);
    m_modified = false;
}

// Turns the typed text into the value for the field, in a fixed order: key lookup, OnNotInList,
// refusal of an unknown key, then OnUpdateData. Returns false when nothing is left for commit() to
// write, having cleared m_modified itself.
bool GridInplaceEditor::valueToWrite(TQivColumn *column, QString &value)
{
    const QString typed = value;
    const bool keyed = !column->KeyList().isEmpty();
    // A keyed column starts as unknown until keyOf() says otherwise. Without keys, an empty pick
    // list accepts any text.
    bool known = keyed ? false : (column->PickList().isEmpty() || column->PickList().contains(typed));
    if (keyed)
        value = column->keyOf(typed, &known);
    if (!known && column->OnNotInList) {
        bool recheck = false;
        column->OnNotInList(column, typed, recheck);
        // The handler may have extended the lists, so by setting recheck it asks for a second
        // lookup before the text is refused.
        if (recheck && keyed)
            value = column->keyOf(typed, &known);
    }
    // A key list holds the only values the field may take; a plain pick list only suggests.
    if (keyed && !known)
        throw EDatabaseError(QStringLiteral("“%1”不在列表中").arg(typed));
    // The handler sees the key, not the typed text, when the column is keyed. It can do the
    // writing itself (handled), supply a variant in place of text (useText off), or alter the text
    // that commit() then writes.
    if (column->OnUpdateData) {
        QString shown = keyed ? value : typed;
        QVariant given;
        bool useText = true;
        bool handled = false;
        column->OnUpdateData(column, shown, given, useText, handled);
        if (handled) {
            m_modified = false;
            return false;
        }
        if (!useText) {
            if (TField *field = column->Field())
                field->SetAsVariant(given);
            m_modified = false;
            return false;
        }
        value = shown;
    }
    return true;
}

void GridInplaceEditor::typeText(const QString &text)
{
    setText(text);
    setCursorPosition(text.size());
    // setText() does not emit textEdited, so the flag is set by hand or commit() would skip this
    // text. The dataset enters edit state no later than that commit.
    m_modified = true;
}

void GridInplaceEditor::dropDown()
{
    if (!m_completer)
        return;
    // Clearing the prefix keeps the cell's present text from serving as the search text for the
    // list.
    m_completer->setCompletionPrefix(QString());
    TQivColumn *eh = ehColumn();
    if (!eh) {
        m_completer->complete();
        return;
    }
    // The list is as wide as the column asks (else as the cell) and shows its rows.
    m_completer->setMaxVisibleItems(eh->DropDownRows());
    const int width = eh->DropDownWidth() > 0 ? eh->DropDownWidth() : this->width();
    m_completer->complete(QRect(0, 0, width, height()));
    QAbstractItemView *popup = m_completer->popup();
    const int rows = qMin(eh->DropDownRows(), m_completer->completionCount());
    if (m_tablePopup && m_tablePopup->header()->isVisible() && rows > 0) {
        // complete() sizes the list for its rows alone: the titles take room of their own.
        QRect geometry = popup->geometry();
        geometry.setHeight(geometry.height() + m_tablePopup->header()->sizeHint().height());
        popup->setGeometry(geometry);
    }
    // The popup outlives a single opening, so a grip made earlier is looked for first; otherwise
    // each opening would add another.
    QSizeGrip *grip = popup->findChild<QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly);
    if (eh->DropDownSizing() && !grip)
        grip = new QSizeGrip(popup);
    if (grip) {
        grip->setVisible(eh->DropDownSizing());
        grip->resize(grip->sizeHint());
        // Placed after the height for the titles has been added, so that the grip sits in the
        // final bottom right corner.
        grip->move(popup->width() - grip->width(), popup->height() - grip->height());
        grip->raise();
    }
}

QWidget *GridInplaceEditor::dropDownList() const
{
    return m_completer ? m_completer->popup() : nullptr;
}

// Decides between the two paths throughout the editor: null unless the grid is a TQivDBGrid with
// columnDefValues() and the column is a TQivColumn.
TQivColumn *GridInplaceEditor::ehColumn() const
{
    auto *grid = qobject_cast<TQivDBGrid *>(m_grid);
    return grid && grid->columnDefValues() ? qobject_cast<TQivColumn *>(m_column.data()) : nullptr;
}

void GridInplaceEditor::attachEh(TQivColumn *column)
{
    // The input method the column asks for: none, Latin letters only, or the system's.
    switch (column->ImeMode()) {
    case TQivColumn::imDisable:
    case TQivColumn::imClose:
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setInputMethodHints(Qt::ImhNone);
        break;
    case TQivColumn::imSAlpha:
    case TQivColumn::imAlpha:
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
        break;
    default:
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMethodHints(Qt::ImhNone);
        break;
    }
    m_imeName = column->ImeName();
    // The values to choose from: the lookup dataset's display fields, else the pick list.
    QStringList titles;
    QList<QStringList> rows;
    int resultColumn = 0;
    TField *field = column->Field();
    TDataSet *lookup = field && field->Lookup() ? field->LookupDataSet() : nullptr;
    // An active lookup dataset takes precedence over the pick list here, the reverse of
    // pickValues(). A closed one falls back to the pick list.
    if (lookup && lookup->Active()) {
        QList<TField *> shown;
        for (const QString &name : column->LookupDisplayFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (TField *f = lookup->FindField(name.trimmed()))
                shown << f;
        TField *result = lookup->FindField(field->LookupResultField());
        if (shown.isEmpty() && result)
            shown << result;
        // The list column whose text goes into the editor. With display fields "Code;Name" and
        // result field Name it is 1; a result field that is not displayed gives -1 from indexOf(),
        // raised to 0.
        resultColumn = qMax(0, int(shown.indexOf(result)));
        for (TField *f : std::as_const(shown))
            titles << f->DisplayLabel();
        // At most 10000 records are copied, which bounds the time and memory spent on attaching to
        // a large lookup dataset.
        const int count = qMin(lookup->RecordCount(), 10000);
        for (int i = 0; i < count; ++i) {
            QStringList row;
            for (TField *f : std::as_const(shown))
                row << lookup->valueAt(i, f).toString();
            rows << row;
        }
    } else {
        titles << column->Title()->Caption();
        for (const QString &pick : column->PickList())
            rows << QStringList{pick};
    }
    // The list of the column before goes with its popup (the line edit deletes a completer it owns).
    setCompleter(nullptr);
    m_completer = nullptr;
    m_tablePopup = nullptr;
    if (!rows.isEmpty()) {
        if (!m_table)
            m_table = new QStandardItemModel(this);
        m_table->clear();
        m_table->setHorizontalHeaderLabels(titles);
        for (const QStringList &row : std::as_const(rows)) {
            QList<QStandardItem *> items;
            for (const QString &cell : row)
                items << new QStandardItem(cell);
            m_table->appendRow(items);
        }
        m_completer = new QCompleter(m_table, this);
        m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_completer->setCompletionColumn(resultColumn);
        // Created without a parent because setPopup() hands it to the completer, which deletes it.
        m_tablePopup = new QTreeView;
        m_tablePopup->setRootIsDecorated(false);
        m_tablePopup->setUniformRowHeights(true);
        m_tablePopup->setHeaderHidden(!column->DropDownShowTitles());
        m_completer->setPopup(m_tablePopup);
        setCompleter(m_completer);
    }
    // The edit button: for a list to choose from or an ellipsis column.
    const bool list = m_completer != nullptr;
    // An ellipsis button appears even without a list, whereas other styles need one; cbsNone
    // suppresses the button in either case.
    const bool wanted = column->ButtonStyle() == cbsEllipsis || (list && column->ButtonStyle() != cbsNone);
    if (wanted && !m_button) {
        m_button = new QToolButton(this);
        m_button->setCursor(Qt::ArrowCursor);
        m_button->setFocusPolicy(Qt::NoFocus);
        connect(m_button, &QToolButton::pressed, this, [this] { qiv::ui::guarded(this, [this] { editButtonDown(); }); });
        connect(m_button, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { editButtonClicked(); }); });
    }
    if (m_button) {
        m_button->setText(list && column->ButtonStyle() != cbsEllipsis ? QStringLiteral("▾") : QStringLiteral("…"));
        m_button->setVisible(wanted);
        // The right margin keeps text from running under the button and returns to zero when the
        // button is hidden.
        setTextMargins(0, 0, wanted ? m_button->sizeHint().width() : 0, 0);
        resizeEvent(nullptr);
    }
    // The list is opened from showEvent(), once the editor is on screen and the popup can be
    // placed against it.
    m_autoDrop = list && column->AutoDropDown();
}

void GridInplaceEditor::resizeEvent(QResizeEvent *event)
{
    // attachEh() passes null to have just the button laid out, and the base class must not be
    // given a null event.
    if (event)
        QLineEdit::resizeEvent(event);
    if (m_button) {
        // The button takes at most half the cell: a 20 pixel button in a cell 30 wide shrinks to
        // 15.
        const int w = qMin(m_button->sizeHint().width(), width() / 2);
        m_button->setGeometry(width() - w, 0, w, height());
    }
}

void GridInplaceEditor::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // Clearing the flag while reading it opens the list once per attach, not on each later show.
    if (std::exchange(m_autoDrop, false))
        dropDown();
}

void GridInplaceEditor::pressEditButton()
{
    // click() emits pressed and then clicked, so the keyboard route runs both button handlers in
    // the same order as the mouse.
    if (m_button && m_button->isVisible())
        m_button->click();
}

void GridInplaceEditor::editButtonDown()
{
    // Reset at each press, so that an answer from an earlier press cannot suppress this click.
    m_downHandled = false;
    TQivColumn *column = ehColumn();
    if (!column || !column->OnEditButtonDown)
        return;
    bool autoRepeat = m_button->autoRepeat();
    column->OnEditButtonDown(column, true, autoRepeat, m_downHandled);
    m_button->setAutoRepeat(autoRepeat);
}

void GridInplaceEditor::editButtonClicked()
{
    TQivColumn *column = ehColumn();
    // A press the column's handler dealt with swallows the click that follows it.
    if (!column || std::exchange(m_downHandled, false))
        return;
    bool handled = false;
    if (column->OnEditButtonClick)
        column->OnEditButtonClick(column, handled);
    if (handled)
        return;
    // With no handler taking the click, a list column opens its list and other columns leave it to
    // the grid.
    if (m_completer && column->ButtonStyle() != cbsEllipsis)
        dropDown();
    else
        m_grid->EditButtonClick();
}

// Gathers the choices for the plain path: the column's own pick list first, else the result field
// of an active lookup dataset, up to 10000 records. An empty result means no completer.
QStringList GridInplaceEditor::pickValues() const
{
    if (!m_column)
        return {};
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
    const int count = qMin(lookup->RecordCount(), 10000);
    for (int i = 0; i < count; ++i)
        values << lookup->valueAt(i, result).toString();
    return values;
}

void GridInplaceEditor::keyPressEvent(QKeyEvent *event)
{
    // While the list is open, keys such as Down and Return belong to it and must not move the grid
    // to another record.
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
        // Alt+Down is tested before forwarding, as a plain Down goes to the grid. It is consumed
        // even when there is no list to open.
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
            dropDown();
            return;
        }
        // The grid moves between cells and records; the editor keeps the rest.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(m_grid, &copy);
        return;
    }
    default:
        QLineEdit::keyPressEvent(event);
    }
}

} // namespace qiv::controls
