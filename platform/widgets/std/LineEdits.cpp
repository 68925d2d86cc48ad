#include "platform/widgets/std/LineEdits.h"

#include "platform/widgets/std/TStdCtrls.h"

#include <QtCore/QPointer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

namespace qiv::controls {

namespace {

// A memo's lines are its paragraphs; an empty memo has none (not one empty line), as its Text
// split at line breaks gives. An edit made here leaves no undo step, as setting the whole text
// leaves none.
int memoCount(const QPlainTextEdit *memo)
{
    return memo->document()->isEmpty() ? 0 : memo->document()->blockCount();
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

} // namespace

TStringsProxy::LineEdits lineEdits(QPlainTextEdit *memo)
{
    const QPointer<QPlainTextEdit> guard(memo);
    TStringsProxy::LineEdits edits;
    edits.count = [guard] { return guard ? memoCount(guard) : 0; };
    edits.at = [guard](int i) { return guard ? guard->document()->findBlockByNumber(i).text() : QString(); };
    edits.insert = [guard](int i, const QString &line) {
        if (!guard)
            return;
        const int count = memoCount(guard);
        if (count == 0)
            return guard->setPlainText(line);
        editMemo(guard, [&](QTextCursor &cursor) {
            if (i >= count) {
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(QLatin1Char('\n') + line);
            } else {
                cursor.setPosition(guard->document()->findBlockByNumber(i).position());
                cursor.insertText(line + QLatin1Char('\n'));
            }
        });
    };
    edits.put = [guard](int i, const QString &line) {
        if (!guard)
            return;
        editMemo(guard, [&](QTextCursor &cursor) {
            const QTextBlock block = guard->document()->findBlockByNumber(i);
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(line);
        });
    };
    edits.remove = [guard](int i) {
        if (!guard)
            return;
        const int count = memoCount(guard);
        editMemo(guard, [&](QTextCursor &cursor) {
            selectLine(cursor, guard->document()->findBlockByNumber(i), count);
            cursor.removeSelectedText();
        });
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
        if (guard)
            guard->insertItem(i, line);
    };
    edits.put = [guard](int i, const QString &line) {
        if (!guard)
            return;
        guard->item(i)->setText(line);
        if (guard->isSortingEnabled())
            guard->sortItems();
    };
    edits.remove = [guard](int i) {
        if (guard)
            delete guard->takeItem(i);
    };
    return edits;
}

TStringsProxy::LineEdits lineEdits(QComboBox *box)
{
    const QPointer<QComboBox> guard(box);
    TStringsProxy::LineEdits edits;
    edits.count = [guard] { return guard ? guard->count() : 0; };
    edits.at = [guard](int i) { return guard ? guard->itemText(i) : QString(); };
    edits.insert = [guard](int i, const QString &line) {
        if (!guard)
            return;
        TComboBox *own = ownCombo(guard);
        const int chosen = guard->currentIndex();
        const QString text = guard->currentText();
        guard->insertItem(own && own->Sorted() ? sortedRow(guard, line) : i, line);
        // Qt chooses the first item put into an empty box; the box's text stays what it was.
        if (own && chosen < 0 && (guard->currentIndex() >= 0 || line == text)) {
            guard->setCurrentIndex(-1);
            own->SetText(text);
        }
    };
    // A change to the chosen item, or to a sorted box, moves the choice: the box's own rule.
    edits.put = [guard](int i, const QString &line) {
        if (!guard)
            return;
        TComboBox *own = ownCombo(guard);
        if (own && (own->Sorted() || i == guard->currentIndex())) {
            QStringList lines = own->items();
            lines[i] = line;
            return own->setItems(lines);
        }
        guard->setItemText(i, line);
    };
    edits.remove = [guard](int i) {
        if (!guard)
            return;
        if (TComboBox *own = ownCombo(guard); own && i == guard->currentIndex()) {
            QStringList lines = own->items();
            lines.removeAt(i);
            return own->setItems(lines);
        }
        guard->removeItem(i);
    };
    return edits;
}

} // namespace qiv::controls
