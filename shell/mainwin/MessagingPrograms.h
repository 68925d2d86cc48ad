#pragma once

#include <QtCore/QString>

namespace qiv::shell {

// The optional messaging client and sender: started, when the messaging settings switch them on
// ("使用消息" exactly "1" and both paths set), first the client without arguments, then the sender
// for the given name ("/U:" + the trimmed name, then "/t:login"), both hidden. The name travels as
// one argument of its own, never through a command line. Failures to start are ignored: messaging
// is an extra that must never keep anyone from working. True when the settings asked for them.
bool startMessagingPrograms(const QString &name);

} // namespace qiv::shell
