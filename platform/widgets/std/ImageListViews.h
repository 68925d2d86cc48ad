#pragma once

#include <QtCore/QPointer>

#include <functional>

class QImage;
class QObject;
class QStyleOptionViewItem;
class TChangeLink;
class TImageList;

// What the tree and list views share in showing the pictures of image lists.
namespace qiv::controls {

// A view's watch on a list it shows: the old link goes, and a new one (a child of owner) runs
// onChange at each change of the list (none for nil).
void watchImageList(QPointer<TChangeLink> &link, QObject *owner, TImageList *list, std::function<void()> onChange);

// Shows the picture (if any) as the item's decoration, at the picture's own size.
void showPicture(QStyleOptionViewItem *option, const QImage &picture);

} // namespace qiv::controls
