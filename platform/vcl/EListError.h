#pragma once

#include "platform/text/Exception.h"

// Errors of the lists scripts use: an index out of range, a sorted list asked to insert at a
// place, a duplicate the list refuses.
QIV_DECLARE_EXCEPTION(EListError, Exception)
QIV_DECLARE_EXCEPTION(EStringListError, EListError)
