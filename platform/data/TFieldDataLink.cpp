/*
 * Ties a control to one dataset field, found by name. Changes of activity, layout or name look the
 * field up again in updateField, and setEditingField tracks whether it can be edited now.
 * UpdateData passes the control's input on only while m_modified is set.
 */
#include "platform/data/TFieldDataLink.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

TFieldDataLink::TFieldDataLink() = default;

TField *TFieldDataLink::Field() const
{
    return m_field;
}

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    updateField();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && m_field && m_field->CanModify();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    // The answer is the state EditingChanged recorded, not merely that an edit was requested.
    return m_editingField;
}

void TFieldDataLink::ActiveChanged()
{
    updateField();
    if (OnActiveChange)
        OnActiveChange(m_control);
}

void TFieldDataLink::EditingChanged()
{
    setEditingField(TDataLink::Editing() && CanModify());
}

void TFieldDataLink::FocusControl(TField **Field)
{
    // The request is left for other links unless focusControl reports success.
    if (Field && *Field && *Field == m_field && focusControl && focusControl())
        *Field = nullptr;
}

void TFieldDataLink::LayoutChanged()
{
    updateField();
}

void TFieldDataLink::RecordChanged(TField *Field)
{
    if (Field && Field != m_field)
        return;
    if (OnDataChange)
        OnDataChange(m_control);
    // Cleared after the handler, so that loading the new value into the control does not count as
    // input.
    m_modified = false;
}

void TFieldDataLink::UpdateData()
{
    if (!m_modified)
        return;
    if (m_field && OnUpdateData)
        OnUpdateData(m_control);
    m_modified = false;
}

void TFieldDataLink::updateField()
{
    TField *field = nullptr;
    if (Active() && DataSet() && !m_fieldName.isEmpty()) {
        // A name the dataset does not have leaves the link without field, then raises.
        if (!DataSet()->FindField(m_fieldName)) {
            // With m_field null CanModify is false, so EditingChanged ends editing before
            // FieldByName raises.
            m_field = nullptr;
            EditingChanged();
        }
        field = DataSet()->FieldByName(m_fieldName);
    }
    if (field != m_field) {
        m_field = field;
        EditingChanged();
        RecordChanged(nullptr);
    }
}

void TFieldDataLink::setEditingField(bool value)
{
    if (value == m_editingField)
        return;
    m_editingField = value;
    // Pending input is dropped both on entering and on leaving the editing state.
    m_modified = false;
    if (OnEditingChange)
        OnEditingChange(m_control);
}
