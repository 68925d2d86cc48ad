#pragma once

#include "platform/text/Exception.h"

// Errors of the filer and the component streams. EReadError and EWriteError (filer errors, declared
// with the stream errors) are what a damaged or truncated stream raises; the classes below add what
// only component streaming can go wrong with.
QIV_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
QIV_DECLARE_EXCEPTION(EComponentError, Exception)
