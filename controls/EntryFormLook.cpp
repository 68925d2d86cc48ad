#include "controls/EntryFormLook.h"

#include "core/GlobalState.h"

#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

namespace qiv::controls {

// Windows colour 15201784 (hex E7F5F8, stored blue-green-red).
void setEntryFormReadOnlyLook(QWidget *widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, QColor(248, 245, 231));
    pal.setColor(QPalette::Window, QColor(248, 245, 231));
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(pal);
}

// LableColor is a Windows colour value: blue in the high byte, red in the low one.
QColor entryLabelColor()
{
    const int c = LableColor;
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace qiv::controls
