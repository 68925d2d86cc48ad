#pragma once

// Shows the busy cursor for as long as it lives; the cursor shown before comes back when the last
// of several nested ones ends, whatever the order they end in. The animated "stopwtch.ani" is a
// Windows cursor file Qt cannot load, so Qt's own wait cursor stands for it.
class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();

    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};
