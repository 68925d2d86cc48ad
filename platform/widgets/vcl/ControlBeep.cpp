/*
 * Counts each beep in an atomic before sounding it; the count only grows.
 */
#include "platform/widgets/vcl/ControlBeep.h"

#include <QtWidgets/QApplication>

#include <atomic>

namespace qiv::controls {

namespace {
std::atomic<int> beeps{0};
}

void beep()
{
    ++beeps;
    QApplication::beep();
}

int beepCount()
{
    return beeps;
}

} // namespace qiv::controls
