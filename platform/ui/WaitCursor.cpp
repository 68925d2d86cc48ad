#include "platform/ui/WaitCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace qiv::ui {

namespace {

int count = 0;

bool hasCursor()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// One entry on Qt's override-cursor stack for all holders together, so holders that end in any
// order leave the stack as they found it.
void WaitCursor::show()
{
    if (count++ == 0 && hasCursor())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitCursor::restore()
{
    if (count == 0)
        return;
    if (--count == 0 && hasCursor())
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::holders()
{
    return count;
}

} // namespace qiv::ui
