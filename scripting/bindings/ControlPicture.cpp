#include "scripting/bindings/ControlPicture.h"

#include "platform/text/BuildSize.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace qiv::scripting {

QImage controlPicture(QWidget *w)
{
    // Qt sends a window's pending resizes before it takes its picture, and a control aligned in
    // it may grow it then: a picture of one pixel runs that layout, so the size read next is final.
    w->grab(QRect(0, 0, 1, 1));
    const QSize size = w->size();
    text::checkImageSize(size.width(), size.height());
    return w->grab(QRect(QPoint(0, 0), size)).toImage();
}

} // namespace qiv::scripting
