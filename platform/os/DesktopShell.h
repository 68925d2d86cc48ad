#pragma once

#include "platform/os/Shell.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace qiv::os {

// The real shell: documents, folders and addresses go to the desktop's handler, programs are
// started directly with their arguments as a list, so no parameter text is ever read by a shell.
// A hidden show command cannot be honoured for programs here: they open as they choose.
class DesktopShell : public Shell
{
public:
    // What execute() will do with a request; kept apart so the choice can be checked without launching.
    struct Launch
    {
        enum Kind { Refused, OpenUrl, StartProgram } kind = Refused;
        QUrl url;
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    static Launch plan(const ShellRequest &request);
    bool execute(const ShellRequest &request) override;
};

} // namespace qiv::os
