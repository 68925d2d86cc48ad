#pragma once

#include "platform/text/Exception.h"

// A workbook that cannot be read or written, or a template that cannot be filled; the message
// says what and, where it helps, in which part or cell.
QIV_DECLARE_EXCEPTION(ESheetError, Exception)
