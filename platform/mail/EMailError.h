#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>

// A mail operation that failed: a file, a server, a stored blob. The message is the user's text.
class EMailError : public Exception
{
public:
    using Exception::Exception;
};

// A store of what an editor read (an account's settings, the address book, a message its window
// read: MailStore::updateMessage) refused because another program stored it since; nothing was
// written. stored is the version stored now (the row's blob for a message; empty where the
// editor reads it anew).
class EMailChanged : public EMailError
{
public:
    EMailChanged(QString message, QByteArray storedNow) : EMailError(std::move(message)), stored(std::move(storedNow)) {}

    QByteArray stored;
};
