/*
 * Drives the compile of a Pascal script in one pass: compile() sets up the program and the code
 * generator, then parseProgram() runs through the text and each finished body goes to the
 * generator while its registers and scope still exist. The text is read one token ahead, with
 * m_tok as the token to decide on and m_prev as the one consumed before it. Names resolve in
 * m_locals, then m_globals. Errors are recorded and then thrown, and the entry points turn the
 * throw into a null result. parseHeading() and parseTypeText() use the same machinery on a lexer
 * over their own text.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/CodeGen.h"
#include "platform/pascal/Parser_p.h"
#include "platform/pascal/StdLib.h"
#include "platform/text/Exception.h"

namespace qiv::pascal {

using namespace detail;

QString CompileMessage::toString() const
{
    const char *k = kind == Error ? "Error" : kind == Warning ? "Warning" : "Hint";
    // The text goes in last, so a "%1" inside it is not taken for a placeholder by a later arg().
    return QStringLiteral("[%1] (%2:%3): %4").arg(QLatin1String(k)).arg(row).arg(col).arg(text);
}

// A null overlay is replaced by an empty one, so m_overlay is used without a check. m_api may stay
// null and is tested before each use here.
Parser::Parser(QByteArray source, std::shared_ptr<const ScriptApi> api, std::shared_ptr<ScriptApi> overlay,
               ParseOptions options)
    : m_lex(std::make_unique<Lexer>(std::move(source))),
      m_api(std::move(api)),
      m_overlay(overlay ? std::move(overlay) : std::make_shared<ScriptApi>()),
      m_options(options),
      m_globals(std::make_unique<Scope>())
{
}

// Defined here because the header only forward-declares Scope, RoutineInfo and CodeGen, and
// unique_ptr needs the complete types to delete them.
Parser::~Parser() = default;

void Parser::error(const QString &text) { errorAt(m_tok.row, m_tok.col, text); }

void Parser::errorAt(int row, int col, const QString &text)
{
    // Recorded before the throw, since the handlers in compile() take the report from m_messages
    // and not from the caught ECompileError.
    m_messages.push_back({CompileMessage::Error, text, row, col});
    throw ECompileError(text);
}

// Every recursion over the text and every operator or selector that deepens the tree passes
// here, so no text can exhaust the stack of the parser or of the code generator that walks the
// tree: the event editor compiles at every keystroke.
void Parser::enterLevel(Level kind)
{
    // Counted before the test, so level kMaxNesting is still accepted and the one after it fails.
    if (++m_depth[int(kind)] <= kMaxNesting)
        return;
    // Indexed by Level, so the words must stay in the order of its enumerators.
    static const char *const what[] = {"statements", "expressions", "types"};
    error(QStringLiteral("Too many nested %1 (limit is %2)").arg(QLatin1String(what[int(kind)])).arg(kMaxNesting));
}

void Parser::next()
{
    // Kept because the end position of a body is that of its last consumed token, see
    // endRoutine().
    m_prev = m_tok;
    m_tok = m_lex->next();
    // A lexer error surfaces when the bad token becomes current, with the token's text as the
    // message.
    if (m_tok.tok == Tok::Error)
        error(q(m_tok.text));
}

bool Parser::accept(Tok t)
{
    if (m_tok.tok != t)
        return false;
    next();
    return true;
}

void Parser::expect(Tok t)
{
    if (m_tok.tok != t)
        error(QStringLiteral("%1 expected").arg(q(Lexer::tokName(t))));
    next();
}

QByteArray Parser::expectIdent()
{
    if (m_tok.tok != Tok::Ident)
        error(QStringLiteral("Identifier expected"));
    // Copied first, because next() overwrites m_tok.
    QByteArray name = m_tok.text;
    next();
    return name;
}

// ---------------------------------------------------------------------------------------------
// Look-up

const Type *Parser::lookupType(const QByteArray &key) const
{
    // Filled once, on the first call. Keys are upper case, so callers must pass an upper-cased
    // name. Aliases share one descriptor: INTEGER and LONGINT are the same type by pointer, as are
    // REAL and DOUBLE.
    static const QHash<QByteArray, const Type *> builtin = [] {
        const Builtins &b = B();
        QHash<QByteArray, const Type *> h;
        const std::pair<const char *, const Type *> list[] = {
            {"BOOLEAN", b.boolean}, {"CHAR", b.charT}, {"ANSICHAR", b.charT}, {"WIDECHAR", b.wideChar},
            {"SHORTINT", b.shortInt}, {"BYTE", b.byte}, {"SMALLINT", b.smallInt}, {"WORD", b.word},
            {"INTEGER", b.integer}, {"LONGINT", b.integer}, {"CARDINAL", b.cardinal},
            {"LONGWORD", b.cardinal}, {"INT64", b.int64}, {"SINGLE", b.single}, {"DOUBLE", b.doubleT},
            {"EXTENDED", b.extended}, {"REAL", b.doubleT}, {"STRING", b.string},
            {"ANSISTRING", b.string}, {"WIDESTRING", b.wideString}, {"PCHAR", b.pchar},
            {"POINTER", b.pointer}, {"VARIANT", b.variant}, {"TVARIANTARRAY", b.variantArray},
        };
        for (const auto &[n, t] : list)
            h.insert(n, t);
        return h;
    }();
    // Built-in names come first, so a declaration in the API or the overlay cannot replace them.
    if (const Type *t = builtin.value(key))
        return t;
    if (m_api)
        if (const Type *t = m_api->findType(key))
            return t;
    if (const Type *t = m_overlay->findType(key))
        return t;
    // The engine's own classes (TObject, Exception) serve where the API declares none.
    const ScriptApi *std = StdLib::built();
    return std ? std->findType(key) : nullptr;
}

Parser::Symbol *Parser::findSymbol(const QByteArray &key)
{
    // A local hides a global of the same key.
    if (m_locals) {
        auto it = m_locals->syms.find(key);
        if (it != m_locals->syms.end())
            return &*it;
    }
    auto it = m_globals->syms.find(key);
    if (it != m_globals->syms.end())
        return &*it;
    return nullptr;
}

void Parser::declare(const QByteArray &name, Symbol sym)
{
    const QByteArray key = name.toUpper();
    // Only the innermost scope is checked for duplicates, so a local may reuse a global's name.
    // The key is upper case, so Foo and FOO clash.
    Scope &scope = m_locals ? *m_locals : *m_globals;
    if (scope.syms.contains(key))
        error(QStringLiteral("Duplicate identifier '%1'").arg(q(name)));
    scope.syms.insert(key, std::move(sym));
}

int Parser::allocLocal(const QByteArray &name, const Type *type, bool byRef)
{
    // The register number is the position in m_regTypes, and m_regByRef must grow in step with it.
    // An empty name reserves a register that the script cannot refer to.
    const int reg = int(m_regTypes.size());
    m_regTypes.push_back(type);
    m_regByRef.push_back(byRef);
    if (!name.isEmpty()) {
        Symbol s;
        s.kind = Symbol::Var;
        s.type = type;
        s.index = reg;
        s.byRef = byRef;
        declare(name, s);
    }
    return reg;
}

// ---------------------------------------------------------------------------------------------
// Program structure

std::shared_ptr<Program> Parser::compile()
{
    StdLib::api(); // built before the first look-up that falls back to it
    m_program = std::make_shared<Program>();
    m_program->api = m_api;
    m_program->overlay = m_overlay;
    // Index 0 is taken before any script routine is parsed, and parseProgram() generates the main
    // block under that index.
    m_program->routines.emplace_back(); // the main block
    m_program->routines[0].name = "!MAIN";
    m_gen = std::make_unique<CodeGen>(*m_program);
    try {
        next();
        parseProgram();
    } catch (const ECompileError &) {
        // A half-built program is not handed out; null tells the caller to look at messages().
        m_program.reset();
        return nullptr;
    } catch (const Exception &e) {
        // Declarations made by the system-unit hook fail this way ("Unable to register ...").
        if (m_messages.empty() || m_messages.back().kind != CompileMessage::Error)
            m_messages.push_back({CompileMessage::Error, e.Message, m_tok.row, m_tok.col});
        m_program.reset();
        return nullptr;
    }
    return m_program;
}

void Parser::openSystemUnit()
{
    if (m_systemOpened)
        return;
    // Set before the hook runs, so a call that comes back here from the hook does nothing.
    m_systemOpened = true;
    if (m_systemHook)
        m_systemHook();
    // Host variables (the running form's objects) become globals bound by name at run time.
    auto addHost = [this](const VarDecl &v) {
        // The first declaration of a key wins: API variables are added before those of the
        // overlay.
        if (m_globals->syms.contains(v.key))
            return;
        Symbol s;
        s.kind = Symbol::Var;
        s.type = v.type;
        s.global = true;
        // Taken before the push_back below, so it is the position the new entry gets.
        s.index = int(m_program->globals.size());
        m_program->globals.push_back({v.key, v.type, true});
        m_globals->syms.insert(v.key, s);
        m_globalOrder.push_back({v.name, v.type});
    };
    if (m_api)
        for (const VarDecl &v : m_api->variables())
            addHost(v);
    // Read after the hook has run, so variables the hook adds to the overlay are included.
    for (const VarDecl &v : m_overlay->variables())
        addHost(v);
}

void Parser::parseProgram()
{
    if (accept(Tok::KwProgram)) {
        expectIdent();
        expect(Tok::Semi);
    }
    openSystemUnit();
    if (accept(Tok::KwUses)) {
        // The unit names are checked for syntax and dropped; they bring nothing into scope.
        do {
            expectIdent();
        } while (accept(Tok::Comma));
        expect(Tok::Semi);
    }
    parseDeclarations(true);
    // Checked after all declarations, as the body of a forward routine may come at any later point
    // among them. errorAt() throws, so the first one left open ends the compile.
    for (const auto &r : m_routines)
        if (!r->defined)
            errorAt(r->row, r->col, QStringLiteral("Unsatisfied forward '%1'").arg(q(r->name)));
    const int row = m_tok.row, col = m_tok.col;
    // The main block's registers start with the globals; its hidden locals (with) follow.
    m_regTypes.clear();
    m_regByRef.clear();
    // Register n of the main block stands for global n, so this order must follow
    // m_program->globals.
    for (const GlobalInfo &g : m_program->globals) {
        m_regTypes.push_back(g.type);
        m_regByRef.push_back(false);
    }
    StmtP body;
    if (m_tok.tok == Tok::KwBegin) {
        body = parseCompound();
    } else {
        expect(Tok::KwEnd); // an empty main block: "end."
        body = std::make_unique<Stmt>();
    }
    // The dot is tested but not consumed, so text after "end." is not read and m_prev still gives
    // the position of "end".
    if (m_tok.tok != Tok::Dot)
        error(QStringLiteral("'.' expected"));
    // The Stmt made for an empty main block has no position of its own and takes that of its first
    // token.
    body->row = body->row ? body->row : row;
    body->col = body->col ? body->col : col;
    if (m_options.generateCode)
        m_gen->genRoutine(0, m_regTypes, m_regByRef, 0, true, *body, m_prev.row, m_prev.col);
}

void Parser::beginRoutine(RoutineInfo &r)
{
    m_current = &r;
    m_locals = std::make_unique<Scope>();
    m_regTypes.clear();
    m_regByRef.clear();
    // Register 0 is the result, or a void placeholder in a procedure, so parameters start at 1
    // either way. For F(A, B) A is register 1, B is 2 and the next local is 3.
    m_regTypes.push_back(r.sig->result ? r.sig->result : B().voidT);
    m_regByRef.push_back(false);
    for (const Param &p : r.sig->params)
        allocLocal(p.name, p.type, p.mode == ParamMode::Var);
    if (r.sig->result) {
        Symbol s;
        s.kind = Symbol::Var;
        s.type = r.sig->result;
        s.index = 0;
        // Result is an ordinary variable on register 0, so assigning to it sets the return value.
        m_locals->syms.insert("RESULT", s);
    }
}

void Parser::endRoutine(RoutineInfo &r, StmtP body)
{
    r.defined = true;
    // Must come before the scope is dropped. The parameter count tells the generator which
    // registers after 0 are filled by the caller.
    if (m_options.generateCode)
        m_gen->genRoutine(r.index, m_regTypes, m_regByRef, int(r.sig->params.size()), false, *body,
                          m_prev.row, m_prev.col);
    m_locals.reset();
    m_current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tree nodes

ExprP Parser::newExpr(EK kind, const Type *type, int row, int col) const
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->type = type;
    e->row = row;
    e->col = col;
    return e;
}

StmtP Parser::newStmt(SK kind) const
{
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    // The position is that of the current token, so call this before consuming the statement's
    // keyword.
    s->row = m_tok.row;
    s->col = m_tok.col;
    return s;
}

ExprP Parser::intConst(int64_t v, const Type *t, int row, int col)
{
    auto e = newExpr(EK::IntK, t, row, col);
    e->ival = v;
    return e;
}

// ---------------------------------------------------------------------------------------------
// Declaration texts of the import API

std::shared_ptr<Signature> Parser::parseHeading(const QByteArray &text, MemberKind *kind, QByteArray *name)
{
    // Replaces the lexer, so a parser used for declaration texts cannot go on with its earlier
    // source.
    m_lex = std::make_unique<Lexer>(text);
    m_locals.reset();
    try {
        next();
        bool isFunction = false;
        if (m_tok.tok == Tok::KwFunction) {
            isFunction = true;
            *kind = MemberKind::Method;
        } else if (m_tok.tok == Tok::KwProcedure) {
            *kind = MemberKind::Method;
        } else if (m_tok.tok == Tok::KwConstructor) {
            *kind = MemberKind::Constructor;
        } else {
            // Null is the sole sign of failure. kind and name may already be set when the
            // parameters fail, so use them only with a non-null result.
            return nullptr;
        }
        next();
        *name = expectIdent();
        return parseParams(isFunction);
    } catch (const ECompileError &) {
        m_messages.clear();
        return nullptr;
    }
}

const Type *Parser::parseTypeText(const QByteArray &name, const QByteArray &text, ScriptApi &into)
{
    (void)into;
    m_lex = std::make_unique<Lexer>(text);
    m_locals.reset();
    try {
        next();
        const Type *t;
        if (m_tok.tok == Tok::KwProcedure || m_tok.tok == Tok::KwFunction) {
            t = parseProcType(m_tok.tok == Tok::KwFunction, name);
            // "stdcall" and the like after a procedural type are accepted and ignored.
            while (m_tok.tok == Tok::Ident)
                next();
        } else {
            t = parseType(name);
        }
        // One semicolon may close the text; anything after it makes the whole text invalid, so
        // "Integer; X" gives null.
        accept(Tok::Semi);
        if (m_tok.tok != Tok::Eof)
            return nullptr;
        return t;
    } catch (const ECompileError &) {
        // Cleared so that a rejected text leaves no error behind for the next one.
        m_messages.clear();
        return nullptr;
    }
}

} // namespace qiv::pascal
