#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>

class QObject;

namespace qiv::pascal {

// The one way the engine and the script API free an object a script lets go of.
//
// Native code that works on an object (a method or property of it a script called, an event of it
// being delivered to a script) must not find the object deleted when a handler it ran returns.
// An object freed while such code is on the stack for it, for something it takes down with it (its
// children, the components given to it) or for a window it lies in is dead to scripts at once (any
// use of it is the script error of a freed object; its events no longer run) and is deleted once
// the last of that code has returned: straight away when a script's call was the last, from the
// event loop when Qt was delivering an event. GUI thread only, as the scripts.
class ObjectLife
{
public:
    // Native code works on the object for the life of the scope; `event` when the scope delivers an
    // event of the object (Qt may be working on it further up).
    class InUse
    {
    public:
        InUse(QObject *object, bool event) : m_entered(object != nullptr)
        {
            if (m_entered)
                enter(object, event);
        }
        ~InUse()
        {
            if (m_entered)
                leave();
        }
        InUse(const InUse &) = delete;
        InUse &operator=(const InUse &) = delete;

    private:
        bool m_entered;
    };

    // Announces, inside the object's destructor, the events it runs there (a form's OnDestroy):
    // freeing it, or anything it takes down, does nothing meanwhile, since it goes already; freeing
    // what holds it waits until the destructor is over.
    class Destroying
    {
    public:
        explicit Destroying(QObject *object);
        ~Destroying();
        Destroying(const Destroying &) = delete;
        Destroying &operator=(const Destroying &) = delete;
    };

    // Frees the object now or, while native code works on it, when that code has returned.
    // goesWith: what else the object takes down apart from its QObject children.
    static void free(QObject *object, const QList<QObject *> &goesWith = {});
    // Whether scripts must take the object as freed: it, or an object above it, was freed and
    // waits for native code to return.
    static bool isFreed(const QObject *object) { return s_pending != 0 && object && pending(object); }

    // Told of an object a free leaves waiting, with what it takes down, once scripts take them as
    // freed: native code that would otherwise run on for ever for them (the modal loop of a form
    // that is going) ends there.
    using WaitingHook = void (*)(const QList<QObject *> &going);
    static void setWaitingHook(WaitingHook hook) { s_waitingHook = hook; }

    // The scopes of InUse, for code that cannot hold one (a native call's self).
    static void enter(QObject *object, bool event);
    static void leave();

private:
    static bool pending(const QObject *object);
    static void settle(bool postOnly);
    static void runPosted(const QPointer<QObject> &object);
    static inline int s_pending = 0; // objects freed and waiting
    static inline WaitingHook s_waitingHook = nullptr;
};

} // namespace qiv::pascal
