/*
 * Registers a lookup that goes through the current top-level windows on each call and keeps no
 * pointer between calls.
 */
#include "platform/ui/GlobalForms.h"

#include "platform/vcl/GlobalComponents.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qiv::ui {

void installGlobalFormFinder()
{
    qiv::vcl::setGlobalFormFinder([](QStringView name) -> QObject * {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        // Unnamed windows are skipped, so an empty name finds nothing.
        for (QWidget *window : windows)
            if (!window->objectName().isEmpty() && window->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return window;
        return nullptr;
    });
}

} // namespace qiv::ui
