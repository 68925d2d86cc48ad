#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <array>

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
    struct Guard;

public:
    // One native use of an object, from enter to leave; the uses are linked on the stack, innermost
    // first, and end in the reverse order of their start.
    class Use
    {
    public:
        Use() = default;
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        friend class ObjectLife;
        friend struct LifeAccess;
        const QPointer<QObject> *m_object = nullptr; // the weak reference the use finds its object by
        Guard *m_guard = nullptr; // the guard m_object lies in; null when the caller lends the reference
        Use *m_outer = nullptr;
        bool m_event = false;
        bool m_ownGuard = false; // m_guard is this use's alone
    };

    // Native code works on the object for the life of the scope; `event` when the scope delivers an
    // event of the object (Qt may be working on it further up).
    class InUse
    {
    public:
        InUse(QObject *object, bool event) : m_entered(object != nullptr)
        {
            if (m_entered)
                enter(m_use, object, event);
        }
        ~InUse()
        {
            if (m_entered)
                leave(m_use);
        }
        InUse(const InUse &) = delete;
        InUse &operator=(const InUse &) = delete;

    private:
        Use m_use;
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
    // Whether the object, or an object it lies in, is being deleted now (its destructor runs
    // handlers, a form's OnHide as it closes): nothing new may be put into it.
    static bool goingNow(const QObject *object);

    // Told of an object a free leaves waiting, with what it takes down, once scripts take them as
    // freed: native code that would otherwise run on for ever for them (the modal loop of a form
    // that is going) ends there.
    using WaitingHook = void (*)(const QList<QObject *> &going);
    static void setWaitingHook(WaitingHook hook) { s_waitingHook = hook; }

    // The scope of InUse, for code that cannot hold one: the path of an object met before is a few
    // instructions and no call.
    static void enter(Use &use, QObject *object, bool event)
    {
        Guard &g = s_guards[(quintptr(object) >> 4) % kGuards];
        // A guard whose object lives is that object's: two live objects never share an address.
        if (g.object.data() != object) [[unlikely]] {
            enterAnew(use, object, event);
            return;
        }
        ++g.uses;
        link(use, &g, event);
    }
    // The same for an object the caller already holds a weak reference to, one that outlives the
    // use (the handle of a native call's self, which the calling script holds for the call): the
    // use reads the object through that reference and needs no guard. Every native call on an
    // object passes here, so it costs a link on the stack and no more.
    static void enterLent(Use &use, const QPointer<QObject> &object)
    {
        use.m_object = &object;
        use.m_event = false;
        use.m_outer = s_innermost;
        s_innermost = &use;
    }
    // The end of a use enterLent began.
    static void leaveLent(Use &use)
    {
        s_innermost = use.m_outer;
        if (s_pending != 0) [[unlikely]]
            settle(false);
    }
    static void leave(Use &use)
    {
        s_innermost = use.m_outer;
        if (use.m_ownGuard) [[unlikely]]
            dropOwnGuard(use);
        else
            --use.m_guard->uses;
        // Qt goes on with the event whose delivery ends here.
        if (s_pending != 0) [[unlikely]]
            settle(use.m_event);
    }

private:
    // A weak reference to an object native code works on. Making one costs two atomic operations
    // on the object's counter: the guards live in a small table keyed by the object's address and
    // are reused while their object lives, so a call on an object met before makes none.
    struct Guard {
        QPointer<QObject> object;
        int uses = 0; // uses on the stack holding this guard
    };
    static constexpr size_t kGuards = 64;

    static void link(Use &use, Guard *guard, bool event)
    {
        use.m_guard = guard;
        use.m_object = &guard->object;
        use.m_event = event;
        use.m_outer = s_innermost;
        s_innermost = &use;
    }
    friend struct LifeAccess;
    static void enterAnew(Use &use, QObject *object, bool event);
    static void dropOwnGuard(Use &use);
    static bool pending(const QObject *object);
    static void settle(bool postOnly);
    static void runPosted(const QPointer<QObject> &object);
    static inline int s_pending = 0; // objects freed and waiting
    static inline WaitingHook s_waitingHook = nullptr;
    static inline Use *s_innermost = nullptr;
    static std::array<Guard, kGuards> s_guards;
};

inline std::array<ObjectLife::Guard, ObjectLife::kGuards> ObjectLife::s_guards{};

} // namespace qiv::pascal
