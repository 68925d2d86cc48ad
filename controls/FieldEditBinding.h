#pragma once

#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtCore/QPointer>

class QKeyEvent;
class QLineEdit;

namespace qiv::controls {

// What makes a line edit data-aware, shared by the system's bound edits: one field data link
// whose control is the edit. The edit shows the field (its edit text while focused and editable,
// else its display text), is read-only except while the record is edited, starts the editing
// when the user types, and writes its text into the field when the record is updated.
// The edit owns the binding and must call keyPress before its own key handling and leave when
// it loses the focus.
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
    // Writes the text into the field (or shows the field again when it cannot be changed).
    // On failure the error has been shown, the text is selected and the edit keeps the focus;
    // returns false then.
    bool leave();
    void dataChange();

private:
    void show(const QString &text);

    QLineEdit *m_edit;
    TFieldDataLink m_link;
};

} // namespace qiv::controls
