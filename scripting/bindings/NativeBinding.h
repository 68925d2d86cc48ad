#pragma once

#include "scripting/api/AreaTable.h"

#include "platform/data/EnumSet.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/ScriptMethod.h"
#include "platform/pascal/Value.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <type_traits>
#include <utility>

class TList;

// What every binding area needs to reach native objects from a call: self, the arguments as C++
// values, results put back into the script's slots, and generic entry points made from a
// native member function, so that a binding names the member instead of restating a conversion.
namespace qiv::scripting::binding {

// Self as the native class; a script object of another class raises, like a failed typecast,
// and a plain object (made for a class that has no native here) says that it is one. A cell's
// event or field-property list stands for itself as the list class it descends from for scripts
// (InheritedListViews.h), so the inherited members reach it.
QObject *selfOf(pascal::NativeCall &c);
[[noreturn]] void badTypecast();
[[noreturn]] void badTypecast(const QObject *object);
QObject *inheritedView(QObject *object, const QMetaObject &wanted);
template <class T>
T *as(QObject *object)
{
    if (auto *same = qobject_cast<T *>(object))
        return same;
    return object ? static_cast<T *>(inheritedView(object, T::staticMetaObject)) : nullptr;
}
template <class T>
T *self(pascal::NativeCall &c)
{
    QObject *found = selfOf(c);
    auto *object = as<T>(found);
    if (!object)
        badTypecast(found);
    return object;
}

// Conversions between slots and C++ values, by the C++ type of the native member.
QString toQString(const pascal::Slot &s);
void putString(pascal::Slot &dst, const QString &value);
QVariant toQVariant(pascal::NativeCall &c, const pascal::Slot &s);
// Dates and times go to scripts as TDateTime numbers and a null as Null, as field values do.
void putVariant(pascal::NativeCall &c, pascal::Slot &dst, const QVariant &value);
QObject *toQObject(const pascal::Slot &s);
void putObject(pascal::Slot &dst, QObject *object, bool owned = false);
// An object handed to a script's TList; the list keeps its own hold on the handle.
void appendObject(TList *list, QObject *object);
QDateTime toDateTime(const pascal::Slot &s);
double fromDateTime(const QDateTime &value);
std::uint32_t toSetBits(const pascal::Slot &s);
// A position a script gives a drawing, held to what a widget can take (Qt's largest size either
// way): whatever numbers a script passes, the sums Qt makes of them (a right edge, a scaled size)
// stay within int.
int toPixels(qint64 value);
// A point a script gives in pixels, each coordinate held as toPixels holds it.
QPoint toPoint(qint64 x, qint64 y);
// The place and the size a script gives a control or a window: refused in words past the control
// bound (text::checkControlPosition, text::checkControlExtent) before the control changes, `what`
// naming what was given ("宽度"); a negative size is none.
int controlPosition(qint64 value, const char *what);
int controlExtent(qint64 value, const char *what);
QRect controlGeometry(qint64 left, qint64 top, qint64 width, qint64 height);
// A TRect a script gives as a control's place, checked as controlGeometry checks it; an empty or
// inverted one stays empty.
QRect controlRect(const pascal::Slot &s);
// A TRect record (Left, Top, Right, Bottom) as the rectangle it covers: Right and Bottom are
// outside it. Its corners are held as toPixels holds them.
QRect toRect(const pascal::Slot &s);
void putRect(pascal::NativeCall &c, pascal::Slot &dst, const QRect &rect);
void putSetBits(pascal::Slot &dst, std::uint32_t bits);

template <class T>
struct IsEnumSet : std::false_type {};
template <class E>
struct IsEnumSet<qiv::data::EnumSet<E>> : std::true_type {};

template <class T>
std::remove_cvref_t<T> take(pascal::NativeCall &c, const pascal::Slot &s)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, QString>)
        return toQString(s);
    else if constexpr (std::is_same_v<U, QVariant>)
        return toQVariant(c, s);
    else if constexpr (std::is_same_v<U, QDateTime>)
        return toDateTime(s);
    else if constexpr (std::is_same_v<U, bool>)
        return s.i != 0;
    else if constexpr (std::is_floating_point_v<U>)
        return U(s.d);
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return U(s.i);
    else if constexpr (IsEnumSet<U>::value)
        return U::fromBits(toSetBits(s));
    else if constexpr (std::is_pointer_v<U>)
        return as<std::remove_pointer_t<U>>(toQObject(s));
    else
        static_assert(sizeof(U) == 0, "no conversion from a script value");
}

