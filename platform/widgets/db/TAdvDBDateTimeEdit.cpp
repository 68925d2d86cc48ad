#include "platform/widgets/db/TAdvDBDateTimeEdit.h"

#include "platform/data/TDataSource.h"

#include <QtGui/QKeyEvent>

TAdvDBDateTimeEdit::TAdvDBDateTimeEdit(QWidget *AOwner)
    : TCustomAdvDateTimeEdit(AOwner)
{
}

TAdvDBDateTimeEdit::~TAdvDBDateTimeEdit() = default;

TDataSource *TAdvDBDateTimeEdit::DataSource() const
{
    return m_binding.link().DataSource();
}

void TAdvDBDateTimeEdit::SetDataSource(TDataSource *value)
{
    if (value == DataSource())
        return;
    m_binding.link().SetDataSource(value);
    update();
}

void TAdvDBDateTimeEdit::SetDataField(const QString &value)
{
    m_binding.link().SetFieldName(value);
    update();
}

void TAdvDBDateTimeEdit::setLinkReadOnly(bool value)
{
    m_binding.link().SetReadOnly(value);
    m_binding.updateReadOnly();
}

void TAdvDBDateTimeEdit::SetDateTimeText(const QDateTime &Value)
{
    if (m_binding.link().Editing())
        TCustomAdvDateTimeEdit::SetDateTimeText(Value);
}

void TAdvDBDateTimeEdit::CloseUp(bool Accept)
{
    TCustomAdvDateTimeEdit::CloseUp(Accept);
    // Only a record being edited takes the choice; marking an idle link modified would make
    // leaving the edit fail with a write into a record that is not being edited.
    if (Accept && m_binding.link().Editing())
        m_binding.link().Modified();
}

void TAdvDBDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_binding.keyPress(event)) {
        event->accept();
        return;
    }
    TCustomAdvDateTimeEdit::keyPressEvent(event);
}

void TAdvDBDateTimeEdit::inputMethodEvent(QInputMethodEvent *event)
{
    m_binding.inputMethod(event);
    TCustomAdvDateTimeEdit::inputMethodEvent(event);
}

void TAdvDBDateTimeEdit::focusInEvent(QFocusEvent *event)
{
    m_binding.updateReadOnly();
    TCustomAdvDateTimeEdit::focusInEvent(event);
}

void TAdvDBDateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // A box or another window taking the activation is no leaving of the field: writing the
    // record then would put up the field's error box over the box that took the focus.
    if (lostFocusToPopup(event) || event->reason() == Qt::ActiveWindowFocusReason) {
        TCustomAdvDateTimeEdit::focusOutEvent(event);
        return;
    }
    if (!m_binding.leave())
        return;
    TCustomAdvDateTimeEdit::focusOutEvent(event);
}
