/*
 * Pairs one show with one restore through construction and destruction.
 */
#include "core/TWaitCursor.h"

#include "platform/ui/WaitCursor.h"

TWaitCursor::TWaitCursor()
{
    qiv::ui::WaitCursor::show();
}

TWaitCursor::~TWaitCursor()
{
    qiv::ui::WaitCursor::restore();
}
