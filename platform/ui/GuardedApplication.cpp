#include "platform/ui/GuardedApplication.h"

#include "platform/ui/Guarded.h"

namespace qiv::ui {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace qiv::ui
