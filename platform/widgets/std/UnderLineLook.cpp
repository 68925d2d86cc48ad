/*
 * Gives line edits their flat or underlined look and moves a data set by page keys. The look is
 * split in two: setUnderLineLook prepares frame and background once, and paintUnderLine adds the
 * line at each paint.
 */
#include "platform/widgets/std/UnderLineLook.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/data/TDataSet.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

namespace qiv::controls {

void setUnderLineLook(QLineEdit *edit, bool underLine)
{
    edit->setFrame(!underLine);
    QPalette pal = edit->palette();
    const QWidget *parent = edit->parentWidget();
    // The parent's colour is copied, so call this again when the parent or its palette changes. An
    // edit with no parent stays white.
    pal.setColor(QPalette::Base, underLine && parent ? parent->palette().color(QPalette::Window) : QColor(Qt::white));
    edit->setPalette(pal);
    edit->update();
}

// Must run inside the edit's paint event, as Qt requires for painting on a widget.
void paintUnderLine(QLineEdit *edit, int lineFromBottom)
{
    QPainter painter(edit);
    painter.setPen(edit->palette().color(QPalette::WindowText));
    const int y = edit->height() - lineFromBottom;
    painter.drawLine(0, y, edit->width() - 2, y);
}

bool pageThroughRecords(TDataSet *dataSet, const QKeyEvent *event)
{
    // Returning false leaves the key for the caller to handle.
    if (!dataSet || !dataSet->Active())
        return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_PageDown) {
        if (ctrl) {
            dataSet->Last();
        } else {
            dataSet->Next();
            if (dataSet->Eof())
                beep();
        }
        return true;
    }
    if (event->key() == Qt::Key_PageUp) {
        if (ctrl) {
            dataSet->First();
        } else {
            dataSet->Prior();
            if (dataSet->Bof())
                beep();
        }
        return true;
    }
    return false;
}

} // namespace qiv::controls
