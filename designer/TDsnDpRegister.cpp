/*
 * Supplies a TMultiDpHandler as the register's handler and marks the selected controls on the
 * overlay from two upwards; fewer pass an empty list.
 */
#include "designer/TDsnDpRegister.h"

#include "designer/TMultiHandler.h"
#include "designer/TMultiShape.h"
#include "designer/TTargetList.h"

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
    overlay()->setMarkedControls(selected.size() >= 2 ? selected : QList<QWidget *>());
}
