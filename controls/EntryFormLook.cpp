#include "controls/EntryFormLook.h"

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

} // namespace qiv::controls
