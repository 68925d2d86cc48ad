/*
 * Builds and looks up a compiled program's tables: native slots are appended once per declaration
 * and then reused by index, while script routines are found by linear search.
 */
#include "platform/pascal/Program.h"

namespace qiv::pascal {

QByteArray MemberImport::name() const
{
    return (cls ? cls->key : QByteArray()) + '.' + (member ? member->key : QByteArray());
}

Program::~Program()
{
    // The vector holds bare pointers, so its own destructor would release none of them.
    for (Rep *r : strings)
        release(r);
}

void NativeSlot::noteObjectArg(int slot, const Type *type, ParamMode mode, const QByteArray &name)
{
    // A var parameter is the caller's variable, which the native may set: it is not checked.
    if (mode != ParamMode::Var && type && type->kind == TypeKind::Class && type->cls)
        objectArgs.push_back({slot, type->cls, name});
}

int Program::findRoutine(const QByteArray &upperName) const
{
    // Starts past the main block at 0, so its name never matches.
    for (size_t i = 1; i < routines.size(); ++i)
        if (routines[i].name == upperName)
            return int(i);
    return -1;
}

int Program::addNative(const FuncDecl *f)
{
    const auto it = m_nativeIndex.constFind(f);
    if (it != m_nativeIndex.cend())
        return *it;
    NativeSlot n;
    n.name = f->name;
    n.fn = f->fn;
    n.argSlots = int(f->sig->params.size());
    for (const Param &p : f->sig->params) {
        n.releaseArg.push_back(p.mode != ParamMode::Var && p.type->isManaged());
        // The size is read after the push, so slots count from 1: the first parameter gets 1, the
        // second 2.
        n.noteObjectArg(int(n.releaseArg.size()), p.type, p.mode, p.name);
    }
    n.resultManaged = f->sig->result && f->sig->result->isManaged();
    const int index = int(natives.size());
    natives.push_back(std::move(n));
    m_nativeIndex.insert(f, index);
    return index;
}

} // namespace qiv::pascal
