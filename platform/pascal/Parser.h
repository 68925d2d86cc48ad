#pragma once

#include "platform/pascal/Ast.h"
#include "platform/pascal/Lexer.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

namespace qiv::pascal {

class CodeGen;

struct CompileMessage {
    enum Kind { Hint, Warning, Error } kind = Error;
    QString text;
    int row = 0;
    int col = 0;
    QString toString() const; // "[Error] (row:col): text"
};

struct ParseOptions {
    bool allowWrite = false;  // Write/WriteLn (the command-line tool only)
    bool generateCode = true; // false: check only, keep the symbol tables
};

// Parses and type-checks a script, handing each routine body to the code generator as soon as it
// is complete. The first error ends the compile (thrown internally, reported as a message).
class Parser
{
public:
    Parser(QByteArray source, std::shared_ptr<const ScriptApi> api, std::shared_ptr<ScriptApi> overlay,
           ParseOptions options);
    ~Parser();

    // Runs the hook when the system unit is opened (the place where declarations are allowed).
    void setSystemHook(std::function<void()> hook) { m_systemHook = std::move(hook); }

    std::shared_ptr<Program> compile();
    const std::vector<CompileMessage> &messages() const { return m_messages; }

    // Symbol tables kept after a compile, in declaration order.
    struct GlobalSym {
        QByteArray name;
        const Type *type;
    };
    const std::vector<GlobalSym> &globalVariables() const { return m_globalOrder; }
    const std::vector<std::pair<QByteArray, const Type *>> &scriptTypes() const { return m_typeOrder; }
    const std::vector<std::pair<QByteArray, const Type *>> &scriptConstants() const { return m_constOrder; }

    // Parses a declaration text for the import API (method headings, type texts).
    std::shared_ptr<Signature> parseHeading(const QByteArray &text, MemberKind *kind, QByteArray *name);
    const Type *parseTypeText(const QByteArray &name, const QByteArray &text, ScriptApi &into);

    const Type *lookupType(const QByteArray &key) const;

private:
    struct Symbol;
    struct RoutineInfo;
    struct WithScope;
    struct Scope;
    class Nesting;

    // Parser.cpp: tokens, errors, nesting, symbol tables, the program and its routines.
    [[noreturn]] void error(const QString &text);
    [[noreturn]] void errorAt(int row, int col, const QString &text);
    void next();
    bool accept(Tok t);
    void expect(Tok t);
    QByteArray expectIdent();
    // Statements, expressions and types each nest at most kMaxNesting levels deep (statements hold
    // expressions, types hold constant expressions, never the other way round).
    enum class Level : uint8_t { Statements, Expressions, Types };
    void enterLevel(Level kind);
    int allocLocal(const QByteArray &name, const Type *type, bool byRef);
    Symbol *findSymbol(const QByteArray &key);
    void declare(const QByteArray &name, Symbol sym);
    void parseProgram();
    void openSystemUnit();
    void beginRoutine(RoutineInfo &r);
    void endRoutine(RoutineInfo &r, StmtP body);
    ExprP newExpr(EK kind, const Type *type, int row, int col) const;
    StmtP newStmt(SK kind) const;
    ExprP intConst(int64_t v, const Type *t, int row, int col);

    // ParserDeclarations.cpp
    void parseDeclarations(bool global);
    void parseConstSection();
    void parseTypeSection();
    void parseVarSection(bool global);
    void parseRoutine(bool isFunction);
    std::shared_ptr<Signature> parseParams(bool isFunction);
    const Type *parseType(const QByteArray &name = {});
    const Type *parseProcType(bool isFunction, const QByteArray &name);
    std::unique_ptr<Type> parseSubRange(const QByteArray &name);
    // Keeps a type made by the parse: with the program, or with the declarations when the parse
    // reads a declaration text of the import API.
    Type *ownType(std::unique_ptr<Type> t);
    ConstValue parseConstExpr();
    ConstValue constOf(const Expr &e);
    ExprP constExpr(const ConstValue &v, int row, int col) const; // the node of a constant: constOf's inverse

