#pragma once

class QObject;

namespace qiv::text {

// Native code below the script engine (the datasets, the controls) that works on an object across
// a call-out that may run a script (an event handler) holds the object for the scope: whatever the
// call-out frees, the object, what lies inside it and what takes it down are deleted only once
// the scope has ended, from the event loop (Qt may still be delivering an event further up). A
// freed object reads as freed at once (isFreed), so the code stops working on it.
// Nothing is held in a process without the script engine, where nothing frees that way.
class ObjectHold
{
public:
    explicit ObjectHold(QObject *object)
    {
        if (object && s_hooks.enter)
            m_use = s_hooks.enter(object, true);
    }
    ~ObjectHold()
    {
        if (m_use)
            s_hooks.leave(m_use);
    }
    ObjectHold(const ObjectHold &) = delete;
    ObjectHold &operator=(const ObjectHold &) = delete;

    // Whether the object was freed while held and only waits for the holds on it.
    static bool isFreed(const QObject *object) { return s_hooks.isFreed && s_hooks.isFreed(object); }

    // What the script engine holds and frees with; installed once as it loads. enter gives the use
    // that leave ends; holds end in the reverse order of their start.
    struct Hooks {
        void *(*enter)(QObject *object, bool event) = nullptr;
        void (*leave)(void *use) = nullptr;
        bool (*isFreed)(const QObject *object) = nullptr;
    };
    static void install(const Hooks &hooks) { s_hooks = hooks; }

private:
    static Hooks s_hooks;
    void *m_use = nullptr;
};

} // namespace qiv::text
