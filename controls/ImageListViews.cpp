/*
 * Replaces a view's change link, so that it follows one image list at a time.
 */
#include "controls/ImageListViews.h"

#include "controls/TImageList.h"

namespace qiv::controls {

void watchImageList(QPointer<TChangeLink> &link, QObject *owner, TImageList *list, std::function<void()> onChange)
{
    // Deleting the old link also clears the QPointer, so a null list leaves link null.
    delete link.data();
    if (!list)
        return;
    link = new TChangeLink(owner);
    link->OnChange = [onChange = std::move(onChange)](QObject *) { onChange(); };
    list->RegisterChanges(link);
}

} // namespace qiv::controls
