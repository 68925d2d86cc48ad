#include "controls/ImageListViews.h"

#include "controls/TImageList.h"

#include <QtGui/QPainter>

namespace qiv::controls {

void watchImageList(QPointer<TChangeLink> &link, QObject *owner, TImageList *list, std::function<void()> onChange)
{
    delete link.data();
    if (!list)
        return;
    link = new TChangeLink(owner);
    link->OnChange = [onChange = std::move(onChange)](QObject *) { onChange(); };
    list->RegisterChanges(link);
}

QImage sideBySide(const QImage &state, const QImage &picture)
{
    if (state.isNull())
        return picture;
    if (picture.isNull())
        return state;
    QImage both(state.width() + picture.width(), qMax(state.height(), picture.height()), QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawImage(0, 0, state);
    p.drawImage(state.width(), 0, picture);
    return both;
}

} // namespace qiv::controls
