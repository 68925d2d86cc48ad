#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Types.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <deque>
#include <memory>
#include <vector>

namespace qiv::pascal {

struct ClassDecl;

enum class MemberKind : uint8_t { Method, Constructor, Property };

struct MemberDecl {
    MemberKind kind = MemberKind::Method;
    QByteArray key;  // upper case
    QByteArray decl; // the heading as registered; for a property the shown text
    std::shared_ptr<Signature> sig; // methods and constructors
    const Type *propType = nullptr;
    std::vector<const Type *> indexTypes;
    int access = 0; // 0 read-write, 1 read only, 2 write only
    const ClassDecl *owner = nullptr;
};

// A class of the declared API: its members in registration order; look-ups go from the last
// registered to the first, then to the parent.
struct ClassDecl {
    QByteArray key; // upper case
    QByteArray name;
    const ClassDecl *parent = nullptr;
    std::vector<MemberDecl> members;
    Type *type = nullptr;

    const MemberDecl *findMember(const QByteArray &key, bool properties) const;
    bool inheritsFrom(const ClassDecl *other) const;
};

struct ConstValue {
    const Type *type = nullptr;
    int64_t i = 0;
    double f = 0;
    QByteArray s; // string constants (bytes)
    QString w;    // wide string constants
    uint64_t bits[4] = {0, 0, 0, 0}; // set constants
};

struct ConstDecl {
    QByteArray key;
    QByteArray name;
    ConstValue value;
};

struct FuncDecl {
    QByteArray key;
    QByteArray name;
    QByteArray decl; // as registered
    std::shared_ptr<Signature> sig;
    NativeFn fn;
    // The next declaration of the name, with another number of parameters: a call takes the one
    // whose number its arguments give.
    const FuncDecl *overload = nullptr;
};

struct VarDecl {
    QByteArray key;
    QByteArray name;
    const Type *type = nullptr;
};

// The compile side of a script API: types, constants, classes, functions and host variables.
// The full API is built once into one of these and shared, immutable, by every compile; each
// compile adds its own per-run declarations into a second, small one layered above it.
class ScriptApi
{
public:
    ScriptApi() = default;
    ScriptApi(const ScriptApi &) = delete;
    ScriptApi &operator=(const ScriptApi &) = delete;

    const Type *findType(const QByteArray &key) const { return m_types.value(key); }
    const ClassDecl *findClass(const QByteArray &key) const { return m_classIndex.value(key); }
    const ConstDecl *findConst(const QByteArray &key) const;
    const FuncDecl *findFunc(const QByteArray &key) const;
    const VarDecl *findVar(const QByteArray &key) const;

    const std::deque<ClassDecl> &classes() const { return m_classes; }
    const std::deque<FuncDecl> &functions() const { return m_funcs; }
    const std::deque<ConstDecl> &constants() const { return m_consts; }
    const std::deque<VarDecl> &variables() const { return m_vars; }
    const std::vector<std::pair<QByteArray, const Type *>> &typeOrder() const { return m_typeOrder; }

    // Building (first declaration of a name wins for types and constants, and for functions of one
    // number of parameters).
    ClassDecl *addClass(const QByteArray &name, const ClassDecl *parent);
    ClassDecl *mutableClass(const QByteArray &key);
    // Every class of this API whose parent is `from` gets `to` as its parent instead.
    void reparent(const ClassDecl *from, const ClassDecl *to);
    bool addType(const QByteArray &name, const Type *type);
    Type *ownType(std::unique_ptr<Type> t);
    bool addConst(const QByteArray &name, const ConstValue &v);
    bool addFunc(FuncDecl f);
    bool addVar(const QByteArray &name, const Type *type);

private:
    QHash<QByteArray, const Type *> m_types;
    std::vector<std::pair<QByteArray, const Type *>> m_typeOrder;
    std::deque<std::unique_ptr<Type>> m_ownedTypes;
    std::deque<ClassDecl> m_classes;
    QHash<QByteArray, ClassDecl *> m_classIndex;
    std::deque<ConstDecl> m_consts;
    QHash<QByteArray, const ConstDecl *> m_constIndex;
    std::deque<FuncDecl> m_funcs;
    QHash<QByteArray, FuncDecl *> m_funcIndex;
    std::deque<VarDecl> m_vars;
    QHash<QByteArray, const VarDecl *> m_varIndex;
};

} // namespace qiv::pascal
