#pragma once

#include "platform/widgets/db/TNewDBEdit.h"

// The flat read-only text box of generated entry forms for fields that cannot be edited.
class TNewAdvDBText : public TNewDBEdit
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNewAdvDBText(QWidget *AOwner = nullptr);
};
