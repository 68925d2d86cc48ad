#include "platform/vcl/Component.h"

#include "platform/vcl/EFilerError.h"

#include "platform/text/ChainDepth.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <algorithm>
#include <vector>

namespace qiv::vcl {

namespace {
constexpr char tagName[] = "Tag";
} // namespace

bool isQtClass(const QMetaObject *metaObject)
{
    return metaObject && metaObject->className()[0] == 'Q';
}

QString componentLabel(const QObject *component)
{
    if (!component->objectName().isEmpty())
        return component->objectName();
    // A plain component is a QObject of no class of ours.
    const QMetaObject *meta = component->metaObject();
    return isQtClass(meta) ? QStringLiteral("TComponent") : QString::fromLatin1(meta->className());
}

int componentTag(const QObject *component)
{
    return component->property(tagName).toInt();
}

void setComponentTag(QObject *component, int tag)
{
    component->setProperty(tagName, tag);
}

namespace {
constexpr char separateOwnerProperty[] = "qivSeparateOwner";
} // namespace

void markSeparateOwner(QObject *window)
{
    window->setProperty(separateOwnerProperty, true);
}

bool isSeparateOwner(const QObject *object)
{
    return object->property(separateOwnerProperty).toBool();
}

constexpr char formPartProperty[] = "qivFormPart";

void markFormPart(QObject *object)
{
    object->setProperty(formPartProperty, true);
}

QList<QObject *> descendantsOf(const QObject *object)
{
    // A loop of its own, in findChildren's order: Qt's findChildren recurses a level a call.
    QList<QObject *> result;
    if (!object)
        return result;
    std::vector<std::pair<const QObject *, qsizetype>> pending{{object, 0}};
    while (!pending.empty()) {
        const QObjectList &children = pending.back().first->children();
        const qsizetype next = pending.back().second++;
        if (next >= children.size()) {
            pending.pop_back();
            continue;
        }
        // An object deleting its children leaves an empty place for each one already gone.
        QObject *child = children.at(next);
        if (!child)
            continue;
        result << child;
        pending.push_back({child, 0});
    }
    return result;
}

bool holdsFormPart(const QObject *object)
{
    if (!object)
        return false;
    if (object->property(formPartProperty).toBool())
        return true;
    const QList<QObject *> below = descendantsOf(object);
    return std::any_of(below.begin(), below.end(),
                       [](const QObject *o) { return o->property(formPartProperty).toBool(); });
}

QObject *findOwnedComponent(const QObject *owner, QStringView name, const QObject *except)
{
    if (!owner || name.isEmpty())
        return nullptr;
    // Walked with a list of its own: a window of its own below the owner is passed over whole.
    QList<const QObject *> pending{owner};
    while (!pending.isEmpty()) {
        const QObject *parent = pending.takeLast();
        const QObjectList &children = parent->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            const QObject *object = *it;
            if (!object || (object->isWidgetType() && isSeparateOwner(object)))
                continue;
            // A component given to another owner is shown here but is none of ours; what lies on
            // it may still be.
            if (object != except && object->objectName().compare(name, Qt::CaseInsensitive) == 0
                && (!hasGivenOwner(object) || componentOwner(object) == owner))
                return const_cast<QObject *>(object);
            pending.append(object);
        }
    }
    for (QObject *given : givenComponents(owner))
        if (given != except && given->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return given;
    return nullptr;
}

namespace {
constexpr char givenOwnerProperty[] = "qivGivenOwner";
using GivenList = QList<QPointer<QObject>>;

// The components given to each owner, in the order given, changed in place: one freed or taken
// away reads null and is dropped once the list has doubled since the last drop, so that giving
// each of many components to one owner, or taking each away, costs the same however many it has.
struct Given {
    GivenList list;
    QHash<const QObject *, qsizetype> at; // where each component stands in list
    qsizetype dropAt = 64;

