/*
 * Connects views to image lists: one function renews a view's change link, the other puts a
 * picture into the option an item is painted from.
 */
#include "platform/widgets/std/ImageListViews.h"

#include "platform/widgets/vcl/TImageList.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleOptionViewItem>

namespace qiv::controls {

void watchImageList(QPointer<TChangeLink> &link, QObject *owner, TImageList *list, std::function<void()> onChange)
{
    // Deleted before the null check, so passing no list simply ends the old watch; the QPointer
    // clears itself.
    delete link.data();
    if (!list)
        return;
    link = new TChangeLink(owner);
    link->OnChange = [onChange = std::move(onChange)](QObject *) { onChange(); };
    list->RegisterChanges(link);
}

void showPicture(QStyleOptionViewItem *option, const QImage &picture)
{
    if (picture.isNull())
        return;
    option->icon = QIcon(QPixmap::fromImage(picture));
    option->decorationSize = picture.size();
    option->features |= QStyleOptionViewItem::HasDecoration;
}

} // namespace qiv::controls
