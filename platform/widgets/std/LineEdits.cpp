#include "platform/widgets/std/LineEdits.h"

#include "platform/widgets/std/TStdCtrls.h"

#include "platform/text/BuildSize.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

namespace qiv::controls {

namespace {

// A memo's lines are its paragraphs; an empty memo has none (not one empty line), as its Text
// split at line breaks gives. One empty line put into an empty memo leaves its text empty, so the
// memo is marked as holding it until its text next changes: a line added after it is the second,
// as in a string list. An edit made here leaves no undo step, as setting the whole text leaves none.
constexpr char kOneEmptyLine[] = "_qiv_oneEmptyLine";

bool holdsOneEmptyLine(const QPlainTextEdit *memo) { return memo->property(kOneEmptyLine).toBool(); }

void markOneEmptyLine(QPlainTextEdit *memo, bool on)
{
    memo->setProperty(kOneEmptyLine, on ? QVariant(true) : QVariant());
    if (on)
        QObject::connect(memo->document(), &QTextDocument::contentsChanged, memo,
                         [memo] { memo->setProperty(kOneEmptyLine, QVariant()); }, Qt::SingleShotConnection);
}

int memoCount(const QPlainTextEdit *memo)
{
    if (memo->document()->isEmpty())
        return holdsOneEmptyLine(memo) ? 1 : 0;
    return memo->document()->blockCount();
}

template <class Edit>
void editMemo(QPlainTextEdit *memo, Edit edit)
{
    QTextDocument *doc = memo->document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    edit(cursor);
    doc->setUndoRedoEnabled(undo);
}

// The whole paragraph of line i, with the break that joins it to the next or, for the last line,
// to the one before.
void selectLine(QTextCursor &cursor, const QTextBlock &block, int count)
{
    const int index = block.blockNumber();
    if (index + 1 < count) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (index > 0) {
        cursor.setPosition(block.previous().position() + block.previous().length() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.select(QTextCursor::Document);
    }
}

TComboBox *ownCombo(QComboBox *box) { return qobject_cast<TComboBox *>(box); }

// Where a line goes in a sorted combo box: after the items that sort before it or equal it.
int sortedRow(const QComboBox *box, const QString &line)
{
    int lo = 0;
    int hi = box->count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (box->itemText(mid).localeAwareCompare(line) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Runs a change of a combo box's items: one of ours tells what its user sees change once.
template <class Edit>
void editCombo(QComboBox *box, Edit edit)
{
    if (TComboBox *own = ownCombo(box))
        own->editItems(edit);
    else
        edit();
}

// Puts line at row. Qt chooses the first item put into an empty box; the box's text stays what
// it was, and chooses the line only when it is that text.
void putItem(QComboBox *box, int row, const QString &line)
{
    const int chosen = box->currentIndex();
    const QString text = box->currentText();
    box->insertItem(row, line);
    if (TComboBox *own = ownCombo(box); own && chosen < 0 && (box->currentIndex() >= 0 || line == text)) {
        box->setCurrentIndex(-1);
        own->SetText(text);
    }
}

// Removes row i; the chosen item removed leaves none chosen and the text the box showed.
void dropItem(QComboBox *box, int i)
{
    if (i != box->currentIndex() || !ownCombo(box)) {
        box->removeItem(i);
        return;
    }
    const QString text = box->currentText();
    box->setCurrentIndex(-1);
    box->removeItem(i);
    ownCombo(box)->SetText(text);
}

} // namespace

TStringsProxy::LineEdits lineEdits(QPlainTextEdit *memo)
{
    const QPointer<QPlainTextEdit> guard(memo);
    TStringsProxy::LineEdits edits;
    edits.count = [guard] { return guard ? memoCount(guard) : 0; };
    edits.at = [guard](int i) { return guard ? guard->document()->findBlockByNumber(i).text() : QString(); };
    edits.insert = [guard](int i, const QString &line) {
        if (!guard)
            return i;
        const int count = memoCount(guard);
        if (count == 0) {
            if (line.isEmpty())
                markOneEmptyLine(guard, true);
            else
                guard->setPlainText(line);
            return i;
        }
        editMemo(guard, [&](QTextCursor &cursor) {
            if (i >= count) {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(QLatin1Char('\n') + line);
            } else {
                cursor.setPosition(guard->document()->findBlockByNumber(i).position());
                cursor.insertText(line + QLatin1Char('\n'));
            }
        });
        markOneEmptyLine(guard, false);
        return i;
    };
    edits.put = [guard](int i, const QString &line) {
        if (!guard)
            return;
        const bool oneEmptyLine = holdsOneEmptyLine(guard);
        editMemo(guard, [&](QTextCursor &cursor) {
            const QTextBlock block = guard->document()->findBlockByNumber(i);
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(line);
        });
        markOneEmptyLine(guard, oneEmptyLine && line.isEmpty());
    };
    edits.remove = [guard](int i) {
        if (!guard)
            return;
        const int count = memoCount(guard);
        editMemo(guard, [&](QTextCursor &cursor) {
            selectLine(cursor, guard->document()->findBlockByNumber(i), count);
            cursor.removeSelectedText();
        });
        markOneEmptyLine(guard, false);
    };
    return edits;
}

TStringsProxy::LineEdits lineEdits(QListWidget *list)
{
    const QPointer<QListWidget> guard(list);
    TStringsProxy::LineEdits edits;
    edits.count = [guard] { return guard ? guard->count() : 0; };
    edits.at = [guard](int i) { return guard ? guard->item(i)->text() : QString(); };
    // A sorted list places what it is given where it sorts.
    edits.insert = [guard](int i, const QString &line) {
        if (!guard)
            return i;
        auto *item = new QListWidgetItem(line);
        guard->insertItem(i, item);
        return guard->row(item);
    };
    edits.put = [guard](int i, const QString &line) {
        if (!guard)
            return;
        guard->item(i)->setText(line);
        if (guard->isSortingEnabled())
            guard->sortItems();
    };
    // The selected line deleted leaves no line selected (Qt would select the next), so that a
    // loop deleting the selected line while there is one ends.
    edits.remove = [guard](int i) {
        if (!guard)
            return;
        if (i == guard->currentRow())
            guard->setCurrentItem(nullptr);
        delete guard->takeItem(i);
    };
    return edits;
}

// A combo box's items change in place, each change told once as the box tells a user's choice
// (TComboBox::editItems); the chosen item deleted or replaced leaves no item chosen and the text
// as it was, where Qt would choose the next.
TStringsProxy::LineEdits lineEdits(QComboBox *box)
{
    const QPointer<QComboBox> guard(box);
    TStringsProxy::LineEdits edits;
    edits.count = [guard] { return guard ? guard->count() : 0; };
    edits.at = [guard](int i) { return guard ? guard->itemText(i) : QString(); };
    edits.insert = [guard](int i, const QString &line) {
        if (!guard)
            return i;
        TComboBox *own = ownCombo(guard);
        const int row = own && own->Sorted() ? sortedRow(guard, line) : i;
        editCombo(guard, [&] { putItem(guard, row, line); });
        return row;
    };
    edits.put = [guard](int i, const QString &line) {
        if (!guard)
            return;
        TComboBox *own = ownCombo(guard);
        editCombo(guard, [&] {
            if (own && (own->Sorted() || i == guard->currentIndex())) {
                dropItem(guard, i);
                putItem(guard, own->Sorted() ? sortedRow(guard, line) : i, line);
            } else {
                guard->setItemText(i, line);
            }
        });
    };
    edits.remove = [guard](int i) {
        if (guard)
            editCombo(guard, [&] { dropItem(guard, i); });
    };
    return edits;
}

void checkPaste(const QLineEdit *edit)
{
    // A one-line edit keeps the pasted text on its line, breaks and all.
    const qint64 pasted = QGuiApplication::clipboard()->text().size();
    const qint64 length = edit->text().size() - edit->selectedText().size() + pasted;
    if (length > text::kMaxShownLine)
        text::refuseShownLine(length);
}

void checkPaste(const QPlainTextEdit *memo)
{
    const QString pasted = QGuiApplication::clipboard()->text();
    text::checkShownLines(pasted);
    // The first and last lines pasted join what is left of the lines the selection starts and
    // ends in.
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    const auto firstBreak = std::find_if(pasted.begin(), pasted.end(), isBreak);
    const auto lastBreak = std::find_if(pasted.rbegin(), pasted.rend(), isBreak);
    const QTextCursor cursor = memo->textCursor();
    const QTextBlock first = memo->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = memo->document()->findBlock(cursor.selectionEnd());
    const qint64 head = cursor.selectionStart() - first.position();
    const qint64 tail = last.position() + last.length() - 1 - cursor.selectionEnd();
    const qint64 joined = firstBreak == pasted.end()
                              ? head + pasted.size() + tail
                              : std::max<qint64>(head + (firstBreak - pasted.begin()), tail + (lastBreak - pasted.rbegin()));
    if (joined > text::kMaxShownLine)
        text::refuseShownLine(joined);
}

} // namespace qiv::controls
