/*
 * Connects the members a script uses to the native functions that implement them. The Bind methods
 * append entries to a class, and resolve later turns a member reference into a function by
 * searching the importer's own class first and then the same class in the shared base. A property
 * without a binding falls back to the published property of the native class. Classes and bindings
 * are only ever added, so registration has to come before resolve.
 */
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include "platform/pascal/PublishedProperty.h"

using qiv::pascal::NativeFn;

const TIFPSRuntimeClass::Binding *TIFPSRuntimeClass::find(const QByteArray &key) const
{
    // Searching from the back makes a later binding of the same name win over an earlier one. The
    // comparison is exact, so the key must already be in upper case.
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
        if (it->key == key)
            return &*it;
    return nullptr;
}

void TIFPSRuntimeClass::BindConstructor(NativeFn fn, const QByteArray &name)
{
    m_bindings.push_back({Kind::Constructor, name.toUpper(), fn, {}, {}});
}
void TIFPSRuntimeClass::BindMethod(NativeFn fn, const QByteArray &name)
{
    m_bindings.push_back({Kind::Method, name.toUpper(), fn, {}, {}});
}
void TIFPSRuntimeClass::BindVirtualMethod(NativeFn fn, const QByteArray &name)
{
    // The bound C++ function dispatches virtually itself, so the object's own override runs.
    m_bindings.push_back({Kind::VirtualMethod, name.toUpper(), fn, {}, {}});
}
void TIFPSRuntimeClass::BindAbstractMethod(const QByteArray &implementingClass, NativeFn fn, const QByteArray &name)
{
    (void)implementingClass;
    m_bindings.push_back({Kind::AbstractMethod, name.toUpper(), fn, {}, {}});
}
void TIFPSRuntimeClass::BindVirtualConstructor(NativeFn fn, const QByteArray &name)
{
    m_bindings.push_back({Kind::VirtualConstructor, name.toUpper(), fn, {}, {}});
}
void TIFPSRuntimeClass::BindPropertyHelpers(NativeFn read, NativeFn write, const QByteArray &name)
{
    m_bindings.push_back({Kind::Property, name.toUpper(), {}, read, write});
}
void TIFPSRuntimeClass::BindEventPropertyHelpers(NativeFn read, NativeFn write, const QByteArray &name)
{
    m_bindings.push_back({Kind::EventProperty, name.toUpper(), {}, read, write});
}

TIFPSRuntimeClass *TIFPSRuntimeClassImporter::AddRuntimeClass(const QByteArray &name, const QMetaObject *meta)
{
    const QByteArray key = name.toUpper();
    // A class this importer already has comes back unchanged, and a meta passed with the repeated
    // call is ignored.
    if (TIFPSRuntimeClass *c = m_index.value(key))
        return c;
    // A layer that extends a shared class takes over its meta object; otherwise the published
    // properties could not be reached through the layer's entry.
    if (!meta && m_base)
        if (const TIFPSRuntimeClass *shared = m_base->FindClass(key))
            meta = shared->metaObject();
    // Adding at the end of a deque does not move its elements, so the pointers in m_index and
    // those held by callers stay valid. A vector would break them.
    m_classes.emplace_back(name, meta);
    m_index.insert(key, &m_classes.back());
    return &m_classes.back();
}

const TIFPSRuntimeClass *TIFPSRuntimeClassImporter::FindClass(const QByteArray &name) const
{
    if (const TIFPSRuntimeClass *c = m_index.value(name.toUpper()))
        return c;
    return m_base ? m_base->FindClass(name) : nullptr;
}

NativeFn TIFPSRuntimeClassImporter::resolve(const qiv::pascal::MemberImport &imp) const
{
    using qiv::pascal::ImportKind;
    if (!imp.cls || !imp.member)
        return {};
    const TIFPSRuntimeClass *own = m_index.value(imp.cls->key);
    const TIFPSRuntimeClass *shared = m_base ? m_base->FindClass(imp.cls->key) : nullptr;
    const TIFPSRuntimeClass *cls = own ? own : shared;
    if (!cls)
        return {};
    // The fallback works per member, not per class: a layer that binds one method of a shared
    // class still finds the class's other methods in the base.
    auto find = [&](const QByteArray &key) {
        const TIFPSRuntimeClass::Binding *b = own ? own->find(key) : nullptr;
        return b || !shared ? b : shared->find(key);
    };
    // A name declared with several headings is bound per heading, as "NAME#n" for the n-th (from
    // 0) the class declares; the name alone binds the last, which is what its headings hide of it.
    const TIFPSRuntimeClass::Binding *b = nullptr;
    bool last = true;
    if (imp.member->kind != qiv::pascal::MemberKind::Property && imp.member->owner) {
        int ordinal = 0;
        int headings = 0;
        // With three headings of CREATE, the second gets ordinal 1 and is looked up as "CREATE#1".
        // Headings are matched by address, so imp.member must be an element of its owner's list,
        // not a copy.
        for (const qiv::pascal::MemberDecl &m : imp.member->owner->members) {
            if (m.kind != imp.member->kind || m.key != imp.member->key)
                continue;
            if (&m == imp.member)
                ordinal = headings;
            ++headings;
        }
        if (headings > 1) {
            b = find(imp.member->key + '#' + QByteArray::number(ordinal));
            last = ordinal == headings - 1;
        }
    }
    // Only the last heading may use the bare name. An earlier one without its own "#n" binding
    // stays unresolved instead of getting a function meant for other parameters.
    if (!b && last)
        b = find(imp.member->key);
    switch (imp.kind) {
    // A constructor binding does not serve a plain call, nor a method binding a construction;
    // either mismatch counts as not bound.
    case ImportKind::Call:
        if (b && b->fn && b->kind != TIFPSRuntimeClass::Kind::Constructor
            && b->kind != TIFPSRuntimeClass::Kind::VirtualConstructor)
            return b->fn;
        return {};
    case ImportKind::Construct:
        if (b && b->fn && (b->kind == TIFPSRuntimeClass::Kind::Constructor
                           || b->kind == TIFPSRuntimeClass::Kind::VirtualConstructor))
            return b->fn;
        return {};
    case ImportKind::Read:
    case ImportKind::Write:
        // An explicit property binding is final: with only a reader bound, a write resolves to
        // nothing and the published property is not tried.
        if (b && (b->kind == TIFPSRuntimeClass::Kind::Property || b->kind == TIFPSRuntimeClass::Kind::EventProperty)) {
            const NativeFn fn = imp.kind == ImportKind::Read ? b->read : b->write;
            if (fn)
                return fn;
            return {};
        }
        // Neither bound: the native class's published property of that name serves.
        return qiv::pascal::PublishedProperty::accessor(cls->metaObject(), imp);
    }
    return {};
}
