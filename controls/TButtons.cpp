/*
 * Gives the two buttons their starting look and size and carries out the speed buttons' group
 * logic: a click works out the new state, and SetDown applies it and releases the grouped
 * siblings.
 */
#include "controls/TButtons.h"

// TBitBtn

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent)
{
    resize(75, 25);
}

// TSpeedButton

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    resize(23, 22);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // With AllowAllUp, a click on a down button gives !true and lets it up; without it, the
        // result is true again.
        if (m_groupIndex != 0)
            SetDown(m_allowAllUp ? !m_down : true);
        afterClick();
    });
}

void TSpeedButton::SetDown(bool value)
{
    // Outside a group a button never stays down.
    if (m_groupIndex == 0)
        value = false;
    m_down = value;
    setDown(value);
    if (!value || !parentWidget())
        return;
    const QList<TSpeedButton *> siblings = parentWidget()->findChildren<TSpeedButton *>(Qt::FindDirectChildrenOnly);
    for (TSpeedButton *other : siblings) {
        // Only siblings with the same index that are down need releasing.
        if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
            other->m_down = false;
            other->setDown(false);
        }
    }
}

void TSpeedButton::Click()
{
    click();
}

