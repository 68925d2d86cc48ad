// The keys, incremental search, cell actions and clipboard of TQivDBGrid.
#include "controls/grid/TQivDBGrid.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "controls/grid/TIncEdit.h"
#include "controls/grid/TQivDateTimeEdit.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/os/Clipboard.h"
#include "platform/text/ObjectHold.h"
#include "platform/vcl/TReader.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

using qiv::controls::beep;

// ---------------------------------------------------------------- keys

void TQivDBGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // Both shortcuts look only at the Ctrl bit, so they also work with Shift or Alt held. They
    // return before the inherited KeyDown, so the base does not act on the same key.
    const bool ctrl = Shift & Qt::ControlModifier;
    if (ctrl && Key == Qt::Key_R) {
        Key = 0;
        DrawFooter(nullptr);
        return;
    }
    if (ctrl && Key == Qt::Key_S) {
        // Also while searching: the search starts again from an empty text.
        Key = 0;
        StartIncSearch();
        return;
    }
    // The keypad modifier is not tested, so digits and Enter from the keypad count as unshifted.
    const bool noShift = !(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const QString text = currentKeyText();
    // In Qt's key codes the digits start at 48 and the letters run from 65 to 90, so both can
    // start a search. Enter, Tab and the arrows lie at 0x01000000 and above and fall through to
    // the code below.
    if ((ReadOnly() || prefersIncSearch()) && noShift && Key >= 48 && Key <= 111 && m_allowIncSearch
        && !text.isEmpty() && !incEditorVisible() && !EditorMode()) {
        if (!IsValidIncChar(text.at(0))) {
            beep();
            Key = 0;
            return;
        }
        // When the search cannot start, StartIncSearch has already beeped, and the key goes on to
        // the normal handling below.
        if (StartIncSearch()) {
            if (Options().contains(dgEditing) && m_incEditor) {
                // The key is posted, not sent, so the editor gets it after this key press has been
                // dealt with. Qt deletes a posted event itself, which is why it is created with
                // new and not deleted here.
                QKeyEvent *typed = new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier, text);
                QCoreApplication::postEvent(m_incEditor, typed);
            }
            Key = 0;
            return;
        }
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        if (m_enterKey == ekTab) {
            // The changed key goes on to the inherited KeyDown with its modifiers, so Shift+Enter
            // arrives there as Shift+Tab.
            Key = Qt::Key_Tab;
        } else if (m_enterKey == ekDouble && noShift) {
            // Enter is used up here even when no OnDblClick is set. With Shift, Ctrl or Alt held
            // it goes to the base instead.
            Key = 0;
            if (OnDblClick)
                OnDblClick(this);
            return;
        }
    }
    TDBGrid::KeyDown(Key, Shift);
}

void TQivDBGrid::KeyPress(QChar &Key)
{
    // KeyDown has already answered this Enter as a double click; the character is cleared so that
    // the base does not handle it a second time.
    if ((Key == QLatin1Char('\r') || Key == QLatin1Char('\n')) && m_enterKey == ekDouble) {
        Key = QChar();
        return;
    }
    TDBGrid::KeyPress(Key);
}

bool TQivDBGrid::CanEditShow() const
{
    bool allow = TDBGrid::CanEditShow();
    // The handler gets the base's answer by reference and has the last word: it can refuse the
    // editor or allow it where the base refused.
    if (OnShowEditor)
        OnShowEditor(const_cast<TQivDBGrid *>(this), SelectedField(), allow);
    return allow;
}

// ---------------------------------------------------------------- incremental search

bool TQivDBGrid::StartIncSearch()
{
    if (HasRecord() && m_allowIncSearch && SelectedField()) {
        ShowIncEditor();
        return true;
    }
    beep();
    return false;
}

