#pragma once

#include <functional>

class QWidget;
class TCustomDBCell;

namespace qiv::core {

// The automatic entry form of a cell whose form has no designed layout: a caption and an editor
// for every visible field. The editors are controls, which live in a library above the cells, so
// the program fills this once at start-up; while a function is empty the cell builds nothing.
struct EntryFormHost
{
    // Frees every control of the parent and lays the cell's fields out in it.
    std::function<void(TCustomDBCell &, QWidget *parent)> createControlsAt;
    // Places and shows the controls the last createControlsAt made.
    std::function<void(TCustomDBCell &)> arrangeControls;
    // Forgets the generated controls (their owner frees them).
    std::function<void(TCustomDBCell &)> clearControls;
};

EntryFormHost &entryFormHost();
void setEntryFormHost(EntryFormHost host);

} // namespace qiv::core
