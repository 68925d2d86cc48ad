#pragma once

#include "platform/text/Exception.h"

// A database refused a statement or a connection, or a dataset refused an operation; Message
// carries the database's own text or the dataset's Chinese message.
QIV_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Another program held a SQLite file longer than this one waits for it; Message names the file
// and what to do.
QIV_DECLARE_EXCEPTION(EDatabaseBusy, EDatabaseError)
