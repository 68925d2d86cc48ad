#pragma once

#include "platform/text/Exception.h"

// An operation the object cannot do in its present state (a canvas with nothing to draw on, a
// lookup list pointed at its own source).
QIV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
