#pragma once

#include <QtCore/QString>

class TIniFile;

namespace qiv::shell {

// Why settings read once (TIniFile::readOnce) may not start programs for this account, from what
// the reading saw: a file that another account than the user's, the superuser's or the owner's of
// its folder made, or one with several names (any of which another account may have made). Empty
// when they may.
QString settingsDistrust(const TIniFile &ini);

// The optional messaging client and sender: started, when the messaging settings switch them on
// ("使用消息" exactly "1" and both paths set), first the client without arguments, then the sender
// for the given name ("/U:" + the trimmed name, then "/t:login"), both hidden. The name travels as
// one argument of its own, never through a command line. Failures to start are ignored: messaging
// is an extra that must never keep anyone from working. Settings the start-up read from a file it
// distrusts (AppSettings::SettingsDistrust) start nothing, and the user is told why. True when the
// programs were started.
bool startMessagingPrograms(const QString &name);

} // namespace qiv::shell