template <class T>
void put(pascal::NativeCall &c, pascal::Slot &dst, const T &value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, QString>)
        putString(dst, value);
    else if constexpr (std::is_same_v<U, QVariant>)
        putVariant(c, dst, value);
    else if constexpr (std::is_same_v<U, QDateTime>)
        dst.d = fromDateTime(value);
    else if constexpr (std::is_same_v<U, bool>)
        dst.i = value ? 1 : 0;
    else if constexpr (std::is_floating_point_v<U>)
        dst.d = double(value);
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        dst.i = int64_t(value);
    else if constexpr (IsEnumSet<U>::value)
        putSetBits(dst, value.bits());
    else if constexpr (std::is_pointer_v<U>)
        putObject(dst, const_cast<QObject *>(static_cast<const QObject *>(value)));
    else
        static_assert(sizeof(U) == 0, "no conversion to a script value");
}

template <class M>
struct Member;
template <class C, class R, class... A>
struct Member<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct Member<R (C::*)(A...) const> : Member<R (C::*)(A...)> {};

namespace detail {
template <class C, class R, class... A, size_t... I>
void invoke(pascal::NativeCall &c, C *object, R (C::*fn)(A...), std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
        (object->*fn)(take<A>(c, c.arg(int(I) + 1))...);
    else
        put(c, c.result(), (object->*fn)(take<A>(c, c.arg(int(I) + 1))...));
}
template <class C, class R, class... A, size_t... I>
void invoke(pascal::NativeCall &c, C *object, R (C::*fn)(A...) const, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
        (object->*fn)(take<A>(c, c.arg(int(I) + 1))...);
    else
        put(c, c.result(), (object->*fn)(take<A>(c, c.arg(int(I) + 1))...));
}
} // namespace detail

// A method, a read helper or (with the value as its one argument) a write helper: the member
// function called on self with the script's arguments in order, its result returned. A read
// helper of an indexed property passes its index, a write helper the value and then the index,
// as the member functions take them.
template <auto Fn>
void call(pascal::NativeCall &c)
{
    using M = Member<decltype(Fn)>;
    detail::invoke(c, self<typename M::Class>(c), Fn, std::make_index_sequence<M::arity>{});
}

// An indexed setter whose native form takes the index first (SetFieldValues(name, value)).
template <auto Fn>
void callIndexFirst(pascal::NativeCall &c)
{
    using M = Member<decltype(Fn)>;
    auto *object = self<typename M::Class>(c);
    std::swap(c.arg(1), c.arg(2));
    detail::invoke(c, object, Fn, std::make_index_sequence<M::arity>{});
    std::swap(c.arg(1), c.arg(2));
}

// The standard component constructor: an object with an owner belongs to it, one without to the
// script that made it.
template <class T>
void construct(pascal::NativeCall &c)
{
    QObject *owner = toQObject(c.arg(1));
    putObject(c.result(), new T(owner), owner == nullptr);
}

// A script procedure held as a native handler; a handler that fails aborts the operation that
// fired it, as an exception in a handler does. The object whose event it is (when given) is kept
// while the handler runs, as an event's sender is: native code that raised an event with no
// sender among its arguments (a grid's title drawing) goes on with it whatever the handler frees;
// once it is freed, its events no longer run.
struct ScriptHandler {
    pascal::ScriptMethod method;
    QPointer<QObject> owner;
    template <class... A>
    void operator()(A &&...args) const
    {
        QVariantList values{QVariant::fromValue(static_cast<QObject *>(args))...};
        run(values);
    }
    void run(QVariantList &values) const;
};

