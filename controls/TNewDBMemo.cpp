/*
 * Keeps a text editor and a field in step through a data link. OnDataChange loads the field's text
 * into the editor, typing asks the link to edit and marks it modified, and OnUpdateData writes the
 * text back. Losing the focus calls UpdateRecord.
 */
#include "controls/TNewDBMemo.h"

#include "controls/EntryFormLook.h"
#include "controls/TfrmGridAux.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>

TNewDBMemo::TNewDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) {
        // setPlainText emits textChanged; the flag keeps a load from being taken for typing, and
        // the rollback restores it even if reading the field throws.
        const QScopedValueRollback settingText(m_settingText, true);
        TField *field = m_link.Field();
        setPlainText(field ? field->AsString() : QString());
    };
    m_link.OnUpdateData = [this](QObject *) {
        if (TField *field = m_link.Field())
            field->SetAsString(toPlainText());
    };
    m_link.focusControl = [this] {
        setFocus(Qt::OtherFocusReason);
        return hasFocus();
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        qiv::ui::guarded(this, [this] {
            if (m_link.Edit())
                m_link.Modified();
            else
                m_link.Reset();
        });
    });
}

TNewDBMemo::~TNewDBMemo()
{
    // Detaches the link while the memo is still whole: this body runs before m_link and the
    // QPlainTextEdit base are destroyed.
    m_link.SetControl(nullptr);
}

void TNewDBMemo::SetReadOnly(bool value)
{
    m_link.SetReadOnly(value);
    // The link and the editor each hold their own flag, so both are set together.
    setReadOnly(value);
}

void TNewDBMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    TField *field = m_link.Field();
    if (DataField().isEmpty() || !field)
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
    // A false result from guarded puts the focus back on the memo, so the user stays with the
    // text.
    if (!qiv::ui::guarded(this, [this] { m_link.UpdateRecord(); }))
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