// Lays the search editor over the title of the current column. The editor is created once, then
// hidden by incEditorLeft and used again. The conditions for a search are tested by
// StartIncSearch, not here.
void TQivDBGrid::ShowIncEditor()
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    if (!m_incEditor) {
        m_incEditor = new TIncEdit(this, host);
        m_incEditor->setFont(m_realTitleFont);
    }
    const QRect cell = CellRect(Col(), 0);
    QRect placed(viewport()->mapTo(host, cell.topLeft()), cell.size());
    if (m_multiLineTitle) {
        const int height = m_incEditor->sizeHint().height();
        // Keeps the editor at the bottom of a tall title. QRect's bottom is the last pixel inside,
        // hence the + 1: with bottom 59 and height 20 the top becomes 40, and 40 to 59 are 20
        // pixels.
        placed.setTop(placed.bottom() - height + 1);
    }
    m_incEditor->setGeometry(placed);
    TDataSet *ds = dataSet();
    // The place a cancelled search returns to. It is taken anew at each start, so after Ctrl+S
    // during a search, cancelling goes back to the record current at that restart.
    m_incBookmark = ds ? ds->GetBookmark() : TBookmark();
    clearSelectedRows();
    // With its signals blocked, the reset is not taken for text typed by the user.
    m_incEditor->blockSignals(true);
    m_incEditor->clear();
    m_incEditor->blockSignals(false);
    m_incEditor->show();
    m_incEditor->raise();
    m_incEditor->setFocus();
    viewport()->update();
}

TIncEdit *TQivDBGrid::IncEditor() const
{
    return m_incEditor.data();
}

bool TQivDBGrid::FindMode() const
{
    return incEditorVisible();
}

QString TQivDBGrid::IncSearchText() const
{
    // incEditorLeft hides the editor without clearing it, so the last search text can still be
    // read until the next search starts.
    return m_incEditor && m_allowIncSearch ? m_incEditor->text() : QString();
}

void TQivDBGrid::SetIncSearchText(const QString &value)
{
    if (!m_allowIncSearch)
        return;
    // This creates the editor if needed and empties it, so it must come before setText. An empty
    // value opens the editor too.
    ShowIncEditor();
    m_incEditor->setText(value);
    m_incEditor->setCursorPosition(int(value.size()));
}

void TQivDBGrid::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    Q_UNUSED(writer);
    Q_UNUSED(prefix);
}

bool TQivDBGrid::readDefinedProperty(TReader &reader, QStringView name)
{
    if (name.compare(u"IncSearchText", Qt::CaseInsensitive) != 0)
        return false;
    // The value has to be read past, or the reader would not stand at the next property.
    reader.SkipValue();
    return true;
}

bool TQivDBGrid::IsValidIncChar(QChar Char) const
{
    TField *field = SelectedField();
    return field && field->IsValidChar(Char);
}

// The result does not say whether a record was found. It is the MoveCaretBack flag, which stays
// false unless OnIncSearch sets it.
bool TQivDBGrid::IncSearch(const QString &Text)
{
    bool moveCaretBack = false;
    if (Text.isEmpty())
        return moveCaretBack;
    TField *field = SelectedField();
    TDataSet *ds = dataSet();
    if (!field || !ds)
        return moveCaretBack;
    if (OnIncSearch) {
        // A handler replaces the built-in search altogether.
        OnIncSearch(this, field, Text, moveCaretBack);
        return moveCaretBack;
    }
    // Case is ignored and the start of a value is enough: "ab" finds "Abel".
    const TLocateOptions options{loCaseInsensitive, loPartialKey};
    if (field->Lookup()) {
        TDataSet *lookup = field->LookupDataSet();
        if (!lookup)
            return moveCaretBack;
        // The text is looked for in the lookup dataset first, and the keys found there then locate
        // the grid's record. Of several result fields only the first is searched: "Name;Code"
        // gives "Name".
        const QString resultField = field->LookupResultField().split(QLatin1Char(';')).value(0);
        if (!lookup->Locate(resultField, Text, options))
            return moveCaretBack;
        const QVariant keys = lookup->FieldValues(field->LookupKeyFields());
        ds->Locate(field->KeyFields(), keys, options);
        return moveCaretBack;
    }
    try {
        ds->Locate(field->FieldName(), Text, options);
    } catch (const std::exception &) {
        // A text the field cannot compare with finds nothing.
    }
    return moveCaretBack;
}

