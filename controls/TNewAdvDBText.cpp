/*
 * A TNewDBEdit that is read-only from construction, with the entry forms' look.
 */
#include "controls/TNewAdvDBText.h"

#include "controls/EntryFormLook.h"

TNewAdvDBText::TNewAdvDBText(QWidget *AOwner) : TNewDBEdit(AOwner)
{
    qiv::controls::setEntryFormReadOnlyLook(this);
    SetReadOnly(true);
}
