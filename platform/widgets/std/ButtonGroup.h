#pragma once

#include <QtWidgets/QWidget>

namespace qiv::controls {

// Buttons of one kind and one parent with the same non-zero GroupIndex are exclusive: the button
// that went down lets the others of its group up.
template <class Button>
void letGroupUp(Button *down)
{
    QWidget *parent = down->parentWidget();
    if (!parent || down->GroupIndex() == 0)
        return;
    const QList<Button *> siblings = parent->template findChildren<Button *>(Qt::FindDirectChildrenOnly);
    for (Button *other : siblings)
        if (other != down && other->GroupIndex() == down->GroupIndex() && other->Down())
            other->SetDown(false);
}

} // namespace qiv::controls
