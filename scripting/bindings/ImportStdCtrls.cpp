/*
 * Lets scripts create and drive the standard controls, such as edits, memos, combo boxes, list
 * boxes, buttons and labels, and a list of pointers. One table holds the names and Pascal
 * signatures scripts compile against, the other ties those names to native routines and Qt
 * meta-objects. The two exported entry points at the end hand the tables to the compiler side and
 * the run side, so a member usually needs a change in both. A bound routine takes its object from
 * the NativeCall, reads arguments from position 1 and writes its answer to c.result(). In a
 * property write the new value is argument 1, and an index, if there is one, is argument 2.
 */
#include "scripting/bindings/ImportStdCtrls.h"

#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/OwnerDrawHandlers.h"
#include "scripting/bindings/TList.h"
#include "scripting/bindings/WidgetLines.h"

#include "platform/widgets/std/CaseValidator.h"
#include "platform/widgets/std/LineEdits.h"
#include "platform/widgets/std/TSplitter.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/vcl/EListError.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TStrings.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace qiv::scripting {

namespace {

using pascal::NativeCall;
using namespace binding;

// TCustomEdit serves the one-line edits and the memos alike.
struct EditTarget {
    // Set when the script's object is a one-line edit. The routines test this pointer first and
    // take memo for granted when it is null.
    QLineEdit *line = nullptr;
    // Set when the object is a multi-line edit. No QObject class derives from both widgets, so at
    // most one of the two pointers is set.
    QPlainTextEdit *memo = nullptr;
};
// Sorts the script's object into one of the two widget kinds by trying both casts. The edit
// routines below start here, and because they dereference memo whenever line is null, they depend
// on badTypecast not returning.
EditTarget edit(NativeCall &c)
{
    QObject *o = selfOf(c);
    EditTarget t{qobject_cast<QLineEdit *>(o), qobject_cast<QPlainTextEdit *>(o)};
    // TCustomEdit is bound to plain QWidget, the nearest base the two widget kinds share, so an
    // object that is neither kind has to be turned away here.
    if (!t.line && !t.memo)
        badTypecast();
    return t;
}
void editClear(NativeCall &c)
{
    const EditTarget t = edit(c);
    t.line ? t.line->clear() : t.memo->clear();
}
// Deletes the selected text and leaves the rest. With nothing selected, neither branch changes the
// text.
void editClearSelection(NativeCall &c)
{
    const EditTarget t = edit(c);
    // textCursor() returns a copy, but removing text through the copy edits the document itself,
    // so there is no setTextCursor here as there is in the routines that move the selection.
    t.line ? t.line->del() : t.memo->textCursor().removeSelectedText();
}
void editSelectAll(NativeCall &c)
{
    const EditTarget t = edit(c);
    t.line ? t.line->selectAll() : t.memo->selectAll();
}
void editCopy(NativeCall &c)
{
    const EditTarget t = edit(c);
    t.line ? t.line->copy() : t.memo->copy();
}
void editCut(NativeCall &c)
{
    const EditTarget t = edit(c);
    t.line ? t.line->cut() : t.memo->cut();
}
void editPaste(NativeCall &c)
{
    const EditTarget t = edit(c);
    // The check comes before the paste, so it looks at the widget while its text is still
    // unchanged. Each branch passes its own widget type, which picks the matching overload.
    t.line ? controls::checkPaste(t.line) : controls::checkPaste(t.memo);
    t.line ? t.line->paste() : t.memo->paste();
}
void editUndo(NativeCall &c)
{
    const EditTarget t = edit(c);
    t.line ? t.line->undo() : t.memo->undo();
}
// Forgets the undo history and keeps the text. A memo can drop its stacks directly through its
// document, while a one-line edit has no such call and is given its own text again.
void editClearUndo(NativeCall &c)
{
    const EditTarget t = edit(c);
    if (t.memo)
        t.memo->document()->clearUndoRedoStacks();
    else
        t.line->setText(t.line->text()); // a new text starts a new undo history
}
// The one place that reads a selection for both widget kinds, used for SELTEXT and for the buffer
// length. Without a selection the result is an empty string. In a memo, Qt marks a line break
// inside the selection with the character U+2029 instead of a newline.
QString selectedText(const EditTarget &t) { return t.line ? t.line->selectedText() : t.memo->textCursor().selectedText(); }
// Answers with a count of bytes in the ANSI encoding, not of characters.
void editGetSelTextBuf(NativeCall &c)
{
    const qint64 len = text::toAnsi(selectedText(edit(c))).size();
    // One byte of the buffer size is set aside for the terminator, and the count is held between 0
    // and the length of the selection. With 5 bytes selected, a size of 4 gives 3, a size of 100
    // gives 5, and a size of 0 gives -1, raised to 0.
    c.result().i = std::clamp<qint64>(c.arg(2).i - 1, 0, len);
}
// Serves both the write of SELTEXT and SETSELTEXTBUF, since the text is argument 1 in either case.
// The insertion replaces the selection, or goes in at the cursor when there is none, so an empty
// string just deletes what is selected.
void editSetSelText(NativeCall &c)
{
    const EditTarget t = edit(c);
    const QString s = toQString(c.arg(1));
    t.line ? t.line->insert(s) : t.memo->insertPlainText(s);
}
void editSelText(NativeCall &c) { putString(c.result(), selectedText(edit(c))); }
// A memo keeps its modified flag on the document, a one-line edit on the widget, so the read and
// the write below must both go to the same place.
void editModified(NativeCall &c)
{
    const EditTarget t = edit(c);
    c.result().i = t.line ? t.line->isModified() : t.memo->document()->isModified();
}
void editSetModified(NativeCall &c)
{
    const EditTarget t = edit(c);
    t.line ? t.line->setModified(c.arg(1).i != 0) : t.memo->document()->setModified(c.arg(1).i != 0);
}
// Start of the selection, or the cursor position when nothing is selected.
void editSelStart(NativeCall &c)
{
    const EditTarget t = edit(c);
    // QLineEdit answers -1 for selectionStart without a selection, hence the question first. A
    // text cursor needs no such test, as its selection start is then simply its position.
    if (t.line)
        c.result().i = t.line->hasSelectedText() ? t.line->selectionStart() : t.line->cursorPosition();
    else
        c.result().i = t.memo->textCursor().selectionStart();
}
// Moves the cursor and drops the selection, so a script that wants a range sets SELSTART first and
// SELLENGTH after it.
void editSetSelStart(NativeCall &c)
{
    const EditTarget t = edit(c);
    // A negative position counts as 0 for both widget kinds.
    const int at = std::max(0, int(c.arg(1).i));
    if (t.line) {
        t.line->setCursorPosition(at);
    } else {
        QTextCursor cur = t.memo->textCursor();
        // characterCount includes the final paragraph mark, so the last position is one less:
        // "abc" counts 4 and allows 0 to 3, and an empty memo counts 1 and allows only 0. Without
        // the limit Qt would reject the position and leave the cursor where it was.
        cur.setPosition(std::min(at, t.memo->document()->characterCount() - 1));
        // The cursor changed above is a copy, and the widget follows it only once it is handed
        // back.
        t.memo->setTextCursor(cur);
    }
}
// Length in characters, with 0 when nothing is selected. A line break in a memo counts as one,
// which keeps this length in step with document positions.
void editSelLength(NativeCall &c)
{
    const EditTarget t = edit(c);
    c.result().i = t.line ? t.line->selectionLength() : t.memo->textCursor().selectedText().size();
}
// Selects the given number of characters from where editSelStart says the selection starts, so
// that start stays put while the end moves. A negative length counts as 0, which leaves the cursor
// at the start with nothing selected.
void editSetSelLength(NativeCall &c)
{
    const EditTarget t = edit(c);
    const int n = std::max(0, int(c.arg(1).i));
    if (t.line) {
        // The start is read before the selection is replaced. Without a selection the cursor
        // position stands in for it, because selectionStart would be -1.
        const int start = t.line->hasSelectedText() ? t.line->selectionStart() : t.line->cursorPosition();
        t.line->setSelection(start, n);
    } else {
        QTextCursor cur = t.memo->textCursor();
        const int start = cur.selectionStart();
        // The first move drops the anchor at the start and the second one leaves it there, so the
        // range runs from start to end. In "hello" with start 1, a length of 3 selects "ell" and a
        // length of 10 ends at position 5, selecting "ello".
        cur.setPosition(start);
        cur.setPosition(std::min(start + n, t.memo->document()->characterCount() - 1), QTextCursor::KeepAnchor);
        t.memo->setTextCursor(cur);
    }
}
void editText(NativeCall &c)
{
    const EditTarget t = edit(c);
    putString(c.result(), t.line ? t.line->text() : t.memo->toPlainText());
}
// Replaces the whole text. Both widget calls also clear the undo history, unlike editSetSelText,
// whose insertion can be undone.
void editSetText(NativeCall &c)
{
    const EditTarget t = edit(c);
    const QString s = toQString(c.arg(1));
    // Runs on the new string before either widget is touched, so a text refused here leaves the
    // old one in place.
    text::checkShownLines(s);
    t.line ? t.line->setText(s) : t.memo->setPlainText(s);
}
void editCanUndo(NativeCall &c)
{
    const EditTarget t = edit(c);
    c.result().i = t.line ? t.line->isUndoAvailable() : t.memo->document()->isUndoAvailable();
}

// The data-aware combo boxes and memos derive from the Qt widgets, not from the standard
// controls: their lists are the widget's own lines (the standard controls keep their own rules).
QStringList comboLines(const QComboBox *box)
{
    // The platform's own combo box is asked for its list, since it may hold its lines by rules the
    // plain Qt items don't show. Other boxes are read item by item.
    if (const auto *own = qobject_cast<const TComboBox *>(box))
        return own->items();
    QStringList lines;
    for (int i = 0; i < box->count(); ++i)
        lines << box->itemText(i);
    return lines;
}
// Picks the narrowest way the box offers: its own setItems, then a declared Items property, then
// plain Qt items. The order matters, because the last step would go around any rules the first two
// apply.
void setComboLines(QComboBox *box, const QStringList &lines)
{
    if (auto *own = qobject_cast<TComboBox *>(box))
        return own->setItems(lines);
    // The name is looked up among the properties the class declares, and with its exact case. A
    // dynamic property called Items would not be found.
    if (box->metaObject()->indexOfProperty("Items") >= 0) {
        box->setProperty("Items", lines);
        return;
    }
    // addItems appends, so the old items have to go first.
    box->clear();
    box->addItems(lines);
}
QStringList memoLines(const QPlainTextEdit *memo)
{
    if (const auto *own = qobject_cast<const TMemo *>(memo))
        return own->lines();
    const QString text = memo->toPlainText();
    // Splitting an empty string gives one empty line, so an empty memo is answered separately with
    // no lines. "a\nb" gives two lines, and "a\n" gives "a" and an empty one.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
// Memos of both kinds are written this way, although they are read differently. The lines are
// joined without a trailing newline, so an empty list and a list holding one empty line both give
// an empty text.
void setMemoLines(QPlainTextEdit *memo, const QStringList &lines) { memo->setPlainText(lines.join(QLatin1Char('\n'))); }
// A line at a time where the lines are the widget's own; a box whose Items property keeps rules of
// its own is handed its whole list.
template <class W>
TStringsProxy::LineEdits ownLineEdits(W *widget)
{
    // Returns empty line edits for a widget that declares Items and is neither of the platform's
    // own two boxes, so that its changes go through the whole-list setter above or below. A memo
    // without an Items property falls through to the line-by-line edits.
    if (widget->metaObject()->indexOfProperty("Items") >= 0 && !qobject_cast<TComboBox *>(widget)
        && !qobject_cast<TListBox *>(widget))
        return {};
    return controls::lineEdits(widget);
}
// Builds the pair of helpers for a property that shows a widget's lines as a TStrings. The reader
// gets the setter and the line edits too, since the list it returns can be changed by the script,
// while the writer needs only the setter. The parentheses keep the commas between template
// arguments from splitting the arguments of QIV_HELPERS.
#define QIV_WIDGET_LINES(name, W, get, set)                                                                  \
    QIV_HELPERS(name, (readWidgetLines<W, get, set, ownLineEdits<W>>), (writeWidgetLines<W, set>))

// TCustomComboBox
void comboDropped(NativeCall &c) { c.result().i = self<QComboBox>(c)->view()->isVisible(); }
void comboSetDropped(NativeCall &c)
{
    if (c.arg(1).i)
        self<QComboBox>(c)->showPopup();
    else
        self<QComboBox>(c)->hidePopup();
}
void comboItemIndex(NativeCall &c) { c.result().i = self<QComboBox>(c)->currentIndex(); }
// An index of -1 leaves no item current, as Qt defines it.
void comboSetItemIndex(NativeCall &c) { self<QComboBox>(c)->setCurrentIndex(int(c.arg(1).i)); }
void comboClear(NativeCall &c) { self<QComboBox>(c)->clear(); }
// A list-only combo has no edit and is left alone, whereas the selection properties further down
// raise an error for it through comboLine.
void comboSelectAll(NativeCall &c)
{
    if (QLineEdit *line = self<QComboBox>(c)->lineEdit())
        line->selectAll();
}
void comboFocused(NativeCall &c) { c.result().i = self<QComboBox>(c)->hasFocus(); }
// TEditCharCase of a combo box: what is typed or pasted into its edit becomes upper (1) or
// lower (2) case, and setting it converts the text there is; a list-only combo has no edit.
constexpr char kCharCase[] = "_qiv_charCase";
// Reads the value kept on the combo, not the validator, so a list-only box reports what it was
// given too. A property that was never set converts to 0.
void comboCharCase(NativeCall &c) { c.result().i = self<QComboBox>(c)->property(kCharCase).toInt(); }
// Stores the value, removes the case validator of an earlier setting, then installs a new one and
// converts the present text. Setting 1 turns "aB" into "AB"; setting 0 afterwards lifts the rule
// but leaves "AB" as it is.
void comboSetCharCase(NativeCall &c)
{
    auto *combo = self<QComboBox>(c);
    const int value = int(c.arg(1).i);
    // Stored before the edit is looked up, because the routine returns early for a list-only combo
    // and the value must still read back.
    combo->setProperty(kCharCase, value);
    QLineEdit *edit = combo->lineEdit();
    if (!edit)
        return;
    // The cast picks out this code's own kind of validator, so one of another class is not deleted
    // here. validator() returns a pointer to const, hence the const_cast. QLineEdit tracks its
    // validator with a guarded pointer, which becomes null on the delete.
    if (auto *own = dynamic_cast<CaseValidator *>(const_cast<QValidator *>(edit->validator())))
        delete own;
    if (value == 1 || value == 2) {
        // The edit is the validator's parent and so deletes it when it goes. The validator acts on
        // later input only, which is why the text already there is converted on the next line.
        edit->setValidator(new CaseValidator(value == 1, edit));
        edit->setText(value == 1 ? edit->text().toUpper() : edit->text().toLower());
    }
}
void staticWordWrap(NativeCall &c) { c.result().i = self<QLabel>(c)->wordWrap(); }
void staticSetWordWrap(NativeCall &c) { self<QLabel>(c)->setWordWrap(c.arg(1).i != 0); }
// Transparent is the inverse of Qt's automatic background fill: a label that fills its background
// reads as 0, and writing 0 turns the fill on.
void staticTransparent(NativeCall &c) { c.result().i = !self<QLabel>(c)->autoFillBackground(); }
void staticSetTransparent(NativeCall &c) { self<QLabel>(c)->setAutoFillBackground(c.arg(1).i == 0); }
// Gives the edit inside a combo box and never null: a list-only box raises a script error instead,
// so the selection routines below can use the result unchecked.
QLineEdit *comboLine(NativeCall &c)
{
    QLineEdit *line = self<QComboBox>(c)->lineEdit();
    if (!line)
        throw EConvertError(QStringLiteral("A drop-down list has no text to select"));
    return line;
}
void comboSelText(NativeCall &c) { putString(c.result(), comboLine(c)->selectedText()); }
void comboSetSelText(NativeCall &c) { comboLine(c)->insert(toQString(c.arg(1))); }
void comboSelStart(NativeCall &c)
{
    QLineEdit *line = comboLine(c);
    // The same fallback as in editSelStart: without a selection QLineEdit would answer -1, so the
    // cursor position is used.
    c.result().i = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}
void comboSetSelStart(NativeCall &c) { comboLine(c)->setCursorPosition(int(c.arg(1).i)); }
void comboSelLength(NativeCall &c) { c.result().i = comboLine(c)->selectionLength(); }
void comboSetSelLength(NativeCall &c)
{
    QLineEdit *line = comboLine(c);
    // Keeps the present start, or takes the cursor position when nothing is selected, and replaces
    // the selection from there.
    line->setSelection(line->hasSelectedText() ? line->selectionStart() : line->cursorPosition(), int(c.arg(1).i));
}

// TCustomListBox: the lines of the list boxes of every kind (the check list keeps its own).
QStringList listLines(const QListWidget *list)
{
    if (const auto *own = qobject_cast<const TListBox *>(list))
        return own->items();
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}
// Tries the box's own setItems, then a declared Items property, and only then the plain rows, as
// setComboLines does. A list with an Items property keeps its own rules because its rows are not
// replaced directly.
void setListLines(QListWidget *list, const QStringList &lines)
{
    if (auto *own = qobject_cast<TListBox *>(list))
        return own->setItems(lines);
    if (list->metaObject()->indexOfProperty("Items") >= 0) {
        list->setProperty("Items", lines);
        return;
    }
    list->clear();
    list->addItems(lines);
}
void listClear(NativeCall &c) { self<QListWidget>(c)->clear(); }
void listItemIndex(NativeCall &c) { c.result().i = self<QListWidget>(c)->currentRow(); }
void listSetItemIndex(NativeCall &c) { self<QListWidget>(c)->setCurrentRow(int(c.arg(1).i)); }
void listSelCount(NativeCall &c) { c.result().i = self<QListWidget>(c)->selectedItems().size(); }
// QListWidget gives a null item for a row outside the list, and that becomes EListError carrying
// the index. In a list of 3 rows, index 3 raises it and index 2 does not.
void listSelected(NativeCall &c)
{
    const QListWidgetItem *it = self<QListWidget>(c)->item(int(c.arg(1).i));
    if (!it)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(c.arg(1).i));
    c.result().i = it->isSelected();
}
// The value to set is argument 1 and the row is argument 2, the reverse of what the Pascal form
// Selected[Row] := Value suggests.
void listSetSelected(NativeCall &c)
{
    QListWidgetItem *it = self<QListWidget>(c)->item(int(c.arg(2).i));
    if (!it)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(c.arg(2).i));
    it->setSelected(c.arg(1).i != 0);
}
// Finds the row drawn at the top left corner of the view. An empty list has no such item and
// answers 0.
void listTopIndex(NativeCall &c)
{
    auto *list = self<QListWidget>(c);
    c.result().i = list->count() ? list->row(list->itemAt(0, 0)) : 0;
}
// The rectangle is in the coordinates of the list's viewport and so changes as the list scrolls. A
// row outside the list gives an empty rectangle, not the error that listSelected raises.
void listItemRect(NativeCall &c)
{
    auto *list = self<QListWidget>(c);
    const QListWidgetItem *it = list->item(int(c.arg(1).i));
    putRect(c, c.result(), it ? list->visualItemRect(it) : QRect());
}
// Scrolls the row to the top as far as the length of the list allows, so the last rows may end up
// lower. A row outside the list is ignored.
void listSetTopIndex(NativeCall &c)
{
    auto *list = self<QListWidget>(c);
    if (QListWidgetItem *it = list->item(int(c.arg(1).i)))
        list->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// TButton, TScrollBar
void buttonClick(NativeCall &c) { self<QAbstractButton>(c)->click(); }
void buttonRightToLeft(NativeCall &c) { c.result().i = self<QAbstractButton>(c)->layoutDirection() == Qt::RightToLeft; }
// The order is position, minimum, maximum, as in the declared SETPARAMS.
void scrollSetParams(NativeCall &c) { self<TScrollBar>(c)->SetParams(int(c.arg(1).i), int(c.arg(2).i), int(c.arg(3).i)); }

// What the script compiler is told about each class: its name, its properties and its methods in
// Pascal syntax. A third value of 1 marks a property without a setter, as with CANVAS, CanUndo and
// SELCOUNT. Two type names in one string mean an indexed property, value type first: "BOOLEAN
// INTEGER" is a Boolean found by an Integer. Letter case differs between the tables, so CanUndo
// here is CANUNDO in kBindings.
const ClassDecls kDeclarations[] = {
    {"TCustomGroupBox",
     {},
     {"constructor Create(AOwner: TComponent);"}},
    {"TGroupBox",
     {{"CAPTION", "String"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TCustomLabel",
     {{"CANVAS", "TCANVAS", 1}},
     {"constructor Create(AOwner: TComponent);"}},
    {"TLabel",
     {{"AUTOSIZE", "Boolean"}, {"CAPTION", "String"}, {"COLOR", "Longint"}, {"FOCUSCONTROL", "TWinControl"}, {"FONT", "TFont"}, {"WORDWRAP", "Boolean"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"LAYOUT", "TTextLayout"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTCOLOR", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"SHOWACCELCHAR", "Boolean"}, {"TRANSPARENT", "Boolean"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"OnEndDock", "TEndDragEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TCustomEdit",
     {{"MODIFIED", "BOOLEAN"}, {"SELLENGTH", "INTEGER"}, {"SELSTART", "INTEGER"}, {"SELTEXT", "STRING"}, {"TEXT", "string"}, {"CanUndo", "Boolean", 1}},
     {"constructor Create(AOwner: TComponent);", "procedure CLEAR; virtual", "procedure CLEARSELECTION", "procedure SELECTALL", "procedure COPYTOCLIPBOARD", "procedure CUTTOCLIPBOARD", "procedure PASTEFROMCLIPBOARD", "function GETSELTEXTBUF(BUFFER:PCHAR;BUFSIZE:INTEGER):INTEGER", "procedure SETSELTEXTBUF(BUFFER:PCHAR)", "procedure Undo", "procedure ClearUndo"}},
    {"TEdit",
     {{"AUTOSELECT", "Boolean"}, {"AUTOSIZE", "Boolean"}, {"BORDERSTYLE", "TFormBorderStyle"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"HIDESELECTION", "Boolean"}, {"MAXLENGTH", "Integer"}, {"PASSWORDCHAR", "Char"}, {"READONLY", "Boolean"}, {"TEXT", "string"}, {"ONCHANGE", "TNotifyEvent"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"CHARCASE", "TEditCharCase"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"OEMCONVERT", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TCustomMemo",
     {{"LINES", "TSTRINGS"}},
     {"constructor Create(AOwner: TComponent);"}},
    {"TMemo",
     {{"BORDERSTYLE", "TFormBorderStyle"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"HIDESELECTION", "Boolean"}, {"MAXLENGTH", "Integer"}, {"READONLY", "Boolean"}, {"SCROLLBARS", "TScrollStyle"}, {"WANTRETURNS", "Boolean"}, {"WANTTABS", "Boolean"}, {"WORDWRAP", "Boolean"}, {"ONCHANGE", "TNotifyEvent"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"OEMCONVERT", "Boolean"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TCustomComboBox",
     {{"DROPPEDDOWN", "BOOLEAN"}, {"ITEMS", "TSTRINGS"}, {"ITEMINDEX", "INTEGER"}, {"CHARCASE", "TEDITCHARCASE"}, {"CANVAS", "TCANVAS", 1}, {"SELLENGTH", "INTEGER"}, {"SELSTART", "INTEGER"}, {"SELTEXT", "STRING"}},
     {"procedure CLEAR", "procedure SELECTALL", "constructor Create(AOwner: TComponent)", "function Focused: Boolean"}},
    {"TComboBox",
     {{"STYLE", "TComboBoxStyle"}, {"COLOR", "Longint"}, {"DROPDOWNCOUNT", "Integer"}, {"FONT", "TFont"}, {"MAXLENGTH", "Integer"}, {"SORTED", "Boolean"}, {"TEXT", "string"}, {"ONCHANGE", "TNotifyEvent"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"CTL3D", "Boolean"}, {"DRAGMODE", "TDragMode"}, {"DRAGCURSOR", "Longint"}, {"ITEMHEIGHT", "Integer"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONDRAWITEM", "TDrawItemEvent"}, {"ONDROPDOWN", "TNotifyEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMEASUREITEM", "TMeasureItemEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TButtonControl",
     {},
     {"constructor Create(AOwner: TComponent);"}},
    {"TButton",
     {{"CANCEL", "BOOLEAN"}, {"CAPTION", "String"}, {"DEFAULT", "BOOLEAN"}, {"FONT", "TFont"}, {"MODALRESULT", "LONGINT"}, {"ONCLICK", "TNotifyEvent"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"OnEndDock", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}, {"OnMouseMove", "TMouseMoveEvent"}},
     {"constructor Create(AOwner: TComponent);", "procedure Click; override;", "function UseRightToLeftAlignment: Boolean; override;"}},
    {"TCustomCheckBox",
     {},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCheckBox",
     {{"ALLOWGRAYED", "Boolean"}, {"CAPTION", "String"}, {"CHECKED", "Boolean"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"STATE", "TCheckBoxState"}, {"ONCLICK", "TNotifyEvent"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TRadioButton",
     {{"CAPTION", "String"}, {"CHECKED", "BOOLEAN"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCustomListBox",
     {{"ITEMS", "TSTRINGS"}, {"ITEMINDEX", "INTEGER"}, {"SELCOUNT", "INTEGER", 1}, {"SELECTED", "BOOLEAN INTEGER"}, {"CANVAS", "TCANVAS", 1}, {"TOPINDEX", "INTEGER"}},
     {"constructor Create(AOwner: TComponent)", "procedure CLEAR", "function ITEMRECT(INDEX:INTEGER):TRECT"}},
    {"TListBox",
     {{"BORDERSTYLE", "TFormBorderStyle"}, {"COLOR", "Longint"}, {"FONT", "TFont"}, {"MULTISELECT", "Boolean"}, {"SORTED", "Boolean"}, {"STYLE", "TListBoxStyle"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"COLUMNS", "Integer"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"EXTENDEDSELECT", "Boolean"}, {"INTEGRALHEIGHT", "Boolean"}, {"ITEMHEIGHT", "Integer"}, {"PARENTCOLOR", "Boolean"}, {"PARENTCTL3D", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"TABWIDTH", "Integer"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONDRAWITEM", "TDrawItemEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONMEASUREITEM", "TMeasureItemEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
    {"TScrollBar",
     {{"KIND", "TSCROLLBARKIND"}, {"MAX", "INTEGER"}, {"MIN", "INTEGER"}, {"POSITION", "INTEGER"}, {"ONCHANGE", "TNOTIFYEVENT"}, {"CTL3D", "Boolean"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"LARGECHANGE", "TSCROLLBARINC"}, {"PARENTCTL3D", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"SMALLCHANGE", "TSCROLLBARINC"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"ONENTER", "TNotifyEvent"}, {"ONEXIT", "TNotifyEvent"}, {"ONKEYDOWN", "TKeyEvent"}, {"ONKEYPRESS", "TKeyPressEvent"}, {"ONKEYUP", "TKeyEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {"constructor Create(AOwner: TComponent)", "procedure SETPARAMS(APOSITION,AMIN,AMAX:INTEGER)"}},
    {"TList",
     {{"CAPACITY", "Integer"}, {"COUNT", "Integer"}, {"Items", "Pointer Integer"}},
     {"function Add(Item: Pointer): Integer", "procedure Clear; virtual", "procedure Delete(Index: Integer)", "procedure Exchange(Index1, Index2: Integer)", "function Expand: TList", "function Extract(Item: Pointer): Pointer", "function First: Pointer", "function IndexOf(Item: Pointer): Integer", "procedure Insert(Index: Integer; Item: Pointer)", "function Last: Pointer", "procedure Move(CurIndex, NewIndex: Integer)", "function Remove(Item: Pointer): Integer", "procedure Pack"}},
    {"TSplitter",
     {{"AUTOSNAP", "Boolean"}, {"BEVELED", "Boolean"}, {"MINSIZE", "NaturalNumber"}, {"RESIZESTYLE", "TResizeStyle"}, {"ONCANRESIZE", "TCanResizeEvent"}, {"ONMOVED", "TNotifyEvent"}, {"ONPAINT", "TNotifyEvent"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TCustomStaticText",
     {},
     {"constructor Create(AOwner: TComponent)"}},
    {"TStaticText",
     {{"AUTOSIZE", "Boolean"}, {"CAPTION", "String"}, {"COLOR", "Longint"}, {"FOCUSCONTROL", "TWinControl"}, {"FONT", "TFont"}, {"WORDWRAP", "Boolean"}, {"ONCLICK", "TNotifyEvent"}, {"ONDBLCLICK", "TNotifyEvent"}, {"DRAGCURSOR", "Longint"}, {"DRAGMODE", "TDragMode"}, {"PARENTCOLOR", "Boolean"}, {"PARENTFONT", "Boolean"}, {"PARENTSHOWHINT", "Boolean"}, {"POPUPMENU", "TPopupMenu"}, {"SHOWACCELCHAR", "Boolean"}, {"TRANSPARENT", "Boolean"}, {"ONDRAGDROP", "TDragDropEvent"}, {"ONDRAGOVER", "TDragOverEvent"}, {"ONENDDRAG", "TEndDragEvent"}, {"OnEndDock", "TEndDragEvent"}, {"ONMOUSEDOWN", "TMouseEvent"}, {"ONMOUSEMOVE", "TMouseMoveEvent"}, {"ONMOUSEUP", "TMouseEvent"}, {"ONSTARTDRAG", "TStartDragEvent"}},
     {}},
};

// For classes bound to one of the platform's own control classes. Those bound to a bare Qt class,
// such as TCustomLabel on QLabel, use component::createControlOr instead and name the control to
// make.
#define QIV_CREATES QIV_BIND(Constructor, "CREATE", component::create)

// TList: pointers are counted handles; one handed back carries a count of its own for the script.
TList *pointerList(NativeCall &c) { return self<TList>(c); }
// For items that stay in the list: the list keeps its count and the script gets another. Without
// the addRef, the script's release of its copy would use up the count the list relies on.
void handOut(NativeCall &c, TList::Item item)
{
    pascal::addRef(item.r);
    c.result() = item;
}
// From here on the list routines work on TList, the list of pointers. Those further up with the
// same prefix, such as listClear, work on the QListWidget of a list box.
void listAdd(NativeCall &c) { c.result().i = pointerList(c)->Add(c.arg(1)); }
// Unlike First, Last and Items, the result is passed on without a further addRef, as Extract gives
// back an item instead of showing one that stays in the list.
void listExtract(NativeCall &c) { c.result() = pointerList(c)->Extract(c.arg(1)); }
void listFirst(NativeCall &c) { handOut(c, pointerList(c)->First()); }
void listLast(NativeCall &c) { handOut(c, pointerList(c)->Last()); }
void listIndexOf(NativeCall &c) { c.result().i = pointerList(c)->IndexOf(c.arg(1)); }
// A method's arguments come in declared order, so the index is argument 1 and the item argument 2.
// In listSetItems, a property write, the two are the other way round.
void listInsert(NativeCall &c) { pointerList(c)->Insert(int(c.arg(1).i), c.arg(2)); }
void listRemove(NativeCall &c) { c.result().i = pointerList(c)->Remove(c.arg(1)); }
void listItems(NativeCall &c) { handOut(c, pointerList(c)->Items(int(c.arg(1).i))); }
void listSetItems(NativeCall &c) { pointerList(c)->SetItems(int(c.arg(2).i), c.arg(1)); }

// TSplitter: the handler may change the new size and refuse the move.
struct CanResizeHandler {
    // The script's routine. readAdaptedEvent and writeAdaptedEvent wrap it in this struct so that
    // it fits the native event's signature.
    ScriptHandler handler;
    void operator()(QObject *Sender, int &NewSize, bool &Accept) const
    {
        // The list is filled with the current values, so a parameter the script leaves alone goes
        // back as it came. Its order is the order of the script's parameters, and the positions
        // read below must match it: 1 is the size, 2 the consent.
        QVariantList values{QVariant::fromValue(Sender), NewSize, Accept};
        handler.run(values);
        // Copies the script's changes into the caller's variables, which are references. If the
        // splitter offers 120 and the handler sets 80, the splitter sees 80.
        NewSize = values.value(1).toInt();
        Accept = values.value(2).toBool();
    }
};

// The run side: for each class its script name, the Qt meta-object it stands for and the routines
// behind its members. An empty second helper means the property has no setter. The custom classes
// hold the members shared by their descendants, so TEdit adds mainly events to what TCustomEdit
// binds. TCustomEdit is bound to QWidget because memos use its routines as well, and edit() sorts
// out which widget it has.
const ClassBindings kBindings[] = {
    {"TCustomGroupBox", &QGroupBox::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TGroupBox>)}},
    {"TGroupBox", &TGroupBox::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS, QIV_FOCUS_EVENTS}},
    {"TCustomLabel", &QLabel::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TLabel>), QIV_HELPERS("CANVAS", readControlCanvas, {})}},
    {"TLabel", &TLabel::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS,
                                           QIV_PROP("FOCUSCONTROL", &TLabel::FocusControl, &TLabel::SetFocusControl)}},
    {"TCustomEdit",
     &QWidget::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createControlOr<TEdit>), QIV_BIND(VirtualMethod, "CLEAR", editClear), QIV_BIND(Method, "CLEARSELECTION", editClearSelection),
      QIV_BIND(Method, "SELECTALL", editSelectAll), QIV_BIND(Method, "COPYTOCLIPBOARD", editCopy),
      QIV_BIND(Method, "CUTTOCLIPBOARD", editCut), QIV_BIND(Method, "PASTEFROMCLIPBOARD", editPaste),
      QIV_BIND(Method, "GETSELTEXTBUF", editGetSelTextBuf), QIV_BIND(Method, "SETSELTEXTBUF", editSetSelText),
      QIV_BIND(Method, "UNDO", editUndo), QIV_BIND(Method, "CLEARUNDO", editClearUndo),
      QIV_HELPERS("MODIFIED", editModified, editSetModified), QIV_HELPERS("SELLENGTH", editSelLength, editSetSelLength),
      QIV_HELPERS("SELSTART", editSelStart, editSetSelStart), QIV_HELPERS("SELTEXT", editSelText, editSetSelText),
      QIV_HELPERS("TEXT", editText, editSetText), QIV_HELPERS("CANUNDO", editCanUndo, {})}},
    // Text is Unicode here, with no OEM code page to pass through: OEMConvert is kept.
    {"TEdit", &TEdit::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CONTROL_EVENT("ONCHANGE"), QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS, QIV_KEPT("OEMCONVERT")}},
    {"TCustomMemo", &TMemo::staticMetaObject, {QIV_CREATES, QIV_WIDGET_LINES("LINES", QPlainTextEdit, memoLines, setMemoLines)}},
    {"TMemo", &TMemo::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CONTROL_EVENT("ONCHANGE"), QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS, QIV_KEPT("OEMCONVERT")}},
    {"TCustomComboBox",
     &TComboBox::staticMetaObject,
     {QIV_BIND(Method, "CLEAR", comboClear), QIV_BIND(Method, "SELECTALL", comboSelectAll), QIV_CREATES,
      QIV_BIND(Method, "FOCUSED", comboFocused), QIV_HELPERS("CHARCASE", comboCharCase, comboSetCharCase), QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_HELPERS("DROPPEDDOWN", comboDropped, comboSetDropped),
      QIV_WIDGET_LINES("ITEMS", QComboBox, comboLines, setComboLines), QIV_HELPERS("ITEMINDEX", comboItemIndex, comboSetItemIndex),
      QIV_HELPERS("SELLENGTH", comboSelLength, comboSetSelLength), QIV_HELPERS("SELSTART", comboSelStart, comboSetSelStart),
      QIV_HELPERS("SELTEXT", comboSelText, comboSetSelText)}},
    {"TComboBox", &TComboBox::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CONTROL_EVENT("ONCHANGE"), QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_FOCUS_EVENTS,
                                                 QIV_EVENT_OF("ONDROPDOWN", &TComboBox::OnDropDown), QIV_OWNER_DRAW_EVENTS(TComboBox)}},
    {"TButtonControl", &QAbstractButton::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TButton>)}},
    {"TButton",
     &TButton::staticMetaObject,
     {QIV_CREATES, QIV_BIND(Method, "CLICK", buttonClick), QIV_BIND(Method, "USERIGHTTOLEFTALIGNMENT", buttonRightToLeft),
      QIV_CONTROL_EVENT("ONCLICK"), QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_FOCUS_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS}},
    {"TCustomCheckBox", &QCheckBox::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TCheckBox>)}},
    {"TCheckbox", &TCheckBox::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CONTROL_EVENT("ONCLICK"), QIV_FOCUS_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS}},
    {"TRadioButton", &TRadioButton::staticMetaObject, {QIV_CREATES, QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_FOCUS_EVENTS, QIV_KEY_EVENTS, QIV_MOUSE_EVENTS}},
    {"TCustomListBox",
     &TListBox::staticMetaObject,
     {QIV_CREATES, QIV_BIND(Method, "CLEAR", listClear), QIV_BIND(Method, "ITEMRECT", listItemRect),
      QIV_WIDGET_LINES("ITEMS", QListWidget, listLines, setListLines),
      QIV_HELPERS("ITEMINDEX", listItemIndex, listSetItemIndex), QIV_HELPERS("SELCOUNT", listSelCount, {}),
      QIV_HELPERS("SELECTED", listSelected, listSetSelected), QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_HELPERS("TOPINDEX", listTopIndex, listSetTopIndex)}},
    {"TListBox", &TListBox::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_KEY_EVENTS, QIV_FOCUS_EVENTS, QIV_MOUSE_EVENTS,
                                               QIV_OWNER_DRAW_EVENTS(TListBox)}},
    {"TScrollBar",
     &TScrollBar::staticMetaObject,
     {QIV_CREATES, QIV_BIND(Method, "SETPARAMS", scrollSetParams), QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CONTROL_EVENT("ONCHANGE"), QIV_FOCUS_EVENTS, QIV_KEY_EVENTS}},
    {"TList",
     &TList::staticMetaObject,
     {QIV_BIND(Method, "ADD", listAdd), QIV_VIRTUAL("CLEAR", &TList::Clear), QIV_METHOD("DELETE", &TList::Delete),
      QIV_METHOD("EXCHANGE", &TList::Exchange), QIV_METHOD("EXPAND", &TList::Expand),
      QIV_BIND(Method, "EXTRACT", listExtract), QIV_BIND(Method, "FIRST", listFirst),
      QIV_BIND(Method, "INDEXOF", listIndexOf), QIV_BIND(Method, "INSERT", listInsert),
      QIV_BIND(Method, "LAST", listLast), QIV_METHOD("MOVE", &TList::Move), QIV_BIND(Method, "REMOVE", listRemove),
      QIV_METHOD("PACK", &TList::Pack), QIV_PROP("CAPACITY", &TList::Capacity, &TList::SetCapacity),
      QIV_PROP("COUNT", &TList::Count, &TList::SetCount), QIV_HELPERS("ITEMS", listItems, listSetItems)}},
    {"TSplitter",
     &TSplitter::staticMetaObject,
     {QIV_CREATES, QIV_HELPERS("ONCANRESIZE", (readAdaptedEvent<CanResizeHandler, &TSplitter::OnCanResize>),
                                   (writeAdaptedEvent<CanResizeHandler, &TSplitter::OnCanResize>)),
      QIV_HELPERS("ONMOVED", readEvent<&TSplitter::OnMoved>, writeEvent<&TSplitter::OnMoved>),
      QIV_CONTROL_EVENT("ONPAINT")}},
    {"TCustomStaticText", &QLabel::staticMetaObject, {QIV_BIND(Constructor, "CREATE", component::createControlOr<TStaticText>)}},
    {"TStaticText", &TStaticText::staticMetaObject, {QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS,
                                                     QIV_PROP("FOCUSCONTROL", &TStaticText::FocusControl, &TStaticText::SetFocusControl),
                                                     QIV_HELPERS("WORDWRAP", staticWordWrap, staticSetWordWrap),
                                                     QIV_HELPERS("TRANSPARENT", staticTransparent, staticSetTransparent)}},
};

} // namespace

// The tables are private to this source, and the spans are the way to them from outside. They
// point into static arrays, so they stay valid for the life of the program and own nothing.
std::span<const ClassDecls> stdCtrlsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> stdCtrlsBindings() { return kBindings; }

} // namespace qiv::scripting

// Compile side: declares the names and types, without touching any native routine.
void CompImportStdCtrls(qiv::pascal::ApiBuilder &x)
{
    qiv::scripting::declareArea(x, {}, qiv::scripting::stdCtrlsDeclarations());
}

// Run side: ties the names to the routines. Scripts are compiled against the other table, so a
// binding whose name is not declared there gives them nothing to call.
void ExecImportStdCtrls(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::stdCtrlsBindings()); }
