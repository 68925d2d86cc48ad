/*
 * Refreshes the edit's items from the field's table before each button click goes on to the base
 * class, and keeps focus loss away from the base class once destruction has begun.
 */
#include "controls/TWoxDBComboBox.h"

#include "platform/widgets/db/DistinctValues.h"
#include "platform/widgets/std/TPopupListbox.h"
#include "core/GlobalState.h"

TWoxDBComboBox::TWoxDBComboBox(QWidget *AOwner) : TAtdbedit(AOwner) {}

TWoxDBComboBox::~TWoxDBComboBox()
{
    m_destroying = true;
    // Closing an open list reports back to the edit, which must still be whole then.
    if (pickList()->isVisible())
        pickList()->CloseUp(false);
}

void TWoxDBComboBox::EditorClick()
{
    using qiv::controls::DistinctSource;
    // When no value list comes back, the items stay as they were.
    if (const auto values = qiv::controls::distinctFieldValues(
            Field(), appDatabases().UseADO ? DistinctSource::AdoTable : DistinctSource::EngineTable, this))
        SetItems(*values);
    TAtdbedit::EditorClick();
}

void TWoxDBComboBox::focusOutEvent(QFocusEvent *event)
{
    if (m_destroying)
        return;
    TAtdbedit::focusOutEvent(event);
}
