#pragma once

#include "platform/widgets/db/TAtdbedit.h"

// The pick-list edit that generated entry forms place for fields marked for it: each time its
// button is clicked the list offers the distinct values the field already has in its table (an
// ADO table or an engine table, as the process-wide data-access switch says).
class TWoxDBComboBox : public TAtdbedit
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWoxDBComboBox(QWidget *AOwner = nullptr);
    ~TWoxDBComboBox() override;

    void EditorClick() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_destroying = false;
};
