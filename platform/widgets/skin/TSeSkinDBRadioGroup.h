/*
 * Joins a skinned radio group to a FieldRadioChoice member, which the constructor wires to the
 * group's buttons, items and index setter. OnChange is optional: when it is empty, a change
 * reported by the choice is not passed on.
 */
#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/db/FieldRadioChoice.h"
#include "platform/data/TField.h"

#include <functional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The skinned data-aware radio group; its field follows the choice as FieldRadioChoice says.
class TSeSkinDBRadioGroup : public TSeSkinRadioGroup
{
    Q_OBJECT
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)

public:
    Q_INVOKABLE explicit TSeSkinDBRadioGroup(QWidget *parent = nullptr);

    QIV_FIELD_RADIO_CHOICE_MEMBERS

    std::function<void(QObject *Sender)> OnChange;

private:
    qiv::controls::FieldRadioChoice m_choice;
};
