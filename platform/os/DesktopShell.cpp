/*
 * Decides what a request means, then launches it. plan only looks at the request and the file
 * system and returns a Launch, which stays Refused on each early exit that finds nothing to open;
 * execute acts on its kind.
 */
#include "platform/os/DesktopShell.h"
#include "platform/os/LocalPath.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>

namespace qiv::os {

namespace {

// The verb serves as a filter only: "open" and "explore" lead to the same plan.
bool knownVerb(const QString &verb)
{
    return verb.isEmpty() || verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0
        || verb.compare(QLatin1String("explore"), Qt::CaseInsensitive) == 0;
}

// "http://x", "mailto:a@b": a scheme of two letters or more; "C:\x" has a one-letter drive instead.
bool isAddress(const QUrl &url)
{
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

} // namespace

DesktopShell::Launch DesktopShell::plan(const ShellRequest &request)
{
    Launch launch;
    if (!knownVerb(request.verb) || request.file.isEmpty())
        return launch;
    const QUrl url(request.file);
    if (isAddress(url)) {
        launch.kind = Launch::OpenUrl;
        launch.url = url;
        return launch;
    }
    const QString path = url.isLocalFile() ? url.toLocalFile() : localPath(request.file);
    // An absolute path ignores base; a relative one is resolved against the request's folder, or
    // the current one when none is given.
    const QDir base(request.directory.isEmpty() ? QDir::currentPath() : localPath(request.directory));
    QFileInfo info(base.absoluteFilePath(path));
    // A file of that name in the base folder wins, as the search path is tried only when none
    // exists there. A name with a folder in it is not searched for.
    if (!info.exists() && !path.contains(QLatin1Char('/'))) {
        // A bare program name is looked for on the search path, as the desktop would.
        const QString found = QStandardPaths::findExecutable(path);
        if (found.isEmpty())
            return launch;
        info.setFile(found);
    }
    if (!info.exists())
        return launch;
    // Folders commonly carry the execute permission too, so isFile keeps them on the way to the
    // desktop's handler.
    if (info.isFile() && info.isExecutable()) {
        launch.kind = Launch::StartProgram;
        launch.program = info.absoluteFilePath();
        launch.arguments = request.arguments.isEmpty() ? QProcess::splitCommand(request.parameters) : request.arguments;
        // Left empty when the request names no folder; the program then starts in this process's
        // own.
        launch.workingDirectory = localPath(request.directory);
    } else {
        launch.kind = Launch::OpenUrl;
        launch.url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return launch;
}

bool DesktopShell::execute(const ShellRequest &request)
{
    const Launch launch = plan(request);
    switch (launch.kind) {
    case Launch::OpenUrl:
        return QDesktopServices::openUrl(launch.url);
    case Launch::StartProgram:
        return QProcess::startDetached(launch.program, launch.arguments, launch.workingDirectory);
    case Launch::Refused:
        break;
    }
    return false;
}

} // namespace qiv::os