    void add(QObject *component)
    {
        if (list.size() >= dropAt) {
            list.removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
            at.clear();
            for (qsizetype i = 0; i < list.size(); ++i)
                at.insert(list.at(i).data(), i);
            dropAt = std::max<qsizetype>(64, 2 * list.size());
        }
        at.insert(component, list.size());
        list.append(component);
    }
    void remove(const QObject *component)
    {
        // A place left by an object freed meanwhile may be another's now: only its own is cleared.
        if (const auto it = at.constFind(component); it != at.cend()) {
            if (list.at(*it).data() == component)
                list[*it] = nullptr;
            at.erase(it);
        }
    }
};

QHash<const QObject *, Given> &givens()
{
    static QHash<const QObject *, Given> given;
    return given;
}

GivenList givenList(const QObject *owner)
{
    const auto it = givens().constFind(owner);
    return it == givens().cend() ? GivenList() : it->list;
}

// The owners whose given components are being freed, outermost first: each is inside its
// destructor, and a component freed for an inner one may hold an outer one.
std::vector<const QObject *> &ownersGoing()
{
    static std::vector<const QObject *> going;
    return going;
}

// Runs while the owner is being destroyed, before Qt frees its children: what it was given goes
// with it (the list holds only what is still its own: a component given elsewhere left it). A
// component freed on the way, inside another, is passed over through its QPointer. The owner's own
// QPointers may already read null here, so nothing asks who owns the component.
// A component that an owner on its way out lies inside (the owner was made its control's child)
// may be the very one whose destruction frees that owner now, and its QPointer still reads live
// until Qt's own destructor ends: it goes from the event loop instead, where an object destroyed
// meanwhile has its deferred delete taken back. A component that is itself an owner on its way
// out (it gave what frees this owner now) is inside its destructor already: it is passed over.
void freeGiven(QObject *owner)
{
    const GivenList list = givens().take(owner).list;
    ownersGoing().push_back(owner);
    for (const QPointer<QObject> &component : list) {
        if (!component || std::find(ownersGoing().begin(), ownersGoing().end(), component.data()) != ownersGoing().end())
            continue;
        bool holdsOwner = false;
        for (const QObject *going : ownersGoing())
            for (const QObject *up = going->parent(); up && !holdsOwner; up = up->parent())
                holdsOwner = up == component.data();
        if (holdsOwner)
            component->deleteLater();
        else
            delete component.data();
    }
    ownersGoing().pop_back();
}
// Whether `inner` is `outer` or lies inside it or among what it owns, however deep. The walk up
// the owners stops past the chain bound, as a chain broken by later moves might loop.
bool holds(const QObject *outer, const QObject *inner)
{
    // Nothing lies inside or belongs to a component with no children and nothing given to it (one
    // just made): the walk up the owners, a property read per step, would make a chain of
    // components, each made by the last, cost the square of its length.
    const GivenList given = givenList(outer);
    if (outer->children().isEmpty() && std::none_of(given.begin(), given.end(), [](const QPointer<QObject> &g) { return !g.isNull(); }))
        return outer == inner;
    for (const QObject *up = inner; up; up = up->parent())
        if (up == outer)
            return true;
    int steps = 0;
    for (const QObject *up = inner; up && steps <= text::kMaxChainDepth; up = componentOwner(up), ++steps)
        if (up == outer)
            return true;
    return false;
}

// What holds the object: its parent, or its owner when it lies in none.
const QObject *holderOf(const QObject *object) { return object->parent() ? object->parent() : componentOwner(object); }

void refuseTakenName(const QObject *owner, const QObject *component, QStringView name)
{
    if (findOwnedComponent(owner, name, component))
        throw EComponentError(QStringLiteral("名为“%1”的组件已经存在：同一所有者中的组件名称不能重复").arg(name));
}
} // namespace

// Owners nest no deeper than any chain: freeing one frees what it owns a level a call.
void checkOwnerDepth(const QObject *component, const QObject *owner)
{
    if (!owner)
        return;
    const auto below = [](const QObject *o, const auto &add) {
        for (const QObject *child : o->children())
            if (child)
                add(child);
        for (const QPointer<QObject> &given : givenList(o))
            if (given && given->parent() != o)
                add(given.data());
    };
    if (text::chainJoin(component, owner, holderOf, below) == text::ChainJoin::TooDeep)
        throw EComponentError(QStringLiteral("组件嵌套不能超过 %1 层：%2").arg(text::kMaxChainDepth).arg(componentLabel(component)));
}

bool hasGivenOwner(const QObject *component)
{
    return component->property(givenOwnerProperty).isValid();
}

void setComponentOwner(QObject *component, QObject *owner)
{
    // An owner that the component holds (inside it, or among what it owns) would free itself.
    if (holds(component, owner))
        throw EComponentError(QStringLiteral("组件“%1”不能归它自己或它拥有的组件所有").arg(componentLabel(component)));
    checkOwnerDepth(component, owner);
    // Names are unique within an owner however a component joins it, as through Name.
    if (owner && owner != componentOwner(component))
        refuseTakenName(owner, component, component->objectName());
    // A component given again to the owner it was given to is in its list already.
    QObject *old = nullptr;
    if (hasGivenOwner(component)) {
        old = component->property(givenOwnerProperty).value<QPointer<QObject>>().data();
        if (old && old != owner)
            if (const auto it = givens().find(old); it != givens().end())
                it->remove(component);
    }
    component->setProperty(givenOwnerProperty, QVariant::fromValue(QPointer<QObject>(owner)));
    if (!owner || old == owner)
        return;
    if (!givens().contains(owner))
        QObject::connect(owner, &QObject::destroyed, &freeGiven);
    givens()[owner].add(component);
}

QObject *componentOwner(const QObject *component)
{
    const QVariant given = component->property(givenOwnerProperty);
    if (given.isValid())
        return given.value<QPointer<QObject>>().data();
    QObject *up = component->parent();
    if (!up || !component->isWidgetType())
        return up;
    while (up->parent() && !(up->isWidgetType() && isSeparateOwner(up)))
        up = up->parent();
    return up;
}

QList<QObject *> givenComponents(const QObject *owner)
{
    QList<QObject *> result;
    if (!owner)
        return result;
    for (const QPointer<QObject> &component : givenList(owner))
        if (component && componentOwner(component) == owner)
            result << component.data();
    return result;
}

void checkComponentName(const QObject *component, QStringView name)
{
    refuseTakenName(componentOwner(component), component, name);
}

} // namespace qiv::vcl

namespace qiv::vcl {

namespace {
constexpr char popupMenuProperty[] = "qivPopupMenu";
}

bool isControlClass(const QMetaObject *metaObject)
{
    for (const QMetaObject *m = metaObject; m; m = m->superClass())
        if (qstrcmp(m->className(), "QWidget") == 0)
            return true;
    return false;
}

QObject *controlPopupMenu(const QObject *control)
{
    return control ? control->property(popupMenuProperty).value<QPointer<QObject>>().data() : nullptr;
}

void setControlPopupMenu(QObject *control, QObject *menu)
{
    QObject *old = controlPopupMenu(control);
    if (old == menu)
        return;
    if (old)
        QMetaObject::invokeMethod(old, "detachFrom", Q_ARG(QObject *, control));
    control->setProperty(popupMenuProperty, QVariant::fromValue(QPointer<QObject>(menu)));
    if (menu)
        QMetaObject::invokeMethod(menu, "attachTo", Q_ARG(QObject *, control));
}

} // namespace qiv::vcl
