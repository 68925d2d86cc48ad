#include "platform/text/ObjectHold.h"

#include "platform/text/Exception.h"

#include <QtCore/QObject>

#include <utility>
#include <vector>

namespace qiv::text {

ObjectHold::Hooks ObjectHold::s_hooks;
int ObjectHold::s_handling = 0;

namespace {

// The handlers running for what their operations hold, innermost last; GUI thread only, as the
// scripts.
std::vector<std::pair<const QObject *, const char *>> &marks()
{
    static std::vector<std::pair<const QObject *, const char *>> s;
    return s;
}

QString nameOf(const QObject *object)
{
    if (!object->objectName().isEmpty())
        return object->objectName();
    return QString::fromLatin1(object->metaObject()->className());
}

} // namespace

void ObjectHold::free(QObject *object)
{
    if (s_hooks.free)
        s_hooks.free(object);
    else
        delete object;
}

ObjectHold::Handling::Handling(const QObject *object, const char *handler) : m_marked(object != nullptr)
{
    if (!m_marked)
        return;
    marks().emplace_back(object, handler);
    ++s_handling;
}

ObjectHold::Handling::~Handling()
{
    if (!m_marked)
        return;
    marks().pop_back();
    --s_handling;
}

const std::pair<const QObject *, const char *> *ObjectHold::handlerOf(const QObject *object)
{
    const auto &m = marks();
    // A chain of owners is walked once per mark, innermost mark first; marks are few (one per
    // handler on the stack).
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        for (const QObject *o = object; o; o = o->parent())
            if (o == it->first)
                return &*it;
    return nullptr;
}

void ObjectHold::refuseWhileHandling(const QObject *object, const char *call)
{
    if (!object)
        return;
    const auto *mark = handlerOf(object);
    if (!mark)
        return;
    throw Exception(QStringLiteral("%3 被拒绝：%1 正在运行 %2，其间不能改变它的结构（增删、清空、排序、移动、打开、关闭）；"
                                   "请在 %2 返回后再做")
                        .arg(nameOf(mark->first), QString::fromUtf8(mark->second), QString::fromLatin1(call)));
}

} // namespace qiv::text
