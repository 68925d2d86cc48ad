#pragma once

class QObject;

namespace qiv::text {

// Whether the object is inside QObject's own destructor (its destroyed signal out, its children
// going): Qt has let go of the weak references it hands out for it, and one taken now would name
// freed memory once the object is gone. Such an object takes no new weak reference: scripts get
// nil for it and native code finds it gone.
bool inQObjectDestructor(const QObject *object);

} // namespace qiv::text
