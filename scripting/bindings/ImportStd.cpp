#include "scripting/bindings/ImportStd.h"

#include "scripting/bindings/NativeBinding.h"
#include "scripting/bindings/TList.h"

#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/TBitmapHolder.h"
#include "designer/stage/TRubberband.h"

#include "platform/vcl/EFilerError.h"
#include "platform/vcl/EListError.h"
#include "platform/pascal/ScriptException.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/VmHelpers.h"
#include "platform/text/Exception.h"
#include "platform/text/HeldPart.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TBits.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <cstring>

namespace qiv::scripting {

using pascal::NativeCall;
using namespace binding;

namespace component {

namespace {
// The class a script made a plain object for (a class with no native of its own): the object is
// a component of its owner like any other the script made.
constexpr char plainClassProperty[] = "qivPlainClass";
} // namespace

QObject *owner(QObject *self) { return vcl::componentOwner(self); }

QList<QObject *> owned(const pascal::Program &program, QObject *self)
{
    const pascal::ClassDecl *componentClass = pascal::vm::findClassDecl(program, "TCOMPONENT");
    QList<QObject *> result;
    for (QObject *o : vcl::descendantsOf(self)) {
        // Qt's own parts and the program's helpers a control keeps (its item painter, its drag,
        // which live in the program's namespaces) are no components of the script's.
        const char *className = o->metaObject()->className();
        bool component = !vcl::isQtClass(o->metaObject()) ? !std::strstr(className, "::")
                                                          : o->property(plainClassProperty).isValid();
        if (component && componentClass)
            if (const pascal::ClassDecl *cls = pascal::vm::classOfObject(program, o))
                component = cls->inheritsFrom(componentClass);
        // What it made for itself and reaches by pointer (a dataset's own fields and connection)
        // goes only with it.
        if (component && owner(o) == self && !text::isHeldPart(o))
            result << o;
    }
    // What was given to it and is shown elsewhere (or nowhere) is its own all the same; looked up
    // in a set, as an owner may have hundreds of thousands.
    QSet<const QObject *> listed(result.cbegin(), result.cend());
    for (QObject *o : vcl::givenComponents(self))
        if (!listed.contains(o)) {
            listed.insert(o);
            result << o;
        }
    return result;
}

namespace {
using Maker = QObject *(*)(QObject *owner);
template <class T>
QObject *make(QObject *owner)
{
    return new T(owner);
}
// A stage's settings made by a script start from nothing, as an object's fields do.
QObject *makeBlankRubberband(QObject *owner)
{
    auto *band = new TRubberband(owner);
    band->SetColor(0);
    band->SetPenWidth(0);
    band->SetMoveWidth(0);
    band->SetMoveHeight(0);
    return band;
}
// Classes scripts make that no stream names, so the class registry does not hold them.
Maker scriptMade(const QByteArray &key)
{
    static const std::pair<const char *, Maker> kMade[] = {
        {"TRUBBERBAND", makeBlankRubberband},
        {"TSTRINGLIST", make<TStringList>},
        {"TMEMORYSTREAM", make<TMemoryStream>},
        {"TBITS", make<TBits>},
        {"TLIST", make<TList>},
        {"TLINKCHANGE", make<TLinkChange>},
    };
    for (const auto &[name, maker] : kMade)
        if (key == name)
            return maker;
    return nullptr;
}
} // namespace

namespace {
// A new object joins its owner, or is freed again when the owner refuses it.
void giveOwner(QObject *made, QObject *owner)
{
    try {
        vcl::setComponentOwner(made, owner);
    } catch (...) {
        delete made;
        throw;
    }
}
} // namespace

// The class the script named (TObject.Create reached through TStringList is a TStringList): made
// through the class registry with the owner as its parent, so the actual class's constructor runs.
// A class no stream names is made as the native class its binding serves it with (the datum of
// the constructor, AreaTable.h): TKsCustomEdit.Create makes a skinned edit. An object with an
// owner belongs to it, one without to the script.
void refuseGoing(const QObject *into)
{
    if (pascal::ObjectLife::goingNow(into))
        throw Exception(QStringLiteral("%1正在释放，不能再放入对象").arg(vcl::componentLabel(into)));
}

QObject *makeObject(NativeCall &c, QObject *ownerObject)
{
    refuseGoing(ownerObject);
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    const vcl::ClassRegistry &registry = vcl::ClassRegistry::global();
    const vcl::ClassRegistry::Entry *entry = cls ? registry.FindClass(QString::fromLatin1(cls->name)) : nullptr;
    const auto maker = entry ? nullptr : scriptMade(cls ? cls->key : QByteArray());
    if (!entry && !maker && c.data)
        entry = registry.findClassOf(static_cast<const QMetaObject *>(c.data));
    QObject *made = nullptr;
    if (entry && entry->factory) {
        made = entry->factory(ownerObject);
        // A control owned by what cannot show it (a plain component, a timer) is made without a
        // parent until the script gives it one.
        if (!made && ownerObject)
            made = entry->factory(nullptr);
    }
    else if (maker)
        made = maker(ownerObject);
    else {
        made = new QObject(ownerObject); // a class with no native of its own: a plain object
        made->setProperty(plainClassProperty, cls ? cls->name : QByteArray("TObject"));
    }
    if (!made)
        throw EConvertError(QStringLiteral("Cannot create %1 in %2")
                                .arg(cls ? QString::fromLatin1(cls->name) : QStringLiteral("TObject"),
                                     ownerObject ? QString::fromLatin1(ownerObject->metaObject()->className())
                                                 : QStringLiteral("nil")));
    // The owner given is kept apart from where a control is shown: moving it to another parent
    // leaves it among its owner's components, and nil leaves it without an owner. One the owner
    // cannot take (a chain too deep) is not kept.
    giveOwner(made, ownerObject);
    return made;
}

namespace {
// A descendant the script named that a stream can name is made as that class.
bool createdAsNamed(NativeCall &c)
{
    const auto *cls = reinterpret_cast<const pascal::ClassDecl *>(intptr_t(c.arg(0).i));
    if (!cls || !vcl::ClassRegistry::global().FindClass(QString::fromLatin1(cls->name)))
        return false;
    create(c);
    return true;
}
} // namespace

void createOr(NativeCall &c, QObject *(*make)(QObject *owner))
{
    if (createdAsNamed(c))
        return;
    QObject *owner = toQObject(c.arg(1));
    putMade(c, make(owner), owner);
}

void createControlOr(NativeCall &c, QObject *(*make)(QWidget *parent))
{
    if (createdAsNamed(c))
        return;
    QObject *owner = toQObject(c.arg(1));
    putMade(c, make(qobject_cast<QWidget *>(owner)), owner);
}

void putMade(NativeCall &c, QObject *made, QObject *owner)
{
    giveOwner(made, owner);
    putObject(c.result(), made, owner == nullptr);
}

void make(NativeCall &c, bool withOwner)
{
    QObject *ownerObject = withOwner ? toQObject(c.arg(1)) : nullptr;
    putObject(c.result(), makeObject(c, ownerObject), ownerObject == nullptr);
}

// TComponent
void findComponent(NativeCall &c)
{
    putObject(c.result(), vcl::findOwnedComponent(selfOf(c), toQString(c.arg(1))));
}
// What freeing the object takes down apart from its children: the components given to it or to
// anything inside it, and theirs.
QList<QObject *> takenDown(QObject *object)
{
    // Each object is walked once: a component given to something already taken down that lies
    // inside it goes as its child, so a deep chain of owners costs its length, not its square.
    QList<QObject *> result;
    QList<QObject *> holders;
    QSet<const QObject *> seen;
    const auto hold = [&](QObject *root) {
        seen.insert(root);
        holders << root;
        for (QObject *o : vcl::descendantsOf(root))
            if (!seen.contains(o)) {
                seen.insert(o);
                holders << o;
            }
    };
    hold(object);
    for (qsizetype i = 0; i < holders.size(); ++i)
        for (QObject *given : vcl::givenComponents(holders.at(i)))
            if (!seen.contains(given)) {
                result << given;
                hold(given);
            }
    return result;
}

void freeComponent(QObject *object)
{
    if (object)
        pascal::ObjectLife::free(object, takenDown(object));
}

// Each component goes once: one that lies inside another the loop freed is passed over.
void destroyComponents(NativeCall &c)
{
    QList<QPointer<QObject>> components;
    // The parts the form's own code uses stay: freed, they would take the form down with them.
    for (QObject *o : component::owned(*c.exec->program(), selfOf(c)))
        if (!vcl::holdsFormPart(o))
            components << o;
    for (const QPointer<QObject> &o : components)
        freeComponent(o.data());
}
// The component joins this owner and leaves its former one. A control stays where it is shown; a
// non-visual component moves under its new owner, so that the former one no longer frees it.
void insertComponent(NativeCall &c)
{
    QObject *self = selfOf(c);
    QObject *child = toQObject(c.arg(1));
    if (!child)
        return;
    if (!child->isWidgetType())
        controls::refuseParentLoop(child, self);
    vcl::setComponentOwner(child, self);
    if (!child->isWidgetType())
        controls::setParentObject(child, self);
}
// The component leaves this owner and belongs to none; a control stays where it is shown, and the
// script frees what it took out.
void removeComponent(NativeCall &c)
{
    QObject *self = selfOf(c);
    QObject *child = toQObject(c.arg(1));
    if (!child || component::owner(child) != self)
        return;
    if (!child->isWidgetType() && child->parent() == self)
        child->setParent(nullptr);
    vcl::setComponentOwner(child, nullptr);
}
void noAction(NativeCall &c)
{
    selfOf(c);
    c.result().i = 0;
}
void parentComponent(NativeCall &c) { putObject(c.result(), selfOf(c)->parent()); }
void hasParent(NativeCall &c) { c.result().i = selfOf(c)->parent() != nullptr; }
void ownerRead(NativeCall &c) { putObject(c.result(), component::owner(selfOf(c))); }
void componentsRead(NativeCall &c)
{
    const QList<QObject *> list = component::owned(*c.exec->program(), selfOf(c));
    const int i = int(c.arg(1).i);
    if (i < 0 || i >= list.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    putObject(c.result(), list.at(i));
}
void componentCountRead(NativeCall &c) { c.result().i = component::owned(*c.exec->program(), selfOf(c)).size(); }
void componentIndexRead(NativeCall &c)
{
    QObject *self = selfOf(c);
    QObject *up = component::owner(self);
    c.result().i = up ? component::owned(*c.exec->program(), up).indexOf(self) : -1;
}
// A new index moves the component within its owner's list: it and the components after the new
// place are taken out and put back in order.
void componentIndexWrite(NativeCall &c)
{
    QObject *self = selfOf(c);
    QObject *up = component::owner(self);
    if (!up || self->parent() != up)
        return;
    QList<QObject *> list = component::owned(*c.exec->program(), up);
    const int from = int(list.indexOf(self));
    const int to = std::clamp(int(c.arg(1).i), 0, int(list.size()) - 1);
    if (from < 0 || from == to)
        return;
    list.move(from, to);
    for (int i = to; i < list.size(); ++i) {
        QObject *o = list.at(i);
        if (o->parent() != up)
            continue;
        // Setting the same parent again changes nothing: a widget is raised to the end of its
        // parent's children, anything else leaves and rejoins.
        if (o->isWidgetType()) {
            static_cast<QWidget *>(o)->raise();
        } else {
            o->setParent(nullptr);
            o->setParent(up);
        }
    }
}
void stateRead(NativeCall &c)
{
    selfOf(c);
    c.result().i = 0; // neither loading, reading, destroying nor designing while a script runs
}
void styleRead(NativeCall &c)
{
    selfOf(c);
    putSetBits(c.result(), 0);
}
void designInfoRead(NativeCall &c) { c.result().i = selfOf(c)->property("DesignInfo").toLongLong(); }
void designInfoWrite(NativeCall &c) { selfOf(c)->setProperty("DesignInfo", qint64(c.arg(1).i)); }
// A component here is no COM object: the pointer stays nil.
void comObjectRead(NativeCall &c)
{
    selfOf(c);
    c.result().i = 0;
}
void comObjectWrite(NativeCall &c) { selfOf(c); }

void namePath(NativeCall &c)
{
    QObject *self = selfOf(c);
    putString(c.result(), vcl::componentLabel(self));
}

// Nothing here is finalised, notified or released apart from the destructor and the QPointers
// that watch it, so these only check that the object is alive.
void nothing(NativeCall &c) { selfOf(c); }

void create(NativeCall &c) { make(c, true); }

namespace {
// Components and the items of a list, a tree or a collection: their holders hear of their going.
bool freeableKind(NativeCall &c)
{
    const pascal::Program &program = *c.exec->program();
    const pascal::ClassDecl *cls = pascal::vm::dynamicClass(program, c.arg(0));
    if (!cls)
        return true;
    for (const char *freeable : {"TCOMPONENT", "TCOLLECTIONITEM", "TTREENODE", "TLISTITEM"})
        if (const pascal::ClassDecl *kind = pascal::vm::findClassDecl(program, freeable); kind && cls->inheritsFrom(kind))
            return true;
    return false;
}
} // namespace

// Free of a freed object does nothing, as before.
void freeObject(NativeCall &c)
{
    auto *o = static_cast<pascal::ObjRep *>(c.arg(0).r);
    QObject *object = o && o->isQObject ? pascal::liveObject(o) : nullptr;
    if (!object)
        return;
    refuseFormPart(object);
    refuseHeldPart(c, object);
    freeComponent(object);
}

// What an object made for itself and reaches by pointer (a shape's pen, a query's parameters, a
// window's scroll bars, a control's lines, a menu's items, the shared session) goes with it: freed
// alone, its holder would go on using it. Components and the items of a list, a tree or a
// collection are another matter: their holders hear of their going.
void refuseHeldPart(NativeCall &c, const QObject *object)
{
    const QObject *holder = object->parent();
    if (!text::isHeldPart(object)
        && (!holder || text::isItemHolder(holder) || text::leavesHolder(object) || freeableKind(c)))
        return;
    if (!holder)
        throw EComponentError(text::heldPartRefusal(vcl::componentLabel(object)));
    // Named is the nearest holder the script knows: a helper that keeps the parts for a window
    // (its scroller) means nothing to whoever wrote the script.
    const QObject *named = holder;
    while (named && !pascal::vm::classOfObject(*c.exec->program(), named))
        named = named->parent();
    if (!named)
        named = holder;
    throw EComponentError(QStringLiteral("“%1”是“%2”的一部分，随它一起释放，脚本不能单独释放它")
                              .arg(vcl::componentLabel(object), vcl::componentLabel(named)));
}

void refuseFormPart(const QObject *object)
{
    if (vcl::holdsFormPart(object))
        throw EComponentError(QStringLiteral("“%1”是窗体自带的部分（或含有窗体自带的部分），脚本不能释放它")
                                       .arg(vcl::componentLabel(object)));
}

} // namespace component

namespace {

// TObject.Create takes no owner.
void objectCreate(NativeCall &c) { component::make(c, false); }

// TPersistent
void persistentAssign(NativeCall &c)
{
    QObject *self = selfOf(c);
    QObject *source = toQObject(c.arg(1));
    if (auto *strings = qobject_cast<TStrings *>(self)) {
        strings->Assign(source);
        return;
    }
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(source ? QString::fromLatin1(source->metaObject()->className()) : QStringLiteral("nil"),
                                 QString::fromLatin1(self->metaObject()->className())));
}


const ClassDecls kDeclarations[] = {
    {"TObject",
     {},
     {"constructor Create", "procedure Free", "procedure CleanupInstance", "procedure AfterConstruction;virtual", "procedure BeforeDestruction;virtual", "procedure FreeInstance;virtual"}},
    {"TPersistent",
     {},
     {"procedure Assign(Source: TPersistent);virtual", "function  GetNamePath: string"}},
    {"TComponent",
     {{"OWNER", "TComponent", 1}, {"COMPONENTS", "TCOMPONENT INTEGER", 1}, {"COMPONENTCOUNT", "INTEGER", 1}, {"COMPONENTINDEX", "INTEGER"}, {"COMPONENTSTATE", "Byte", 1}, {"DESIGNINFO", "LONGINT"}, {"NAME", "STRING"}, {"TAG", "LONGINT"}, {"COMPONENTSTYLE", "TComponentStyle", 1}, {"VCLCOMOBJECT", "Pointer"}},
     {"function FindComponent(AName: string): TComponent;", "constructor Create(AOwner: TComponent); virtual;", "procedure DESTROYCOMPONENTS", "procedure DESTROYING", "procedure FREENOTIFICATION(ACOMPONENT:TCOMPONENT)", "procedure INSERTCOMPONENT(ACOMPONENT:TCOMPONENT)", "procedure REMOVECOMPONENT(ACOMPONENT:TCOMPONENT)", "procedure BeforeDestruction", " function ExecuteAction(Action: TBasicAction): Boolean", "function FindComponent(const AName: string): TComponent", "procedure RemoveFreeNotification(AComponent: TComponent)", "procedure FreeOnRelease", "function GetParentComponent: TComponent", "function GetNamePath: string", "function HasParent: Boolean", "function UpdateAction(Action: TBasicAction): Boolean"}},
};

const ClassBindings kBindings[] = {
    {"TObject",
     &QObject::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", objectCreate), QIV_BIND(Method, "FREE", component::freeObject),
      QIV_BIND(Method, "CLEANUPINSTANCE", component::nothing), QIV_BIND(VirtualMethod, "AFTERCONSTRUCTION", component::nothing),
      QIV_BIND(VirtualMethod, "BEFOREDESTRUCTION", component::nothing),
      // Releasing memory without the destructor would leave the object's owner and links dangling:
      // it frees the object.
      QIV_BIND(VirtualMethod, "FREEINSTANCE", component::freeObject)}},
    {"TPersistent",
     &QObject::staticMetaObject,
     {QIV_BIND(VirtualMethod, "ASSIGN", persistentAssign), QIV_BIND(Method, "GETNAMEPATH", component::namePath)}},
    {"TComponent", &QObject::staticMetaObject, {QIV_COMPONENT_BINDINGS}},
};

} // namespace

std::span<const ClassDecls> stdDeclarations() { return kDeclarations; }
std::span<const ClassBindings> stdBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportStd(qiv::pascal::ApiBuilder &x) { qiv::scripting::declareArea(x, {}, qiv::scripting::stdDeclarations()); }

void ExecImportStd(TIFPSRuntimeClassImporter &x) { qiv::scripting::bindArea(x, qiv::scripting::stdBindings()); }
