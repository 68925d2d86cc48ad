#include "platform/text/ObjectHold.h"

namespace qiv::text {

ObjectHold::Hooks ObjectHold::s_hooks;

} // namespace qiv::text
