/*
 * Turns Pascal declarations into symbols, types and routine entries as the tokens are read, in a
 * single pass. parseDeclarations picks the section, and each section calls parseType and
 * parseConstExpr for its parts before it declares a name, so a name must be declared before it is
 * used. Routine bodies come back into parseDeclarations for their local sections. Type objects are
 * handed to ownType and passed around as raw pointers, so they depend on the program or the
 * overlay staying alive. Constants move between values and expression nodes through constExpr and
 * constOf, which lets the expression parser do the folding.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/Parser_p.h"
#include "platform/pascal/StdLib.h"

// The parser's declarations: const, type and var sections, routine headings and bodies, types.
namespace qiv::pascal {

using namespace detail;

// Sections may come in any order and repeat. The first token that opens no section ends the loop
// unread, so the caller finds it, for instance the begin of a body. The flag decides whether
// variables become globals or locals and whether routines are allowed.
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
        // The type is optional. Without one the constant keeps the type its expression worked out
        // to.
        if (accept(Tok::Colon))
            declared = parseType();
        expect(Tok::Eq);
        ConstValue v = parseConstExpr();
        if (declared) // the conversion gives a typed constant its declared type
            v = constOf(*convert(constExpr(v, m_prev.row, m_prev.col), declared));
        Symbol s;
        s.kind = Symbol::Const;
        s.type = v.type;
        s.cv = v;
        declare(name, s);
        // Records the order of declaration beside the symbol, with the name as it was spelled.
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
        // After a second "type" keyword the name gets a Type object of its own. Without it, T = X
        // only adds another name for the same pointer, so the two compare equal by address.
        const bool copy = accept(Tok::KwType);
        // The name is declared only after its type has been parsed, so a definition cannot use the
        // name it is defining. Types built here take the name; an existing type found by
        // identifier is returned as it is.
        const Type *t = parseType(name);
        if (copy) {
            auto c = std::make_unique<Type>(*t);
            c->name = name;
            t = ownType(std::move(c));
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
            // The token is stored before expectIdent checks and consumes it, because m_tok has
            // moved on afterwards.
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
                // The index is the variable's slot in globals, so it has to be read before the
                // push_back on the next line.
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

// Shared by routine headings and procedural types. The whole list may be missing, and empty
// brackets are accepted too. (a, b: Integer; var c: string) gives three parameters: a and b by
// Value with one shared Type, and c by Var.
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
                // A group without a type is refused here, so each parameter in a finished
                // signature has one.
                if (m_tok.tok != Tok::Colon)
                    error(QStringLiteral("':' expected"));
                next();
                const Type *t;
                // In a parameter list "array of T" means an open array, while parseType would make
                // a dynamic array of the same words. That is why the keyword is caught before
                // parseType sees it.
                if (accept(Tok::KwArray)) {
                    expect(Tok::KwOf);
                    if (accept(Tok::KwConst)) {
                        t = B().arrayOfConst;
                    } else {
                        auto open = std::make_unique<Type>();
                        open->kind = TypeKind::OpenArray;
                        open->elem = parseType();
                        t = ownType(std::move(open));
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
    // The result type stays unset for a procedure, and the rest of the parser tells the two apart
    // by testing it.
    if (isFunction) {
        expect(Tok::Colon);
        sig->result = parseType();
    }
    return sig;
}

// Handles a heading with a body, a forward heading, and the body that completes an earlier
// forward. The routine is entered in the tables before its body is parsed, so that calls to itself
// and calls from routines declared in between can be resolved.
void Parser::parseRoutine(bool isFunction)
{
    const Token at = m_tok;
    next();
    const QByteArray name = expectIdent();
    auto sig = parseParams(isFunction);
    expect(Tok::Semi);
    const QByteArray key = name.toUpper();
    RoutineInfo *info = nullptr;
    // Looks only among the globals, under the upper-case name, because Pascal names ignore case.
    if (Symbol *s = m_globals->syms.contains(key) ? &m_globals->syms[key] : nullptr) {
        // Routine indexes count positions in m_program->routines, which runs one entry ahead of
        // m_routines: index 1 is found at m_routines[0]. Both lists must grow together to keep
        // this offset.
        if (s->kind != Symbol::Routine || m_routines[size_t(s->index - 1)]->defined)
            errorAt(at.row, at.col, QStringLiteral("Duplicate identifier '%1'").arg(q(name)));
        info = m_routines[size_t(s->index - 1)].get();
        if (info->sig->params.size() != sig->params.size() || bool(info->sig->result) != bool(sig->result))
            errorAt(at.row, at.col, QStringLiteral("Declaration of '%1' differs from previous declaration").arg(q(name)));
    } else {
        auto r = std::make_unique<RoutineInfo>();
        r->name = name;
        r->sig = sig;
        // Taken before emplace_back, so it is the position the new entry is about to get.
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
    // A forward heading ends here with its entries in place and no body, leaving the name open for
    // a later definition.
    if (accept(Tok::KwForward)) {
        expect(Tok::Semi);
        return;
    }
    // The heading that comes with the body replaces the forward one in both tables, so parameter
    // names and types are those the body was written with.
    info->sig = sig;
    m_program->routines[size_t(info->index)].sig = sig;
    beginRoutine(*info);
    // Passing false makes the var sections allocate locals between beginRoutine and endRoutine,
    // which have to enclose both the declarations and the body.
    parseDeclarations(false);
    StmtP body = parseCompound();
    expect(Tok::Semi);
    endRoutine(*info, std::move(body));
}

// ---------------------------------------------------------------------------------------------
// Types

const Type *Parser::parseType(const QByteArray &name)
{
    // Arrays, sets, records and pointers parse their inner types by calling back into this method,
    // so each call counts as one level of type nesting. The name is given to a newly built type
    // and is empty for an anonymous one.
    const Nesting level(*this, Level::Types);
    switch (m_tok.tok) {
    case Tok::Ident: {
        const QByteArray key = m_tok.upper;
        // Symbols declared in the source are tried before lookupType, so a declared type hides one
        // of the same name found there.
        if (Symbol *s = findSymbol(key); s && s->kind == Symbol::TypeName) {
            next();
            return s->type;
        }
        if (const Type *t = lookupType(key)) {
            next();
            return t;
        }
        // Nothing has been consumed yet, so parseSubRange can read the constant again as the start
        // of its lower bound.
        const Symbol *s = findSymbol(key);
        if ((s && s->kind == Symbol::Const) || m_overlay->findConst(key) || (m_api && m_api->findConst(key)))
            return ownType(parseSubRange(name)); // lo..hi starting with a named constant
        error(QStringLiteral("Unknown type '%1'").arg(q(m_tok.text)));
    }
    case Tok::LParen: {
        next();
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Enum;
        t->name = name;
        // Ownership is passed on before the values are read, because each value's constant points
        // back at this type.
        Type *raw = ownType(std::move(t));
        int64_t v = 0;
        do {
            const QByteArray value = expectIdent();
            const QByteArray key = value.toUpper();
            // Each value is declared before the next one is read, so a repeat inside the same
            // list, as in (A, A), is caught here as well.
            if (findSymbol(key) || (m_api && m_api->findConst(key)) || m_overlay->findConst(key) || (StdLib::built() && StdLib::built()->findConst(key)))
                error(QStringLiteral("Duplicate identifier '%1'").arg(q(value)));
            raw->enumNames.push_back(value);
            ConstValue cv;
            cv.type = raw;
            cv.i = v++;
            // With a program the values become symbols in the current scope. Without one they go
            // to the overlay as constants, matching the choice ownType makes for the type.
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
        // v has stepped past the last value: (Red, Green, Blue) numbers them 0, 1 and 2, leaves v
        // at 3 and sets high to 2.
        raw->high = v - 1;
        return raw;
    }
    case Tok::KwSet: {
        next();
        expect(Tok::KwOf);
        const Type *elem = parseType();
        // Set constants are kept as four 64-bit words, one bit per value, so elements have to lie
        // within 0..255.
        if (!elem->isOrdinal() || elem->low < 0 || elem->high > 255)
            error(QStringLiteral("Set elements must be an ordinal type of at most 256 values"));
        auto t = std::make_unique<Type>();
        t->kind = TypeKind::Set;
        t->name = name;
        t->elem = elem;
        return ownType(std::move(t));
    }
    case Tok::KwArray: {
        next();
        if (accept(Tok::LBracket)) {
            std::vector<std::pair<int64_t, int64_t>> dims;
            do {
                int64_t lo, hi;
                // A dimension can be a whole ordinal type, as in array[Boolean], or a range. A
                // named constant is not a type and goes to parseSubRange, whose temporary type is
                // dropped once the bounds are read.
                if (m_tok.tok == Tok::Ident && (lookupType(m_tok.upper) || (findSymbol(m_tok.upper) && findSymbol(m_tok.upper)->kind == Symbol::TypeName))) {
                    const Type *idx = parseType();
                    if (!idx->isOrdinal())
                        error(QStringLiteral("Ordinal type required"));
                    lo = idx->low;
                    hi = idx->high;
                } else {
                    const std::unique_ptr<Type> range = parseSubRange({});
                    lo = range->low;
                    hi = range->high;
                }
                // Unsigned: the distance between the bounds of Int64 overflows a signed one.
                if (hi < lo || uint64_t(hi) - uint64_t(lo) >= (1 << 24))
                    error(QStringLiteral("Invalid array bounds"));
                dims.emplace_back(lo, hi);
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
            expect(Tok::KwOf);
            const Type *elem = parseType();
            // Built from the last dimension inwards out: array[1..2, 0..3] of T first makes 0..3
            // of T, then 1..2 of that, so the first index selects the outer array.
            for (auto it = dims.rbegin(); it != dims.rend(); ++it) {
                auto t = std::make_unique<Type>();
                t->kind = TypeKind::StaticArray;
                t->low = it->first;
                t->high = it->second;
                t->elem = elem;
                elem = ownType(std::move(t));
            }
            // The loop ran at least once, so elem is the outermost array just created and not the
            // shared element type. Only that array carries the name.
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
        return ownType(std::move(t));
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
                // Each field is added before the next is checked, so a name repeated within one
                // group, as in a, a: Integer, is found too.
                if (t->fieldIndex(n.toUpper()) >= 0)
                    error(QStringLiteral("Duplicate identifier '%1'").arg(q(n)));
                t->fields.push_back({n.toUpper(), n, ft});
            }
            // The semicolon before "end" may be left out; after a field without one, only "end"
            // can follow.
            if (!accept(Tok::Semi))
                break;
        }
        expect(Tok::KwEnd);
        return ownType(std::move(t));
    }
    case Tok::KwProcedure:
    case Tok::KwFunction:
        return parseProcType(m_tok.tok == Tok::KwFunction, name);
    case Tok::IntLit:
    case Tok::Minus:
    case Tok::StrLit: {
        std::unique_ptr<Type> t = parseSubRange(name);
        if (t->kind == TypeKind::Integer)
            t->ik = IntKind::S32;
        return ownType(std::move(t));
    }
    case Tok::Caret:
        next();
        // The target type must parse, but it is then dropped: ^Integer and ^Byte both become the
        // one built-in pointer type.
        parseType();
        return B().pointer;
    default:
        error(QStringLiteral("Type expected"));
    }
}

Type *Parser::ownType(std::unique_ptr<Type> t)
{
    // The address is read before the move, which empties t. The returned pointer does not own the
    // type.
    Type *raw = t.get();
    if (m_program)
        m_program->ownedTypes.push_back(std::move(t));
    else
        m_overlay->ownType(std::move(t));
    return raw;
}

// lo..hi of constants: a sub-range of lo's ordinal type, not yet owned.
std::unique_ptr<Type> Parser::parseSubRange(const QByteArray &name)
{
    const Token at = m_tok;
    const ConstValue lo = parseConstExpr();
    expect(Tok::DotDot);
    const ConstValue hi = parseConstExpr();
    if (!lo.type->isOrdinal() || !hi.type->isOrdinal())
        errorAt(at.row, at.col, QStringLiteral("Ordinal type required"));
    // Copying lo's type keeps its kind: 'a'..'z' becomes a character type with low 97 and high
    // 122.
    auto t = std::make_unique<Type>(*lo.type);
    t->name = name;
    t->low = lo.i;
    t->high = hi.i;
    return t;
}

// Entered with the keyword still current, which is why the caller works out isFunction first. A
// trailing "of object" is marked on the signature, not on the type.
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
    return ownType(std::move(t));
}

// There is no separate constant grammar. The full expression is parsed, folded along the way, and
// refused if a constant node did not come out.
ConstValue Parser::parseConstExpr()
{
    ExprP e = parseExpr();
    if (!e->isConst())
        errorAt(e->row, e->col, QStringLiteral("Constant expression expected"));
    return constOf(*e);
}

// The reverse of constOf. Any type without a case of its own, such as an integer, character,
// Boolean or enum, is held as IntK in ival.
ExprP Parser::constExpr(const ConstValue &v, int row, int col) const
{
    static const auto kindOf = [](TypeKind k) {
        switch (k) {
        case TypeKind::Float: return EK::FloatK;
        case TypeKind::String: return EK::StrK;
        case TypeKind::WideString: return EK::WStrK;
        case TypeKind::Set: return EK::SetK;
        case TypeKind::Nil: return EK::NilK;
        default: return EK::IntK;
        }
    };
    auto e = newExpr(kindOf(v.type->kind), v.type, row, col);
    // All payloads are copied whatever the kind, since a one-character literal uses both ival and
    // its texts, and the texts are needed if it is later converted to a string.
    e->ival = v.i;
    e->fval = v.f;
    e->sval = v.s;
    e->wval = v.w;
    std::copy(v.bits, v.bits + 4, e->bits);
    return e;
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

} // namespace qiv::pascal
