#pragma once

#include "controls/DataBindingProperties.h"
#include "controls/TSeSkinControls.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <functional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The skinned data-aware radio group. Its Value is the chosen button's entry of Values (or its
// caption when Values has none for it); the button whose value equals the field's text is the
// chosen one, and none is when no value does. Choosing a button edits the record when it can be
// edited (otherwise the choice goes back) and the value is written into the field before the
// record is posted or the cursor moves.
class TSeSkinDBRadioGroup : public TSeSkinRadioGroup
{
    Q_OBJECT
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)

public:
    Q_INVOKABLE explicit TSeSkinDBRadioGroup(QWidget *parent = nullptr);
    ~TSeSkinDBRadioGroup() override;

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value) { m_link.SetReadOnly(value); }
    TField *Field() const { return m_link.Field(); }
    QStringList Values() const { return m_values; }
    void SetValues(const QStringList &value);
    QString Value() const { return m_value; }
    // Chooses the button of that value (none when no button has it); OnChange runs when the value
    // changes.
    void SetValue(const QString &value);

    std::function<void(QObject *Sender)> OnChange;

private:
    QString valueOf(int index) const;
    void dataChange();
    void updateData();
    void chosen(int index);

    TFieldDataLink m_link;
    QStringList m_values;
    QString m_value;
    bool m_showing = false;
};
