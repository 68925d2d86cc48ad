#pragma once

#include "platform/text/Exception.h"

// A mail operation that failed: a file, a server, a stored blob. The message is the user's text.
class EMailError : public Exception
{
public:
    using Exception::Exception;
};
