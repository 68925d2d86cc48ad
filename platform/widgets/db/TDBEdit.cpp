/*
 * Passes a line edit's key, input-method and focus events through a field binding, which decides
 * what reaches QLineEdit. The binding's link holds the data source, field name and read-only
 * switch, so the edit keeps no copies that could drift.
 */
#include "platform/widgets/db/TDBEdit.h"

#include "platform/data/TDataSource.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

TDBEdit::TDBEdit(QWidget *AOwner)
    : QLineEdit(AOwner)
{
}

TDBEdit::~TDBEdit() = default;

TDataSource *TDBEdit::DataSource() const
{
    return m_binding.link().DataSource();
}

void TDBEdit::SetDataSource(TDataSource *value)
{
    if (value == DataSource())
        return;
    m_binding.link().SetDataSource(value);
    update();
}

void TDBEdit::SetDataField(const QString &value)
{
    m_binding.link().SetFieldName(value);
    update();
}

void TDBEdit::SetReadOnly(bool value)
{
    m_binding.link().SetReadOnly(value);
    m_binding.updateReadOnly();
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_binding.keyPress(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::inputMethodEvent(QInputMethodEvent *event)
{
    m_binding.inputMethod(event);
    QLineEdit::inputMethodEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent *event)
{
    m_binding.updateReadOnly();
    QLineEdit::focusInEvent(event);
    // The edit text may differ from the display text (formats): show the one to edit, without
    // counting that as the user's change.
    m_binding.link().Reset();
    // A left click keeps the caret where it lands instead of selecting everything. Selecting comes
    // after the Reset, which may replace the text.
    if (m_autoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    // A false leave() ends the handler, so the Reset below does not replace the text still being
    // edited.
    if (!m_binding.leave())
        return;
    QLineEdit::focusOutEvent(event);
    m_binding.link().Reset();
}
