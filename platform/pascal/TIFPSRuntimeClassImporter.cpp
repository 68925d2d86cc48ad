#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include "platform/pascal/PublishedProperty.h"

using qiv::pascal::NativeFn;

const TIFPSRuntimeClass::Binding *TIFPSRuntimeClass::find(const QByteArray &key) const
{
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
    if (TIFPSRuntimeClass *c = m_index.value(key))
        return c;
    if (!meta && m_base)
        if (const TIFPSRuntimeClass *shared = m_base->FindClass(key))
            meta = shared->metaObject();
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
    const TIFPSRuntimeClass::Binding *b = own ? own->find(imp.member->key) : nullptr;
    if (!b && shared)
        b = shared->find(imp.member->key);
    switch (imp.kind) {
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
