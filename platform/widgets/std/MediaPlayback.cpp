#include "platform/widgets/std/MediaPlayback.h"

#include "platform/vcl/ModuleFunction.h"
#include "platform/widgets/vcl/EInvalidOperation.h"

namespace qiv::widgets {

namespace {

qiv::vcl::ModuleEntry &playbackModule()
{
    static qiv::vcl::ModuleEntry entry(MediaPlaybackEntry);
    return entry;
}

} // namespace

MediaPlayback *createMediaPlayback(QObject *parent, QWidget *videoParent)
{
    QString reason;
    const auto create = reinterpret_cast<MediaPlaybackFunction>(playbackModule().function(&reason));
    if (!create && playbackModule().path().isEmpty())
        throw EInvalidOperation(QStringLiteral("无法加载媒体组件：程序没有指明它的位置"));
    if (!create)
        throw EInvalidOperation(QStringLiteral("无法加载媒体组件“%1”：%2").arg(playbackModule().path(), reason));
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
