/*
 * Supplies a TMultiDpHandler as the selection's handler and tells the overlay, when there is one,
 * which controls to mark.
 */
#include "designer/stage/TDsnDpRegister.h"

#include "designer/stage/TMultiHandler.h"
#include "designer/stage/TMultiShape.h"
#include "designer/stage/TTargetList.h"

TDsnDpRegister::TDsnDpRegister(QObject *parent) : TDsnMlRegister(parent) {}

TMultiHandler *TDsnDpRegister::CreateHandler()
{
    return new TMultiDpHandler(this);
}

void TDsnDpRegister::HandlerChanged()
{
    if (!overlay())
        return;
    const QList<QWidget *> selected = selectedControls();
    // Fewer than two selected controls give an empty list, so a lone control gets no marks.
    overlay()->setMarkedControls(selected.size() >= 2 ? selected : QList<QWidget *>());
}
