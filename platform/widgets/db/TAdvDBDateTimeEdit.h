#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/std/TCustomAdvDateTimeEdit.h"
#include "platform/widgets/db/FieldEditBinding.h"

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The date/time drop-down edit bound to one field: it shows the field, lets the user type or pick
// a date and time, and writes its text into the field when the record is updated. It is
// writable while the record is edited and while it has the focus with a field it may change;
// typing, an input method's commit or picking starts the editing.
class TAdvDBDateTimeEdit : public TCustomAdvDateTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(bool DateOnly READ DateOnly WRITE SetDateOnly)
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ linkReadOnly WRITE setLinkReadOnly)

public:
    Q_INVOKABLE explicit TAdvDBDateTimeEdit(QWidget *AOwner = nullptr);
    ~TAdvDBDateTimeEdit() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *value);
    QString DataField() const { return m_binding.link().FieldName(); }
    void SetDataField(const QString &value);
    bool linkReadOnly() const { return m_binding.link().ReadOnly(); }
    void setLinkReadOnly(bool value);
    // The VCL's request for the data link.
    TFieldDataLink *dataLink() { return &m_binding.link(); }

    bool CanDropDown() override { return m_binding.field() != nullptr; }
    void CloseUp(bool Accept) override;
    // Only while the record is being edited: a value picked for a record that cannot be edited
    // would show as if chosen and never reach the field.
    void SetDateTimeText(const QDateTime &Value) override;

protected:
    void PrepareEdit() override { m_binding.link().Edit(); }
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qiv::controls::FieldEditBinding m_binding{this};
};
