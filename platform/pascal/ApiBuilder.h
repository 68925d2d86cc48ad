#pragma once

#include "platform/pascal/ScriptApi.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <memory>

namespace qiv::pascal {

class Parser;

// Declares classes, members, types, constants, functions and host variables into a ScriptApi,
// resolving type names against a frozen base API below it. Used once per process to build the
// shared API, and by each compile for its few per-run declarations.
class ApiBuilder
{
public:
    ApiBuilder(std::shared_ptr<const ScriptApi> base, std::shared_ptr<ScriptApi> target);
    ~ApiBuilder();

    const ClassDecl *LookupClass(const QByteArray &name) const;
    // The existing class when the name is declared already (its parent unchanged).
    const ClassDecl *DeclareClass(const ClassDecl *parent, const QByteArray &name);
    // False (and nothing added) for a heading that is not accepted; see the rules in the .cpp.
    bool DeclareMethod(const ClassDecl *cls, const QByteArray &heading);
    bool DeclareProperty(const ClassDecl *cls, const QByteArray &name, const QByteArray &typeList, int access);
    // These raise Exception("Unable to register type/constant/function ...") on failure.
    const Type *DeclareType(const QByteArray &name, const QByteArray &text);
    const Type *DeclareTypeCopy(const QByteArray &name, const QByteArray &existing);
    void DeclareConstant(const QByteArray &name, const QByteArray &typeName, const QVariant &value);
    void DeclareFunction(NativeFn fn, const QByteArray &heading);
    bool DeclareVariable(const QByteArray &name, const QByteArray &typeName);

    const Type *findType(const QByteArray &name) const;

private:
    ClassDecl *writable(const ClassDecl *cls) const;

    std::shared_ptr<const ScriptApi> m_base;
    std::shared_ptr<ScriptApi> m_target;
    std::unique_ptr<Parser> m_parser;
};

} // namespace qiv::pascal