// Ends a search. Cancelled goes back to the record where it began; any other reason stays on the
// record found, and only Accepted runs OnHideIncEditor, after the focus has been given back to the
// grid.
void TQivDBGrid::incEditorLeft(int reason)
{
    TDataSet *ds = dataSet();
    if (ds && reason == TIncEdit::Cancelled && !m_incBookmark.isEmpty() && ds->BookmarkValid(m_incBookmark))
        qiv::ui::guarded(this, [&] { ds->GotoBookmark(m_incBookmark); });
    m_incBookmark.clear();
    if (m_incEditor) {
        m_incEditor->hide();
        m_incEditor->selectAll();
    }
    viewport()->update();
    setFocus();
    if (reason == TIncEdit::Accepted && OnHideIncEditor)
        OnHideIncEditor(m_incEditor);
}

// ---------------------------------------------------------------- cell actions

void TQivDBGrid::ColExit()
{
    TDBGrid::ColExit();
    // Undoes what toggleBoolean did to the options. The flag keeps this from giving dgEditing to a
    // grid that was set up without it.
    if (m_editingSwitchedOff) {
        SetOptions(Options() << dgEditing);
        m_editingSwitchedOff = false;
    }
}

void TQivDBGrid::CellClick(TColumn *Column)
{
    TDBGrid::CellClick(Column);
    // This must come before readOnlyCell is worked out. The first click on a check box removes
    // dgEditing; without the restore here, a second click would take the cell for read-only and
    // not toggle it back.
    if (m_editingSwitchedOff) {
        SetOptions(Options() << dgEditing);
        m_editingSwitchedOff = false;
    }
    TField *field = Column ? Column->Field() : nullptr;
    TDataSet *ds = dataSet();
    if (!DataLink()->Active() || !field || !ds)
        return;
    const bool readOnlyCell = field->ReadOnly() || Column->ReadOnly() || ReadOnly() || !ds->CanModify()
                              || !Options().contains(dgEditing) || !valuesEditable();
    // Boolean and date cells do nothing when read-only, while memo, picture and binary cells still
    // open their viewer, which is told that it may not edit.
    switch (field->DataType()) {
    case ftBoolean:
        if (!readOnlyCell)
            toggleBoolean(field);
        return;
    case ftDate:
    case ftDateTime:
        if (!readOnlyCell)
            openDateEditor(field);
        return;
    case ftMemo:
    case ftFmtMemo:
    case ftGraphic:
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: {
        const TfrmGridAux::Mode mode = (field->DataType() == ftMemo || field->DataType() == ftFmtMemo)
                                           ? TfrmGridAux::Mode::Memo
                                       : field->DataType() == ftGraphic ? TfrmGridAux::Mode::Image
                                                                        : TfrmGridAux::Mode::Ole;
        TfrmGridAux::Execute(this, QStringLiteral("查看") + Column->DisplayName(), field, DataSource(),
                             readOnlyCell || m_viewsBlobsReadOnly, mode);
        return;
    }
    default:
        break;
    }
    if (readOnlyCell)
        return;
    // A column with neither a lookup field nor a pick list reacts only if it has an ellipsis
    // button; the others drop down their list.
    if (!field->Lookup() && Column->PickList().isEmpty()) {
        if (Column->ButtonStyle() == cbsEllipsis) {
            if (!EditorMode())
                SetEditorMode(true);
            EditButtonClick();
        }
    } else {
        dropDownEditor();
    }
}

void TQivDBGrid::toggleBoolean(TField *field)
{
    if (!DataLink()->Edit())
        return;
    SetOptions(Options().remove(dgEditing));
    // Set before the value is written, so that editing is restored later even if the field refuses
    // the change.
    m_editingSwitchedOff = true;
    try {
        field->SetAsBoolean(!field->AsBoolean());
    } catch (const std::exception &e) {
        // The field keeps its value and the user learns why it did not change.
        qiv::ui::showException(this, e);
    }
    viewport()->update();
}

