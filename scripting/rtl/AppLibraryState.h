#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

class TQueryCell;

namespace qiv::scripting {

// What the application library keeps for the whole process, shared by every script of every
// cell: the workflow position the workflow functions choose and read, the cell id scripts set and
// read, and the query cell whose result window GetQueryResult shows. GUI thread only; nothing
// guards the workflow position while a choice dialog is open.
struct AppLibraryState {
    QString currentFlowName;
    int currentLinkId = 0; // -1 once a choice found no step; 0 before the first choice
    QString currentLinkName;
    int nextLinkId = 0;
    QString nextLinkName;
    int cellId = 0;
    QPointer<TQueryCell> queryCell;
};

AppLibraryState &appLibraryState();
// Back to the start values (the end of the process, and between tests).
void resetAppLibraryState();

} // namespace qiv::scripting
