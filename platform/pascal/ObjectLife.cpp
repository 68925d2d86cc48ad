#include "platform/pascal/ObjectLife.h"

#include "platform/text/DestructorState.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include <algorithm>
#include <exception>
#include <vector>

namespace qiv::pascal {

// The uses on the stack, for the walks below.
struct LifeAccess {
    static const ObjectLife::Use *innermost() { return ObjectLife::s_innermost; }
    static const ObjectLife::Use *outer(const ObjectLife::Use &u) { return u.m_outer; }
    static const QObject *object(const ObjectLife::Use &u) { return u.m_object->data(); }
    static bool event(const ObjectLife::Use &u) { return u.m_event; }
};

namespace {

struct Waiting {
    QPointer<QObject> object;
    QList<QPointer<QObject>> goesWith;
    bool posted = false; // its deletion is queued on the event loop
};

// The process's native uses and waiting frees; the scripts run on the GUI thread only.
struct LifeState {
    std::vector<Waiting> waiting;
    std::vector<const QObject *> destroying;
    bool exitHooked = false;
};

LifeState &life()
{
    static LifeState s;
    return s;
}

// a is b or lies above it.
bool lineage(const QObject *a, const QObject *b)
{
    for (const QObject *p = b; p; p = p->parent())
        if (p == a)
            return true;
    return false;
}

// Whether native code on the stack works on the object, on something inside it, or on a window
// it lies in (which may be walking its children); or a destructor runs inside it (which takes its
// part down itself: deleting the whole now would delete that part twice).
bool inUse(const QObject *o)
{
    for (const ObjectLife::Use *u = LifeAccess::innermost(); u; u = LifeAccess::outer(*u))
        if (const QObject *x = LifeAccess::object(*u); x && (lineage(o, x) || lineage(x, o)))
            return true;
    for (const QObject *d : life().destroying)
        if (lineage(o, d))
            return true;
    return false;
}

bool inUse(const Waiting &w)
{
    if (w.object && inUse(w.object.data()))
        return true;
    return std::any_of(w.goesWith.begin(), w.goesWith.end(),
                       [](const QPointer<QObject> &g) { return g && inUse(g.data()); });
}

// Whether a use on the stack delivers an event.
bool anyEvent()
{
    for (const ObjectLife::Use *u = LifeAccess::innermost(); u; u = LifeAccess::outer(*u))
        if (LifeAccess::event(*u))
            return true;
    return false;
}

bool isDestroying(const QObject *o)
{
    const std::vector<const QObject *> &d = life().destroying;
    return std::any_of(d.begin(), d.end(), [o](const QObject *x) { return lineage(x, o); });
}

void deleteAnnounced(QObject *o)
{
    life().destroying.push_back(o);
    delete o;
    life().destroying.pop_back();
}

// Qt deletes an object's children inside its destructor, a few native frames per level: a chain
// of objects thousands deep would exhaust the stack. Its deeper parts go first, from the bottom
// up, in pieces shallow enough; a tree no deeper than a piece goes as Qt deletes it. A piece is
// cut only where the chain goes on deep below: what lies a few levels from its leaves (a
// dataset's field list, a control's own scroll bar) goes with the object that made it, whose
// destructor may still use it.
void destroyNow(QObject *o)
{
    constexpr int kPiece = 256;
    constexpr int kShallow = 16;
    struct Node {
        QObject *object;
        int depth;
        int parent; // index in nodes, -1 for o
        int height = 0;
    };
    std::vector<Node> nodes{{o, 0, -1}};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QObject *at = nodes[i].object;
        for (QObject *child : at->children())
            if (child) // an object deleting its children leaves an empty place for each one gone
                nodes.push_back({child, nodes[i].depth + 1, int(i)});
    }
    // Children follow their parents in nodes: the heights come up from the end.
    for (size_t i = nodes.size(); i-- > 1;) {
        Node &parent = nodes[size_t(nodes[i].parent)];
        parent.height = std::max(parent.height, nodes[i].height + 1);
    }
    std::vector<std::pair<int, QPointer<QObject>>> pieces; // (depth, the piece's top)
    for (const Node &n : nodes)
        if (n.depth > 0 && n.depth % kPiece == 0 && n.height > kShallow)
            pieces.emplace_back(n.depth, n.object);
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &piece : pieces)
        if (piece.second) // a piece's destructor may have taken another down
            deleteAnnounced(piece.second.data());
    deleteAnnounced(o);
}

void deleteLeftOvers()
{
    // What still waits when the application ends goes with it.
    std::vector<Waiting> left;
    left.swap(life().waiting);
    for (const Waiting &w : left)
        if (w.object)
            destroyNow(w.object.data());
}

