// Linked into every test program of the widget libraries: the application object of QTEST_MAIN
// gets the program's font and locale before the first test runs, so widget tests measure and
// draw with what users see.

#include "platform/ui/ProgramLook.h"

#include <QtCore/QCoreApplication>

namespace {

void applyProgramLookToTests()
{
    qiv::ui::applyProgramLook();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(applyProgramLookToTests)