void TQivDBGrid::openDateEditor(TField *field)
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    auto *editor = new TQivDateTimeEdit(this, host);
    // A new editor is made for each click and no pointer to it is kept; Qt deletes it when it
    // closes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (TColumn *column = selectedColumn())
        editor->setFont(column->Font());
    const QRect cell = CellRect(Col(), Row());
    editor->setGeometry(QRect(viewport()->mapTo(host, cell.topLeft()), cell.size()));
    QDate date;
    const QString text = field->Text();
    if (text.trimmed().isEmpty()) {
        date = QDate::currentDate();
    } else {
        // The shown text is tried first. If it is not a plain short date, for instance because it
        // holds a time, the date comes from the field's value, and failing that it is today.
        date = QLocale().toDate(text, QLocale::ShortFormat);
        if (!date.isValid())
            date = field->AsDateTime().date();
        if (!date.isValid())
            date = QDate::currentDate();
    }
    editor->setDate(date);
    editor->show();
    editor->setFocus();
}

// ---------------------------------------------------------------- clipboard

void TQivDBGrid::CopyToClipboard(bool OnlyColumns, bool OnlySelected, const TOnTransferRowEvent &TrasnsferProcedure)
{
    // Each record is preceded by a carriage return and each cell followed by a tab. With
    // OnlyColumns, two columns A and B and one record give the window title, "\rA\tB\t" and
    // "\r1\t2\t".
    QString text;
    int count = 0;
    bool stop = false;
    if (OnlyColumns) {
        if (window() && window() != this)
            text += window()->windowTitle() + QLatin1Char('\r');
        for (TColumn *column : m_columns->items())
            text += column->Title()->Caption() + QLatin1Char('\t');
    }
    // Without a record the clipboard keeps what it had, even when titles were collected above.
    if (!HasRecord())
        return;
    TDataSet *ds = dataSet();
    // The transfer procedure runs between the rows: it may free the grid or the dataset, which
    // then waits for the copy to stop, but not move or close the dataset the copy walks.
    const qiv::text::ObjectHold holdGrid(this);
    const qiv::text::ObjectHold holdDataSet(ds);
    const auto gone = [ds] { return qiv::text::ObjectHold::isFreed(ds); };
    const TBookmark mark = ds->GetBookmark();
    QStringList names;
    ds->GetFieldNames(names);
    const auto rowText = [&] {
        QString row;
        if (OnlyColumns) {
            for (TColumn *column : m_columns->items()) {
                if (TField *field = column->Field())
                    row += field->DisplayText();
                // A column without a field still gets its tab, so the cells stay under their
                // titles.
                row += QLatin1Char('\t');
            }
        } else {
            // All fields go out in GetFieldNames order, the order in which PasteFromClipboard
            // reads them back.
            for (const QString &name : std::as_const(names))
                row += ds->FieldByName(name)->AsString() + QLatin1Char('\t');
        }
        return row;
    };
    const auto takeRow = [&] {
        text += QLatin1Char('\r') + rowText();
        ++count;
        if (TrasnsferProcedure) {
            const qiv::text::ObjectHold::Handling handling(ds, "CopyToClipboard 的传送过程");
            TrasnsferProcedure(count, stop);
        }
        // The row is already in the text when the procedure asks to stop: a stop at count 3 leaves
        // three rows on the clipboard.
        stop = stop || gone();
    };
    ds->DisableControls();
    try {
        if (OnlySelected) {
            for (const TBookmark &row : SelectedRows()) {
                if (!ds->BookmarkValid(row))
                    continue;
                ds->GotoBookmark(row);
                takeRow();
                if (stop)
                    break;
            }
        } else {
            ds->First();
            while (!ds->Eof()) {
                takeRow();
                if (stop)
                    break;
                ds->Next();
            }
        }
        // A freed dataset must not be touched again, so this way out skips both the bookmark and
        // EnableControls, and leaves the clipboard as it was.
        if (gone())
            return;
        qiv::os::clipboard().setText(text);
    } catch (...) {
        if (!gone()) {
            if (!mark.isEmpty() && ds->BookmarkValid(mark))
                ds->GotoBookmark(mark);
            ds->EnableControls();
        }
        throw;
    }
    // The cursor goes back before the controls are enabled, so they do not show the last row
    // walked.
    if (!mark.isEmpty() && ds->BookmarkValid(mark))
        ds->GotoBookmark(mark);
    ds->EnableControls();
}

