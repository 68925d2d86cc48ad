/*
 * Stores the declarations a script is compiled against and looks them up by upper-case key. The
 * deques own the entries and the hashes point into them, which works because appending to a deque
 * leaves its elements where they are. The add functions upper-case the name themselves, while the
 * find functions take a key that must already be upper case. Member look-ups climb from a class to
 * its ancestors.
 */
#include "platform/pascal/ScriptApi.h"

namespace qiv::pascal {

const MemberDecl *ClassDecl::findMember(const QByteArray &k, bool properties) const
{
    for (const ClassDecl *c = this; c; c = c->parent) {
        for (auto it = c->members.rbegin(); it != c->members.rend(); ++it) {
            if (it->key != k)
                continue;
            // A method and a property may share a key, so a member of the other kind is passed
            // over and the search goes on to older members and then to the parent.
            if ((it->kind == MemberKind::Property) == properties)
                return &*it;
        }
        // A class that is its own parent ends the chain here; without this the loop would never
        // finish.
        if (c->parent == c)
            break;
    }
    return nullptr;
}

bool ClassDecl::inheritsFrom(const ClassDecl *other) const
{
    // A class is known to scripts by its name: the engine's TObject and a library's declaration of
    // the same root are one class, whichever declaration a type names.
    for (const ClassDecl *c = this; c; c = c->parent) {
        if (c == other || (other && c->key == other->key))
            return true;
        if (c->parent == c)
            break;
    }
    return false;
}

const ConstDecl *ScriptApi::findConst(const QByteArray &key) const { return m_constIndex.value(key); }
const FuncDecl *ScriptApi::findFunc(const QByteArray &key) const { return m_funcIndex.value(key); }
const VarDecl *ScriptApi::findVar(const QByteArray &key) const { return m_varIndex.value(key); }

// An existing class comes back as it is, with its old parent: the parent argument counts only for
// a new name.
ClassDecl *ScriptApi::addClass(const QByteArray &name, const ClassDecl *parent)
{
    const QByteArray key = name.toUpper();
    if (ClassDecl *c = m_classIndex.value(key))
        return c;
    ClassDecl &c = m_classes.emplace_back();
    c.key = key;
    c.name = name;
    c.parent = parent;
    auto t = std::make_unique<Type>();
    t->kind = TypeKind::Class;
    t->name = name;
    t->cls = &c;
    c.type = t.get();
    m_ownedTypes.push_back(std::move(t));
    m_classIndex.insert(key, &c);
    if (!m_types.contains(key)) {
        m_types.insert(key, c.type);
        m_typeOrder.emplace_back(name, c.type);
    }
    return &c;
}

ClassDecl *ScriptApi::mutableClass(const QByteArray &key) { return m_classIndex.value(key); }

void ScriptApi::reparent(const ClassDecl *from, const ClassDecl *to)
{
    // `to` itself is left alone, as it may be a child of `from` and would become its own parent.
    for (ClassDecl &c : m_classes)
        if (c.parent == from && &c != to)
            c.parent = to;
}

bool ScriptApi::addType(const QByteArray &name, const Type *type)
{
    const QByteArray key = name.toUpper();
    if (m_types.contains(key))
        return false;
    m_types.insert(key, type);
    m_typeOrder.emplace_back(name, type);
    return true;
}

Type *ScriptApi::ownType(std::unique_ptr<Type> t)
{
    Type *raw = t.get();
    m_ownedTypes.push_back(std::move(t));
    return raw;
}

bool ScriptApi::addConst(const QByteArray &name, const ConstValue &v)
{
    const QByteArray key = name.toUpper();
    if (m_constIndex.contains(key))
        return false;
    m_consts.push_back({key, name, v});
    m_constIndex.insert(key, &m_consts.back());
    return true;
}

bool ScriptApi::addFunc(FuncDecl f)
{
    f.key = f.name.toUpper();
    FuncDecl *last = m_funcIndex.value(f.key);
    // With declarations of one and two parameters chained, another of two is refused and one of
    // three is linked after the last.
    for (FuncDecl *d = last; d; d = const_cast<FuncDecl *>(d->overload)) {
        if (d->sig->params.size() == f.sig->params.size())
            return false;
        last = d;
    }
    m_funcs.push_back(std::move(f));
    if (last)
        last->overload = &m_funcs.back();
    else
        m_funcIndex.insert(m_funcs.back().key, &m_funcs.back());
    return true;
}

bool ScriptApi::addVar(const QByteArray &name, const Type *type)
{
    const QByteArray key = name.toUpper();
    if (m_varIndex.contains(key))
        return false;
    m_vars.push_back({key, name, type});
    m_varIndex.insert(key, &m_vars.back());
    return true;
}

} // namespace qiv::pascal
