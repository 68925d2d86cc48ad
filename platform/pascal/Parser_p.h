#pragma once

#include "platform/pascal/Parser.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/Types.h"
#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QString>

#include <memory>

// What the parser's files share (Parser.cpp and one Parser<Part>.cpp per part of the grammar):
// the symbol tables and a few small helpers. Only those files include it.
namespace qiv::pascal {

struct Parser::Symbol {
    enum Kind { Var, Const, TypeName, Routine, Func } kind = Var;
    const Type *type = nullptr;
    int index = 0;
    bool global = false;
    bool byRef = false;
    ConstValue cv;
    const FuncDecl *func = nullptr;
};

struct Parser::Scope {
    QHash<QByteArray, Symbol> syms;
};

struct Parser::RoutineInfo {
    QByteArray name;
    std::shared_ptr<Signature> sig;
    int index = 0;
    bool defined = false;
    int row = 0, col = 0;
};

struct Parser::WithScope {
    const Type *type;
    int reg;
};

// A parse function's level of nesting: entered on construction, left when the function returns
// or an error unwinds it.
class Parser::Nesting
{
public:
    Nesting(Parser &p, Level kind) : m_restore(p.m_depth[int(kind)]) { p.enterLevel(kind); }

private:
    QScopedValueRollback<int> m_restore;
};

namespace detail {

inline QString q(const QByteArray &b) { return QString::fromLatin1(b); }
inline QString tn(const Type *t) { return q(typeDisplayName(t)); }

inline const Builtins &B() { return Builtins::get(); }

inline bool isVarType(const Type *t) { return t && t->kind == TypeKind::Variant; }
inline bool isClassType(const Type *t) { return t && t->kind == TypeKind::Class; }

// Names the engine treats as its own routines, compiled inline or with a type-driven choice.
enum IntrId {
    iLength, iSetLength, iHigh, iLow, iOrd, iChr, iSucc, iPred, iInc, iDec, iAssigned, iWrite,
    iWriteLn, iGetArrayLength, iSetArrayLength, iStrGet, iStrSet, iAbs, iCopy, iExcept,
    iIntrCount
};
// The intrinsic of an upper-case name, -1 for none.
int intrinsicOf(const QByteArray &upper);

QIV_DECLARE_EXCEPTION(ECompileError, Exception)

// The number of arguments in the brackets that open at the current token `at` (none when it is no
// bracket): the commas outside any inner bracket before the closing one.
size_t argumentsAhead(const Lexer &lex, Tok at);

} // namespace detail
} // namespace qiv::pascal