// The native code below the engine holds what it works on through the same uses.
const bool kHoldsInstalled = [] {
    text::ObjectHold::install({[](QObject *object, bool event) -> void * { return new ObjectLife::InUse(object, event); },
                               [](void *use) { delete static_cast<ObjectLife::InUse *>(use); },
                               [](const QObject *object) { return ObjectLife::isFreed(object); },
                               [] { return !life().destroying.empty(); },
                               [](QObject *object) { ObjectLife::free(object); }});
    return true;
}();

} // namespace

void ObjectLife::runPosted(const QPointer<QObject> &object)
{
    std::vector<Waiting> &waiting = life().waiting;
    const auto it = std::find_if(waiting.begin(), waiting.end(), [&](const Waiting &w) { return w.object == object; });
    if (!object || it == waiting.end())
        return;
    it->posted = false;
    // Native code took it up again meanwhile (a nested event loop): its scope's end frees it.
    if (inUse(*it))
        return;
    waiting.erase(it);
    destroyNow(object.data());
    settle(false);
}

// Frees what waits and is no longer in use: now when only scripts' calls stood in the way, from
// the event loop when Qt may still be working on it (an event scope remains, an exception is
// unwinding through native code, or a destructor is still running: postOnly).
void ObjectLife::settle(bool postOnly)
{
    LifeState &s = life();
    for (;;) {
        s.waiting.erase(std::remove_if(s.waiting.begin(), s.waiting.end(), [](const Waiting &w) { return !w.object; }),
                        s.waiting.end());
        const bool underQt = postOnly || !s.destroying.empty()
            || anyEvent()
            || std::uncaught_exceptions() > 0;
        // Outside every event, what was queued need not wait for the event loop (a script that
        // runs on without one, as the command-line runner's).
        const auto it = std::find_if(s.waiting.begin(), s.waiting.end(),
                                     [&](const Waiting &w) { return (!w.posted || !underQt) && !inUse(w); });
        if (it == s.waiting.end())
            break;
        const QPointer<QObject> object = it->object;
        if (underQt && QCoreApplication::instance()) {
            it->posted = true;
            if (!s.exitHooked) {
                s.exitHooked = true;
                qAddPostRoutine(deleteLeftOvers);
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [object] { runPosted(object); }, Qt::QueuedConnection);
            continue;
        }
        s.waiting.erase(it);
        destroyNow(object.data());
    }
    s_pending = int(s.waiting.size());
}

ObjectLife::Destroying::Destroying(QObject *object) { life().destroying.push_back(object); }

// The destructor goes on after this scope: what waited for it is freed from the event loop.
ObjectLife::Destroying::~Destroying()
{
    life().destroying.pop_back();
    if (!life().waiting.empty())
        settle(true);
}

// The table's guard for the object's address is another object's (or a dead one's): it becomes
// this object's when no use holds it, else the use gets a guard of its own.
void ObjectLife::enterAnew(Use &use, QObject *object, bool event)
{
    Guard &g = s_guards[(quintptr(object) >> 4) % kGuards];
    if (text::inQObjectDestructor(object)) {
        link(use, new Guard{nullptr, 1}, event);
        use.m_ownGuard = true;
        return;
    }
    if (g.uses > 0) {
        link(use, new Guard{object, 1}, event);
        use.m_ownGuard = true;
        return;
    }
    g.object = object;
    ++g.uses;
    link(use, &g, event);
}

void ObjectLife::dropOwnGuard(Use &use)
{
    delete use.m_guard;
    use.m_guard = nullptr;
    use.m_object = nullptr;
    use.m_ownGuard = false;
}

void ObjectLife::free(QObject *object, const QList<QObject *> &goesWith)
{
    if (!object || isFreed(object) || isDestroying(object))
        return;
    Waiting w{object, {}};
    for (QObject *g : goesWith)
        w.goesWith << g;
    if (!inUse(w)) {
        destroyNow(object);
        if (!life().waiting.empty())
            settle(false);
        return;
    }
    life().waiting.push_back(std::move(w));
    s_pending = int(life().waiting.size());
    if (s_waitingHook)
        s_waitingHook(QList<QObject *>{object} + goesWith);
}

bool ObjectLife::goingNow(const QObject *object) { return object && isDestroying(object); }

bool ObjectLife::pending(const QObject *object)
{
    for (const Waiting &w : life().waiting) {
        if (w.object && lineage(w.object.data(), object))
            return true;
        for (const QPointer<QObject> &g : w.goesWith)
            if (g && lineage(g.data(), object))
                return true;
    }
    return false;
}

} // namespace qiv::pascal
