#pragma once

class QMenu;
class TDsnStage;

namespace qiv::designer {

// Fills the menu with the design popup's commands on the stage's selected controls: "up",
// "down", "left", "right" move them by two pixels, "delete" deletes them through the designer,
// "send to back" and "bring to front" change their order; each ends with the stage's refresh.
void fillDesignPopup(QMenu *Menu, TDsnStage *Stage);

} // namespace qiv::designer
