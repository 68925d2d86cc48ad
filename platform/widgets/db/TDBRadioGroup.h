#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/db/FieldRadioChoice.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/data/TField.h"

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The standard data-aware radio group; its field follows the choice as FieldRadioChoice says, and
// a dataset that cannot be edited keeps the button of its value chosen.
class TDBRadioGroup : public TRadioGroup
{
    Q_OBJECT
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

public:
    Q_INVOKABLE explicit TDBRadioGroup(QWidget *parent = nullptr);

    QIV_FIELD_RADIO_CHOICE_MEMBERS

    TNotifyEvent OnChange;

private:
    qiv::controls::FieldRadioChoice m_choice;
};
