#include "platform/text/DestructorState.h"

#include <QtCore/QObject>

namespace qiv::text {

namespace {
// QObject's data is protected; a pointer to the member taken through a class of our own reads it
// on any object, as QObject's own inline functions do.
struct Data : QObject {
    static constexpr auto member = &Data::d_ptr;
};
} // namespace

bool inQObjectDestructor(const QObject *object) { return (object->*Data::member)->wasDeleted; }

} // namespace qiv::text
