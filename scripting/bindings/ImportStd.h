#pragma once

#include "scripting/api/AreaTable.h"

#include <QtCore/QList>

#include <span>

class QObject;
class QWidget;
class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ApiBuilder;
struct NativeCall;
} // namespace qiv::pascal

// The Std area: the root classes TObject, TPersistent and TComponent, in the area's order.
namespace qiv::scripting {

std::span<const ClassDecls> stdDeclarations();
std::span<const ClassBindings> stdBindings();

// The component model's answers that the Classes area binds again on TComponent.
namespace component {
// Owner: the one it was given (Create(AOwner), InsertComponent), else as a stream builds a form:
// the root a control belongs to, the parent of anything else (vcl::componentOwner).
QObject *owner(QObject *self);
// The components a component owns: its descendants of the program's classes it owns, in creation
// order, then what it was given that lies elsewhere. The parts it made for itself and uses by
// pointer (its columns, its font, its lines, which scripts know as other classes than components;
// a dataset's own fields and connection, marked as held parts) are none of them.
QList<QObject *> owned(const pascal::Program &program, QObject *self);
void make(pascal::NativeCall &c, bool withOwner);
// What a constructor made for Create(AOwner): it belongs to that owner wherever it is shown and
// goes with it; without an owner it belongs to the script.
void putMade(pascal::NativeCall &c, QObject *made, QObject *owner);
// An object of the class the script named, owned by `owner` (also the parent of a control when
// the owner is a window).
QObject *makeObject(pascal::NativeCall &c, QObject *owner);
// Raises, naming it, when `into` (an owner or a parent asked for) is being deleted now: Qt has
// already taken it apart (its window's focus chain), and what went in would go with it.
void refuseGoing(const QObject *into);
void create(pascal::NativeCall &c);
// TObject.Free: the object is freed for the script now and goes once no native code on the stack
// works on it (pascal::ObjectLife).
void freeObject(pascal::NativeCall &c);
// Every free of a component by a script goes through here: it and what it takes down (its
// children and the components given to it) wait for native code that works on any of them.
void freeComponent(QObject *object);
// Raises the script error of an object a script may not free: a part a window's own code uses,
// or something holding one.
void refuseFormPart(const QObject *object);
// Raises the script error of an object its holder made for itself and uses by pointer (a pen, a
// parameter list, a scroll bar, the shared session), freed alone; components and list, tree and
// collection items pass.
void refuseHeldPart(pascal::NativeCall &c, const QObject *object);
// For a class scripts make that no layout names: the registered class of the name the script
// used when there is one (a descendant), else an object made by `make` with the owner.
void createOr(pascal::NativeCall &c, QObject *(*make)(QObject *owner));
template <class T>
void createOr(pascal::NativeCall &c)
{
    createOr(c, [](QObject *owner) -> QObject * { return new T(owner); });
}
// The same for a control: the one `make` gives is shown on the owner when the owner is a window.
void createControlOr(pascal::NativeCall &c, QObject *(*make)(QWidget *parent));
template <class T>
void createControlOr(pascal::NativeCall &c)
{
    createControlOr(c, [](QWidget *parent) -> QObject * { return new T(parent); });
}
void findComponent(pascal::NativeCall &c);
void destroyComponents(pascal::NativeCall &c);
void insertComponent(pascal::NativeCall &c);
void removeComponent(pascal::NativeCall &c);
void noAction(pascal::NativeCall &c);
void parentComponent(pascal::NativeCall &c);
void hasParent(pascal::NativeCall &c);
void ownerRead(pascal::NativeCall &c);
void componentsRead(pascal::NativeCall &c);
void componentCountRead(pascal::NativeCall &c);
void componentIndexRead(pascal::NativeCall &c);
void componentIndexWrite(pascal::NativeCall &c);
void stateRead(pascal::NativeCall &c);
void styleRead(pascal::NativeCall &c);
void designInfoRead(pascal::NativeCall &c);
void designInfoWrite(pascal::NativeCall &c);
void comObjectRead(pascal::NativeCall &c);
void comObjectWrite(pascal::NativeCall &c);
void namePath(pascal::NativeCall &c);
void nothing(pascal::NativeCall &c);
} // namespace component

// TComponent's run side, which the Std and the Classes areas both register (the later wins where
// both bind a name, and both bind the same routines).
#define QIV_COMPONENT_BINDINGS                                                                            \
    QIV_BIND(Method, "FINDCOMPONENT", component::findComponent),                                          \
        QIV_BIND(Constructor, "CREATE", component::create),                                               \
        QIV_BIND(Method, "DESTROYCOMPONENTS", component::destroyComponents),                              \
        QIV_BIND(Method, "DESTROYING", component::nothing),                                               \
        QIV_BIND(Method, "FREENOTIFICATION", component::nothing),                                         \
        QIV_BIND(Method, "INSERTCOMPONENT", component::insertComponent),                                  \
        QIV_BIND(Method, "REMOVECOMPONENT", component::removeComponent),                                  \
        QIV_BIND(Method, "BEFOREDESTRUCTION", component::nothing),                                        \
        QIV_BIND(Method, "EXECUTEACTION", component::noAction),                                           \
        QIV_BIND(Method, "REMOVEFREENOTIFICATION", component::nothing),                                   \
        QIV_BIND(Method, "FREEONRELEASE", component::nothing),                                            \
        QIV_BIND(Method, "GETPARENTCOMPONENT", component::parentComponent),                               \
        QIV_BIND(Method, "GETNAMEPATH", component::namePath),                                             \
        QIV_BIND(Method, "HASPARENT", component::hasParent),                                              \
        QIV_BIND(Method, "UPDATEACTION", component::noAction),                                            \
        QIV_HELPERS("OWNER", component::ownerRead, {}),                                                   \
        QIV_HELPERS("COMPONENTS", component::componentsRead, {}),                                         \
        QIV_HELPERS("COMPONENTCOUNT", component::componentCountRead, {}),                                 \
        QIV_HELPERS("COMPONENTINDEX", component::componentIndexRead, component::componentIndexWrite),     \
        QIV_HELPERS("COMPONENTSTATE", component::stateRead, {}),                                          \
        QIV_HELPERS("DESIGNINFO", component::designInfoRead, component::designInfoWrite),                 \
        QIV_HELPERS("COMPONENTSTYLE", component::styleRead, {}),                                          \
        QIV_HELPERS("VCLCOMOBJECT", component::comObjectRead, component::comObjectWrite)

} // namespace qiv::scripting

// The third compile-side entry and the first run-side entry.
void CompImportStd(qiv::pascal::ApiBuilder &x);
void ExecImportStd(TIFPSRuntimeClassImporter &x);
