/*
 * Binds a plain text editor to a field through m_text, which is given one function to put the
 * field's text into the editor and one to write it back. Losing the focus pushes the text towards
 * the record, and a double-click opens the viewer once the text is loaded.
 */
#include "platform/widgets/db/TNewDBMemo.h"

#include "platform/widgets/db/EntryFormLook.h"
#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/ui/Guarded.h"

TNewDBMemo::TNewDBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_text(this, [this](TField *field) { setPlainText(field->AsString()); },
                                     [this](TField *field) { field->SetAsString(toPlainText()); })
{
}

void TNewDBMemo::SetReadOnly(bool value)
{
    // Both are needed: the link holds the setting for the field, the editor's own flag stops
    // typing.
    m_text.link().SetReadOnly(value);
    setReadOnly(value);
}

void TNewDBMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    TField *field = m_text.link().Field();
    if (DataField().isEmpty() || !field || !m_text.loaded())
        return;
    qiv::ui::guarded(this, [&] {
        TfrmGridAux::ExecuteForControl(this, field, DataSource(), ReadOnly(), TfrmGridAux::Mode::Memo);
    });
}

void TNewDBMemo::enterEvent(QEnterEvent *event)
{
    QPlainTextEdit::enterEvent(event);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setToolTip(DataField());
}

void TNewDBMemo::leaveEvent(QEvent *event)
{
    QPlainTextEdit::leaveEvent(event);
    QFont f = font();
    f.setBold(false);
    setFont(f);
    setToolTip(QString());
}

void TNewDBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // If the update fails the focus comes back, so the user stays with the text that was not
    // taken.
    if (!qiv::ui::guarded(this, [this] { m_text.link().UpdateRecord(); }))
        setFocus(Qt::OtherFocusReason);
}

TNewAdvDBMemo::TNewAdvDBMemo(QWidget *parent) : TNewDBMemo(parent)
{
    qiv::controls::setEntryFormReadOnlyLook(this);
    SetReadOnly(true);
}

TDrawDBMemo::TDrawDBMemo(QWidget *parent) : TNewDBMemo(parent)
{
    setEnabled(false);
}
