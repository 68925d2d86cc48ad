/*
 * Looks the engine up in its module once and publishes the pointer atomically, so later calls take
 * no lock. One mutex guards the module entry, so a path cannot change during a load. A path set
 * after a successful load no longer changes what mailEngine returns.
 */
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

qiv::vcl::ModuleEntry &engineModule()
{
    static qiv::vcl::ModuleEntry entry(MailEngineEntry);
    return entry;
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
    // Another thread may have stored the engine while this one waited for the lock.
    if (MailEngine *engine = loadedEngine().load())
        return *engine;
    QString error;
    MailEngine *engine = engineModule().object<MailEngine>(QStringLiteral("邮件组件"), QStringLiteral("组件没有提供邮件功能"), &error);
    // A failure stores no pointer, so the next call asks the module entry again.
    if (!engine)
        throw EMailError(error);
    loadedEngine().store(engine);
    return *engine;
}

void setMailEngineModule(const QString &path)
{
    const std::lock_guard lock(engineMutex());
    engineModule().setPath(path);
}

QString mailEngineModule()
{
    const std::lock_guard lock(engineMutex());
    return engineModule().path();
}

// Takes no lock: during a load it answers false at once instead of waiting.
bool mailEngineLoaded()
{
    return loadedEngine().load() != nullptr;
}

} // namespace qiv::mail
