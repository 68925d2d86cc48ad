/*
 * Turns the argument part of a call into tree nodes. Arguments are checked and converted against a
 * signature while they are read, so the heading has to be settled first: argumentsAhead() counts
 * them on a copy of the lexer, and overloadFor() and parseMemberArgs() choose by that count.
 * finishCall() then joins parsing and makeCall() for plain routines, while importMember() gives a
 * class member its native slot in the program. parseIntrinsic() works the other way round: it
 * reads its arguments without a signature and then checks them routine by routine, yielding a
 * constant, a conversion, an intrinsic node or a call into the standard library.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/Parser_p.h"
#include "platform/pascal/StdLib.h"

// The parser's calls: arguments, native imports, and the routines compiled inline (intrinsics).
namespace qiv::pascal {

using namespace detail;

// The position of a name is its intrinsic number, so the order must match the constants such as
// iLength that parseIntrinsic() switches on.
const char *const kIntrNames[] = {
    "LENGTH", "SETLENGTH", "HIGH", "LOW", "ORD", "CHR", "SUCC", "PRED", "INC", "DEC", "ASSIGNED",
    "WRITE", "WRITELN", "GETARRAYLENGTH", "SETARRAYLENGTH", "STRGET", "STRSET", "ABS", "COPY", "",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof(kIntrNames) / sizeof(kIntrNames[0]) == iIntrCount);

// Compares exactly, so the name must already be upper case. The result is the number
// parseIntrinsic() takes, or -1 for a name that is no intrinsic.
int detail::intrinsicOf(const QByteArray &upper)
{
    for (int i = 0; i < iIntrCount; ++i)
        if (upper == kIntrNames[i])
            return i;
    return -1;
}

int Parser::addNative(const FuncDecl *f) { return m_program->addNative(f); }

// Returns the index into natives, not into imports. With three natives and no imports so far, the
// first member used gets import 0 and native slot 3, and the slot's import field links the two.
int Parser::importMember(ImportKind kind, const MemberDecl *m)
{
    // One slot serves every use of a member in the same way. Reading and writing one property
    // differ in kind and so get a slot each.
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
        if (kind == ImportKind::Write) {
            // The value written comes right after Self, as slot 2, and the indexes follow it.
            n.releaseArg.push_back(m->propType->isManaged());
            // The size just after the push is the 1-based number of the slot, here 2.
            n.noteObjectArg(int(n.releaseArg.size()), m->propType, ParamMode::Value, m->key);
        }
        for (const Type *t : m->indexTypes)
            n.releaseArg.push_back(t->isManaged());
        n.resultManaged = kind == ImportKind::Read && m->propType->isManaged();
    } else {
        for (const Param &p : m->sig->params) {
            // A var parameter refers to the caller's own variable, so it is not marked for release
            // even when its type is managed.
            n.releaseArg.push_back(p.mode != ParamMode::Var && p.type->isManaged());
            n.noteObjectArg(int(n.releaseArg.size()), p.type, p.mode, p.name);
        }
        // A constructor's result counts as managed whether or not its heading names a result type.
        n.resultManaged = kind == ImportKind::Construct || (m->sig->result && m->sig->result->isManaged());
    }
    n.argSlots = int(n.releaseArg.size());
    m_program->natives.push_back(std::move(n));
    return int(m_program->natives.size() - 1);
}

// Counts the arguments of the call whose opening bracket is the current token, without moving the
// parser. "(a, f(b, c), [1, 2])" has two commas outside inner brackets and gives 3; "()" gives 0.
size_t detail::argumentsAhead(const Lexer &lex, Tok at)
{
    if (at != Tok::LParen)
        return 0;
    // The bracket itself has already been read from the lexer, so the copy's first token is the
    // one after it.
    Lexer ahead = lex;
    size_t count = 0;
    int depth = 0;
    bool any = false;
    // Unfinished or bad text merely ends the count; the error is reported when the parser itself
    // gets there.
    for (Token t = ahead.next(); t.tok != Tok::Eof && t.tok != Tok::Error; t = ahead.next()) {
        if (t.tok == Tok::LParen || t.tok == Tok::LBracket) {
            ++depth;
        } else if ((t.tok == Tok::RParen || t.tok == Tok::RBracket) && depth > 0) {
            // Closes an inner bracket. At depth 0 a round one is the end of the call.
            --depth;
        } else if (t.tok == Tok::RParen) {
            break;
        } else if (t.tok == Tok::Comma && depth == 0) {
            ++count;
        }
        // Tells "(a)" from "()", which both hold no comma.
        any = true;
    }
    return count + (any ? 1 : 0);
}

const FuncDecl *Parser::overloadFor(const FuncDecl *func) const
{
    // A single declaration needs no look-ahead; a wrong number of arguments is then reported while
    // they are parsed.
    if (!func->overload)
        return func;
    const size_t count = argumentsAhead(*m_lex, m_tok.tok);
    for (const FuncDecl *d = func; d; d = d->overload)
        if (d->sig->params.size() == count)
            return d;
    return func;
}

// m is both input and output: it comes in as one declaration of the name and leaves as the heading
// the arguments were parsed against, so the caller must build the call from the new value.
std::vector<ExprP> Parser::parseMemberArgs(const MemberDecl *&m, const Token &at, std::vector<uint8_t> &byRef)
{
    std::vector<const MemberDecl *> headings; // the last declared first
    for (auto it = m->owner->members.rbegin(); it != m->owner->members.rend(); ++it)
        if (it->kind == m->kind && it->key == m->key)
            headings.push_back(&*it);
    // A single heading is kept whatever the count, so that its own error is the one reported.
    if (headings.size() > 1) {
        const size_t count = argumentsAhead(*m_lex, m_tok.tok);
        std::erase_if(headings, [&](const MemberDecl *h) { return h->sig->params.size() != count; });
    }
    // No heading takes this many arguments, so the one the caller passed is used and m stays as it
    // was.
    if (headings.empty())
        return parseOptionalArgs(*m->sig, at, byRef);
    // Each heading but the last tried is parsed from here and given up on its first error.
    for (size_t k = 0; k + 1 < headings.size(); ++k) {
        // A tried heading moves the lexer, both tokens, the messages and the register lists. All
        // of them are put back on failure, so the next heading starts from the same state;
        // whatever else argument parsing comes to change for good must be added here.
        const Lexer lex = *m_lex;
        const Token tok = m_tok;
        const Token prev = m_prev;
        const size_t messages = m_messages.size();
        const size_t regs = m_regTypes.size();
        try {
            // Collected apart, so a failed attempt leaves no flags in the caller's list.
            std::vector<uint8_t> tried;
            std::vector<ExprP> args = parseOptionalArgs(*headings[k]->sig, at, tried);
            m = headings[k];
            byRef = std::move(tried);
            return args;
        } catch (const ECompileError &) {
            *m_lex = lex;
            m_tok = tok;
            m_prev = prev;
            // The error was recorded before it was thrown; left in place, it would remain after
            // another heading succeeds.
            m_messages.resize(messages);
            // Drops registers allocated while the arguments were tried.
            m_regTypes.resize(regs);
            m_regByRef.resize(regs);
        }
    }
    // Parsed outside the try, so an error here ends the compile. When just one heading is left, it
    // is the only one parsed.
    m = headings.back();
    return parseOptionalArgs(*m->sig, at, byRef);
}

// A routine of 0 or more is a script routine's index; otherwise func must be set, as its signature
// is used.
ExprP Parser::finishCall(const Token &at, int routine, const FuncDecl *func)
{
    // Chosen while the opening bracket is still the current token, because the count starts there
    // and the arguments are converted to the chosen parameters.
    if (func)
        func = overloadFor(func);
    const Signature &sig = routine >= 0 ? *m_program->routines[size_t(routine)].sig : *func->sig;
    std::vector<uint8_t> byRef;
    std::vector<ExprP> args = parseOptionalArgs(sig, at, byRef);
    if (routine >= 0)
        return makeCall(EK::Call, routine, sig, std::move(args), std::move(byRef), at);
    return makeCall(EK::CallNative, addNative(func), sig, std::move(args), std::move(byRef), at);
}

std::vector<ExprP> Parser::parseOptionalArgs(const Signature &sig, const Token &at, std::vector<uint8_t> &byRef)
{
    if (m_tok.tok == Tok::LParen)
        return parseArgs(sig, at, byRef);
    // There is no bracket to point at, so the error is placed at the name of the routine.
    if (!sig.params.empty())
        errorAt(at.row, at.col, QStringLiteral("Not enough actual parameters"));
    return {};
}

std::vector<ExprP> Parser::parseArgs(const Signature &sig, const Token &at, std::vector<uint8_t> &byRef)
{
    std::vector<ExprP> args;
    expect(Tok::LParen);
    if (m_tok.tok != Tok::RParen) {
        do {
            // One argument is added per round, so the size is also the index of the parameter; it
            // is checked before the parameter is read.
            const size_t i = args.size();
            if (i >= sig.params.size())
                error(QStringLiteral("Too many actual parameters"));
            const Param &p = sig.params[i];
            ExprP a;
            // A '[' starts an array only where the parameter is one. For other parameter types it
            // is left to parseExpr().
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
                        // Each element is converted to the element type on its own, so [1, 2]
                        // passed to an open array of Double holds two converted values. An empty
                        // [] leaves the node without children.
                        a->kids.push_back(convert(parseExpr(), p.type->elem));
                    } while (accept(Tok::Comma));
                }
                expect(Tok::RBracket);
            } else {
                a = parseExpr();
            }
            if (p.mode == ParamMode::Var) {
                // The routine works on the caller's variable itself, so an expression such as A +
                // 1 cannot be passed.
                if (!a->isLValue())
                    errorAt(a->row, a->col, QStringLiteral("Variable required"));
                // No conversion can be put in between, so the types must agree as they are.
                // Integers need the same kind: a Cardinal variable does not fit an Integer
                // parameter. Enumerations match by their lists of names and sets by their element
                // type. An open array takes any array with the same element type, and a class
                // parameter takes a variable of a descendant class.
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
                // One flag per argument, in step with args.
                byRef.push_back(1);
            } else {
                a = convert(std::move(a), p.type);
                byRef.push_back(0);
            }
            args.push_back(std::move(a));
        } while (accept(Tok::Comma));
    }
    expect(Tok::RParen);
    // Checked after the closing bracket and reported at the routine's name, as no single argument
    // is at fault.
    if (args.size() < sig.params.size())
        errorAt(at.row, at.col, QStringLiteral("Not enough actual parameters"));
    return args;
}

ExprP Parser::makeCall(EK kind, int index, const Signature &sig, std::vector<ExprP> args,
                       std::vector<uint8_t> byRef, const Token &at)
{
    // A procedure's call gets the void type, so the node has a type in either case.
    auto e = newExpr(kind, sig.result ? sig.result : B().voidT, at.row, at.col);
    // The meaning depends on the kind: a script routine for EK::Call, a native slot for
    // EK::CallNative.
    e->index = index;
    e->kids = std::move(args);
    e->byRef = std::move(byRef);
    // Pads with 0, by value, when fewer flags than arguments were given, so byRef can be indexed
    // like kids.
    e->byRef.resize(e->kids.size(), 0);
    return e;
}

ExprP Parser::parseIntrinsic(const Token &id, int which)
{
    // The type is filled in by the cases below; those that return a constant, a conversion or a
    // call drop this node.
    auto e = newExpr(EK::Intrinsic, nullptr, id.row, id.col);
    // Marks an intrinsic that is a statement and has no value: ival carries the statement kind,
    // fval is 1 for counting down, and op holds a marker in place of an Intr value.
    auto statement = [&](SK kind, bool down = false) {
        e->op = 0xFE;
        e->ival = int64_t(kind);
        e->fval = down ? 1 : 0;
        e->type = B().voidT;
    };
    // High(Integer), Low(TDay): a type name alone as the argument.
    const Type *typeArg = which == iHigh || which == iLow ? parseTypeArgument() : nullptr;
    // With a type argument no brackets are read here and args stays empty, so the cases for High
    // and Low must test typeArg before they use args[0].
    const bool hasArgs = !typeArg && accept(Tok::LParen);
    std::vector<ExprP> args;
    if (hasArgs && m_tok.tok != Tok::RParen) {
        do {
            args.push_back(parseExpr());
        } while (accept(Tok::Comma));
    }
    if (hasArgs)
        expect(Tok::RParen);
    // Each case calls this before it touches args, with the lowest and highest number it takes.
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
            // The length of a literal is known now: Length('abc') becomes the constant 3.
            if (args[0]->kind == EK::StrK)
                return intConst(args[0]->sval.size(), B().integer, id.row, id.col);
            e->op = uint8_t(Intr::LengthS);
        } else if (t->kind == TypeKind::Char) {
            return intConst(1, B().integer, id.row, id.col);
        } else if (t->kind == TypeKind::WideString) {
            e->op = uint8_t(Intr::LengthW);
        } else if (t->kind == TypeKind::StaticArray) {
            // The bounds are part of the type, so array[2..6] gives 6 - 2 + 1 = 5 and the argument
            // itself is dropped.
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
        // The length is written back into the variable, so an expression is refused.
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
        if (!typeArg)
            need(1, 1);
        const Type *t = typeArg ? typeArg : args[0]->type;
        // An array's bounds come out as Integer, while an ordinal keeps its own type, so
        // High(Byte) is a Byte.
        if (t->kind == TypeKind::StaticArray)
            return intConst(which == iHigh ? t->high : t->low, B().integer, id.row, id.col);
        if (t->isOrdinal())
            return intConst(which == iHigh ? t->high : t->low, t, id.row, id.col);
        // What remains needs a value to look at, and a type name such as String has none.
        if (typeArg)
            errorAt(id.row, id.col, QStringLiteral("Type mismatch"));
        // Strings count from 1 and the arrays left here from 0, so Low is a constant for both.
        if (which == iLow)
            return intConst(t->kind == TypeKind::String || t->kind == TypeKind::WideString ? 1 : 0, B().integer, id.row, id.col);
        e->type = B().integer;
        e->op = uint8_t(Intr::High);
        // With the first character at 1, the highest index of a string equals its length: 3 for
        // 'abc'.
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
        // An integer keeps its own type, so an Int64 is not narrowed; other ordinals become
        // Integer, as Ord('A') gives 65.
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
        // Computed as an Int64 sum, since a Char or an enumeration cannot be added to directly,
        // and then cast back. Pred('B') is 66 + -1 = 65, turned into a Char again.
        ExprP sum = binary(BinOp::Add, convert(std::move(args[0]), B().int64, true), std::move(one), id.row, id.col);
        return convert(std::move(sum), t, true);
    }
    case iInc:
    case iDec: {
        need(1, 2);
        requireLValue(*args[0], which == iInc ? "Inc" : "Dec");
        if (!args[0]->type->isOrdinal())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Ordinal expression expected"));
        // Dec shares the node of Inc and differs in the direction flag, so the step is not
        // negated. A node with one child was written without a step.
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
            // Each argument ends up as a string expression, whatever its type, so the code
            // generator has one kind of operand to write. Numbers and Booleans get there by a call
            // into the standard library.
            if (t->kind == TypeKind::Integer || t->kind == TypeKind::Float || t->kind == TypeKind::Boolean) {
                const FuncDecl *f = StdLib::api().findFunc(t->kind == TypeKind::Integer ? "INT64TOSTR"
                                                           : t->kind == TypeKind::Float ? "FLOATTOSTR"
                                                                                        : "!BOOLTOSTR");
                std::vector<ExprP> one;
                // The library must declare these names: f is used without a check, and the
                // argument takes the type its heading gives.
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
        // The result follows the string: WideChar from a WideString, Char from the others.
        auto x = newExpr(EK::StrIndex, args[0]->type->kind == TypeKind::WideString ? B().wideChar : B().charT, id.row, id.col);
        if (!args[0]->type->isStringLike())
            errorAt(args[0]->row, args[0]->col, QStringLiteral("Type mismatch"));
        x->kids.push_back(std::move(args[0]));
        x->kids.push_back(convert(std::move(args[1]), B().int64));
        return x;
    }
    case iStrSet: {
        need(3, 3);
        // The string is the last argument and is changed in place, so it must be a variable.
        requireLValue(*args[2], "StrSet");
        const bool wide = args[2]->type->kind == TypeKind::WideString;
        if (!wide && args[2]->type->kind != TypeKind::String)
            errorAt(args[2]->row, args[2]->col, QStringLiteral("Type mismatch"));
        statement(SK::StrSet);
        // The children run string, index, character, the reverse of the source order: StrSet('x',
        // 2, S) gives S, 2, 'x'.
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
        // Everything but an integer takes the float version, Variants included.
        const bool isFloat = t->kind != TypeKind::Integer;
        const FuncDecl *f = StdLib::api().findFunc(isFloat ? "!ABSF" : "!ABSI");
        std::vector<ExprP> one;
        one.push_back(convert(std::move(args[0]), f->sig->params[0].type));
        ExprP call = makeCall(EK::CallNative, addNative(f), *f->sig, std::move(one), {0}, id);
        // The result is cast back to the 32-bit type unless the argument was Int64. Cardinal stays
        // Cardinal, and smaller types such as Byte come out as Integer.
        if (!isFloat && t != B().int64)
            return convert(std::move(call), t->ik == IntKind::U32 ? B().cardinal : B().integer, true);
        return call;
    }
    case iCopy: {
        need(3, 3);
        // A WideString has its own version so that its text is not converted on the way; any other
        // argument is converted to what !COPY takes.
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
    // Reached by a number without a case above. errorAt() does not return, so no value is needed
    // here.
    errorAt(id.row, id.col, QStringLiteral("Unknown identifier '%1'").arg(q(id.text)));
}

} // namespace qiv::pascal
