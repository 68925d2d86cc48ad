#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Program.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <deque>
#include <memory>
#include <vector>

struct QMetaObject;

// The run side of one class: what implements each declared member. Names are compared in upper
// case; within a class the binding registered last wins.
class TIFPSRuntimeClass
{
public:
    enum class Kind : uint8_t { Constructor, Method, VirtualMethod, AbstractMethod, VirtualConstructor, Property, EventProperty };
    struct Binding {
        Kind kind;
        QByteArray key;
        qiv::pascal::NativeFn fn;    // constructor, method
        qiv::pascal::NativeFn read;  // property helpers
        qiv::pascal::NativeFn write;
    };

    TIFPSRuntimeClass(QByteArray name, const QMetaObject *meta) : m_key(name.toUpper()), m_meta(meta) {}

    const QByteArray &key() const { return m_key; }
    const QMetaObject *metaObject() const { return m_meta; }
    const Binding *find(const QByteArray &key) const;

    void BindConstructor(qiv::pascal::NativeFn fn, const QByteArray &name);
    void BindMethod(qiv::pascal::NativeFn fn, const QByteArray &name);
    void BindVirtualMethod(qiv::pascal::NativeFn fn, const QByteArray &name);
    void BindAbstractMethod(const QByteArray &implementingClass, qiv::pascal::NativeFn fn, const QByteArray &name);
    void BindVirtualConstructor(qiv::pascal::NativeFn fn, const QByteArray &name);
    void BindPropertyHelpers(qiv::pascal::NativeFn read, qiv::pascal::NativeFn write, const QByteArray &name);
    void BindEventPropertyHelpers(qiv::pascal::NativeFn read, qiv::pascal::NativeFn write, const QByteArray &name);

private:
    QByteArray m_key;
    const QMetaObject *m_meta;
    std::vector<Binding> m_bindings;
};

// All run-time classes. The full API's are built once and shared, read-only, by every executor;
// each compile makes a small importer layered over that one for its own additions, where a
// binding made in the layer is found before the shared one of the same class and name.
class TIFPSRuntimeClassImporter
{
public:
    explicit TIFPSRuntimeClassImporter(std::shared_ptr<const TIFPSRuntimeClassImporter> base = {})
        : m_base(std::move(base))
    {
    }

    // The run-time class of that name, created and appended on first use.
    TIFPSRuntimeClass *AddRuntimeClass(const QByteArray &name, const QMetaObject *meta = nullptr);
    const TIFPSRuntimeClass *FindClass(const QByteArray &name) const;

    // The native entry of a member the script uses, or none ("Cannot Import ").
    qiv::pascal::NativeFn resolve(const qiv::pascal::MemberImport &imp) const;

private:
    std::shared_ptr<const TIFPSRuntimeClassImporter> m_base;
    std::deque<TIFPSRuntimeClass> m_classes;
    QHash<QByteArray, TIFPSRuntimeClass *> m_index; // the one added last
};
