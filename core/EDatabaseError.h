#pragma once

#include "platform/text/Exception.h"

// A database refused a statement or a connection; Message carries the database's own text.
QIV_DECLARE_EXCEPTION(EDatabaseError, Exception)
