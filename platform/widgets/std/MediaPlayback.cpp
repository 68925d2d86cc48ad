#include "platform/widgets/std/MediaPlayback.h"

#include "platform/vcl/ModuleFunction.h"
#include "platform/widgets/vcl/EInvalidOperation.h"

namespace qiv::widgets {

namespace {

QString &modulePath()
{
    static QString path;
    return path;
}

MediaPlaybackFunction &loadedEntry()
{
    static MediaPlaybackFunction entry = nullptr;
    return entry;
}

} // namespace

MediaPlayback *createMediaPlayback(QObject *parent, QWidget *videoParent)
{
    if (!loadedEntry()) {
        const QString path = modulePath();
        if (path.isEmpty())
            throw EInvalidOperation(QStringLiteral("无法加载媒体组件：程序没有指明它的位置"));
        QString reason;
        const auto entry =
            reinterpret_cast<MediaPlaybackFunction>(qiv::vcl::loadModuleFunction(path, MediaPlaybackEntry, &reason));
        if (!entry)
            throw EInvalidOperation(QStringLiteral("无法加载媒体组件“%1”：%2").arg(path, reason));
        loadedEntry() = entry;
    }
    return loadedEntry()(parent, videoParent);
}

void setMediaPlaybackModule(const QString &path)
{
    modulePath() = path;
}

bool mediaPlaybackLoaded()
{
    return loadedEntry() != nullptr;
}

} // namespace qiv::widgets
