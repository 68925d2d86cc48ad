#include "controls/TNewAdvDBText.h"

#include "controls/EntryFormLook.h"

TNewAdvDBText::TNewAdvDBText(QWidget *AOwner) : TNewDBEdit(AOwner)
{
    qiv::controls::setEntryFormReadOnlyLook(this);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    SetReadOnly(true);
}
