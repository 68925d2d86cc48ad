#include "platform/pascal/ApiBuilder.h"

#include "platform/pascal/Parser.h"
#include "platform/pascal/StdLib.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <cctype>

namespace qiv::pascal {

ApiBuilder::ApiBuilder(std::shared_ptr<const ScriptApi> base, std::shared_ptr<ScriptApi> target)
    : m_base(std::move(base)),
      m_target(std::move(target)),
      m_parser(std::make_unique<Parser>(QByteArray(), m_base, m_target, ParseOptions{}))
{
}

ApiBuilder::~ApiBuilder() = default;

const Type *ApiBuilder::findType(const QByteArray &name) const
{
    return m_parser->lookupType(name.trimmed().toUpper());
}

const ClassDecl *ApiBuilder::LookupClass(const QByteArray &name) const
{
    const QByteArray key = name.trimmed().toUpper();
    if (const ClassDecl *c = m_target->findClass(key))
        return c;
    return m_base ? m_base->findClass(key) : nullptr;
}

ClassDecl *ApiBuilder::writable(const ClassDecl *cls) const
{
    if (!cls)
        return nullptr;
    if (ClassDecl *own = m_target->mutableClass(cls->key))
        return own;
    // Classes of the frozen base are shared by every compile and never change. The engine's own
    // classes (TObject, Exception) are the roots an API builds on, so an API that adds members to
    // one gets a class of the same name derived from it, which takes its place in this API: the
    // engine's members stay reachable through it, and every class of the API derived from the
    // engine's class now derives from the new one.
    if (!m_base || m_base->findClass(cls->key) != cls || !StdLib::ownsClass(cls))
        return nullptr;
    ClassDecl *derived = m_target->addClass(cls->name, cls);
    m_target->reparent(cls, derived);
    return derived;
}

const ClassDecl *ApiBuilder::DeclareClass(const ClassDecl *parent, const QByteArray &name)
{
    if (const ClassDecl *c = LookupClass(name))
        return c;
    return m_target->addClass(name.trimmed(), parent);
}

// Accepted: "procedure", "function" or "constructor" (any case), the name, an optional list of
// parameter groups (const/var, names, a known type, "array of" a known type or "array of const"),
// and for a function ": result". Text after the heading (virtual; override; ...) is ignored.
// Not accepted, silently: destructors, class methods, "out" and untyped parameters, default
// values, and any type unknown at this moment.
bool ApiBuilder::DeclareMethod(const ClassDecl *cls, const QByteArray &heading)
{
    ClassDecl *c = writable(cls);
    if (!c)
        return false;
    MemberKind kind;
    QByteArray name;
    auto sig = m_parser->parseHeading(heading, &kind, &name);
    if (!sig)
        return false;
    MemberDecl m;
    m.kind = kind;
    m.key = name.toUpper();
    m.decl = heading;
    m.sig = sig;
    m.owner = c;
    if (kind == MemberKind::Constructor)
        m.sig->result = c->type;
    c->members.push_back(std::move(m));
    return true;
}

bool ApiBuilder::DeclareProperty(const ClassDecl *cls, const QByteArray &name, const QByteArray &typeList, int access)
{
    ClassDecl *c = writable(cls);
    if (!c)
        return false;
    const QByteArray trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (char ch : trimmed)
        if (!(std::isalnum(uchar(ch)) || ch == '_'))
            return false;
    const QList<QByteArray> words = typeList.simplified().split(' ');
    std::vector<const Type *> types;
    for (const QByteArray &w : words) {
        if (w.isEmpty())
            continue;
        const Type *t = findType(w);
        if (!t)
            return false;
        types.push_back(t);
    }
    if (types.empty())
        return false;
    MemberDecl m;
    m.kind = MemberKind::Property;
    m.key = trimmed.toUpper();
    m.propType = types[0];
    m.indexTypes.assign(types.begin() + 1, types.end());
    m.access = access;
    m.owner = c;
    m.decl = "property " + m.key + " " + typeList.simplified().toLower();
    c->members.push_back(std::move(m));
    return true;
}

const Type *ApiBuilder::DeclareType(const QByteArray &name, const QByteArray &text)
{
    if (const Type *t = findType(name))
        return t; // a name declared twice keeps its first declaration
    const Type *t = m_parser->parseTypeText(name, text, *m_target);
    if (!t)
        throw Exception(QStringLiteral("Unable to register type ") + QString::fromLatin1(name));
    if (!t->name.isEmpty() && t->name != name && t->kind != TypeKind::Proc) {
        // An alias: the name stands for the same type object.
    }
    m_target->addType(name, t);
    return t;
}

const Type *ApiBuilder::DeclareTypeCopy(const QByteArray &name, const QByteArray &existing)
{
    const Type *src = findType(existing);
    if (!src)
        throw Exception(QStringLiteral("Unable to register type ") + QString::fromLatin1(name));
    if (const Type *t = findType(name))
        return t;
    auto copy = std::make_unique<Type>(*src);
    copy->name = name;
    Type *raw = m_target->ownType(std::move(copy));
    m_target->addType(name, raw);
    return raw;
}

void ApiBuilder::DeclareConstant(const QByteArray &name, const QByteArray &typeName, const QVariant &value)
{
    const Type *t = findType(typeName);
    if (!t)
        throw Exception(QStringLiteral("Unable to register constant ") + QString::fromLatin1(name));
    ConstValue v;
    v.type = t;
    switch (t->kind) {
    case TypeKind::Float: v.f = value.toDouble(); break;
    case TypeKind::String: v.s = text::toAnsi(value.toString()); break;
    case TypeKind::WideString: v.w = value.toString(); break;
    case TypeKind::Char: {
        const QByteArray b = value.typeId() == QMetaType::QString ? text::toAnsi(value.toString()) : QByteArray(1, char(value.toInt()));
        v.i = b.isEmpty() ? 0 : uint8_t(b[0]);
        break;
    }
    default: {
        // The value has the width of its type (a word constant keeps 16 bits).
        int64_t x = value.toLongLong();
        if (t->kind == TypeKind::Integer) {
            switch (t->ik) {
            case IntKind::S8: x = int8_t(x); break;
            case IntKind::U8: x = uint8_t(x); break;
            case IntKind::S16: x = int16_t(x); break;
            case IntKind::U16: x = uint16_t(x); break;
            case IntKind::S32: x = int32_t(x); break;
            case IntKind::U32: x = uint32_t(x); break;
            case IntKind::S64: break;
            }
        }
        v.i = x;
        break;
    }
    }
    m_target->addConst(name, v);
}

void ApiBuilder::DeclareFunction(NativeFn fn, const QByteArray &heading)
{
    MemberKind kind;
    QByteArray name;
    auto sig = m_parser->parseHeading(heading, &kind, &name);
    if (!sig || kind != MemberKind::Method)
        throw Exception(QStringLiteral("Unable to register function ") + QString::fromLatin1(heading));
    // The engine's own routines and earlier declarations of the name win.
    const QByteArray key = name.toUpper();
    if (StdLib::api().findFunc(key) || (m_base && m_base->findFunc(key)))
        return;
    FuncDecl f;
    f.name = name;
    f.decl = heading;
    f.sig = sig;
    f.fn = fn;
    m_target->addFunc(std::move(f));
}

bool ApiBuilder::DeclareVariable(const QByteArray &name, const QByteArray &typeName)
{
    const Type *t = findType(typeName);
    if (!t)
        return false;
    return m_target->addVar(name, t);
}

} // namespace qiv::pascal
