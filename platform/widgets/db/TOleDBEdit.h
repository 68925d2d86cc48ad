#pragma once

#include "platform/widgets/db/TNewDBEdit.h"

// The edit that generated entry forms place for binary and BLOB fields: a click opens the BLOB
// viewer on the stored object data of its field.
class TOleDBEdit : public TNewDBEdit
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TOleDBEdit(QWidget *AOwner = nullptr);
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
