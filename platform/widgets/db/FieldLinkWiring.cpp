/*
 * Connects a field link's callbacks to a control and writes the pending change when focus leaves.
 */
#include "platform/widgets/db/FieldLinkWiring.h"

#include "platform/data/TFieldDataLink.h"
#include "platform/ui/Guarded.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

void wireFieldLink(QWidget *control, TFieldDataLink &link, std::function<void()> dataChange,
                   std::function<void()> updateData)
{
    link.SetControl(control);
    link.OnDataChange = [dataChange = std::move(dataChange)](QObject *) { dataChange(); };
    link.OnUpdateData = [updateData = std::move(updateData)](QObject *) { updateData(); };
    // The control is captured as a plain pointer, so it must outlive the link's use of this
    // callback. The result tells whether focus really arrived.
    link.focusControl = [control] {
        control->setFocus(Qt::OtherFocusReason);
        return control->hasFocus();
    };
}

void updateRecordOnLeaving(QWidget *control, TFieldDataLink &link)
{
    if (!qiv::ui::guarded(control, [&] { link.UpdateRecord(); }))
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace qiv::controls
