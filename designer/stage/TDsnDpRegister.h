#pragma once

#include "designer/stage/TDsnMlRegister.h"

// The controller the forms place: band and Shift-click selection, eight black handles on a single
// selected control, grey corner marks on each control of a multi-selection.
class TDsnDpRegister : public TDsnMlRegister
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDsnDpRegister(QObject *parent = nullptr);

protected:
    TMultiHandler *CreateHandler() override;
    void HandlerChanged() override;
};
