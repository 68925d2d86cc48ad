/*
 * Turns the entry-form edit into a read-only one with matching look.
 */
#include "platform/widgets/db/TNewAdvDBText.h"

#include "platform/widgets/db/EntryFormLook.h"

TNewAdvDBText::TNewAdvDBText(QWidget *AOwner) : TNewDBEdit(AOwner)
{
    qiv::controls::setEntryFormReadOnlyLook(this);
    SetReadOnly(true);
}