    // ParserStatements.cpp
    StmtP parseStatement();
    StmtP parseCompound();
    StmtP parseStatementList(Tok end1, Tok end2 = Tok::Eof);
    StmtP parseIf();
    StmtP parseWhile();
    StmtP parseRepeat();
    StmtP parseFor();
    StmtP parseCase();
    StmtP parseTry();
    OnArm parseOnArm();
    StmtP parseWith();
    StmtP parseRaise();
    StmtP parseSimpleStatement();
    void requireLValue(const Expr &e, const char *what);

    // ParserExpressions.cpp
    ExprP parseExpr();
    ExprP parseSubExpr(int limit);
    ExprP parseClassTest(Intr which, ExprP l);
    ExprP parseFactor();
    ExprP parseSetLiteral(const Type *hint);
    ExprP parseDesignator();
    ExprP parseSelectors(ExprP e);
    const WithScope *withScopeOf(const QByteArray &key) const;
    const Type *parseTypeArgument();
    ExprP parseIdentifier(const Token &id);
    ExprP parseMember(ExprP self, const Token &member);
    ExprP parseClassRef(const Token &id, const Type *cls);

    // ParserCalls.cpp
    int addNative(const FuncDecl *f);
    int importMember(ImportKind kind, const MemberDecl *m);
    ExprP finishCall(const Token &at, int routine, const FuncDecl *func);
    // Of the declarations of a native routine, the one whose number of parameters the arguments
    // ahead give (the first when none has it: its errors say what it takes).
    const FuncDecl *overloadFor(const FuncDecl *func) const;
    // The arguments of a call of a class's method or constructor, parsed against the heading they
    // take: a name the class declares with several headings is called with the one of as many
    // parameters as the call has arguments, and of several such the last declared whose
    // parameters take them (the last of all when none does: its errors say what it takes).
    std::vector<ExprP> parseMemberArgs(const MemberDecl *&m, const Token &at, std::vector<uint8_t> &byRef);
    std::vector<ExprP> parseArgs(const Signature &sig, const Token &at, std::vector<uint8_t> &byRef);
    // The arguments in brackets; none when no bracket follows, an error if the routine needs some.
    std::vector<ExprP> parseOptionalArgs(const Signature &sig, const Token &at, std::vector<uint8_t> &byRef);
    ExprP makeCall(EK kind, int index, const Signature &sig, std::vector<ExprP> args, std::vector<uint8_t> byRef, const Token &at);
    ExprP parseIntrinsic(const Token &id, int which);

    // ParserTypeCheck.cpp
    ExprP unary(UnOp op, ExprP e, int row, int col);
    ExprP binary(BinOp op, ExprP l, ExprP r, int row, int col);
    ExprP fold(ExprP e);
    bool assignable(const Type *from, const Type *to) const;
    ExprP convert(ExprP e, const Type *to, bool explicitCast = false);

    std::unique_ptr<Lexer> m_lex;
    Token m_tok;
    Token m_prev;
    std::shared_ptr<const ScriptApi> m_api;
    std::shared_ptr<ScriptApi> m_overlay;
    ParseOptions m_options;
    std::function<void()> m_systemHook;
    std::vector<CompileMessage> m_messages;
    std::shared_ptr<Program> m_program;
    std::unique_ptr<CodeGen> m_gen;

    std::unique_ptr<Scope> m_globals;
    std::unique_ptr<Scope> m_locals; // null outside a routine
    std::vector<std::unique_ptr<RoutineInfo>> m_routines;
    RoutineInfo *m_current = nullptr;
    std::vector<WithScope> m_with;
    std::vector<const Type *> m_regTypes; // fixed registers of the current routine
    std::vector<uint8_t> m_regByRef;
    int m_depth[3] = {0, 0, 0}; // levels entered of each kind, see enterLevel
    int m_loopDepth = 0;
    int m_exceptDepth = 0;
    bool m_systemOpened = false;
    std::vector<GlobalSym> m_globalOrder;
    std::vector<std::pair<QByteArray, const Type *>> m_typeOrder;
    std::vector<std::pair<QByteArray, const Type *>> m_constOrder;
};

} // namespace qiv::pascal