// Runs a script procedure held as a handler, the var parameters written back into args; false
// when it did not run or failed. Called with no script running (from the event loop: the user
// expands a tree node a finished script made), or from an event loop the running script waits in
// (its ShowModal, a message box), a failure has nobody to meet its error: failure then gets its
// words and where it stood, as a cell's event that fails says them, and the script's wait goes on
// to its own result. Otherwise the error reaches the running script, and a script's own Abort is
// silent: failure stays empty.
bool runHandler(const pascal::ScriptMethod &method, QVariantList &args, QString &failure);

namespace detail {
// A native event argument as the script procedure's parameter takes it.
template <class T>
QVariant eventValue(const T &value)
{
    if constexpr (std::is_pointer_v<T>)
        return QVariant::fromValue(const_cast<QObject *>(static_cast<const QObject *>(value)));
    else if constexpr (std::is_enum_v<T>)
        return QVariant(int(value));
    else
        return QVariant::fromValue(value);
}
// A var parameter's value as the procedure left it, back into the native argument.
template <class A>
void takeBack(std::remove_reference_t<A> &arg, const QVariant &value)
{
    using T = std::remove_reference_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<T>)
        arg = value.value<T>();
}
} // namespace detail

// A script procedure held as a native event handler of the signature A...: objects, numbers,
// flags and texts are passed on in order, and the var parameters (non-const references) come back
// as the procedure left them.
template <class... A>
struct EventHandler {
    ScriptHandler handler;
    void operator()(A... args) const
    {
        QVariantList values{detail::eventValue(args)...};
        handler.run(values);
        qsizetype i = 0;
        (detail::takeBack<A>(args, values.value(i++)), ...);
    }
};

// Event property helpers over a handler member (a std::function of the native class): the read
// helper gives back the script procedure stored there (nil for a native handler), the write
// helper stores one (nil clears it). C is the class self must be, when the member belongs to a
// base that has no meta-object of its own (a template base).
template <class M>
struct Field;
template <class C, class T>
struct Field<T C::*> {
    using Class = C;
};

template <auto Event, class C = typename Field<decltype(Event)>::Class>
void readEvent(pascal::NativeCall &c)
{
    pascal::ScriptMethod m;
    if (const auto *h = (self<C>(c)->*Event).template target<ScriptHandler>())
        m = h->method;
    c.setMethodResult(m);
}
template <auto Event, class C = typename Field<decltype(Event)>::Class>
void writeEvent(pascal::NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    auto &slot = self<C>(c)->*Event;
    if (m.isAssigned())
        slot = ScriptHandler{m, selfOf(c)};
    else
        slot = nullptr;
}

// The same for a handler whose native signature needs an adapter: Handler keeps the script
// procedure in its member `handler` (a ScriptHandler) and converts the arguments both ways.
template <class Handler, auto Event, class C = typename Field<decltype(Event)>::Class>
void readAdaptedEvent(pascal::NativeCall &c)
{
    pascal::ScriptMethod m;
    if (const auto *h = (self<C>(c)->*Event).template target<Handler>())
        m = h->handler.method;
    c.setMethodResult(m);
}
template <class Handler, auto Event, class C = typename Field<decltype(Event)>::Class>
void writeAdaptedEvent(pascal::NativeCall &c)
{
    const pascal::ScriptMethod m = c.methodArg(1);
    auto &slot = self<C>(c)->*Event;
    if (m.isAssigned())
        slot = Handler{ScriptHandler{m, selfOf(c)}};
    else
        slot = nullptr;
}

