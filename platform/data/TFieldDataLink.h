#pragma once

#include "platform/data/TDataLink.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

// The link of a control bound to one field (DataField): the control shows the field's value when
// OnDataChange is called, marks its own edits with Modified, and writes them into the field when
// OnUpdateData is called (before the record is posted or the cursor moves). A field name that the
// open dataset does not have raises EDatabaseError when the link resolves it.
class TFieldDataLink : public TDataLink
{
public:
    TFieldDataLink();

    QObject *Control() const { return m_control; }
    void SetControl(QObject *control) { m_control = control; }
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const;
    // Whether the control may change the field now (the link, the field and the dataset allow it).
    bool CanModify() const;
    bool Editing() const { return m_editingField; }
    bool Edit();
    // The control says the user changed its value.
    void Modified() { m_modified = true; }
    bool IsModified() const { return m_modified; }
    // Shows the field's value again, dropping the control's pending change.
    void Reset() { RecordChanged(nullptr); }

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;
    // Moves the focus to the control; returns whether it could (the control layer sets it, since
    // this layer knows no widgets).
    std::function<bool()> focusControl;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField **Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;
    void UpdateData() override;

private:
    void updateField();
    void setEditingField(bool value);

    QPointer<QObject> m_control;
    QString m_fieldName;
    QPointer<TField> m_field;
    bool m_editingField = false;
    bool m_modified = false;
};
