/*
 * Gives entry forms their colours: a fixed palette for read-only editors and one program-wide
 * label colour, kept as a Windows number and converted on each read.
 */
#include "platform/widgets/db/EntryFormLook.h"

#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

namespace qiv::controls {

namespace {

int labelColorSetting = 0;

} // namespace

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

void setEntryLabelColor(int windowsColor)
{
    labelColorSetting = windowsColor;
}

QColor entryLabelColor()
{
    const int c = labelColorSetting;
    // Red comes from the lowest byte: 0xFF0000 gives red 0, green 0, blue 255. Bits above 24 are
    // ignored.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace qiv::controls
