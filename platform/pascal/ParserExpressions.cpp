/*
 * Parses expressions straight into typed trees, checking types and folding constants as each node
 * is built. parseSubExpr climbs the operator priorities, parseFactor reads single operands, and
 * parseDesignator joins parseIdentifier, which resolves the first name, with parseSelectors, which
 * wraps the result in members, indexes and calls. Nodes are owned through ExprP and each step
 * moves the tree so far into its new parent. The methods depend on the current token in m_tok, so
 * what has been consumed before a call matters. Nesting depth is counted throughout, both for
 * recursion and for trees that grow by looping.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/Parser_p.h"
#include "platform/pascal/StdLib.h"

// The parser's expressions: operators, factors, designators and their selectors, identifiers.
namespace qiv::pascal {

using namespace detail;

namespace {
// Binding priorities, loosest first. Every binary operator associates to the left.
enum Priority : int { kLoosest = 0, kRelational, kAdding, kMultiplying, kUnary };

// The binary operators: one row per token. is and as take a class type on their right and
// build a class test instead of op.
struct InfixOperator {
    Tok tok;
    Priority priority;
    BinOp op;
    // Rows that leave this out get false. Where it is true, parseSubExpr goes to parseClassTest
    // and does not read op.
    bool classTest = false;
};
// Each token has one row, so the row order has no effect and only the priority counts. "and" ranks
// with multiplication, so a > 0 and b > 0 groups as a > (0 and b) > 0 unless the comparisons are
// bracketed.
constexpr InfixOperator kInfixOperators[] = {
    {Tok::Eq, kRelational, BinOp::Eq},
    {Tok::Ne, kRelational, BinOp::Ne},
    {Tok::Lt, kRelational, BinOp::Lt},
    {Tok::Le, kRelational, BinOp::Le},
    {Tok::Gt, kRelational, BinOp::Gt},
    {Tok::Ge, kRelational, BinOp::Ge},
    {Tok::KwIn, kRelational, BinOp::In},
    {Tok::KwIs, kRelational, BinOp::Eq, true},
    {Tok::Plus, kAdding, BinOp::Add},
    {Tok::Minus, kAdding, BinOp::Sub},
    {Tok::KwOr, kAdding, BinOp::Or},
    {Tok::KwXor, kAdding, BinOp::Xor},
    {Tok::Star, kMultiplying, BinOp::Mul},
    {Tok::Slash, kMultiplying, BinOp::FDiv},
    {Tok::KwDiv, kMultiplying, BinOp::Div},
    {Tok::KwMod, kMultiplying, BinOp::Mod},
    {Tok::KwAnd, kMultiplying, BinOp::And},
    {Tok::KwShl, kMultiplying, BinOp::Shl},
    {Tok::KwShr, kMultiplying, BinOp::Shr},
    {Tok::KwAs, kMultiplying, BinOp::Eq, true},
};

// Null means the token is no binary operator, which is how an expression ends at a bracket, a
// comma, ".." or a keyword such as "then".
const InfixOperator *infixOperatorOf(Tok t)
{
    for (const InfixOperator &o : kInfixOperators)
        if (o.tok == t)
            return &o;
    return nullptr;
}
} // namespace

ExprP Parser::parseExpr() { return parseSubExpr(kLoosest); }

// An operand and the binary operators after it that bind tighter than limit; the right side of
// each is parsed at the operator's own priority, so equal priorities associate to the left.
ExprP Parser::parseSubExpr(int limit)
{
    const Nesting level(*this, Level::Expressions);
    const Token at = m_tok;
    ExprP l;
    // In -a + b the limit 0 is raised to kAdding, so the inner call takes a and stops at the plus,
    // whose priority is not above the limit. The sign is applied, and the loop below then adds b
    // to -a.
    if (at.tok == Tok::Minus || at.tok == Tok::Plus) {
        next();
        // A sign that starts an expression covers the term after it: -a and b is -(a and b). After
        // a multiplying operator it covers one factor: a mod -b * c is (a mod -b) * c.
        l = parseSubExpr(std::max<int>(limit, kAdding));
        if (at.tok == Tok::Minus)
            l = unary(UnOp::Neg, std::move(l), at.row, at.col);
        else if (!l->type->isNumeric() && !isVarType(l->type))
            errorAt(at.row, at.col, QStringLiteral("Type mismatch"));
    } else if (at.tok == Tok::KwNot) {
        next();
        // kUnary is above each priority in the table, so "not" takes one operand with its
        // selectors: not a and b is (not a) and b.
        l = unary(UnOp::Not, parseSubExpr(kUnary), at.row, at.col);
    } else {
        l = parseFactor();
    }
    for (;;) {
        const InfixOperator *op = infixOperatorOf(m_tok.tok);
        // In 10 - 4 - 3 the right side is parsed with limit kAdding and stops at the second minus,
        // giving 4. The loop then builds 10 - 4 and subtracts 3 from that, for 3.
        if (!op || op->priority <= limit)
            return l;
        if (op->classTest) {
            // The test puts the tree built so far one level deeper.
            enterLevel(Level::Expressions);
            l = parseClassTest(op->tok == Tok::KwIs ? Intr::ObjIs : Intr::ObjAs, std::move(l));
            continue;
        }
        // Kept so that type errors in the operation point at the operator and not at an operand.
        const Token opAt = m_tok;
        next();
        ExprP r = parseSubExpr(op->priority);
        // Only the address is kept, for the comparison below. It must not be followed, because
        // binary() takes over the node.
        const Expr *before = l.get();
        l = binary(op->op, std::move(l), std::move(r), opAt.row, opAt.col);
        // An operator that puts the tree built so far under a node of its own makes it one level
        // deeper; one that folds to a constant or continues a run of its own kind does not, so
        // a + b + ... + z is one level however long (the walks over the tree loop over a run).
        if (l.get() != before && !l->isConst())
            enterLevel(Level::Expressions);
    }
}

// x is T, x as T: the object on the left, a class type on the right.
ExprP Parser::parseClassTest(Intr which, ExprP l)
{
    // Entered with "is" or "as" still current. The right side is read by parseType, since a type
    // name alone is not a valid expression.
    const Token at = m_tok;
    next();
    const Type *t = parseType();
    if (!isClassType(l->type) || !isClassType(t))
        errorAt(at.row, at.col, QStringLiteral("Class type expected"));
    // "is" answers a Boolean, while "as" gives the same object typed as T, so members of T can be
    // selected from it.
    auto e = newExpr(EK::Intrinsic, which == Intr::ObjIs ? B().boolean : t, at.row, at.col);
    e->op = uint8_t(which);
    // The class declaration travels as its address in ival, so it has to stay at that address for
    // as long as the tree is used.
    e->ival = int64_t(reinterpret_cast<intptr_t>(t->cls));
    e->kids.push_back(std::move(l));
    return e;
}

ExprP Parser::parseFactor()
{
    const Token at = m_tok;
    switch (m_tok.tok) {
    case Tok::IntLit: {
        next();
        // The type follows the size of the literal: 2147483647 is an Integer and 2147483648 an
        // Int64. A minus sign is a separate token and is applied later.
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
            // The cast through uint8_t keeps characters above 127 positive where char is signed.
            // 'A' gets 65. An empty or longer literal goes on to StrK below.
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
        // A bracketed expression can be selected from directly, as in (x as T).Name, which the low
        // reach of "as" would otherwise not allow.
        return m_tok.tok == Tok::Dot || m_tok.tok == Tok::LBracket ? parseSelectors(std::move(e)) : std::move(e);
    }
    case Tok::LBracket:
        return parseSetLiteral(nullptr);
    case Tok::At: {
        next();
        // A ProcRef already stands for the routine itself, so "@" adds no node; it only insists
        // that the designator is one.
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

// Elements are collected in kids as pairs of low and high, with a null high for a single value. If
// all are constant, the pairs are folded into a bit mask and removed; otherwise they stay for
// evaluation at run time.
ExprP Parser::parseSetLiteral(const Type *hint)
{
    const Token at = m_tok;
    expect(Tok::LBracket);
    auto e = newExpr(EK::SetLit, nullptr, at.row, at.col);
    // A hint, when given, fixes the element type. Without one the first element decides it.
    const Type *elem = hint ? hint->elem : nullptr;
    bool allConst = true;
    if (m_tok.tok != Tok::RBracket) {
        do {
            ExprP lo = parseExpr();
            if (!lo->type->isOrdinal())
                errorAt(lo->row, lo->col, QStringLiteral("Ordinal expression expected"));
            // Integer elements are taken as Byte, which matches the 0..255 a set can hold.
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
    // An empty [] has no element to learn from and falls back to Byte when there is no hint. It
    // also counts as constant, and so becomes a SetK with no bits set.
    t->elem = elem ? elem : B().byte;
    e->type = ownType(std::move(t));
    if (allConst) {
        e->kind = EK::SetK;
        // Steps by two because of the pairing: the low bound is at i and the high bound or null at
        // i + 1.
        for (size_t i = 0; i < e->kids.size(); i += 2) {
            const int64_t lo = e->kids[i]->ival;
            const int64_t hi = e->kids[i + 1] ? e->kids[i + 1]->ival : lo;
            for (int64_t v = lo; v <= hi; ++v) {
                // Checked before the shift, so the word index stays within 0..3, and a huge range
                // stops at its first value past 255. A range with lo above hi adds nothing.
                if (v < 0 || v > 255)
                    errorAt(at.row, at.col, QStringLiteral("Set element out of range"));
                // v >> 6 picks the word and v & 63 the bit: 65 sets bit 1 of word 1. So [62..65]
                // sets the top two bits of word 0 and the lowest two of word 1.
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
    // The name is consumed before it is resolved, because parseIdentifier looks at the token after
    // it, such as "(", "." or ":=", to choose between a call, a cast and a reference.
    next();
    return parseSelectors(parseIdentifier(id));
}

// The selectors after a designator or a bracketed expression: .member, [index], (arguments).
ExprP Parser::parseSelectors(ExprP e)
{
    // The enterLevel calls in the loop have no matching leave, so the depth is put back here once
    // the chain of selectors is done.
    const QScopedValueRollback<int> restore(m_depth[int(Level::Expressions)]);
    for (;;) {
        // Each selector (a member, an index, a call) puts the tree built so far one level deeper.
        if (m_tok.tok == Tok::Dot) {
            enterLevel(Level::Expressions);
            next();
            const Token member = m_tok;
            const QByteArray key = m_tok.upper;
            expectIdent();
            if (e->type && e->type->kind == TypeKind::Record) {
                const int fi = e->type->fieldIndex(key);
                if (fi < 0)
                    errorAt(member.row, member.col, QStringLiteral("Unknown identifier '%1'").arg(q(member.text)));
                // The field is addressed by its position in the record, so later steps need no
                // lookup by name.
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
            // Each pass wraps the result of the one before, so a[i, j] builds the same tree as
            // a[i][j].
            do {
                enterLevel(Level::Expressions);
                ExprP idx = parseExpr();
                if (e->type->isArray()) {
                    if (!idx->type->isOrdinal())
                        errorAt(idx->row, idx->col, QStringLiteral("Ordinal expression expected"));
                    auto x = newExpr(EK::Index, e->type->elem, at.row, at.col);
                    // Only a constant index into a static array can be judged here. For
                    // array[1..3], a[4] is an error at once.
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
        // Calls through a value of procedural type. A ProcRef is left out, because parseIdentifier
        // has already handled a routine name followed by a bracket.
        if (m_tok.tok == Tok::LParen && e->type && e->type->kind == TypeKind::Proc && e->kind != EK::ProcRef) {
            enterLevel(Level::Expressions);
            const Token at = m_tok;
            std::vector<uint8_t> byRef;
            // This reference stays usable after e is moved below, since the node's type is not
            // owned by the node.
            const Signature &sig = *e->type->sig;
            std::vector<ExprP> args = parseArgs(sig, at, byRef);
            auto call = newExpr(EK::CallInd, sig.result ? sig.result : B().voidT, at.row, at.col);
            call->kids.push_back(std::move(e));
            // The procedural value is the first kid, so byRef starts with a 0 for it. The two
            // lists must stay the same length, with argument i at position i + 1 in both.
            call->byRef.push_back(0);
            for (size_t i = 0; i < args.size(); ++i) {
                call->kids.push_back(std::move(args[i]));
                call->byRef.push_back(byRef[i]);
            }
            e = std::move(call);
            continue;
        }
        if (m_tok.tok == Tok::Caret)
            error(QStringLiteral("Pointers cannot be dereferenced"));
        return e;
    }
}

// The innermost with-target that has a field or member of this name, null for none.
const Parser::WithScope *Parser::withScopeOf(const QByteArray &key) const
{
    // Searched backwards because the innermost scope is the last one added. The result points into
    // m_with, so it holds only until that list changes.
    for (auto it = m_with.rbegin(); it != m_with.rend(); ++it) {
        if (it->type->kind == TypeKind::Record ? it->type->fieldIndex(key) >= 0
                                               : it->type->cls->findMember(key, true) || it->type->cls->findMember(key, false))
            return &*it;
    }
    return nullptr;
}

// A type name alone between brackets, as in High(Integer): consumed and returned. Anything else
// (an expression, a cast such as High(Byte(x))) is left to the caller: null.
const Type *Parser::parseTypeArgument()
{
    // Looks ahead on a copy of the lexer, so nothing is consumed unless the whole "(Name)" pattern
    // fits. The "(" is already in m_tok, which makes the copy's first token the name.
    Lexer ahead = *m_lex;
    const Token name = ahead.next();
    if (m_tok.tok != Tok::LParen || name.tok != Tok::Ident || ahead.next().tok != Tok::RParen
        || withScopeOf(name.upper))
        return nullptr;
    const Symbol *s = findSymbol(name.upper);
    // A declared symbol hides a type of the same name even when it is not a type: if a variable is
    // called Byte, the result is null and the caller parses an expression.
    const Type *t = s ? (s->kind == Symbol::TypeName ? s->type : nullptr) : lookupType(name.upper);
    if (t) {
        // Three steps pass the "(", the name and the ")".
        next();
        next();
        next();
    }
    return t;
}

// Resolves a name from the nearest meaning outwards: with-targets, declared symbols, built-in
// literals, intrinsics, types, then constants and functions of the libraries. The first match
// wins, so moving a step changes which names a script can redefine. The identifier is already
// consumed and m_tok is the token after it.
ExprP Parser::parseIdentifier(const Token &id)
{
    const QByteArray &key = id.upper;
    if (const WithScope *with = withScopeOf(key)) {
        if (with->type->kind == TypeKind::Record) {
            const int fi = with->type->fieldIndex(key);
            // For a record the with-target's register is read through a Deref node and the field
            // is taken from that. For an object the register is used directly as the value, as
            // shown further down.
            auto base = newExpr(EK::Deref, with->type, id.row, id.col);
            base->index = with->reg;
            auto f = newExpr(EK::Field, with->type->fields[size_t(fi)].type, id.row, id.col);
            f->index = fi;
            f->kids.push_back(std::move(base));
            return f;
        }
        auto self = newExpr(EK::Local, with->type, id.row, id.col);
        self->index = with->reg;
        return parseMember(std::move(self), id);
    }
    if (Symbol *s = findSymbol(key)) {
        switch (s->kind) {
        case Symbol::Var: {
            auto e = newExpr(s->global ? EK::Global : (s->byRef ? EK::RefParam : EK::Local), s->type, id.row, id.col);
            e->index = s->index;
            return e;
        }
        case Symbol::Const:
            return constExpr(s->cv, id.row, id.col);
        case Symbol::TypeName: {
            // A class type followed by a dot leads to a constructor call. Any other use of a type
            // name as an operand has to be a cast.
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
            // The reference gets a procedural type of its own that shares the routine's signature,
            // so it can be checked against variables and parameters of procedural type.
            auto t = std::make_unique<Type>();
            t->kind = TypeKind::Proc;
            t->sig = m_program->routines[size_t(s->index)].sig;
            e->type = ownType(std::move(t));
            // A bare function name is a call only if it takes no parameters. Before ":=" and
            // inside the function's own body it stays a reference, so a function without
            // parameters has to write F() to call itself.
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
    // With writing switched off, the two write names are not treated as intrinsics and fall
    // through to the lookups below, where they may still be found as something else.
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
        // The library constant is entered as a symbol, and the name is resolved once more so that
        // the Const case above builds the node. The \x01 prefix cannot be typed in a Pascal
        // identifier, so the entry does not clash with a name declared by the script.
        Symbol tmp;
        tmp.kind = Symbol::Const;
        tmp.type = c->value.type;
        tmp.cv = c->value;
        m_globals->syms.insert("\x01" + key, tmp);
        Token alias = id;
        alias.upper = "\x01" + key;
        return parseIdentifier(alias);
    }
    // Same order as for constants: the standard library, then the API if there is one, then the
    // overlay. The -1 passed on stands in place of a routine index, as these functions have no
    // entry in the program.
    const FuncDecl *f = StdLib::api().findFunc(key);
    if (!f && m_api)
        f = m_api->findFunc(key);
    if (!f)
        f = m_overlay->findFunc(key);
    if (f)
        return finishCall(id, -1, f);
    errorAt(id.row, id.col, QStringLiteral("Unknown identifier '%1'").arg(q(id.text)));
}

// Turns a property or method of an object into a native call, or into a write node when ":="
// follows. The member name is already consumed. self becomes the first kid, ahead of any indexes
// or arguments.
ExprP Parser::parseMember(ExprP self, const Token &member)
{
    const ClassDecl *cls = self->type->cls;
    const MemberDecl *prop = cls->findMember(member.upper, true);
    const MemberDecl *meth = cls->findMember(member.upper, false);
    // A class may have a property and a method of the same name. The method is chosen only when a
    // bracket follows; otherwise the property wins.
    if (prop && !(meth && m_tok.tok == Tok::LParen)) {
        std::vector<ExprP> indexes;
        // An indexed property needs all its indexes in one pair of brackets, each converted to its
        // declared type, so leaving them out is an error.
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
        // Reading and writing use different imports, so the next token decides here. The write
        // node holds the object and the indexes but not the assigned value, which has not been
        // parsed yet.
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
        // One entry per kid, all 0: neither the object nor the indexes are passed by reference.
        e->byRef.assign(e->kids.size(), 0);
        return e;
    }
    // Constructors are refused on an existing object; they are reached through the class name in
    // parseClassRef.
    if (!meth || meth->kind != MemberKind::Method)
        errorAt(member.row, member.col, QStringLiteral("Unknown identifier '%1'").arg(q(member.text)));
    std::vector<uint8_t> byRef;
    std::vector<ExprP> args = parseMemberArgs(meth, member, byRef);
    args.insert(args.begin(), std::move(self));
    // Keeps the flags in step with args, which has just gained self at the front.
    byRef.insert(byRef.begin(), 0);
    return makeCall(EK::CallNative, importMember(ImportKind::Call, meth), *meth->sig, std::move(args), std::move(byRef), member);
}

// Handles T.Create and its like, entered with the dot still current. Only constructors are
// accepted after a class name.
ExprP Parser::parseClassRef(const Token &id, const Type *cls)
{
    expect(Tok::Dot);
    const Token member = m_tok;
    expectIdent();
    const MemberDecl *ctor = cls->cls->findMember(member.upper, false);
    if (!ctor || ctor->kind != MemberKind::Constructor)
        errorAt(member.row, member.col, QStringLiteral("Unknown identifier '%1'").arg(q(member.text)));
    std::vector<uint8_t> byRef;
    std::vector<ExprP> args = parseMemberArgs(ctor, member, byRef);
    // The class being created travels as the first argument, so a constructor inherited from an
    // ancestor still makes an object of this class.
    args.insert(args.begin(), intConst(int64_t(reinterpret_cast<intptr_t>(cls->cls)), B().int64, id.row, id.col));
    // Matches the class argument just added, so each flag still belongs to its own argument.
    byRef.insert(byRef.begin(), 0);
    ExprP call = makeCall(EK::CallNative, importMember(ImportKind::Construct, ctor), *ctor->sig, std::move(args),
                          std::move(byRef), member);
    // The constructor may be declared by an ancestor, so the result is given the class named in
    // the source. Without this, members that only this class has could not be selected from the
    // new object.
    call->type = cls;
    return call;
}

} // namespace qiv::pascal
