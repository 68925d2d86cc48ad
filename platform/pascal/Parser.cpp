#include "platform/pascal/Parser.h"

#include "platform/pascal/CodeGen.h"
#include "platform/pascal/StdLib.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <cmath>
#include <optional>

namespace qiv::pascal {

namespace {
QIV_DECLARE_EXCEPTION(ECompileError, Exception)

QString q(const QByteArray &b) { return QString::fromLatin1(b); }
QString tn(const Type *t) { return q(typeDisplayName(t)); }

const Builtins &B() { return Builtins::get(); }

bool isVarType(const Type *t) { return t && t->kind == TypeKind::Variant; }
bool isClassType(const Type *t) { return t && t->kind == TypeKind::Class; }

const Type *intTypeOf(OpClass c)
{
    switch (c) {
    case OpClass::U32: return B().cardinal;
    case OpClass::I64: return B().int64;
    default: return B().integer;
    }
}

bool fitsIn(const Type *from, const Type *to)
{
    return intMin(from->ik) >= intMin(to->ik) && intMax(from->ik) <= intMax(to->ik);
}

// Names the engine treats as its own routines, compiled inline or with a type-driven choice.
enum IntrId {
    iLength, iSetLength, iHigh, iLow, iOrd, iChr, iSucc, iPred, iInc, iDec, iAssigned, iWrite,
    iWriteLn, iGetArrayLength, iSetArrayLength, iStrGet, iStrSet, iAbs, iCopy, iExcept,
    iIntrCount
};
const char *const kIntrNames[] = {
    "LENGTH", "SETLENGTH", "HIGH", "LOW", "ORD", "CHR", "SUCC", "PRED", "INC", "DEC", "ASSIGNED",
    "WRITE", "WRITELN", "GETARRAYLENGTH", "SETARRAYLENGTH", "STRGET", "STRSET", "ABS", "COPY", "",
};
static_assert(sizeof(kIntrNames) / sizeof(kIntrNames[0]) == iIntrCount);

int intrinsicOf(const QByteArray &upper)
{
    for (int i = 0; i < iIntrCount; ++i)
        if (upper == kIntrNames[i])
            return i;
    return -1;
}
} // namespace

QString CompileMessage::toString() const
{
    const char *k = kind == Error ? "Error" : kind == Warning ? "Warning" : "Hint";
    return QStringLiteral("[%1] (%2:%3): %4").arg(QLatin1String(k)).arg(row).arg(col).arg(text);
}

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

Parser::Parser(QByteArray source, std::shared_ptr<const ScriptApi> api, std::shared_ptr<ScriptApi> overlay,
               ParseOptions options)
    : m_lex(std::make_unique<Lexer>(std::move(source))),
      m_api(std::move(api)),
      m_overlay(overlay ? std::move(overlay) : std::make_shared<ScriptApi>()),
      m_options(options),
      m_globals(std::make_unique<Scope>())
{
}

Parser::~Parser() = default;

void Parser::error(const QString &text) { errorAt(m_tok.row, m_tok.col, text); }

void Parser::errorAt(int row, int col, const QString &text)
{
    m_messages.push_back({CompileMessage::Error, text, row, col});
    throw ECompileError(text);
}

void Parser::next()
{
    m_prev = m_tok;
    m_tok = m_lex->next();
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
    QByteArray name = m_tok.text;
    next();
    return name;
}

// ---------------------------------------------------------------------------------------------
// Look-up

const Type *Parser::lookupType(const QByteArray &key) const
{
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
    Scope &scope = m_locals ? *m_locals : *m_globals;
    if (scope.syms.contains(key))
        error(QStringLiteral("Duplicate identifier '%1'").arg(q(name)));
    scope.syms.insert(key, std::move(sym));
}

int Parser::allocLocal(const QByteArray &name, const Type *type, bool byRef)
{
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
    m_program->routines.emplace_back(); // the main block
    m_program->routines[0].name = "!MAIN";
    m_gen = std::make_unique<CodeGen>(*m_program);
    try {
        next();
        parseProgram();
    } catch (const ECompileError &) {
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
    m_systemOpened = true;
    if (m_systemHook)
        m_systemHook();
    // Host variables (the running form's objects) become globals bound by name at run time.
    auto addHost = [this](const VarDecl &v) {
        if (m_globals->syms.contains(v.key))
            return;
        Symbol s;
        s.kind = Symbol::Var;
        s.type = v.type;
        s.global = true;
        s.index = int(m_program->globals.size());
        m_program->globals.push_back({v.key, v.type, true});
        m_globals->syms.insert(v.key, s);
        m_globalOrder.push_back({v.name, v.type});
    };
    if (m_api)
        for (const VarDecl &v : m_api->variables())
            addHost(v);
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
        do {
            expectIdent();
        } while (accept(Tok::Comma));
        expect(Tok::Semi);
    }
    parseDeclarations(true);
    for (const auto &r : m_routines)
        if (!r->defined)
            errorAt(r->row, r->col, QStringLiteral("Unsatisfied forward '%1'").arg(q(r->name)));
    const int row = m_tok.row, col = m_tok.col;
    // The main block's registers start with the globals; its hidden locals (with) follow.
    m_regTypes.clear();
    m_regByRef.clear();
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
    if (m_tok.tok != Tok::Dot)
        error(QStringLiteral("'.' expected"));
    body->row = body->row ? body->row : row;
    body->col = body->col ? body->col : col;
    if (m_options.generateCode)
        m_gen->genRoutine(0, m_regTypes, m_regByRef, 0, true, *body, m_prev.row, m_prev.col);
}

void Parser::parseDeclarations(bool global)
{
    for (;;) {
        switch (m_tok.tok) {
        case Tok::KwConst:
            parseConstSection();
            break;
        case Tok::KwType:
            parseTypeSection();
            break;
        case Tok::KwVar:
            parseVarSection(global);
            break;
        case Tok::KwProcedure:
        case Tok::KwFunction:
            if (!global)
                error(QStringLiteral("Nested routines are not supported"));
            parseRoutine(m_tok.tok == Tok::KwFunction);
            break;
        default:
            return;
        }
    }
}

void Parser::parseConstSection()
{
    next();
    while (m_tok.tok == Tok::Ident) {
        const QByteArray name = expectIdent();
        const Type *declared = nullptr;
        if (accept(Tok::Colon))
            declared = parseType();
        expect(Tok::Eq);
        ConstValue v = parseConstExpr();
        if (declared) {
            auto e = std::make_unique<Expr>();
            // Re-run the conversion on a constant node so typed constants get the declared type.
            ExprP c;
            if (v.type->kind == TypeKind::Float) {
                c = std::make_unique<Expr>();
                c->kind = EK::FloatK;
                c->fval = v.f;
            } else if (v.type->kind == TypeKind::String || v.type->kind == TypeKind::Char) {
                c = std::make_unique<Expr>();
                c->kind = v.type->kind == TypeKind::Char ? EK::IntK : EK::StrK;
                c->sval = v.s;
                c->ival = v.i;
            } else if (v.type->kind == TypeKind::WideString) {
                c = std::make_unique<Expr>();
                c->kind = EK::WStrK;
                c->wval = v.w;
            } else {
                c = std::make_unique<Expr>();
                c->kind = v.type->kind == TypeKind::Set ? EK::SetK : EK::IntK;
                c->ival = v.i;
                std::copy(v.bits, v.bits + 4, c->bits);
            }
            c->type = v.type;
            c->row = m_prev.row;
            c->col = m_prev.col;
            v = constOf(*convert(std::move(c), declared));
        }
        Symbol s;
        s.kind = Symbol::Const;
        s.type = v.type;
        s.cv = v;
        declare(name, s);
        m_constOrder.emplace_back(name, v.type);
        expect(Tok::Semi);
    }
}

void Parser::parseTypeSection()
{
    next();
    while (m_tok.tok == Tok::Ident) {
        const QByteArray name = expectIdent();
        expect(Tok::Eq);
        const bool copy = accept(Tok::KwType);
        const Type *t = parseType(name);
        if (copy) {
            auto c = std::make_unique<Type>(*t);
            c->name = name;
            t = c.get();
            m_program->ownedTypes.push_back(std::move(c));
        }
        Symbol s;
        s.kind = Symbol::TypeName;
        s.type = t;
        declare(name, s);
        m_typeOrder.emplace_back(name, t);
        expect(Tok::Semi);
    }
}

void Parser::parseVarSection(bool global)
{
    next();
    while (m_tok.tok == Tok::Ident) {
        std::vector<std::pair<QByteArray, Token>> names;
        do {
            names.emplace_back(m_tok.text, m_tok);
            expectIdent();
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        const Type *t = parseType();
        ExprP init;
        if (accept(Tok::Eq))
            error(QStringLiteral("Initialised variables are not supported"));
        for (const auto &[n, at] : names) {
            if (global) {
                Symbol s;
                s.kind = Symbol::Var;
                s.type = t;
                s.global = true;
                s.index = int(m_program->globals.size());
                m_program->globals.push_back({n.toUpper(), t, false});
                declare(n, s);
                m_globalOrder.push_back({n, t});
            } else {
                allocLocal(n, t, false);
            }
        }
        expect(Tok::Semi);
    }
}

std::shared_ptr<Signature> Parser::parseParams(bool isFunction)
{
    auto sig = std::make_shared<Signature>();
    if (accept(Tok::LParen)) {
        if (m_tok.tok != Tok::RParen) {
            do {
                ParamMode mode = ParamMode::Value;
                if (accept(Tok::KwVar))
                    mode = ParamMode::Var;
                else if (accept(Tok::KwConst))
                    mode = ParamMode::Const;
                else if (m_tok.tok == Tok::KwOut)
                    error(QStringLiteral("'out' parameters are not supported"));
                std::vector<QByteArray> names;
                do {
                    names.push_back(expectIdent());
                } while (accept(Tok::Comma));
                if (m_tok.tok != Tok::Colon)
                    error(QStringLiteral("':' expected"));
                next();
                const Type *t;
                if (accept(Tok::KwArray)) {
                    expect(Tok::KwOf);
                    if (accept(Tok::KwConst)) {
                        t = B().arrayOfConst;
                    } else {
                        auto open = std::make_unique<Type>();
                        open->kind = TypeKind::OpenArray;
                        open->elem = parseType();
                        t = open.get();
                        m_program ? m_program->ownedTypes.push_back(std::move(open))
                                  : (void)m_overlay->ownType(std::move(open));
                    }
                } else {
                    t = parseType();
                }
                if (m_tok.tok == Tok::Eq)
                    error(QStringLiteral("Default parameter values are not supported"));
                for (const QByteArray &n : names)
                    sig->params.push_back({n, t, mode});
            } while (accept(Tok::Semi));
        }
        expect(Tok::RParen);
    }
    if (isFunction) {
        expect(Tok::Colon);
        sig->result = parseType();
    }
    return sig;
}

void Parser::parseRoutine(bool isFunction)
{
    const Token at = m_tok;
    next();
    const QByteArray name = expectIdent();
    auto sig = parseParams(isFunction);
    expect(Tok::Semi);
    const QByteArray key = name.toUpper();
    RoutineInfo *info = nullptr;
    if (Symbol *s = m_globals->syms.contains(key) ? &m_globals->syms[key] : nullptr) {
        if (s->kind != Symbol::Routine || m_routines[size_t(s->index - 1)]->defined)
            errorAt(at.row, at.col, QStringLiteral("Duplicate identifier '%1'").arg(q(name)));
        info = m_routines[size_t(s->index - 1)].get();
        if (info->sig->params.size() != sig->params.size() || bool(info->sig->result) != bool(sig->result))
            errorAt(at.row, at.col, QStringLiteral("Declaration of '%1' differs from previous declaration").arg(q(name)));
    } else {
        auto r = std::make_unique<RoutineInfo>();
        r->name = name;
        r->sig = sig;
        r->index = int(m_program->routines.size());
        r->row = at.row;
        r->col = at.col;
        m_program->routines.emplace_back();
        m_program->routines.back().name = key;
        m_program->routines.back().sig = sig;
        Symbol sym;
        sym.kind = Symbol::Routine;
        sym.index = r->index;
        m_globals->syms.insert(key, sym);
        info = r.get();
        m_routines.push_back(std::move(r));
    }
    if (accept(Tok::KwForward)) {
        expect(Tok::Semi);
        return;
    }
    info->sig = sig;
    m_program->routines[size_t(info->index)].sig = sig;
    beginRoutine(*info);
    parseDeclarations(false);
    StmtP body = parseCompound();
    expect(Tok::Semi);
    endRoutine(*info, std::move(body));
}

void Parser::beginRoutine(RoutineInfo &r)
{
    m_current = &r;
    m_locals = std::make_unique<Scope>();
    m_regTypes.clear();
    m_regByRef.clear();
    m_regTypes.push_back(r.sig->result ? r.sig->result : B().voidT);
    m_regByRef.push_back(false);
    for (const Param &p : r.sig->params)
        allocLocal(p.name, p.type, p.mode == ParamMode::Var);
    if (r.sig->result) {
        Symbol s;
        s.kind = Symbol::Var;
        s.type = r.sig->result;
        s.index = 0;
        m_locals->syms.insert("RESULT", s);
    }
}

void Parser::endRoutine(RoutineInfo &r, StmtP body)
{
    r.defined = true;
    if (m_options.generateCode)
        m_gen->genRoutine(r.index, m_regTypes, m_regByRef, int(r.sig->params.size()), false, *body,
                          m_prev.row, m_prev.col);
    m_locals.reset();
    m_current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Types

const Type *Parser::parseType(const QByteArray &name)
{
    auto own = [this](std::unique_ptr<Type> t) -> Type * {
        Type *raw = t.get();
        if (m_program)
            m_program->ownedTypes.push_back(std::move(t));
        else
            m_overlay->ownType(std::move(t));
        return raw;
    };
    switch (m_tok.tok) {
    case Tok::Ident: {
        const QByteArray key = m_tok.upper;
        if (Symbol *s = findSymbol(key); s && s->kind == Symbol::TypeName) {
            next();
            return s->type;
        }
        if (const Type *t = lookupType(key)) {
            next();
            return t;
        }
        // A sub-range of constants: lo..hi
        if (Symbol *s = findSymbol(key); s && s->kind == Symbol::Const) {
            ConstValue lo = parseConstExpr();
            expect(Tok::DotDot);
            ConstValue hi = parseConstExpr();
            auto t = std::make_unique<Type>(*lo.type);
            t->name = name;
            t->low = lo.i;
            t->high = hi.i;
            return own(std::move(t));
        }
        if (const ConstDecl *c = m_overlay->findConst(key); c || (m_api && m_api->findConst(key))) {
            ConstValue lo = parseConstExpr();
            expect(Tok::DotDot);
            ConstValue hi = parseConstExpr();
            auto t = std::make_unique<Type>(*lo.type);
            t->name = name;
            t->low = lo.i;
            t->high = hi.i;
            return own(std::move(t));
        }
        error(QStringLiteral("Unknown type '%1'").arg(q(m_tok.text)));
    }
    case Tok::LParen: {
        next();
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Enum;
        t->name = name;
        Type *raw = own(std::move(t));
        int64_t v = 0;
        do {
            const QByteArray value = expectIdent();
            const QByteArray key = value.toUpper();
            if (findSymbol(key) || (m_api && m_api->findConst(key)) || m_overlay->findConst(key) || (StdLib::built() && StdLib::built()->findConst(key)))
                error(QStringLiteral("Duplicate identifier '%1'").arg(q(value)));
            raw->enumNames.push_back(value);
            ConstValue cv;
            cv.type = raw;
            cv.i = v++;
            if (m_program) {
                Symbol s;
                s.kind = Symbol::Const;
                s.type = raw;
                s.cv = cv;
                declare(value, s);
            } else {
                m_overlay->addConst(value, cv);
            }
        } while (accept(Tok::Comma));
        expect(Tok::RParen);
        raw->high = v - 1;
        return raw;
    }
    case Tok::KwSet: {
        next();
        expect(Tok::KwOf);
        const Type *elem = parseType();
        if (!elem->isOrdinal() || elem->low < 0 || elem->high > 255)
            error(QStringLiteral("Set elements must be an ordinal type of at most 256 values"));
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Set;
        t->name = name;
        t->elem = elem;
        return own(std::move(t));
    }
    case Tok::KwArray: {
        next();
        if (accept(Tok::LBracket)) {
            std::vector<std::pair<int64_t, int64_t>> dims;
            do {
                int64_t lo, hi;
                if (m_tok.tok == Tok::Ident && (lookupType(m_tok.upper) || (findSymbol(m_tok.upper) && findSymbol(m_tok.upper)->kind == Symbol::TypeName))) {
                    const Type *idx = parseType();
                    if (!idx->isOrdinal())
                        error(QStringLiteral("Ordinal type required"));
                    lo = idx->low;
                    hi = idx->high;
                } else {
                    lo = parseConstExpr().i;
                    expect(Tok::DotDot);
                    hi = parseConstExpr().i;
                }
                if (hi < lo || hi - lo >= (1 << 24))
                    error(QStringLiteral("Invalid array bounds"));
                dims.emplace_back(lo, hi);
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
            expect(Tok::KwOf);
            const Type *elem = parseType();
            for (auto it = dims.rbegin(); it != dims.rend(); ++it) {
                auto t = std::make_unique<Type>();
                t->kind = TypeKind::StaticArray;
                t->low = it->first;
                t->high = it->second;
                t->elem = elem;
                elem = own(std::move(t));
            }
            const_cast<Type *>(elem)->name = name;
            return elem;
        }
        expect(Tok::KwOf);
        if (accept(Tok::KwConst))
            return B().arrayOfConst;
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::DynArray;
        t->name = name;
        t->elem = parseType();
        return own(std::move(t));
    }
    case Tok::KwRecord: {
        next();
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Record;
        t->name = name;
        while (m_tok.tok == Tok::Ident) {
            std::vector<QByteArray> names;
            do {
                names.push_back(expectIdent());
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            const Type *ft = parseType();
            for (const QByteArray &n : names) {
                if (t->fieldIndex(n.toUpper()) >= 0)
                    error(QStringLiteral("Duplicate identifier '%1'").arg(q(n)));
                t->fields.push_back({n.toUpper(), n, ft});
            }
            if (!accept(Tok::Semi))
                break;
        }
        expect(Tok::KwEnd);
        return own(std::move(t));
    }
    case Tok::KwProcedure:
    case Tok::KwFunction:
        return parseProcType(m_tok.tok == Tok::KwFunction, name);
    case Tok::IntLit:
    case Tok::Minus:
    case Tok::StrLit: {
        ConstValue lo = parseConstExpr();
        expect(Tok::DotDot);
        ConstValue hi = parseConstExpr();
        if (!lo.type->isOrdinal() || !hi.type->isOrdinal())
            error(QStringLiteral("Ordinal type required"));
        auto t = std::make_unique<Type>(*lo.type);
        if (t->kind == TypeKind::Integer)
            t->ik = IntKind::S32;
        t->name = name;
        t->low = lo.i;
        t->high = hi.i;
        return own(std::move(t));
    }
    case Tok::Caret:
        next();
        parseType();
        return B().pointer;
    default:
        error(QStringLiteral("Type expected"));
    }
}

const Type *Parser::parseProcType(bool isFunction, const QByteArray &name)
{
    next();
    auto t = std::make_unique<Type>();
    t->kind = TypeKind::Proc;
    t->name = name;
    t->sig = parseParams(isFunction);
    if (accept(Tok::KwOf)) {
        expect(Tok::KwObject);
        t->sig->ofObject = true;
    }
    Type *raw = t.get();
    if (m_program)
        m_program->ownedTypes.push_back(std::move(t));
    else
        m_overlay->ownType(std::move(t));
    return raw;
}

ConstValue Parser::parseConstExpr()
{
    ExprP e = parseExpr();
    if (!e->isConst())
        errorAt(e->row, e->col, QStringLiteral("Constant expression expected"));
    return constOf(*e);
}

ConstValue Parser::constOf(const Expr &e)
{
    ConstValue v;
    v.type = e.type;
    v.i = e.ival;
    v.f = e.fval;
    v.s = e.sval;
    v.w = e.wval;
    std::copy(e.bits, e.bits + 4, v.bits);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Statements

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
    s->row = m_tok.row;
    s->col = m_tok.col;
    return s;
}

StmtP Parser::parseCompound()
{
    expect(Tok::KwBegin);
    StmtP s = parseStatementList(Tok::KwEnd);
    expect(Tok::KwEnd);
    return s;
}

StmtP Parser::parseStatementList(Tok end1, Tok end2)
{
    auto block = std::make_unique<Stmt>();
    block->kind = SK::Block;
    block->row = m_tok.row;
    block->col = m_tok.col;
    for (;;) {
        if (m_tok.tok == end1 || m_tok.tok == end2)
            break;
        if (StmtP s = parseStatement())
            block->body.push_back(std::move(s));
        if (!accept(Tok::Semi)) {
            if (m_tok.tok != end1 && m_tok.tok != end2)
                error(QStringLiteral("';' expected"));
            break;
        }
    }
    return block;
}

StmtP Parser::parseStatement()
{
    switch (m_tok.tok) {
    case Tok::KwBegin: return parseCompound();
    case Tok::KwIf: return parseIf();
    case Tok::KwWhile: return parseWhile();
    case Tok::KwRepeat: return parseRepeat();
    case Tok::KwFor: return parseFor();
    case Tok::KwCase: return parseCase();
    case Tok::KwTry: return parseTry();
    case Tok::KwWith: return parseWith();
    case Tok::KwExit:
    case Tok::KwBreak:
    case Tok::KwContinue: {
        auto s = std::make_unique<Stmt>();
        s->row = m_tok.row;
        s->col = m_tok.col;
        s->kind = m_tok.tok == Tok::KwExit ? SK::Exit : (m_tok.tok == Tok::KwBreak ? SK::Break : SK::Continue);
        if (s->kind != SK::Exit && m_loopDepth == 0)
            error(QStringLiteral("'%1' outside of a loop").arg(s->kind == SK::Break ? "Break" : "Continue"));
        next();
        return s;
    }
    case Tok::Semi:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwExcept:
    case Tok::KwFinally:
    case Tok::KwElse:
        return nullptr;
    case Tok::Ident:
        if (m_tok.upper == "RAISE") {
            // Scripts write raise as a statement and as the library's procedure raise(s).
            if (!findSymbol("RAISE"))
                return parseRaise();
        }
        return parseSimpleStatement();
    default:
        return parseSimpleStatement();
    }
}

StmtP Parser::parseRaise()
{
    StmtP s = newStmt(SK::Raise);
    next();
    if (m_tok.tok == Tok::Semi || m_tok.tok == Tok::KwEnd || m_tok.tok == Tok::KwExcept
        || m_tok.tok == Tok::KwFinally || m_tok.tok == Tok::KwElse || m_tok.tok == Tok::KwUntil) {
        if (m_exceptDepth == 0)
            error(QStringLiteral("'raise' without an exception outside an except block"));
        return s;
    }
    ExprP e = parseExpr();
    if (isClassType(e->type)) {
        s->down = true; // an exception object
        s->kids.push_back(std::move(e));
        return s;
    }
    s->kids.push_back(convert(std::move(e), B().string));
    return s;
}

StmtP Parser::parseIf()
{
    StmtP s = newStmt(SK::If);
    next();
    s->kids.push_back(convert(parseExpr(), B().boolean));
    expect(Tok::KwThen);
    s->body.push_back(parseStatement());
    if (accept(Tok::KwElse))
        s->body.push_back(parseStatement());
    else
        s->body.push_back(nullptr);
    return s;
}

StmtP Parser::parseWhile()
{
    StmtP s = newStmt(SK::While);
    next();
    s->kids.push_back(convert(parseExpr(), B().boolean));
    expect(Tok::KwDo);
    ++m_loopDepth;
    s->body.push_back(parseStatement());
    --m_loopDepth;
    return s;
}

StmtP Parser::parseRepeat()
{
    StmtP s = newStmt(SK::Repeat);
    next();
    ++m_loopDepth;
    s->body.push_back(parseStatementList(Tok::KwUntil));
    --m_loopDepth;
    expect(Tok::KwUntil);
    s->kids.push_back(convert(parseExpr(), B().boolean));
    return s;
}

StmtP Parser::parseFor()
{
    StmtP s = newStmt(SK::For);
    next();
    ExprP var = parseDesignator();
    if (!(var->kind == EK::Local || var->kind == EK::Global) || !var->type->isOrdinal())
        errorAt(var->row, var->col, QStringLiteral("For loop variable must be a simple ordinal variable"));
    expect(Tok::Assign);
    ExprP from = convert(parseExpr(), var->type);
    if (accept(Tok::KwDownto))
        s->down = true;
    else
        expect(Tok::KwTo);
    ExprP to = convert(parseExpr(), var->type);
    expect(Tok::KwDo);
    s->kids.push_back(std::move(var));
    s->kids.push_back(std::move(from));
    s->kids.push_back(std::move(to));
    ++m_loopDepth;
    s->body.push_back(parseStatement());
    --m_loopDepth;
    return s;
}

StmtP Parser::parseCase()
{
    StmtP s = newStmt(SK::Case);
    next();
    ExprP sel = parseExpr();
    const bool isString = sel->type->kind == TypeKind::String || sel->type->kind == TypeKind::WideString;
    if (!sel->type->isOrdinal() && !isString)
        errorAt(sel->row, sel->col, QStringLiteral("Ordinal expression expected"));
    if (isString)
        errorAt(sel->row, sel->col, QStringLiteral("Ordinal expression expected"));
    expect(Tok::KwOf);
    while (m_tok.tok != Tok::KwEnd && m_tok.tok != Tok::KwElse) {
        CaseArm arm;
        do {
            ExprP lo = convert(parseExpr(), sel->type);
            if (!lo->isConst())
                errorAt(lo->row, lo->col, QStringLiteral("Constant expression expected"));
            int64_t hi = lo->ival;
            if (accept(Tok::DotDot)) {
                ExprP h = convert(parseExpr(), sel->type);
                if (!h->isConst())
                    errorAt(h->row, h->col, QStringLiteral("Constant expression expected"));
                hi = h->ival;
            }
            arm.ranges.emplace_back(lo->ival, hi);
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        arm.body = parseStatement();
        s->arms.push_back(std::move(arm));
        if (!accept(Tok::Semi))
            break;
    }
    if (accept(Tok::KwElse))
        s->body.push_back(parseStatementList(Tok::KwEnd));
    expect(Tok::KwEnd);
    s->kids.push_back(std::move(sel));
    return s;
}

StmtP Parser::parseTry()
{
    const int row = m_tok.row, col = m_tok.col;
    next();
    StmtP body = parseStatementList(Tok::KwExcept, Tok::KwFinally);
    auto s = std::make_unique<Stmt>();
    s->row = row;
    s->col = col;
    if (accept(Tok::KwFinally)) {
        s->kind = SK::TryFinally;
        s->body.push_back(std::move(body));
        s->body.push_back(parseStatementList(Tok::KwEnd));
        expect(Tok::KwEnd);
        return s;
    }
    expect(Tok::KwExcept);
    s->kind = SK::TryExcept;
    s->body.push_back(std::move(body));
    ++m_exceptDepth;
    if (m_tok.tok == Tok::Ident && m_tok.upper == "ON") {
        while (m_tok.tok == Tok::Ident && m_tok.upper == "ON")
            s->ons.push_back(parseOnArm());
        s->body.push_back(accept(Tok::KwElse) ? parseStatementList(Tok::KwEnd) : nullptr);
    } else {
        s->body.push_back(parseStatementList(Tok::KwEnd));
    }
    --m_exceptDepth;
    expect(Tok::KwEnd);
    return s;
}

OnArm Parser::parseOnArm()
{
    next(); // on
    OnArm arm;
    const Token first = m_tok;
    expectIdent();
    const Type *t = nullptr;
    QByteArray name;
    if (accept(Tok::Colon)) {
        name = first.upper;
        t = parseType();
    } else {
        const Symbol *sym = findSymbol(first.upper);
        t = sym && sym->kind == Symbol::TypeName ? sym->type : lookupType(first.upper);
        if (!t)
            errorAt(first.row, first.col, QStringLiteral("Unknown type '%1'").arg(q(first.text)));
    }
    if (!isClassType(t))
        errorAt(first.row, first.col, QStringLiteral("Class type expected"));
    arm.cls = t->cls;
    expect(Tok::KwDo);
    // E is visible in the handler's statement only.
    Scope &scope = m_locals ? *m_locals : *m_globals;
    std::optional<Symbol> hidden;
    if (!name.isEmpty()) {
        arm.reg = allocLocal({}, t, false);
        if (scope.syms.contains(name))
            hidden = scope.syms.take(name);
        Symbol e;
        e.kind = Symbol::Var;
        e.type = t;
        e.index = arm.reg;
        scope.syms.insert(name, e);
    }
    arm.body = parseStatement();
    if (!name.isEmpty()) {
        scope.syms.remove(name);
        if (hidden)
            scope.syms.insert(name, *hidden);
    }
    accept(Tok::Semi);
    return arm;
}

StmtP Parser::parseWith()
{
    StmtP s = newStmt(SK::With);
    next();
    size_t pushed = 0;
    do {
        ExprP target = parseExpr();
        if (target->type->kind == TypeKind::Record) {
            // The body reaches the record through its address, taken once.
            requireLValue(*target, "with");
            const int reg = allocLocal({}, B().pointer, false);
            m_with.push_back({target->type, reg});
            s->kids.push_back(std::move(target));
            s->regs.push_back(reg);
        } else if (target->type->kind == TypeKind::Class) {
            const int reg = allocLocal({}, target->type, false);
            m_with.push_back({target->type, reg});
            s->kids.push_back(std::move(target));
            s->regs.push_back(reg);
        } else {
            errorAt(target->row, target->col, QStringLiteral("Record or object expected"));
        }
        ++pushed;
    } while (accept(Tok::Comma));
    expect(Tok::KwDo);
    s->body.push_back(parseStatement());
    m_with.resize(m_with.size() - pushed);
    return s;
}

void Parser::requireLValue(const Expr &e, const char *what)
{
    if (!e.isLValue())
        errorAt(e.row, e.col, QStringLiteral("Variable required (%1)").arg(QLatin1String(what)));
}

StmtP Parser::parseSimpleStatement()
{
    const int row = m_tok.row, col = m_tok.col;
    ExprP lhs = parseDesignator();
    auto s = std::make_unique<Stmt>();
    s->row = row;
    s->col = col;
    if (accept(Tok::Assign)) {
        if (lhs->kind == EK::StrIndex) {
            // s[i] := c
            ExprP value = parseExpr();
            s->kind = SK::StrSet;
            const bool wide = lhs->kids[0]->type->kind == TypeKind::WideString;
            requireLValue(*lhs->kids[0], "string index");
            value = convert(std::move(value), wide ? B().wideChar : B().charT);
            s->kids.push_back(std::move(lhs->kids[0]));
            s->kids.push_back(std::move(lhs->kids[1]));
            s->kids.push_back(std::move(value));
            return s;
        }
        if (lhs->kind == EK::Intrinsic && Intr(lhs->op) == Intr::VarIndex) {
            // v[i] := x writes into the variant array held by the variable v.
            requireLValue(*lhs->kids[0], "variant index");
            s->kind = SK::VarSet;
            s->kids.push_back(std::move(lhs->kids[0]));
            s->kids.push_back(std::move(lhs->kids[1]));
            s->kids.push_back(convert(parseExpr(), B().variant));
            return s;
        }
        if (lhs->kind == EK::CallNative && lhs->op == 1) {
            // A property read turned into a write: the parser marked it (op == 1) as assignable.
            error(QStringLiteral("Internal error: property write"));
        }
        if (lhs->kind == EK::Call && lhs->index == (m_current ? m_current->index : -1) && lhs->kids.empty()) {
            // Assigning to the function's own name sets its result.
            auto r = newExpr(EK::Local, m_current->sig->result, lhs->row, lhs->col);
            r->index = 0;
            lhs = std::move(r);
        }
        if (lhs->kind == EK::ProcRef && m_current && lhs->index == m_current->index && m_current->sig->result) {
            auto r = newExpr(EK::Local, m_current->sig->result, lhs->row, lhs->col);
            r->index = 0;
            lhs = std::move(r);
        }
        if (lhs->kind == EK::Intrinsic && lhs->op == 0xFF) {
            // Property write: kids are Self and the indexes; index holds the write native.
            ExprP value = convert(parseExpr(), lhs->type);
            auto call = std::move(lhs);
            call->kind = EK::CallNative;
            call->index = int(call->ival);
            call->kids.insert(call->kids.begin() + 1, std::move(value));
            call->type = B().voidT;
            call->byRef.assign(call->kids.size(), 0);
            s->kind = SK::Expr;
            s->kids.push_back(std::move(call));
            return s;
        }
        requireLValue(*lhs, "assignment");
        ExprP value = parseExpr();
        // s := s + x appends in place, so building a string piece by piece stays linear.
        if ((lhs->type->kind == TypeKind::String || lhs->type->kind == TypeKind::WideString)
            && value->kind == EK::Binary && BinOp(value->op) == BinOp::Add && value->type->kind == lhs->type->kind
            && (lhs->kind == EK::Local || lhs->kind == EK::Global || lhs->kind == EK::RefParam)) {
            Expr *left = value->kids[0].get();
            if (left->kind == lhs->kind && left->index == lhs->index && left->type == lhs->type) {
                s->kind = SK::AppendStr;
                ExprP tail = std::move(value->kids[1]);
                s->kids.push_back(std::move(lhs));
                s->kids.push_back(std::move(tail));
                return s;
            }
        }
        s->kind = SK::Assign;
        value = convert(std::move(value), lhs->type);
        s->kids.push_back(std::move(lhs));
        s->kids.push_back(std::move(value));
        return s;
    }
    if (lhs->kind == EK::Intrinsic && lhs->op == 0xFF)
        errorAt(lhs->row, lhs->col, QStringLiteral("Statement expected"));
    if (lhs->kind == EK::ProcRef) {
        // A procedure named without arguments is a call.
        const Routine &r = m_program->routines[size_t(lhs->index)];
        std::vector<uint8_t> byRef;
        if (!r.sig->params.empty())
            errorAt(lhs->row, lhs->col, QStringLiteral("Not enough actual parameters"));
        lhs = makeCall(EK::Call, lhs->index, *r.sig, {}, {}, m_prev);
    }
    if (lhs->kind == EK::Call || lhs->kind == EK::CallNative || lhs->kind == EK::CallInd
        || (lhs->kind == EK::Intrinsic && (Intr(lhs->op) == Intr::Write || Intr(lhs->op) == Intr::WriteLn))) {
        s->kind = SK::Expr;
        s->kids.push_back(std::move(lhs));
        return s;
    }
    if (lhs->kind == EK::Intrinsic && lhs->op == 0xFE) {
        // Statement intrinsics prepared by parseIntrinsic (Inc/Dec, SetLength, StrSet).
        s->kind = SK(lhs->ival);
        s->down = lhs->fval != 0;
        for (auto &k : lhs->kids)
            s->kids.push_back(std::move(k));
        return s;
    }
    if (lhs->type && lhs->type->kind == TypeKind::Proc && lhs->isLValue()) {
        // Calling a procedural variable without arguments.
        if (!lhs->type->sig->params.empty())
            errorAt(lhs->row, lhs->col, QStringLiteral("Not enough actual parameters"));
        auto call = newExpr(EK::CallInd, lhs->type->sig->result ? lhs->type->sig->result : B().voidT, lhs->row, lhs->col);
        call->kids.push_back(std::move(lhs));
        call->byRef.push_back(0);
        s->kind = SK::Expr;
        s->kids.push_back(std::move(call));
        return s;
    }
    errorAt(row, col, QStringLiteral("Statement expected"));
}

// ---------------------------------------------------------------------------------------------
// Expressions

ExprP Parser::intConst(int64_t v, const Type *t, int row, int col)
{
    auto e = newExpr(EK::IntK, t, row, col);
    e->ival = v;
    return e;
}

ExprP Parser::parseExpr()
{
    ExprP l = parseSimple();
    for (;;) {
        BinOp op;
        switch (m_tok.tok) {
        case Tok::Eq: op = BinOp::Eq; break;
        case Tok::Ne: op = BinOp::Ne; break;
        case Tok::Lt: op = BinOp::Lt; break;
        case Tok::Le: op = BinOp::Le; break;
        case Tok::Gt: op = BinOp::Gt; break;
        case Tok::Ge: op = BinOp::Ge; break;
        case Tok::KwIn: op = BinOp::In; break;
        case Tok::KwIs:
            l = parseClassTest(Intr::ObjIs, std::move(l));
            continue;
        default: return l;
        }
        const Token at = m_tok;
        next();
        if (op == BinOp::In && m_tok.tok == Tok::LBracket) {
            ExprP set = parseSetLiteral(nullptr);
            l = binary(op, std::move(l), std::move(set), at.row, at.col);
            continue;
        }
        l = binary(op, std::move(l), parseSimple(), at.row, at.col);
    }
}

// x is T, x as T: the object on the left, a class type on the right.
ExprP Parser::parseClassTest(Intr which, ExprP l)
{
    const Token at = m_tok;
    next();
    const Type *t = parseType();
    if (!isClassType(l->type) || !isClassType(t))
        errorAt(at.row, at.col, QStringLiteral("Class type expected"));
    auto e = newExpr(EK::Intrinsic, which == Intr::ObjIs ? B().boolean : t, at.row, at.col);
    e->op = uint8_t(which);
    e->ival = int64_t(reinterpret_cast<intptr_t>(t->cls));
    e->kids.push_back(std::move(l));
    return e;
}

ExprP Parser::parseSimple()
{
    ExprP l;
    if (m_tok.tok == Tok::Minus || m_tok.tok == Tok::Plus) {
        const Token at = m_tok;
        next();
        l = parseTerm();
        if (at.tok == Tok::Minus)
            l = unary(UnOp::Neg, std::move(l), at.row, at.col);
        else if (!l->type->isNumeric() && !isVarType(l->type))
            errorAt(at.row, at.col, QStringLiteral("Type mismatch"));
    } else {
        l = parseTerm();
    }
    for (;;) {
        BinOp op;
        switch (m_tok.tok) {
        case Tok::Plus: op = BinOp::Add; break;
        case Tok::Minus: op = BinOp::Sub; break;
        case Tok::KwOr: op = BinOp::Or; break;
        case Tok::KwXor: op = BinOp::Xor; break;
        default: return l;
        }
        const Token at = m_tok;
        next();
        l = binary(op, std::move(l), parseTerm(), at.row, at.col);
    }
}

ExprP Parser::parseTerm()
{
    ExprP l = parseFactor();
    for (;;) {
        BinOp op;
        switch (m_tok.tok) {
        case Tok::Star: op = BinOp::Mul; break;
        case Tok::Slash: op = BinOp::FDiv; break;
        case Tok::KwDiv: op = BinOp::Div; break;
        case Tok::KwMod: op = BinOp::Mod; break;
        case Tok::KwAnd: op = BinOp::And; break;
        case Tok::KwShl: op = BinOp::Shl; break;
        case Tok::KwShr: op = BinOp::Shr; break;
        case Tok::KwAs:
            l = parseClassTest(Intr::ObjAs, std::move(l));
            continue;
        default: return l;
        }
        const Token at = m_tok;
        next();
        l = binary(op, std::move(l), parseFactor(), at.row, at.col);
    }
}

ExprP Parser::parseFactor()
{
    const Token at = m_tok;
    switch (m_tok.tok) {
    case Tok::IntLit: {
        next();
        const Type *t = (at.ival >= INT32_MIN && at.ival <= INT32_MAX) ? B().integer : B().int64;
        return intConst(at.ival, t, at.row, at.col);
    }
    case Tok::FloatLit: {
        next();
        auto e = newExpr(EK::FloatK, B().extended, at.row, at.col);
        e->fval = at.fval;
        return e;
    }
    case Tok::StrLit: {
        next();
        auto e = std::make_unique<Expr>();
        e->row = at.row;
        e->col = at.col;
        if (at.text.size() == 1) {
            // A one-character literal is a Char that converts to a string where needed.
            e->kind = EK::IntK;
            e->ival = uint8_t(at.text[0]);
            e->type = B().charT;
            e->sval = at.text;
            e->wval = at.wtext;
            return e;
        }
        e->kind = EK::StrK;
        e->sval = at.text;
        e->wval = at.wtext;
        e->type = B().string;
        return e;
    }
    case Tok::KwNil: {
        next();
        return newExpr(EK::NilK, B().nilT, at.row, at.col);
    }
    case Tok::LParen: {
        next();
        ExprP e = parseExpr();
        expect(Tok::RParen);
        return m_tok.tok == Tok::Dot || m_tok.tok == Tok::LBracket ? parseSelectors(std::move(e)) : std::move(e);
    }
    case Tok::KwNot: {
        next();
        return unary(UnOp::Not, parseFactor(), at.row, at.col);
    }
    case Tok::LBracket:
        return parseSetLiteral(nullptr);
    case Tok::At: {
        next();
        ExprP e = parseDesignator();
        if (e->kind != EK::ProcRef)
            errorAt(at.row, at.col, QStringLiteral("Procedure expected after '@'"));
        return e;
    }
    case Tok::Ident:
        return parseDesignator();
    default:
        error(QStringLiteral("Expression expected"));
    }
}

ExprP Parser::parseSetLiteral(const Type *hint)
{
    const Token at = m_tok;
    expect(Tok::LBracket);
    auto e = newExpr(EK::SetLit, nullptr, at.row, at.col);
    const Type *elem = hint ? hint->elem : nullptr;
    bool allConst = true;
    if (m_tok.tok != Tok::RBracket) {
        do {
            ExprP lo = parseExpr();
            if (!lo->type->isOrdinal())
                errorAt(lo->row, lo->col, QStringLiteral("Ordinal expression expected"));
            if (!elem)
                elem = lo->type->kind == TypeKind::Integer ? B().byte : lo->type;
            ExprP hi;
            if (accept(Tok::DotDot))
                hi = parseExpr();
            allConst &= lo->isConst() && (!hi || hi->isConst());
            e->kids.push_back(std::move(lo));
            e->kids.push_back(std::move(hi)); // null: a single element
        } while (accept(Tok::Comma));
    }
    expect(Tok::RBracket);
    auto t = std::make_unique<Type>();
    t->kind = TypeKind::Set;
    t->elem = elem ? elem : B().byte;
    e->type = t.get();
    m_program->ownedTypes.push_back(std::move(t));
    if (allConst) {
        e->kind = EK::SetK;
        for (size_t i = 0; i < e->kids.size(); i += 2) {
            const int64_t lo = e->kids[i]->ival;
            const int64_t hi = e->kids[i + 1] ? e->kids[i + 1]->ival : lo;
            for (int64_t v = lo; v <= hi; ++v) {
                if (v < 0 || v > 255)
                    errorAt(at.row, at.col, QStringLiteral("Set element out of range"));
                e->bits[v >> 6] |= uint64_t(1) << (v & 63);
            }
        }
        e->kids.clear();
    }
    return e;
}

ExprP Parser::parseDesignator()
{
    const Token id = m_tok;
    if (m_tok.tok != Tok::Ident)
        error(QStringLiteral("Identifier expected"));
    next();
    return parseSelectors(parseIdentifier(id));
}

// The selectors after a designator or a bracketed expression: .member, [index], (arguments).
ExprP Parser::parseSelectors(ExprP e)
{
    for (;;) {
        if (m_tok.tok == Tok::Dot) {
            next();
            const Token member = m_tok;
            const QByteArray key = m_tok.upper;
            expectIdent();
            if (e->type && e->type->kind == TypeKind::Record) {
                const int fi = e->type->fieldIndex(key);
                if (fi < 0)
                    errorAt(member.row, member.col, QStringLiteral("Unknown identifier '%1'").arg(q(member.text)));
                auto f = newExpr(EK::Field, e->type->fields[size_t(fi)].type, member.row, member.col);
                f->index = fi;
                f->kids.push_back(std::move(e));
                e = std::move(f);
                continue;
            }
            if (e->type && e->type->kind == TypeKind::Class) {
                e = parseMember(std::move(e), member);
                continue;
            }
            errorAt(member.row, member.col, QStringLiteral("Record or object expected"));
        }
        if (m_tok.tok == Tok::LBracket) {
            const Token at = m_tok;
            next();
            do {
                ExprP idx = parseExpr();
                if (e->type->isArray()) {
                    if (!idx->type->isOrdinal())
                        errorAt(idx->row, idx->col, QStringLiteral("Ordinal expression expected"));
                    auto x = newExpr(EK::Index, e->type->elem, at.row, at.col);
                    if (e->type->kind == TypeKind::StaticArray && idx->isConst()
                        && (idx->ival < e->type->low || idx->ival > e->type->high))
                        errorAt(idx->row, idx->col, QStringLiteral("Out of range"));
                    // Read before the move: argument evaluation order is unspecified.
                    const Type *indexType = idx->type->kind == TypeKind::Integer ? B().int64 : idx->type;
                    idx = convert(std::move(idx), indexType, true);
                    x->kids.push_back(std::move(e));
                    x->kids.push_back(std::move(idx));
                    e = std::move(x);
                } else if (const TypeKind k = e->type->kind;
                           k == TypeKind::String || k == TypeKind::WideString || k == TypeKind::Variant) {
                    // s[i] of a string (a character) or v[i] of a variant array.
                    auto x = newExpr(k == TypeKind::Variant ? EK::Intrinsic : EK::StrIndex, k == TypeKind::Variant ? B().variant : k == TypeKind::String ? B().charT : B().wideChar, at.row, at.col);
                    x->op = uint8_t(Intr::VarIndex);
                    x->kids.push_back(std::move(e));
                    x->kids.push_back(convert(std::move(idx), B().int64));
                    e = std::move(x);
                } else {
                    errorAt(at.row, at.col, QStringLiteral("Array type required"));
                }
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
            continue;
        }
        if (m_tok.tok == Tok::LParen && e->type && e->type->kind == TypeKind::Proc && e->kind != EK::ProcRef) {
            const Token at = m_tok;
            std::vector<uint8_t> byRef;
            const Signature &sig = *e->type->sig;
            std::vector<ExprP> args = parseArgs(sig, at, byRef);
            auto call = newExpr(EK::CallInd, sig.result ? sig.result : B().voidT, at.row, at.col);
            call->kids.push_back(std::move(e));
            call->byRef.push_back(0);
            for (size_t i = 0; i < args.size(); ++i) {
                call->kids.push_back(std::move(args[i]));
                call->byRef.push_back(byRef[i]);
            }
            e = std::move(call);
            continue;
        }
        if (m_tok.tok == Tok::Caret) {
            error(QStringLiteral("Pointers cannot be dereferenced"));
        }
        return e;
    }
}

ExprP Parser::parseIdentifier(const Token &id)
{
    const QByteArray &key = id.upper;
    // Fields of with-targets, innermost first.
    for (auto it = m_with.rbegin(); it != m_with.rend(); ++it) {
        if (it->type->kind == TypeKind::Record) {
            const int fi = it->type->fieldIndex(key);
            if (fi < 0)
                continue;
            auto base = newExpr(EK::Deref, it->type, id.row, id.col);
            base->index = it->reg;
            auto f = newExpr(EK::Field, it->type->fields[size_t(fi)].type, id.row, id.col);
            f->index = fi;
            f->kids.push_back(std::move(base));
            return f;
        }
        if (it->type->kind == TypeKind::Class && (it->type->cls->findMember(key, true) || it->type->cls->findMember(key, false))) {
            auto self = newExpr(EK::Local, it->type, id.row, id.col);
            self->index = it->reg;
            return parseMember(std::move(self), id);
        }
    }
    if (Symbol *s = findSymbol(key)) {
        switch (s->kind) {
        case Symbol::Var: {
            auto e = newExpr(s->global ? EK::Global : (s->byRef ? EK::RefParam : EK::Local), s->type, id.row, id.col);
            e->index = s->index;
            return e;
        }
        case Symbol::Const: {
            auto e = std::make_unique<Expr>();
            const ConstValue &v = s->cv;
            e->type = v.type;
            e->row = id.row;
            e->col = id.col;
            e->ival = v.i;
            e->fval = v.f;
            e->sval = v.s;
            e->wval = v.w;
            std::copy(v.bits, v.bits + 4, e->bits);
            switch (v.type->kind) {
            case TypeKind::Float: e->kind = EK::FloatK; break;
            case TypeKind::String: e->kind = EK::StrK; break;
            case TypeKind::WideString: e->kind = EK::WStrK; break;
            case TypeKind::Set: e->kind = EK::SetK; break;
            case TypeKind::Nil: e->kind = EK::NilK; break;
            default: e->kind = EK::IntK; break;
            }
            return e;
        }
        case Symbol::TypeName: {
            if (m_tok.tok == Tok::Dot && s->type->kind == TypeKind::Class)
                return parseClassRef(id, s->type);
            // A type cast: T(x)
            if (m_tok.tok != Tok::LParen)
                errorAt(id.row, id.col, QStringLiteral("Expression expected"));
            next();
            ExprP x = parseExpr();
            expect(Tok::RParen);
            return convert(std::move(x), s->type, true);
        }
        case Symbol::Routine: {
            const Signature &sig = *m_program->routines[size_t(s->index)].sig;
            if (m_tok.tok == Tok::LParen)
                return finishCall(id, s->index, nullptr);
            // Without brackets: a call when used as a value of a function, else a reference.
            auto e = newExpr(EK::ProcRef, nullptr, id.row, id.col);
            e->index = s->index;
            auto t = std::make_unique<Type>();
            t->kind = TypeKind::Proc;
            t->sig = m_program->routines[size_t(s->index)].sig;
            e->type = t.get();
            m_program->ownedTypes.push_back(std::move(t));
            if (sig.result && sig.params.empty() && m_tok.tok != Tok::Assign
                && !(m_current && m_current->index == s->index))
                return makeCall(EK::Call, s->index, sig, {}, {}, id);
            return e;
        }
        case Symbol::Func:
            return finishCall(id, -1, s->func);
        }
    }
    if (key == "TRUE" || key == "FALSE")
        return intConst(key == "TRUE" ? 1 : 0, B().boolean, id.row, id.col);
    if (key == "MAXINT")
        return intConst(INT32_MAX, B().integer, id.row, id.col);
    const int intr = intrinsicOf(key);
    if (intr >= 0 && !((intr == iWrite || intr == iWriteLn) && !m_options.allowWrite))
        return parseIntrinsic(id, intr);
    if (const Type *t = lookupType(key)) {
        if (m_tok.tok == Tok::Dot && t->kind == TypeKind::Class)
            return parseClassRef(id, t);
        if (m_tok.tok == Tok::LParen) {
            next();
            ExprP x = parseExpr();
            expect(Tok::RParen);
            return convert(std::move(x), t, true);
        }
        errorAt(id.row, id.col, QStringLiteral("Expression expected"));
    }
    const ConstDecl *c = StdLib::api().findConst(key);
    if (!c && m_api)
        c = m_api->findConst(key);
    if (!c)
        c = m_overlay->findConst(key);
    if (c) {
        Symbol tmp;
        tmp.kind = Symbol::Const;
        tmp.type = c->value.type;
        tmp.cv = c->value;
        m_globals->syms.insert("\x01" + key, tmp);
        Token alias = id;
        alias.upper = "\x01" + key;
        return parseIdentifier(alias);
    }
    const FuncDecl *f = StdLib::api().findFunc(key);
    if (!f && m_api)
        f = m_api->findFunc(key);
    if (!f)
        f = m_overlay->findFunc(key);
    if (f)
        return finishCall(id, -1, f);
    errorAt(id.row, id.col, QStringLiteral("Unknown identifier '%1'").arg(q(id.text)));
}

int Parser::addNative(const FuncDecl *f) { return m_program->addNative(f); }

int Parser::importMember(ImportKind kind, const MemberDecl *m)
{
    for (size_t k = 0; k < m_program->imports.size(); ++k) {
        const MemberImport &imp = m_program->imports[k];
        if (imp.kind == kind && imp.member == m)
            for (size_t n = 0; n < m_program->natives.size(); ++n)
                if (m_program->natives[n].import == int(k))
                    return int(n);
    }
    MemberImport imp;
    imp.kind = kind;
    imp.cls = m->owner;
    imp.member = m;
    m_program->imports.push_back(imp);
    NativeSlot n;
    n.name = imp.name();
    n.import = int(m_program->imports.size() - 1);
    // Slot 1 is Self (for a constructor: the class); then the parameters in order.
    n.releaseArg.push_back(kind != ImportKind::Construct);
    if (kind == ImportKind::Read || kind == ImportKind::Write) {
        if (kind == ImportKind::Write)
            n.releaseArg.push_back(m->propType->isManaged());
        for (const Type *t : m->indexTypes)
            n.releaseArg.push_back(t->isManaged());
        n.resultManaged = kind == ImportKind::Read && m->propType->isManaged();
    } else {
        for (const Param &p : m->sig->params)
            n.releaseArg.push_back(p.mode != ParamMode::Var && p.type->isManaged());
        n.resultManaged = kind == ImportKind::Construct || (m->sig->result && m->sig->result->isManaged());
    }
    n.argSlots = int(n.releaseArg.size());
    m_program->natives.push_back(std::move(n));
    return int(m_program->natives.size() - 1);
}

ExprP Parser::parseMember(ExprP self, const Token &member)
{
    const ClassDecl *cls = self->type->cls;
    const MemberDecl *prop = cls->findMember(member.upper, true);
    const MemberDecl *meth = cls->findMember(member.upper, false);
    if (prop && !(meth && m_tok.tok == Tok::LParen)) {
        std::vector<ExprP> indexes;
        if (!prop->indexTypes.empty()) {
            expect(Tok::LBracket);
            for (size_t k = 0; k < prop->indexTypes.size(); ++k) {
                if (k)
                    expect(Tok::Comma);
                indexes.push_back(convert(parseExpr(), prop->indexTypes[k]));
            }
            expect(Tok::RBracket);
        }
        auto e = std::make_unique<Expr>();
        e->type = prop->propType;
        e->row = member.row;
        e->col = member.col;
        e->kids.push_back(std::move(self));
        for (auto &x : indexes)
            e->kids.push_back(std::move(x));
        if (m_tok.tok == Tok::Assign) {
            if (prop->access == 1)
                errorAt(member.row, member.col, QStringLiteral("Property '%1' is read only").arg(q(member.text)));
            e->kind = EK::Intrinsic;
            e->op = 0xFF;
            e->ival = importMember(ImportKind::Write, prop);
            return e;
        }
        if (prop->access == 2)
            errorAt(member.row, member.col, QStringLiteral("Property '%1' is write only").arg(q(member.text)));
        e->kind = EK::CallNative;
        e->index = importMember(ImportKind::Read, prop);
        e->byRef.assign(e->kids.size(), 0);
        return e;
    }
    if (!meth || meth->kind != MemberKind::Method)
        errorAt(member.row, member.col, QStringLiteral("Unknown identifier '%1'").arg(q(member.text)));
    std::vector<uint8_t> byRef;
    std::vector<ExprP> args;
    if (m_tok.tok == Tok::LParen)
        args = parseArgs(*meth->sig, member, byRef);
    else if (!meth->sig->params.empty())
        errorAt(member.row, member.col, QStringLiteral("Not enough actual parameters"));
    args.insert(args.begin(), std::move(self));
    byRef.insert(byRef.begin(), 0);
    return makeCall(EK::CallNative, importMember(ImportKind::Call, meth), *meth->sig, std::move(args), std::move(byRef), member);
}

ExprP Parser::parseClassRef(const Token &id, const Type *cls)
{
    expect(Tok::Dot);
    const Token member = m_tok;
    expectIdent();
    const MemberDecl *ctor = cls->cls->findMember(member.upper, false);
    if (!ctor || ctor->kind != MemberKind::Constructor)
        errorAt(member.row, member.col, QStringLiteral("Unknown identifier '%1'").arg(q(member.text)));
    std::vector<uint8_t> byRef;
    std::vector<ExprP> args;
    if (m_tok.tok == Tok::LParen)
        args = parseArgs(*ctor->sig, member, byRef);
    else if (!ctor->sig->params.empty())
        errorAt(member.row, member.col, QStringLiteral("Not enough actual parameters"));
    // The class being created travels as the first argument, so a constructor inherited from an
    // ancestor still makes an object of this class.
    args.insert(args.begin(), intConst(int64_t(reinterpret_cast<intptr_t>(cls->cls)), B().pointer, id.row, id.col));
    byRef.insert(byRef.begin(), 0);
    ExprP call = makeCall(EK::CallNative, importMember(ImportKind::Construct, ctor), *ctor->sig, std::move(args),
                          std::move(byRef), member);
    call->type = cls;
    return call;
}

ExprP Parser::finishCall(const Token &at, int routine, const FuncDecl *func)
{
    const Signature &sig = routine >= 0 ? *m_program->routines[size_t(routine)].sig : *func->sig;
    std::vector<uint8_t> byRef;
    std::vector<ExprP> args;
    if (m_tok.tok == Tok::LParen)
        args = parseArgs(sig, at, byRef);
    else if (!sig.params.empty())
        errorAt(at.row, at.col, QStringLiteral("Not enough actual parameters"));
    if (routine >= 0)
        return makeCall(EK::Call, routine, sig, std::move(args), std::move(byRef), at);
    return makeCall(EK::CallNative, addNative(func), sig, std::move(args), std::move(byRef), at);
}

std::vector<ExprP> Parser::parseArgs(const Signature &sig, const Token &at, std::vector<uint8_t> &byRef)
{
    std::vector<ExprP> args;
    expect(Tok::LParen);
    if (m_tok.tok != Tok::RParen) {
        do {
            const size_t i = args.size();
            if (i >= sig.params.size())
                error(QStringLiteral("Too many actual parameters"));
            const Param &p = sig.params[i];
            ExprP a;
            if (m_tok.tok == Tok::LBracket
                && (p.type->kind == TypeKind::OpenArray || p.type->kind == TypeKind::ArrayOfConst
                    || p.type->kind == TypeKind::DynArray)) {
                // An open array constructor: [a, b, c]
                const Token lb = m_tok;
                next();
                a = std::make_unique<Expr>();
                a->kind = EK::Intrinsic;
                a->op = uint8_t(Intr::Copy); // array constructor, see CodeGen
                a->ival = 1;
                a->type = p.type;
                a->row = lb.row;
                a->col = lb.col;
                if (m_tok.tok != Tok::RBracket) {
                    do {
                        a->kids.push_back(convert(parseExpr(), p.type->elem));
                    } while (accept(Tok::Comma));
                }
                expect(Tok::RBracket);
            } else {
                a = parseExpr();
            }
            if (p.mode == ParamMode::Var) {
                if (!a->isLValue())
                    errorAt(a->row, a->col, QStringLiteral("Variable required"));
                const bool same = a->type == p.type
                    || (a->type->kind == p.type->kind && !a->type->isManaged() && a->type->kind != TypeKind::Integer
                        && a->type->kind != TypeKind::Enum && a->type->kind != TypeKind::Proc)
                    || (a->type->kind == TypeKind::Integer && p.type->kind == TypeKind::Integer && a->type->ik == p.type->ik)
                    || (p.type->kind == TypeKind::OpenArray && a->type->isArray() && a->type->elem == p.type->elem)
                    || (a->type->kind == p.type->kind && (a->type->kind == TypeKind::String || a->type->kind == TypeKind::WideString || a->type->kind == TypeKind::Variant))
                    || (isClassType(a->type) && isClassType(p.type) && a->type->cls->inheritsFrom(p.type->cls))
                    || (a->type->kind == TypeKind::Enum && p.type->kind == TypeKind::Enum && a->type->enumNames == p.type->enumNames)
                    || (a->type->kind == TypeKind::Set && p.type->kind == TypeKind::Set && a->type->elem == p.type->elem);
                if (!same)
                    errorAt(a->row, a->col, QStringLiteral("Types of actual and formal var parameters must be identical"));
                byRef.push_back(1);
            } else {
                a = convert(std::move(a), p.type);
                byRef.push_back(0);
            }
            args.push_back(std::move(a));
        } while (accept(Tok::Comma));
    }
    expect(Tok::RParen);
    if (args.size() < sig.params.size())
        errorAt(at.row, at.col, QStringLiteral("Not enough actual parameters"));
    return args;
}

ExprP Parser::makeCall(EK kind, int index, const Signature &sig, std::vector<ExprP> args,
                       std::vector<uint8_t> byRef, const Token &at)
{
    auto e = newExpr(kind, sig.result ? sig.result : B().voidT, at.row, at.col);
    e->index = index;
    e->kids = std::move(args);
    e->byRef = std::move(byRef);
    e->byRef.resize(e->kids.size(), 0);
    return e;
}

ExprP Parser::parseIntrinsic(const Token &id, int which)
{
    auto e = newExpr(EK::Intrinsic, nullptr, id.row, id.col);
    auto statement = [&](SK kind, bool down = false) {
        e->op = 0xFE;
        e->ival = int64_t(kind);
        e->fval = down ? 1 : 0;
        e->type = B().voidT;
    };
    const bool hasArgs = accept(Tok::LParen);
    std::vector<ExprP> args;
    if (hasArgs && m_tok.tok != Tok::RParen) {
        do {
            args.push_back(parseExpr());
        } while (accept(Tok::Comma));
    }
    if (hasArgs)
        expect(Tok::RParen);
    auto need = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi)
            errorAt(id.row, id.col, args.size() < lo ? QStringLiteral("Not enough actual parameters")
                                                     : QStringLiteral("Too many actual parameters"));
    };
    switch (which) {
    case iLength:
    case iGetArrayLength: {
        need(1, 1);
        const Type *t = args[0]->type;
        e->type = B().integer;
        if (t->kind == TypeKind::String) {
            if (args[0]->kind == EK::StrK)
                return intConst(args[0]->sval.size(), B().integer, id.row, id.col);
            e->op = uint8_t(Intr::LengthS);
        } else if (t->kind == TypeKind::Char) {
            return intConst(1, B().integer, id.row, id.col);
        } else if (t->kind == TypeKind::WideString) {
            e->op = uint8_t(Intr::LengthW);
        } else if (t->kind == TypeKind::StaticArray) {
            return intConst(t->high - t->low + 1, B().integer, id.row, id.col);
        } else if (t->isArray() || t->kind == TypeKind::ArrayOfConst) {
            e->op = uint8_t(Intr::LengthA);
        } else {
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        }
        e->kids.push_back(std::move(args[0]));
        return e;
    }
    case iSetLength:
    case iSetArrayLength: {
        need(2, 2);
        requireLValue(*args[0], "SetLength");
        const Type *t = args[0]->type;
        if (t->kind != TypeKind::String && t->kind != TypeKind::WideString && t->kind != TypeKind::DynArray)
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        statement(SK::SetLength);
        e->kids.push_back(std::move(args[0]));
        e->kids.push_back(convert(std::move(args[1]), B().integer));
        return e;
    }
    case iHigh:
    case iLow: {
        need(1, 1);
        const Type *t = args[0]->type;
        if (t->kind == TypeKind::StaticArray)
            return intConst(which == iHigh ? t->high : t->low, B().integer, id.row, id.col);
        if (t->isOrdinal() && args[0]->kind != EK::Local && args[0]->kind != EK::Global)
            return intConst(which == iHigh ? t->high : t->low, t, id.row, id.col);
        if (t->isOrdinal())
            return intConst(which == iHigh ? t->high : t->low, t, id.row, id.col);
        if (which == iLow)
            return intConst(t->kind == TypeKind::String || t->kind == TypeKind::WideString ? 1 : 0, B().integer, id.row, id.col);
        e->type = B().integer;
        e->op = uint8_t(Intr::High);
        if (t->kind == TypeKind::String)
            e->op = uint8_t(Intr::LengthS);
        else if (t->kind == TypeKind::WideString)
            e->op = uint8_t(Intr::LengthW);
        else if (!t->isArray() && t->kind != TypeKind::ArrayOfConst)
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        e->kids.push_back(std::move(args[0]));
        return e;
    }
    case iOrd: {
        need(1, 1);
        if (!args[0]->type->isOrdinal())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Ordinal expression expected"));
        const Type *to = args[0]->type->kind == TypeKind::Integer ? args[0]->type : B().integer;
        return convert(std::move(args[0]), to, true);
    }
    case iChr: {
        need(1, 1);
        if (!args[0]->type->isOrdinal())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Ordinal expression expected"));
        return convert(std::move(args[0]), B().charT, true);
    }
    case iSucc:
    case iPred: {
        need(1, 1);
        const Type *t = args[0]->type;
        if (!t->isOrdinal())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Ordinal expression expected"));
        ExprP one = intConst(which == iSucc ? 1 : -1, B().integer, id.row, id.col);
        ExprP sum = binary(BinOp::Add, convert(std::move(args[0]), B().int64, true), std::move(one), id.row, id.col);
        return convert(std::move(sum), t, true);
    }
    case iInc:
    case iDec: {
        need(1, 2);
        requireLValue(*args[0], which == iInc ? "Inc" : "Dec");
        if (!args[0]->type->isOrdinal())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Ordinal expression expected"));
        statement(SK::Inc, which == iDec);
        e->kids.push_back(std::move(args[0]));
        if (args.size() > 1)
            e->kids.push_back(convert(std::move(args[1]), B().int64));
        return e;
    }
    case iAssigned: {
        need(1, 1);
        const Type *t = args[0]->type;
        if (!isClassType(t) && t->kind != TypeKind::Proc && t->kind != TypeKind::Pointer && t->kind != TypeKind::DynArray
            && t->kind != TypeKind::Nil && t->kind != TypeKind::Integer)
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        e->op = uint8_t(Intr::Assigned);
        e->type = B().boolean;
        e->kids.push_back(std::move(args[0]));
        return e;
    }
    case iWrite:
    case iWriteLn: {
        e->op = uint8_t(which == iWrite ? Intr::Write : Intr::WriteLn);
        e->type = B().voidT;
        for (auto &a : args) {
            const Type *t = a->type;
            if (t->kind == TypeKind::Integer || t->kind == TypeKind::Float || t->kind == TypeKind::Boolean) {
                const FuncDecl *f = StdLib::api().findFunc(t->kind == TypeKind::Integer ? "INT64TOSTR"
                                                           : t->kind == TypeKind::Float ? "FLOATTOSTR"
                                                                                        : "!BOOLTOSTR");
                std::vector<ExprP> one;
                one.push_back(convert(std::move(a), f->sig->params[0].type));
                a = makeCall(EK::CallNative, addNative(f), *f->sig, std::move(one), {0}, id);
            } else if (t->kind == TypeKind::Enum) {
                a = convert(convert(std::move(a), B().int64, true), B().string);
            } else {
                a = convert(std::move(a), B().string);
            }
            e->kids.push_back(std::move(a));
        }
        return e;
    }
    case iStrGet: {
        need(2, 2);
        auto x = newExpr(EK::StrIndex, args[0]->type->kind == TypeKind::WideString ? B().wideChar : B().charT, id.row, id.col);
        if (!args[0]->type->isStringLike())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        x->kids.push_back(std::move(args[0]));
        x->kids.push_back(convert(std::move(args[1]), B().int64));
        return x;
    }
    case iStrSet: {
        need(3, 3);
        requireLValue(*args[2], "StrSet");
        const bool wide = args[2]->type->kind == TypeKind::WideString;
        if (!wide && args[2]->type->kind != TypeKind::String)
            errorAt(args[2]->row, args[2]->col, QStringLiteral("Type mismatch"));
        statement(SK::StrSet);
        e->kids.push_back(std::move(args[2]));
        e->kids.push_back(convert(std::move(args[1]), B().int64));
        e->kids.push_back(convert(std::move(args[0]), wide ? B().wideChar : B().charT));
        return e;
    }
    case iAbs: {
        need(1, 1);
        const Type *t = args[0]->type;
        if (!t->isNumeric() && !isVarType(t))
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        const bool isFloat = t->kind != TypeKind::Integer;
        const FuncDecl *f = StdLib::api().findFunc(isFloat ? "!ABSF" : "!ABSI");
        std::vector<ExprP> one;
        one.push_back(convert(std::move(args[0]), f->sig->params[0].type));
        ExprP call = makeCall(EK::CallNative, addNative(f), *f->sig, std::move(one), {0}, id);
        if (!isFloat && t != B().int64)
            return convert(std::move(call), t->ik == IntKind::U32 ? B().cardinal : B().integer, true);
        return call;
    }
    case iCopy: {
        need(3, 3);
        const bool wide = args[0]->type->kind == TypeKind::WideString;
        const FuncDecl *f = StdLib::api().findFunc(wide ? "!WCOPY" : "!COPY");
        std::vector<ExprP> a3;
        for (size_t i = 0; i < 3; ++i)
            a3.push_back(convert(std::move(args[i]), f->sig->params[i].type));
        return makeCall(EK::CallNative, addNative(f), *f->sig, std::move(a3), {0, 0, 0}, id);
    }
    default:
        break;
    }
    errorAt(id.row, id.col, QStringLiteral("Unknown identifier '%1'").arg(q(id.text)));
}

// ---------------------------------------------------------------------------------------------
// Operators and conversions

ExprP Parser::unary(UnOp op, ExprP e, int row, int col)
{
    const Type *t = e->type;
    auto u = newExpr(EK::Unary, nullptr, row, col);
    u->op = uint8_t(op);
    if (op == UnOp::Neg) {
        if (t->kind == TypeKind::Integer) {
            const OpClass c = t->ik == IntKind::S64 || t->ik == IntKind::U32 ? OpClass::I64 : OpClass::I32;
            if (e->kind == EK::IntK)
                return intConst(-e->ival, c == OpClass::I64 && t->ik == IntKind::S64 ? B().int64 : (-e->ival >= INT32_MIN && -e->ival <= INT32_MAX ? B().integer : B().int64), row, col);
            u->cls = c;
            u->type = intTypeOf(c);
            e = convert(std::move(e), u->type, true);
        } else if (t->kind == TypeKind::Float) {
            if (e->kind == EK::FloatK) {
                e->fval = -e->fval;
                return e;
            }
            u->cls = OpClass::F;
            u->type = t;
        } else if (isVarType(t)) {
            u->cls = OpClass::Var;
            u->type = t;
        } else {
            errorAt(row, col, QStringLiteral("Type mismatch"));
        }
    } else {
        if (t->kind == TypeKind::Boolean) {
            if (e->kind == EK::IntK)
                return intConst(!e->ival, B().boolean, row, col);
            u->cls = OpClass::Bool;
            u->type = B().boolean;
        } else if (t->kind == TypeKind::Integer) {
            if (e->kind == EK::IntK) {
                ExprP k = intConst(~e->ival, t, row, col);
                return convert(std::move(k), t, true);
            }
            u->cls = t->ik == IntKind::S64 ? OpClass::I64 : OpClass::I32;
            u->type = t;
        } else if (isVarType(t)) {
            u->cls = OpClass::Var;
            u->type = t;
        } else {
            errorAt(row, col, QStringLiteral("Type mismatch"));
        }
    }
    u->kids.push_back(std::move(e));
    return u;
}

namespace {
OpClass intClass(const Type *a, const Type *b)
{
    if (a->ik == IntKind::S64 || b->ik == IntKind::S64)
        return OpClass::I64;
    const bool ua = a->ik == IntKind::U32, ub = b->ik == IntKind::U32;
    if (ua && ub)
        return OpClass::U32;
    if (ua || ub)
        return OpClass::I64;
    return OpClass::I32;
}

bool sameEnum(const Type *a, const Type *b)
{
    return a == b || (a->kind == TypeKind::Enum && b->kind == TypeKind::Enum && a->enumNames == b->enumNames);
}
} // namespace

ExprP Parser::binary(BinOp op, ExprP l, ExprP r, int row, int col)
{
    const Type *lt = l->type, *rt = r->type;
    auto b = newExpr(EK::Binary, nullptr, row, col);
    b->op = uint8_t(op);
    auto mismatch = [&]() {
        errorAt(row, col, QStringLiteral("Type mismatch"));
    };
    const bool isRel = op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le
        || op == BinOp::Gt || op == BinOp::Ge;
    if (op == BinOp::In) {
        if (rt->kind != TypeKind::Set || !lt->isOrdinal())
            mismatch();
        b->type = B().boolean;
        b->cls = OpClass::Set;
        if (l->kind == EK::IntK && r->kind == EK::SetK)
            return intConst(l->ival >= 0 && l->ival < 256 && ((r->bits[l->ival >> 6] >> (l->ival & 63)) & 1),
                            B().boolean, row, col);
        l = convert(std::move(l), B().int64, true);
    } else if (isVarType(lt) || isVarType(rt)) {
        l = convert(std::move(l), B().variant);
        r = convert(std::move(r), B().variant);
        b->cls = OpClass::Var;
        b->type = isRel ? B().boolean : B().variant;
    } else if (lt->kind == TypeKind::Set || rt->kind == TypeKind::Set) {
        if (lt->kind != TypeKind::Set || rt->kind != TypeKind::Set)
            mismatch();
        if (op != BinOp::Add && op != BinOp::Sub && op != BinOp::Mul && op != BinOp::Eq && op != BinOp::Ne
            && op != BinOp::Le && op != BinOp::Ge)
            mismatch();
        b->cls = OpClass::Set;
        b->type = isRel ? B().boolean : (l->kind == EK::SetK || l->kind == EK::SetLit ? rt : lt);
        if (l->kind == EK::SetK && r->kind == EK::SetK && !isRel) {
            for (int i = 0; i < 4; ++i) {
                const uint64_t x = l->bits[i], y = r->bits[i];
                l->bits[i] = op == BinOp::Add ? (x | y) : op == BinOp::Sub ? (x & ~y) : (x & y);
            }
            return l;
        }
    } else if (op == BinOp::FDiv) {
        if (!lt->isNumeric() || !rt->isNumeric())
            mismatch();
        l = convert(std::move(l), B().extended);
        r = convert(std::move(r), B().extended);
        b->cls = OpClass::F;
        b->type = B().extended;
    } else if (lt->kind == TypeKind::Integer && rt->kind == TypeKind::Integer) {
        const OpClass c = intClass(lt, rt);
        const Type *t = intTypeOf(c);
        if (op == BinOp::Shl || op == BinOp::Shr) {
            const OpClass sc = lt->ik == IntKind::S64 ? OpClass::I64 : (lt->ik == IntKind::U32 ? OpClass::U32 : OpClass::I32);
            b->cls = sc;
            b->type = intTypeOf(sc);
            l = convert(std::move(l), b->type, true);
            r = convert(std::move(r), B().int64, true);
        } else {
            b->cls = c;
            b->type = isRel ? B().boolean : t;
            l = convert(std::move(l), t, true);
            r = convert(std::move(r), t, true);
        }
        if (op == BinOp::AndThen || op == BinOp::OrElse)
            mismatch();
    } else if (lt->isNumeric() && rt->isNumeric()) {
        if (op == BinOp::Div || op == BinOp::Mod || op == BinOp::And || op == BinOp::Or || op == BinOp::Xor
            || op == BinOp::Shl || op == BinOp::Shr)
            mismatch();
        l = convert(std::move(l), B().extended);
        r = convert(std::move(r), B().extended);
        b->cls = OpClass::F;
        b->type = isRel ? B().boolean : B().extended;
    } else if (lt->kind == TypeKind::Boolean && rt->kind == TypeKind::Boolean) {
        if (op == BinOp::And || op == BinOp::Or) {
            b->op = uint8_t(op == BinOp::And ? BinOp::AndThen : BinOp::OrElse);
            if (l->kind == EK::IntK && r->kind == EK::IntK)
                return intConst(op == BinOp::And ? (l->ival && r->ival) : (l->ival || r->ival), B().boolean, row, col);
        } else if (op != BinOp::Xor && !isRel) {
            mismatch();
        }
        b->cls = OpClass::Bool;
        b->type = B().boolean;
    } else if (lt->isStringLike() && rt->isStringLike()) {
        const bool wide = lt->kind == TypeKind::WideString || rt->kind == TypeKind::WideString
            || (lt->kind == TypeKind::WideChar && rt->kind != TypeKind::String)
            || (rt->kind == TypeKind::WideChar && lt->kind != TypeKind::String);
        if ((lt->kind == TypeKind::Char || lt->kind == TypeKind::WideChar) && (rt->kind == TypeKind::Char || rt->kind == TypeKind::WideChar) && isRel) {
            l = convert(std::move(l), B().int64, true);
            r = convert(std::move(r), B().int64, true);
            b->cls = OpClass::Ord;
            b->type = B().boolean;
        } else {
            if (op != BinOp::Add && !isRel)
                mismatch();
            const Type *t = wide ? B().wideString : B().string;
            l = convert(std::move(l), t);
            r = convert(std::move(r), t);
            b->cls = wide ? OpClass::W : OpClass::S;
            b->type = isRel ? B().boolean : t;
            if (op == BinOp::Add && l->kind == EK::StrK && r->kind == EK::StrK) {
                l->sval += r->sval;
                l->wval += r->wval;
                return l;
            }
        }
    } else if ((lt->kind == TypeKind::Char && rt->kind == TypeKind::Char) || (sameEnum(lt, rt) && lt->kind == TypeKind::Enum)) {
        if (!isRel)
            mismatch();
        b->cls = OpClass::Ord;
        b->type = B().boolean;
    } else if ((isClassType(lt) || lt->kind == TypeKind::Nil || lt->kind == TypeKind::Pointer || lt->kind == TypeKind::Proc)
               && (isClassType(rt) || rt->kind == TypeKind::Nil || rt->kind == TypeKind::Pointer || rt->kind == TypeKind::Proc)) {
        if (op != BinOp::Eq && op != BinOp::Ne)
            mismatch();
        const bool obj = isClassType(lt) || isClassType(rt);
        b->cls = obj ? OpClass::Obj : OpClass::Ord;
        b->type = B().boolean;
        if (obj) {
            if (lt->kind == TypeKind::Nil)
                l = convert(std::move(l), rt);
            if (rt->kind == TypeKind::Nil)
                r = convert(std::move(r), lt);
        }
    } else {
        mismatch();
    }
    b->kids.push_back(std::move(l));
    b->kids.push_back(std::move(r));
    return fold(std::move(b));
}

ExprP Parser::fold(ExprP e)
{
    if (e->kind != EK::Binary)
        return e;
    Expr &l = *e->kids[0];
    Expr &r = *e->kids[1];
    const BinOp op = BinOp(e->op);
    if (l.kind == EK::IntK && r.kind == EK::IntK
        && (e->cls == OpClass::I32 || e->cls == OpClass::I64 || e->cls == OpClass::U32 || e->cls == OpClass::Ord
            || e->cls == OpClass::Bool)) {
        const int64_t a = l.ival, c = r.ival;
        int64_t v = 0;
        bool ok = true;
        switch (op) {
        case BinOp::Add: ok = !__builtin_add_overflow(a, c, &v); break;
        case BinOp::Sub: ok = !__builtin_sub_overflow(a, c, &v); break;
        case BinOp::Mul: ok = !__builtin_mul_overflow(a, c, &v); break;
        case BinOp::Div:
        case BinOp::Mod:
            if (c == 0)
                errorAt(e->row, e->col, QStringLiteral("Division by zero"));
            v = op == BinOp::Div ? a / c : a % c;
            break;
        case BinOp::And: v = a & c; break;
        case BinOp::Or: v = a | c; break;
        case BinOp::Xor: v = a ^ c; break;
        case BinOp::Shl: v = c >= 64 ? 0 : int64_t(uint64_t(a) << c); break;
        case BinOp::Shr: v = c >= 64 ? 0 : int64_t(uint64_t(a) >> c); break;
        case BinOp::Eq: v = a == c; break;
        case BinOp::Ne: v = a != c; break;
        case BinOp::Lt: v = a < c; break;
        case BinOp::Le: v = a <= c; break;
        case BinOp::Gt: v = a > c; break;
        case BinOp::Ge: v = a >= c; break;
        default: return e;
        }
        if (!ok)
            errorAt(e->row, e->col, QStringLiteral("Overflow in constant expression"));
        if (e->type->kind == TypeKind::Integer && e->type->ik != IntKind::S64) {
            if (op == BinOp::Shl && e->cls == OpClass::I32)
                v = int32_t(uint32_t(v));
            if (v < intMin(e->type->ik) || v > intMax(e->type->ik)) {
                if (e->cls == OpClass::I32)
                    return intConst(v, B().int64, e->row, e->col);
                errorAt(e->row, e->col, QStringLiteral("Overflow in constant expression"));
            }
        }
        return intConst(v, e->type, e->row, e->col);
    }
    if (l.kind == EK::FloatK && r.kind == EK::FloatK && e->cls == OpClass::F) {
        const double a = l.fval, c = r.fval;
        double v = 0;
        bool rel = false;
        switch (op) {
        case BinOp::Add: v = a + c; break;
        case BinOp::Sub: v = a - c; break;
        case BinOp::Mul: v = a * c; break;
        case BinOp::FDiv:
            if (c == 0)
                errorAt(e->row, e->col, QStringLiteral("Division by zero"));
            v = a / c;
            break;
        case BinOp::Eq: v = a == c; rel = true; break;
        case BinOp::Ne: v = a != c; rel = true; break;
        case BinOp::Lt: v = a < c; rel = true; break;
        case BinOp::Le: v = a <= c; rel = true; break;
        case BinOp::Gt: v = a > c; rel = true; break;
        case BinOp::Ge: v = a >= c; rel = true; break;
        default: return e;
        }
        if (rel)
            return intConst(int64_t(v), B().boolean, e->row, e->col);
        auto k = newExpr(EK::FloatK, e->type, e->row, e->col);
        k->fval = v;
        return k;
    }
    if (l.kind == EK::StrK && r.kind == EK::StrK && e->cls == OpClass::S && op != BinOp::Add) {
        const int c = l.sval < r.sval ? -1 : (l.sval == r.sval ? 0 : 1);
        bool v = false;
        switch (op) {
        case BinOp::Eq: v = c == 0; break;
        case BinOp::Ne: v = c != 0; break;
        case BinOp::Lt: v = c < 0; break;
        case BinOp::Le: v = c <= 0; break;
        case BinOp::Gt: v = c > 0; break;
        case BinOp::Ge: v = c >= 0; break;
        default: return e;
        }
        return intConst(v, B().boolean, e->row, e->col);
    }
    return e;
}

bool Parser::assignable(const Type *from, const Type *to) const
{
    if (from == to)
        return true;
    if (to->kind == TypeKind::Variant || from->kind == TypeKind::Variant)
        return true;
    switch (to->kind) {
    case TypeKind::Integer: return from->kind == TypeKind::Integer;
    case TypeKind::Float: return from->kind == TypeKind::Integer || from->kind == TypeKind::Float;
    case TypeKind::Boolean: return from->kind == TypeKind::Boolean;
    case TypeKind::Char: return from->kind == TypeKind::Char || from->kind == TypeKind::WideChar;
    case TypeKind::WideChar: return from->kind == TypeKind::Char || from->kind == TypeKind::WideChar;
    case TypeKind::String:
    case TypeKind::WideString: return from->isStringLike();
    case TypeKind::Enum: return sameEnum(from, to);
    case TypeKind::Set: return from->kind == TypeKind::Set;
    case TypeKind::Class:
        return from->kind == TypeKind::Nil || (from->kind == TypeKind::Class && from->cls->inheritsFrom(to->cls));
    case TypeKind::Pointer: return from->kind == TypeKind::Nil || from->kind == TypeKind::Pointer || from->kind == TypeKind::Class;
    case TypeKind::Proc: return from->kind == TypeKind::Nil || from->kind == TypeKind::Proc;
    case TypeKind::DynArray:
        return from->kind == TypeKind::Nil || ((from->kind == TypeKind::DynArray || from->kind == TypeKind::OpenArray) && from->elem == to->elem);
    case TypeKind::OpenArray:
        return from->isArray() && (from->elem == to->elem || (from->elem->kind == to->elem->kind && !from->elem->isManaged() && from->elem->kind != TypeKind::Integer) || (from->elem->kind == TypeKind::Integer && to->elem->kind == TypeKind::Integer && from->elem->ik == to->elem->ik));
    case TypeKind::ArrayOfConst: return from->kind == TypeKind::ArrayOfConst || (from->isArray() && from->elem->kind == TypeKind::Variant);
    case TypeKind::Record: return from == to || (from->kind == TypeKind::Record && from->fields.size() == to->fields.size() && from->name == to->name);
    case TypeKind::StaticArray: return from->kind == TypeKind::StaticArray && from->elem == to->elem && from->low == to->low && from->high == to->high;
    default: return false;
    }
}

ExprP Parser::convert(ExprP e, const Type *to, bool explicitCast)
{
    const Type *from = e->type;
    if (from == to)
        return e;
    const int row = e->row, col = e->col;
    auto wrapConv = [&](ConvKind k, const Type *t, int64_t arg = 0) {
        auto c = newExpr(EK::Conv, t, row, col);
        c->op = uint8_t(k);
        c->ival = arg;
        c->kids.push_back(std::move(e));
        return c;
    };
    auto mismatch = [&]() -> ExprP {
        errorAt(row, col, QStringLiteral("Type mismatch: %1 and %2").arg(tn(from), tn(to)));
    };
    if (explicitCast && to->isOrdinal() && from->isOrdinal()) {
        if (e->kind == EK::IntK) {
            int64_t v = e->ival;
            if (to->kind == TypeKind::Integer) {
                switch (to->ik) {
                case IntKind::S8: v = int8_t(v); break;
                case IntKind::U8: v = uint8_t(v); break;
                case IntKind::S16: v = int16_t(v); break;
                case IntKind::U16: v = uint16_t(v); break;
                case IntKind::S32: v = int32_t(v); break;
                case IntKind::U32: v = uint32_t(v); break;
                case IntKind::S64: break;
                }
            } else if (to->kind == TypeKind::Char) {
                v = uint8_t(v);
            } else if (to->kind == TypeKind::WideChar) {
                v = uint16_t(v);
            }
            ExprP k = intConst(v, to, row, col);
            k->sval = e->sval;
            return k;
        }
        if (to->kind == TypeKind::Integer) {
            if (from->kind == TypeKind::Integer && fitsIn(from, to))
                return wrapConv(ConvKind::Retype, to);
            if (from->kind != TypeKind::Integer && intMax(to->ik) >= from->high && intMin(to->ik) <= from->low)
                return wrapConv(ConvKind::Retype, to);
            return wrapConv(ConvKind::Wrap, to, int64_t(to->ik));
        }
        if (to->kind == TypeKind::Char)
            return wrapConv(ConvKind::Wrap, to, int64_t(IntKind::U8));
        if (to->kind == TypeKind::WideChar)
            return wrapConv(ConvKind::Wrap, to, int64_t(IntKind::U16));
        return wrapConv(ConvKind::Retype, to);
    }
    if (explicitCast && isClassType(from) && isClassType(to))
        return wrapConv(ConvKind::Retype, to);
    if (explicitCast && to->kind == TypeKind::Integer && (from->kind == TypeKind::Pointer || from->kind == TypeKind::Proc))
        return wrapConv(ConvKind::Retype, to);
    if (explicitCast && (to->kind == TypeKind::String || to->kind == TypeKind::WideString) && isVarType(from))
        return convert(std::move(e), to);
    if (!assignable(from, to))
        return mismatch();
    switch (to->kind) {
    case TypeKind::Variant: {
        VarKind k;
        switch (from->kind) {
        case TypeKind::Integer:
        case TypeKind::Enum: k = VarKind::Int; break;
        case TypeKind::Float: k = VarKind::Float; break;
        case TypeKind::Boolean: k = VarKind::Bool; break;
        case TypeKind::String: k = VarKind::Str; break;
        case TypeKind::WideString: k = VarKind::WStr; break;
        case TypeKind::Char: k = VarKind::Char; break;
        case TypeKind::WideChar: k = VarKind::WChar; break;
        case TypeKind::Class: k = VarKind::Obj; break;
        case TypeKind::Nil: k = VarKind::Obj; break;
        case TypeKind::DynArray:
        case TypeKind::OpenArray:
        case TypeKind::ArrayOfConst:
            if (from->elem->kind != TypeKind::Variant)
                return mismatch();
            k = VarKind::Array;
            break;
        default: return mismatch();
        }
        return wrapConv(ConvKind::ToVariant, to, int64_t(k));
    }
    case TypeKind::Integer: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Int));
        if (e->kind == EK::IntK) {
            if (e->ival < intMin(to->ik) || e->ival > intMax(to->ik)) {
                if (to->ik == IntKind::S64 || to->ik == IntKind::S32 || to->ik == IntKind::U32)
                    errorAt(row, col, QStringLiteral("Constant out of range"));
            }
            return convert(std::move(e), to, true);
        }
        if (fitsIn(from, to))
            return wrapConv(ConvKind::Retype, to);
        return wrapConv(ConvKind::Wrap, to, int64_t(to->ik));
    }
    case TypeKind::Float: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Float));
        if (from->kind == TypeKind::Integer) {
            if (e->kind == EK::IntK) {
                auto k = newExpr(EK::FloatK, to, row, col);
                k->fval = double(e->ival);
                return k;
            }
            ExprP c = wrapConv(ConvKind::IntToFloat, to);
            return c;
        }
        if (e->kind == EK::FloatK) {
            e->type = to;
            if (to == B().single)
                e->fval = float(e->fval);
            return e;
        }
        if (to == B().single)
            return wrapConv(ConvKind::ToSingle, to);
        return wrapConv(ConvKind::Retype, to);
    }
    case TypeKind::Boolean:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Bool));
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Char:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Char));
        if (from->kind == TypeKind::WideChar) {
            if (e->kind == EK::IntK && e->ival < 128)
                return intConst(e->ival, to, row, col);
            return wrapConv(ConvKind::WCharToChar, to);
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::WideChar:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::WChar));
        if (from->kind == TypeKind::Char) {
            if (e->kind == EK::IntK) {
                if (!e->wval.isEmpty())
                    return intConst(e->wval[0].unicode(), to, row, col);
                if (e->ival < 128)
                    return intConst(e->ival, to, row, col);
            }
            return wrapConv(ConvKind::CharToWChar, to);
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::String: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Str));
        if (from->kind == TypeKind::Char) {
            if (e->kind == EK::IntK) {
                auto k = newExpr(EK::StrK, to, row, col);
                k->sval = QByteArray(1, char(e->ival));
                k->wval = e->wval.isEmpty() ? QString(QChar(char16_t(e->ival))) : e->wval;
                return k;
            }
            return wrapConv(ConvKind::CharToStr, to);
        }
        if (from->kind == TypeKind::WideChar)
            return convert(convert(std::move(e), B().wideString), to);
        if (from->kind == TypeKind::WideString) {
            if (e->kind == EK::WStrK) {
                auto k = newExpr(EK::StrK, to, row, col);
                k->sval = text::toAnsi(e->wval);
                k->wval = e->wval;
                return k;
            }
            return wrapConv(ConvKind::WStrToStr, to);
        }
        if (e->kind == EK::StrK) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    }
    case TypeKind::WideString: {
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::WStr));
        if (e->kind == EK::StrK || (e->kind == EK::IntK && from->kind == TypeKind::Char)) {
            auto k = newExpr(EK::WStrK, to, row, col);
            k->wval = e->kind == EK::StrK ? text::fromAnsi(e->sval)
                                           : (e->wval.isEmpty() ? QString(QChar(char16_t(e->ival))) : e->wval);
            return k;
        }
        if (from->kind == TypeKind::Char)
            return convert(convert(std::move(e), B().string), to);
        if (from->kind == TypeKind::WideChar) {
            if (e->kind == EK::IntK) {
                auto k = newExpr(EK::WStrK, to, row, col);
                k->wval = QString(QChar(char16_t(e->ival)));
                return k;
            }
            return wrapConv(ConvKind::WCharToWStr, to);
        }
        if (from->kind == TypeKind::String)
            return wrapConv(ConvKind::StrToWStr, to);
        return wrapConv(ConvKind::Retype, to);
    }
    case TypeKind::Enum:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Int));
        if (e->kind == EK::IntK) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Set:
        if (e->kind == EK::SetK || e->kind == EK::SetLit) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Class:
        if (from->kind == TypeKind::Variant)
            return wrapConv(ConvKind::FromVariant, to, int64_t(VarKind::Obj));
        if (e->kind == EK::NilK) {
            e->type = to;
            return e;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Proc:
        if (e->kind == EK::ProcRef) {
            const Signature &a = *e->type->sig;
            const Signature &b = *to->sig;
            bool ok = a.params.size() == b.params.size() && bool(a.result) == bool(b.result);
            for (size_t i = 0; ok && i < a.params.size(); ++i)
                ok = (a.params[i].mode == ParamMode::Var) == (b.params[i].mode == ParamMode::Var)
                    && (a.params[i].type == b.params[i].type || a.params[i].type->kind == b.params[i].type->kind);
            if (!ok)
                errorAt(row, col, QStringLiteral("Type mismatch: the procedure does not match %1").arg(tn(to)));
        }
        if (e->kind == EK::NilK) {
            auto k = intConst(0, to, row, col);
            return k;
        }
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::Pointer:
        if (e->kind == EK::NilK)
            return intConst(0, to, row, col);
        return wrapConv(ConvKind::Retype, to);
    case TypeKind::DynArray:
    case TypeKind::OpenArray:
    case TypeKind::ArrayOfConst:
    case TypeKind::Record:
    case TypeKind::StaticArray:
        if (e->kind == EK::Intrinsic && Intr(e->op) == Intr::Copy && e->ival == 1) {
            e->type = to;
            return e;
        }
        if (from->kind == TypeKind::Variant)
            return mismatch();
        return wrapConv(ConvKind::Retype, to, from->kind == TypeKind::StaticArray ? 1 : 0);
    default:
        return mismatch();
    }
}

// ---------------------------------------------------------------------------------------------
// Declaration texts of the import API

std::shared_ptr<Signature> Parser::parseHeading(const QByteArray &text, MemberKind *kind, QByteArray *name)
{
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
        accept(Tok::Semi);
        if (m_tok.tok != Tok::Eof)
            return nullptr;
        return t;
    } catch (const ECompileError &) {
        m_messages.clear();
        return nullptr;
    }
}

} // namespace qiv::pascal