// Appends one record per line, matching values to fields by their position in GetFieldNames, not
// by title.
void TQivDBGrid::PasteFromClipboard()
{
    TDataSource *source = DataSource();
    TDataSet *ds = dataSet();
    if (!source || !ds || !ds->Active())
        return;
    const QString text = qiv::os::clipboard().text();
    if (text.isEmpty())
        return;
    // Records end at a carriage return, a line feed or both; the form caption and the title line
    // that a copy with the columns writes first are not records.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    QString titles;
    for (TColumn *column : m_columns->items())
        titles += column->Title()->Caption() + QLatin1Char('\t');
    const QString caption = window() && window() != this ? window()->windowTitle() : QString();
    QStringList names;
    ds->GetFieldNames(names);
    // OnPaste may free the grid or the dataset, which then waits for the paste to stop, but not
    // close or move the dataset whose new record it fills.
    const qiv::text::ObjectHold holdGrid(this);
    const qiv::text::ObjectHold holdDataSet(ds);
    const auto gone = [ds] { return qiv::text::ObjectHold::isFreed(ds); };
    ds->DisableControls();
    try {
        bool first = true;
        for (const QString &line : std::as_const(lines)) {
            if (line.isEmpty())
                continue;
            // Only the first line that is not empty can be the window title; the same text further
            // down is treated like any other line.
            if (first && !caption.isEmpty() && line == caption) {
                first = false;
                continue;
            }
            first = false;
            // The second comparison accepts a title line that has lost its last tab.
            if (line == titles || line + QLatin1Char('\t') == titles)
                continue;
            // A line without a tab is no record: the paste ends here rather than reading nothing forever.
            if (!line.contains(QLatin1Char('\t')))
                break;
            // The tab after the last cell gives one empty value too many: "1\t2\t" splits into
            // three. The loop runs over the field names, so with two fields the third is ignored.
            QStringList values = line.split(QLatin1Char('\t'));
            ds->Append();
            try {
                for (int i = 0; i < names.size(); ++i) {
                    TField *field = ds->FieldByName(names[i]);
                    // A field already filled in the new record, for instance by a default, keeps
                    // its value. Its place in the line is still passed over, so the later values
                    // stay with their fields.
                    if (!field->IsNull())
                        continue;
                    QString value = values.value(i);
                    if (OnPaste) {
                        const qiv::text::ObjectHold::Handling handling(ds, "OnPaste");
                        OnPaste(this, field, value);
                    }
                    if (gone())
                        return;
                    // OnPaste has run for calculated and read-only fields too, but its value is
                    // stored only in writable data fields.
                    if (field->FieldKind() == fkData && !field->ReadOnly())
                        field->SetText(value);
                }
                // Each record is posted by itself. If one fails, it is cancelled and the paste
                // ends with the error, while the records before it stay.
                ds->Post();
            } catch (...) {
                if (!gone())
                    ds->Cancel();
                throw;
            }
        }
    } catch (...) {
        if (!gone())
            ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void TQivDBGrid::dropDownColumn(TQivColumn *column)
{
    const int index = m_columns->IndexOf(column);
    // A column that is not in this grid is ignored. Otherwise it must be selected first, because
    // dropDownEditor takes no column and works on the current one.
    if (index < 0)
        return;
    SetSelectedIndex(index);
    dropDownEditor();
}
