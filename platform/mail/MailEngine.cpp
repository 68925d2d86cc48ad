#include "platform/mail/MailEngine.h"

#include "platform/mail/EMailError.h"
#include "platform/vcl/ModuleFunction.h"

#include <mutex>

namespace qiv::mail {

namespace {

std::mutex &engineMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString &modulePath()
{
    static QString path;
    return path;
}

std::atomic<MailEngine *> &loadedEngine()
{
    static std::atomic<MailEngine *> engine = nullptr;
    return engine;
}

} // namespace

MailEngine &mailEngine()
{
    if (MailEngine *engine = loadedEngine().load())
        return *engine;
    // Transfers run on threads of their own: the first two may ask at once.
    const std::lock_guard lock(engineMutex());
    if (MailEngine *engine = loadedEngine().load())
        return *engine;
    const QString path = modulePath();
    if (path.isEmpty())
        throw EMailError(QStringLiteral("无法加载邮件组件：程序没有指明它的位置"));
    const auto fail = [&path](const QString &reason) {
        return EMailError(QStringLiteral("无法加载邮件组件“%1”：%2").arg(path, reason));
    };
    QString reason;
    const auto entry = reinterpret_cast<MailEngineFunction>(qiv::vcl::loadModuleFunction(path, MailEngineEntry, &reason));
    if (!entry)
        throw fail(reason);
    MailEngine *engine = entry();
    if (!engine)
        throw fail(QStringLiteral("组件没有提供邮件功能"));
    loadedEngine().store(engine);
    return *engine;
}

void setMailEngineModule(const QString &path)
{
    const std::lock_guard lock(engineMutex());
    modulePath() = path;
}

QString mailEngineModule()
{
    const std::lock_guard lock(engineMutex());
    return modulePath();
}

bool mailEngineLoaded()
{
    return loadedEngine().load() != nullptr;
}

} // namespace qiv::mail
