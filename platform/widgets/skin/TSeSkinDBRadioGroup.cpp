/*
 * Builds the radio group around a choice object that reads its items and sets its index, and
 * passes changes on to OnChange.
 */
#include "platform/widgets/skin/TSeSkinDBRadioGroup.h"

#include <QtWidgets/QButtonGroup>

TSeSkinDBRadioGroup::TSeSkinDBRadioGroup(QWidget *parent)
    : TSeSkinRadioGroup(parent),
      m_choice(this, findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly), [this] { return Items(); },
               [this](int index) { SetItemIndex(index); })
{
    m_choice.onChange = [this](QObject *sender) {
        if (OnChange)
            OnChange(sender);
    };
}
