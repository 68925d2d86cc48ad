#pragma once

#include <QtCore/QString>

namespace qiv::shell {

// The optional messaging client and sender: started, when the messaging settings switch them on
// ("使用消息" exactly "1" and both paths set), first the client without arguments, then the sender
// for the given name ("/U:" + the trimmed name, then "/t:login"), both hidden. The name travels as
// one argument of its own, never through a command line. Failures to start are ignored: messaging
// is an extra that must never keep anyone from working. Settings in a file that another account
// than the user's, the superuser's or the program folder's owner's made start nothing, and the user
// is told why. True when the programs were started.
bool startMessagingPrograms(const QString &name);

} // namespace qiv::shell
