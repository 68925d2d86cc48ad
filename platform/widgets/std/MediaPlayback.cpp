/*
 * Makes media players through a function looked up by name in a separately loaded library, with
 * one module entry shared by all calls here.
 */
#include "platform/widgets/std/MediaPlayback.h"

#include "platform/vcl/ModuleFunction.h"
#include "platform/widgets/vcl/EInvalidOperation.h"

namespace qiv::widgets {

namespace {

qiv::vcl::ModuleEntry &playbackModule()
{
    // Built on first use and kept, so the path set at start-up is the one later lookups use.
    static qiv::vcl::ModuleEntry entry(MediaPlaybackEntry);
    return entry;
}

} // namespace

MediaPlayback *createMediaPlayback(QObject *parent, QWidget *videoParent)
{
    QString reason;
    // The cast is unchecked: the library's function must have exactly this signature.
    const auto create = reinterpret_cast<MediaPlaybackFunction>(playbackModule().function(&reason));
    if (!create)
        throw EInvalidOperation(playbackModule().failure(QStringLiteral("媒体组件"), reason));
    return create(parent, videoParent);
}

void setMediaPlaybackModule(const QString &path)
{
    playbackModule().setPath(path);
}

bool mediaPlaybackLoaded()
{
    return playbackModule().loaded();
}

} // namespace qiv::widgets