// Settings a script may give that change nothing here (a docking kind where nothing docks, an
// OEM conversion where text has no OEM code page, the handler of an event that is never raised),
// kept on the object under the property's name (the row's datum) and read back as given: a
// number or flag (0 until set), an object (nil once it is freed) or a script procedure.
void readKept(pascal::NativeCall &c);
void writeKept(pascal::NativeCall &c);
void readKeptObject(pascal::NativeCall &c);
void writeKeptObject(pascal::NativeCall &c);
void readKeptEvent(pascal::NativeCall &c);
void writeKeptEvent(pascal::NativeCall &c);
// A method with nothing to do here (an MDI arrangement without MDI children); a function of it
// returns 0 (False, nil).
void doNothing(pascal::NativeCall &c);
// What cannot exist on this system (an object field where no database gives one): the row's
// datum is the Chinese text the call raises, after a method or property has checked its object
// as every call does.
void refuse(pascal::NativeCall &c);
void refuseConstruction(pascal::NativeCall &c);

} // namespace qiv::scripting::binding

// Table rows of the common kinds, for the areas' binding tables.
#define QIV_PROP(name, get, set)                                                                     \
    {::qiv::scripting::BindKind::Property, name, {::qiv::scripting::binding::call<get>, nullptr},    \
     {::qiv::scripting::binding::call<set>, nullptr}}
#define QIV_READ(name, get) {::qiv::scripting::BindKind::Property, name, {::qiv::scripting::binding::call<get>, nullptr}}
#define QIV_METHOD(name, fn) {::qiv::scripting::BindKind::Method, name, {::qiv::scripting::binding::call<fn>, nullptr}}
#define QIV_VIRTUAL(name, fn)                                                                        \
    {::qiv::scripting::BindKind::VirtualMethod, name, {::qiv::scripting::binding::call<fn>, nullptr}}
#define QIV_CREATE(T) {::qiv::scripting::BindKind::Constructor, "Create", {::qiv::scripting::binding::construct<T>, nullptr}}
// A row bound to a hand-written native routine.
#define QIV_BIND(kind, name, fn) {::qiv::scripting::BindKind::kind, name, {fn, nullptr}}
#define QIV_HELPERS(name, read, write) {::qiv::scripting::BindKind::Property, name, {read, nullptr}, {write, nullptr}}
#define QIV_TYPED_EVENT(name, Handler, member)                                                                        \
    {::qiv::scripting::BindKind::EventProperty, name,                                                                 \
     {::qiv::scripting::binding::readAdaptedEvent<Handler, member>, nullptr},                                           \
     {::qiv::scripting::binding::writeAdaptedEvent<Handler, member>, nullptr}}
#define QIV_EVENT_OF(name, member)                                                                                \
    {::qiv::scripting::BindKind::EventProperty, name, {::qiv::scripting::binding::readEvent<member>, nullptr},        \
     {::qiv::scripting::binding::writeEvent<member>, nullptr}}
#define QIV_KEPT(name)                                                                                \
    {::qiv::scripting::BindKind::Property, name, {::qiv::scripting::binding::readKept, name},          \
     {::qiv::scripting::binding::writeKept, name}}
#define QIV_KEPT_OBJECT(name)                                                                         \
    {::qiv::scripting::BindKind::Property, name, {::qiv::scripting::binding::readKeptObject, name},    \
     {::qiv::scripting::binding::writeKeptObject, name}}
#define QIV_KEPT_EVENT(name)                                                                          \
    {::qiv::scripting::BindKind::EventProperty, name, {::qiv::scripting::binding::readKeptEvent, name}, \
     {::qiv::scripting::binding::writeKeptEvent, name}}
#define QIV_NOTHING(name) {::qiv::scripting::BindKind::Method, name, {::qiv::scripting::binding::doNothing, nullptr}}
#define QIV_REFUSED(name, text) {::qiv::scripting::BindKind::Method, name, {::qiv::scripting::binding::refuse, text}}
#define QIV_REFUSED_PROPERTY(name, text)                                                              \
    {::qiv::scripting::BindKind::Property, name, {::qiv::scripting::binding::refuse, text},           \
     {::qiv::scripting::binding::refuse, text}}
#define QIV_REFUSED_CREATE(name, text)                                                                \
    {::qiv::scripting::BindKind::Constructor, name, {::qiv::scripting::binding::refuseConstruction, text}}
