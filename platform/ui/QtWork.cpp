/*
 * Keeps a stack of the Qt work under way and refuses an event loop while the stack holds an entry
 * or a window is painting.
 */
#include "platform/ui/QtWork.h"

#include "platform/text/Exception.h"
#include "platform/ui/GuardedApplication.h"

#include <vector>

namespace qiv::ui {

namespace {

std::vector<const char *> &works()
{
    static std::vector<const char *> underWay;
    return underWay;
}

// The innermost work under way, nullptr when none is.
const char *currentWork()
{
    // The stack is looked at before painting, so the refusal names the innermost announced work.
    if (!works().empty())
        return works().back();
    if (GuardedApplication::painting())
        return "窗口正在绘制";
    return nullptr;
}

} // namespace

QtWork::QtWork(const char *what) { begin(what); }

QtWork::~QtWork() { end(); }

// Only the pointer is stored, so the text must outlive the matching end, as a string literal does.
void QtWork::begin(const char *what) { works().push_back(what); }

void QtWork::end()
{
    if (!works().empty())
        works().pop_back();
}

bool eventLoopAllowed() { return currentWork() == nullptr; }

void refuseEventLoop(const QString &action)
{
    if (const char *work = currentWork())
        throw Exception(QString::fromUtf8(work) + QStringLiteral("，不能") + action);
}

} // namespace qiv::ui
