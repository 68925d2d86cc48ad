#pragma once

#include "platform/widgets/std/TAdvDateTimePanel.h"

// The date/time panel as a floating, always-on-top window that never takes the focus from the
// edit that opened it. One instance serves every date edit of the process.
class TPopDateTimePanel : public TAdvDateTimePanel
{
    Q_OBJECT

public:
    explicit TPopDateTimePanel(QWidget *AOwner = nullptr);
};

// The shared panel: created on the first acquire, freed when the last user releases it.
TPopDateTimePanel *AcquireDateTimePanel();
void ReleaseDateTimePanel();
