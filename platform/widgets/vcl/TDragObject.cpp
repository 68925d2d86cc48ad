/*
 * Copies one drag's name, window handle and mouse offsets onto another; null or itself changes
 * nothing.
 */
#include "platform/widgets/vcl/TDragObject.h"

void TDragObject::Assign(const TDragObject *Source)
{
    if (!Source || Source == this)
        return;
    setObjectName(Source->objectName());
    DragHandle = Source->DragHandle;
    MouseDeltaX = Source->MouseDeltaX;
    MouseDeltaY = Source->MouseDeltaY;
}
