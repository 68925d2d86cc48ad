#pragma once

#include <QtCore/QModelIndex>

class QAbstractItemView;
class QWidget;

namespace qiv::controls {

// The item an item view's editor was opened on, kept on the editor itself: the editor's commit
// goes to that item whichever item is current by then, and counts once, however often the editor
// is told to commit on its way out (its focus going to a message, the current item moving on).
// An editor opened later on another item has its own.
class EditorItem
{
public:
    // Ties the editor the view has open on index, if one is open, to index; its commit is not
    // taken yet.
    static void tie(const QAbstractItemView &view, const QModelIndex &index);
    // The index the editor was tied to; invalid for an editor never tied or whose row is gone.
    static QModelIndex of(const QWidget *editor);
    // Whether the editor was tied at all.
    static bool isTied(const QWidget *editor);
    // True the first time it is asked for a tied editor, false after that and for an editor never
    // tied.
    static bool takeCommit(QWidget *editor);
    // Whether the editor's commit has been taken.
    static bool committed(const QWidget *editor);
};

} // namespace qiv::controls
