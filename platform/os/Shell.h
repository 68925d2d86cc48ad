#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::os {

enum class ShowCommand { Hidden, Normal };

// One request to the desktop: open a document, folder or address, or start a program.
struct ShellRequest
{
    QString verb;       // "open" (also when empty) or "explore"; case is ignored
    QString file;       // document, folder, program or address
    QString parameters; // a program's arguments, split like a command line and never run by a shell
    QString directory;  // working folder; a relative file is looked for there
    ShowCommand show = ShowCommand::Normal;
    // A program's arguments one by one, as given; when there are any, parameters is not read. A
    // value that comes from outside (a user name) goes here, where no splitting can break it up.
    QStringList arguments;

    bool operator==(const ShellRequest &) const = default;
};

// Hands files, programs and addresses to the desktop. Tests install a RecordingShell.
class Shell
{
public:
    virtual ~Shell() = default;
    // True when the item was handed over or the program started; false reports a failure the
    // caller is expected to show (a missing file, an unknown verb, a program that cannot start).
    virtual bool execute(const ShellRequest &request) = 0;
};

// The installed shell: the desktop, unless a test has installed its own.
Shell &shell();

bool shellExecute(const QString &verb, const QString &file, const QString &parameters = QString(),
                  const QString &directory = QString(), ShowCommand show = ShowCommand::Normal);

} // namespace qiv::os
