/*
 * Binds the radio group to a field by giving FieldRadioChoice its button group, items and index
 * setter, and forwards changes to OnChange.
 */
#include "platform/widgets/db/TDBRadioGroup.h"

#include <QtWidgets/QButtonGroup>

TDBRadioGroup::TDBRadioGroup(QWidget *parent)
    : TRadioGroup(parent),
      m_choice(this, findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly), [this] { return Items(); },
               [this](int index) { SetItemIndex(index); })
{
    m_choice.onChange = [this](QObject *sender) {
        if (OnChange)
            OnChange(sender);
    };
}
