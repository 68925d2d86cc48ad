#pragma once

#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtCore/QPointer>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

namespace qiv::controls {

// What makes a line edit data-aware, shared by the system's bound edits: one field data link
// whose control is the edit. The edit shows the field (its edit text while focused and editable,
// else its display text, from its start), is writable while the record is edited and while it
// has the focus with a link that can modify, starts the editing when the user types or an input
// method commits, and writes its text into the field when the record is updated.
// The edit owns the binding and must call updateReadOnly when it gets the focus (before its own
// handling), keyPress and inputMethod before its own handling of those, and leave when it loses
// the focus.
class FieldEditBinding
{
public:
    explicit FieldEditBinding(QLineEdit *edit);
    ~FieldEditBinding();
    FieldEditBinding(const FieldEditBinding &) = delete;
    FieldEditBinding &operator=(const FieldEditBinding &) = delete;

    TFieldDataLink &link() { return m_link; }
    const TFieldDataLink &link() const { return m_link; }
    TField *field() const { return m_link.Field(); }

    // The key's data-aware part: a character the field refuses beeps and is consumed, Escape
    // shows the field's value again and is consumed, keys that change the text start the
    // editing. Returns true when the edit must not handle the key itself.
    bool keyPress(QKeyEvent *event);
    // An input method's commit starts the editing as typed characters do. A commit that cannot
    // go in (a character the field refuses, a record that cannot be edited) is taken out of the
    // event, which the edit then handles as usual: what was being composed goes away.
    void inputMethod(QInputMethodEvent *event);
    // Read-only exactly while neither the record is edited nor the focused edit may start it:
    // entering the edit on a record it may change makes it writable at once, so that an input
    // method can start (a read-only edit switches the input method off, and Chinese is typed
    // through one); the record goes into edit mode with the first change. The edit calls it when
    // it gets the focus, before its own handling, and after changing the link's read-only switch.
    void updateReadOnly();
    // Writes the text into the field (or shows the field again when it cannot be changed).
    // On failure the error has been shown, the text is selected and the edit keeps the focus;
    // returns false then.
    bool leave();
    void dataChange();

private:
    void show(const QString &text);
    void userEdited();
    // Puts the record into edit mode; false (an error shown, or the data source refused) when
    // it is not being edited afterwards.
    bool startEditing();

    QLineEdit *m_edit;
    TFieldDataLink m_link;
};

} // namespace qiv::controls
