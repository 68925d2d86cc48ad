#include "platform/widgets/std/TWoxListBox.h"

#include "platform/ui/Guarded.h"

#include <QtWidgets/QScrollBar>

TWoxListBox::TWoxListBox(QWidget *parent) : QListWidget(parent)
{
    // Emitted before the new position reaches the list, which is when the handler must run.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { scrollDragged(); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { scrollDragged(); });
}

void TWoxListBox::scrollDragged()
{
    if (OnScrollDrag)
        qiv::ui::guarded(this, [&] { OnScrollDrag(this); });
}
