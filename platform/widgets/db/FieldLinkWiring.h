#pragma once

#include <functional>

class QWidget;
class TFieldDataLink;

namespace qiv::controls {

// What every data-aware control does with its field link: the link serves the control, shows the
// field through dataChange, writes it through updateData and moves the focus to the control.
void wireFieldLink(QWidget *control, TFieldDataLink &link, std::function<void()> dataChange,
                   std::function<void()> updateData);

// On leaving the control its pending change is written; a record that cannot take it keeps the
// focus there, so the user sees what failed. Called from the control's focusOutEvent.
void updateRecordOnLeaving(QWidget *control, TFieldDataLink &link);

} // namespace qiv::controls
