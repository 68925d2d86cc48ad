#pragma once

#include <utility>

class QObject;

namespace qiv::text {

// Native code below the script engine (the datasets, the controls) that works on an object across
// a call-out that may run a script (an event handler) holds the object for the scope: whatever the
// call-out frees, the object, what lies inside it and what takes it down are deleted only once
// the scope has ended, from the event loop (Qt may still be delivering an event further up). A
// freed object reads as freed at once (isFreed), so the code stops working on it.
// Nothing is held in a process without the script engine, where nothing frees that way.
//
// What an operation holds, its handlers cannot restructure: an operation that has taken an
// index, a pointer or a walk over an object and runs a handler before it goes on with them marks
// the object for the handler's call (Handling). Until the handler returns, every call that would
// change the object's structure (or the structure of what lies inside it) is refused in words at
// its entry (refuseRestructure): adds, inserts, deletes, clears, moves, exchanges, sorts, opens,
// closes, refreshes and moves of a dataset, its fields, index and filter. Setting values stays
// free, and so does freeing, which waits for the holds as above. As Java's collections refuse a
// change under an iterator, the refusal comes at once, before anything is changed.
class ObjectHold
{
public:
    // event: Qt may still be working on the object further up (the scope delivers an event of
    // it), so that what the scope kept goes from the event loop; without, it goes as the last
    // hold on it ends, when no event is being delivered.
    explicit ObjectHold(QObject *object, bool event = true)
    {
        if (object && s_hooks.enter)
            m_use = s_hooks.enter(object, event);
    }
    ~ObjectHold()
    {
        if (m_use)
            s_hooks.leave(m_use);
    }
    ObjectHold(const ObjectHold &) = delete;
    ObjectHold &operator=(const ObjectHold &) = delete;

    // The one free of an object a script can reach (a column, a page, a node's object): deleted now
    // when nothing holds it, else once the holds have ended, and freed for scripts at once. Without
    // the script engine nothing holds, and the object is deleted now.
    static void free(QObject *object);
    // Each object of a list (a collection's items taken out of it) through free.
    template <class List>
    static void freeAll(const List &objects)
    {
        for (auto *object : objects)
            free(object);
    }
    // Whether the object was freed while held and only waits for the holds on it.
    static bool isFreed(const QObject *object) { return s_hooks.isFreed && s_hooks.isFreed(object); }
    // Whether the engine is deleting an object now: Qt's own lists of what lies in it (its
    // children, its window's focus chain) are half taken apart until the delete returns.
    static bool deleting() { return s_hooks.deleting && s_hooks.deleting(); }

    // The handler named (an event's name, "OnChanging") runs for the scope, raised by an operation
    // that goes on with the object's structure afterwards. Taken only where a handler is about to
    // be called: an operation that runs none marks nothing and costs nothing.
    class Handling
    {
    public:
        Handling(const QObject *object, const char *handler);
        ~Handling();
        Handling(const Handling &) = delete;
        Handling &operator=(const Handling &) = delete;

    private:
        bool m_marked;
    };

    // Raises, naming the object, the handler and the call, while a handler runs that an operation
    // on the object (or on an object it lies in) raised; called at the entry of every call that
    // changes the object's structure, before it changes anything.
    static void refuseRestructure(const QObject *object, const char *call)
    {
        if (s_handling != 0) [[unlikely]]
            refuseWhileHandling(object, call);
    }

    // What the script engine holds and frees with; installed once as it loads. enter gives the use
    // that leave ends; holds end in the reverse order of their start.
    struct Hooks {
        void *(*enter)(QObject *object, bool event) = nullptr;
        void (*leave)(void *use) = nullptr;
        bool (*isFreed)(const QObject *object) = nullptr;
        bool (*deleting)() = nullptr;
        void (*free)(QObject *object) = nullptr;
    };
    static void install(const Hooks &hooks) { s_hooks = hooks; }

private:
    static void refuseWhileHandling(const QObject *object, const char *call);
    // The mark (object, handler) of the innermost handler that runs for the object or for an
    // object it lies in; nullptr when none runs.
    static const std::pair<const QObject *, const char *> *handlerOf(const QObject *object);

    static Hooks s_hooks;
    static int s_handling; // the marks on the stack
    void *m_use = nullptr;
};

} // namespace qiv::text
