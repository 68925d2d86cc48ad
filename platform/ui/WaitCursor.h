#pragma once

namespace qiv::ui {

// The application's busy cursor, shown while at least one holder wants it. Holders may let go in
// any order: the cursor that was there before the first one comes back when the last one lets go.
class WaitCursor
{
public:
    static void show();
    static void restore();
    static int holders();
};

} // namespace qiv::ui
