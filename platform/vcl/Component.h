#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QObject;
struct QMetaObject;

// The component model that streams, the inspector and scripts share, over plain QObjects:
// - Name is the objectName; the visual parent is the QObject parent.
// - A component is owned by a root (the form) when it is one of the root's descendants, except
//   what lies in or under a window of its own placed below the root (markSeparateOwner), and
//   except a component given an owner of its own (setComponentOwner); names are unique among an
//   owner's components, without regard to case.
// - Published properties are the Q_PROPERTYs that our classes declare, base class first; those of
//   Qt's own classes (any class whose name begins with 'Q') are not published.
// - Tag, which every component has: a class that declares no Q_PROPERTY "Tag" keeps it as the
//   dynamic property "Tag" (int, default 0). Use componentTag/setComponentTag to reach either.
namespace qiv::vcl {

bool isQtClass(const QMetaObject *metaObject);

// How a message names a component: its Name, or its class when it has none (TComponent for a
// plain one).
QString componentLabel(const QObject *component);

int componentTag(const QObject *component);
void setComponentTag(QObject *component, int tag);

// Every control has a PopupMenu, a reference to the pop-up menu component shown when it is
// right-clicked; a class that declares none keeps it here. Setting it tells the menu (its
// invokable attachTo/detachFrom), which is how the menu learns to show itself.
bool isControlClass(const QMetaObject *metaObject);
QObject *controlPopupMenu(const QObject *control);
void setControlPopupMenu(QObject *control, QObject *menu);

// A window that keeps components of its own, such as the designer's inspector, which stands as a
// child of the form it edits: neither it nor anything on it counts among the form's components,
// so its controls never take a name from the form's controls or answer for one of them.
void markSeparateOwner(QObject *window);
bool isSeparateOwner(const QObject *object);

// A part of a form that the form's own code holds and uses (its tool bar, its design stage, its grid
// page): a script cannot free it, nor anything that holds one, and a DestroyComponents passes it by.
void markFormPart(QObject *object);
// Whether object is a form part or has one among its descendants.
bool holdsFormPart(const QObject *object);
// Everything that lies in object, however deep, walked by a loop (no recursion per level).
QList<QObject *> descendantsOf(const QObject *object);

// The component of owner with that name (any case) other than `except`; nullptr when none or
// when name is empty.
QObject *findOwnedComponent(const QObject *owner, QStringView name, const QObject *except = nullptr);

// Owner and parent are two relations. By default, as a stream builds a form, a control is owned
// by the root above it (its topmost ancestor, or the window of its own it lies in) and anything
// else by its parent. A component given an owner (a script's Create(AOwner), InsertComponent,
// RemoveComponent) keeps it wherever it is shown; nullptr leaves it without one. The owner frees
// what it was given when it goes, so a control goes with its parent or its owner, whichever goes
// first; a component that goes leaves its owner's list. A component's QObject parent is left as
// it is: the caller moves a non-visual component to its new owner when the old one must not free it.
void setComponentOwner(QObject *component, QObject *owner);
bool hasGivenOwner(const QObject *component);
// Raises EComponentError when the component, with what lies in it and what it owns, would lie
// deeper below owner (counted up through parents, and owners where there is no parent) than any
// chain may go. setComponentOwner asks it; so does what puts an object under another by itself.
void checkOwnerDepth(const QObject *component, const QObject *owner);
QObject *componentOwner(const QObject *component);
// The components given to owner that are alive, in the order they were given.
QList<QObject *> givenComponents(const QObject *owner);
// Raises EComponentError naming the name when another component of the component's owner has it.
void checkComponentName(const QObject *component, QStringView name);

} // namespace qiv::vcl
