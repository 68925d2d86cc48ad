#include "platform/widgets/db/TOleDBEdit.h"

#include "platform/widgets/db/TfrmGridAux.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QMouseEvent>

TOleDBEdit::TOleDBEdit(QWidget *AOwner) : TNewDBEdit(AOwner) {}

void TOleDBEdit::Click()
{
    TField *field = Field();
    // BCD opens the viewer from the entry-form button but is no object data for this edit.
    if (!field || DataField().isEmpty() || field->DataType() == ftBCD
        || TfrmGridAux::modeForFieldType(field->DataType()) != TfrmGridAux::Mode::Ole)
        return;
    TfrmGridAux::ExecuteForControl(this, field, DataSource(), ReadOnly(), TfrmGridAux::Mode::Ole);
}

void TOleDBEdit::mouseReleaseEvent(QMouseEvent *event)
{
    TNewDBEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        qiv::ui::guarded(this, [this] { Click(); });
}
