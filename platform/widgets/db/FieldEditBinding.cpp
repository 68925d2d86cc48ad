#include "platform/widgets/db/FieldEditBinding.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/std/EditMask.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/widgets/db/RefusedChanges.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace qiv::controls {

FieldEditBinding::FieldEditBinding(QLineEdit *edit)
    : m_edit(edit)
{
    m_edit->setReadOnly(true);
    m_link.SetControl(edit);
    m_link.OnDataChange = [this](QObject *) { dataChange(); };
    m_link.OnUpdateData = [this](QObject *) {
        if (TField *f = m_link.Field())
            f->SetText(m_edit->text());
    };
    m_link.OnEditingChange = [this](QObject *) { updateReadOnly(); };
    m_link.OnActiveChange = [this](QObject *) { m_edit->update(); };
    m_link.focusControl = [this] {
        m_edit->setFocus();
        return true;
    };
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this] { m_link.Modified(); });
    QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this] { userEdited(); });
}

FieldEditBinding::~FieldEditBinding()
{
    // The link must not call back into an edit that is going away.
    m_link.OnDataChange = nullptr;
    m_link.OnUpdateData = nullptr;
    m_link.OnEditingChange = nullptr;
    m_link.OnActiveChange = nullptr;
    m_link.focusControl = nullptr;
    m_link.SetDataSource(nullptr);
}

void FieldEditBinding::show(const QString &text)
{
    // The same text is not set again: starting the editing must keep the selection it types over.
    if (text != m_edit->text())
        m_edit->setText(text);
    // An edit the user is not in shows the start of its value, as the value is read.
    if (!m_edit->hasFocus())
        m_edit->setCursorPosition(0);
}

void FieldEditBinding::updateReadOnly()
{
    m_edit->setReadOnly(!(m_link.Editing() || (m_edit->hasFocus() && m_link.CanModify())));
}

void FieldEditBinding::userEdited()
{
    // Keys and input methods start the editing before they change the text. A change that came
    // another way (the context menu's paste or delete, a drop) starts it now, keeping what the
    // user made; a record that cannot be edited shows the field again.
    if (m_link.Editing() || !m_link.Field())
        return;
    const QString text = m_edit->text();
    const int cursor = m_edit->cursorPosition();
    if (!startEditing()) {
        m_link.Reset();
        return;
    }
    m_edit->setText(text);
    m_edit->setCursorPosition(cursor);
    m_link.Modified();
}

void FieldEditBinding::dataChange()
{
    TField *f = m_link.Field();
    if (!f) {
        m_edit->setInputMask(QString());
        show(QString());
        updateReadOnly();
        return;
    }
    m_edit->setInputMask(qtInputMask(f->EditMask()));
    if (f->DataType() == ftString && m_edit->maxLength() >= 32767 && f->Size() > 0)
        m_edit->setMaxLength(f->Size());
    if (m_edit->hasFocus() && m_link.CanModify()) {
        show(f->Text());
    } else {
        show(f->DisplayText());
        if (m_link.Editing() && m_link.DataSet() && m_link.DataSet()->Modified())
            m_edit->setModified(true);
    }
    updateReadOnly();
}

bool FieldEditBinding::keyPress(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Escape) {
        m_link.Reset();
        m_edit->selectAll();
        return true;
    }
    const QString typed = event->text();
    const bool character = !typed.isEmpty() && typed.at(0) >= QChar(32) && typed.at(0) != QChar(127)
                           && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (character && m_link.Field() && !m_link.Field()->IsValidChar(typed.at(0))) {
        beep();
        return true;
    }
    const bool startsEditing = key == Qt::Key_Delete || (key == Qt::Key_Insert && (mods & Qt::ShiftModifier))
                               || key == Qt::Key_Backspace || event->matches(QKeySequence::Paste)
                               || event->matches(QKeySequence::Cut) || character;
    // A record that cannot be edited (a failed or refused Edit) keeps the key from the edit.
    return startsEditing && !startEditing();
}

void FieldEditBinding::inputMethod(QInputMethodEvent *event)
{
    // Composing alone changes nothing yet; the commit (or a replacement) is the change.
    if (event->commitString().isEmpty() && event->replacementLength() == 0)
        return;
    bool accepted = true;
    if (const TField *f = m_link.Field()) {
        for (const QChar c : event->commitString())
            accepted = accepted && f->IsValidChar(c);
        if (!accepted)
            beep();
    }
    if (!accepted || !startEditing())
        event->setCommitString(QString());
}

bool FieldEditBinding::startEditing()
{
    // Records that refuse changes say why instead of swallowing the key; a control or field made
    // read-only on purpose just keeps its value.
    if (TDataSet *dataSet = m_link.DataSet(); dataSet && !m_link.ReadOnly() && m_link.Field() && !m_link.Field()->ReadOnly()
                                              && dataSet->Active() && !dataSet->CanModify()) {
        qiv::controls::sayWhyReadOnly(m_edit, dataSet);
        return false;
    }
    return qiv::ui::guarded(m_edit, [this] { m_link.Edit(); }) && m_link.Editing();
}

bool FieldEditBinding::leave()
{
    const bool updated = qiv::ui::guarded(m_edit, [this] {
        if (m_link.CanModify())
            m_link.UpdateRecord();
        else
            m_link.Reset();
    });
    if (!updated) {
        m_edit->selectAll();
        m_edit->setFocus();
        return false;
    }
    updateReadOnly();
    if (!m_edit->hasFocus())
        m_edit->setCursorPosition(0);
    return true;
}

} // namespace qiv::controls
