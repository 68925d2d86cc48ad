/*
 * Builds statement trees from the token stream. A dispatcher looks at the current token and hands
 * over to one method per construct; these come back to it for nested statements and use the
 * expression parser for conditions and operands. Nodes keep expressions in kids and nested
 * statements in body at fixed positions, so the order of the push_back calls is part of the tree's
 * format. Loop depth, except depth, the stack of with targets and the scope's symbols are shared
 * parser state: a construct changes them just before the part they apply to and puts them back
 * after it.
 */
#include "platform/pascal/Parser.h"

#include "platform/pascal/Parser_p.h"

#include <QtCore/QScopedValueRollback>

#include <optional>

// The parser's statements.
namespace qiv::pascal {

using namespace detail;

// The list stops in front of "end" without taking it, so both brackets are consumed here.
StmtP Parser::parseCompound()
{
    expect(Tok::KwBegin);
    StmtP s = parseStatementList(Tok::KwEnd);
    expect(Tok::KwEnd);
    return s;
}

// Stops at either closing token and leaves it for the caller, which may need it to tell one
// construct from another, as parseTry does. The result is a Block even when there are no
// statements in it.
StmtP Parser::parseStatementList(Tok end1, Tok end2)
{
    auto block = std::make_unique<Stmt>();
    block->kind = SK::Block;
    block->row = m_tok.row;
    block->col = m_tok.col;
    for (;;) {
        if (m_tok.tok == end1 || m_tok.tok == end2)
            break;
        // An empty statement comes back as null and is dropped, so "a;;b" gives a block of two and
        // a Block made here holds no null entries.
        if (StmtP s = parseStatement())
            block->body.push_back(std::move(s));
        // After a semicolon the loop tests for the closing token again, which is why both "a; b
        // end" and "a; b; end" are accepted. Without one, only a closing token may follow.
        if (!accept(Tok::Semi)) {
            if (m_tok.tok != end1 && m_tok.tok != end2)
                error(QStringLiteral("';' expected"));
            break;
        }
    }
    return block;
}

// Returns null for an empty statement. Callers that store the result directly, such as the loops
// and parseIf, therefore put null children in the tree.
StmtP Parser::parseStatement()
{
    // Lives until the method returns. Nested statements come back through here, so there is one
    // such object for each open level.
    const Nesting level(*this, Level::Statements);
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
        // Exit is valid anywhere; the other two need an enclosing loop, counted in m_loopDepth.
        if (s->kind != SK::Exit && m_loopDepth == 0)
            error(QStringLiteral("'%1' outside of a loop").arg(s->kind == SK::Break ? "Break" : "Continue"));
        next();
        return s;
    }
    // These tokens close or separate statements, so they stay unread for the caller: in "if a then
    // else b" the "else" must still be there for parseIf.
    case Tok::Semi:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwExcept:
    case Tok::KwFinally:
    case Tok::KwElse:
        return nullptr;
    case Tok::Ident:
        // The word arrives as an identifier, not as a keyword, and is matched in upper case. If a
        // symbol of that name is found, the statement is parsed like other calls.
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

// The node tells three forms apart: no kids for a bare raise, one kid with down set for an
// exception object, and one string kid for any other expression.
StmtP Parser::parseRaise()
{
    StmtP s = newStmt(SK::Raise);
    next();
    // The same tokens that parseStatement takes as an empty statement, here meaning that no
    // operand follows.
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

// body gets two entries in any case, the then part and the else part; "if a then b" gives b and
// null. An "else" belongs to the nearest "if", because the inner call returns only after it has
// looked for one.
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
    // Raised after the condition is parsed and restored when the guard goes out of scope, also
    // when an error unwinds through here.
    const QScopedValueRollback<int> inLoop(m_loopDepth, m_loopDepth + 1);
    s->body.push_back(parseStatement());
    return s;
}

StmtP Parser::parseRepeat()
{
    StmtP s = newStmt(SK::Repeat);
    next();
    {
        // The inner block ends the guard before the condition is parsed, so only the statements
        // count as inside the loop. The condition is stored as written: true ends the loop.
        const QScopedValueRollback<int> inLoop(m_loopDepth, m_loopDepth + 1);
        s->body.push_back(parseStatementList(Tok::KwUntil));
    }
    expect(Tok::KwUntil);
    s->kids.push_back(convert(parseExpr(), B().boolean));
    return s;
}

// kids hold the variable, the start and the end value, in that order; down marks a "downto" loop.
// Both bounds are converted to the variable's type.
StmtP Parser::parseFor()
{
    StmtP s = newStmt(SK::For);
    next();
    ExprP var = parseDesignator();
    // Only a Local or Global node passes; a RefParam, for example, is refused even if its type is
    // ordinal.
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
    const QScopedValueRollback<int> inLoop(m_loopDepth, m_loopDepth + 1);
    s->body.push_back(parseStatement());
    return s;
}

// The selector is held in a local until the end, since each label is converted to its type. body
// stays empty when there is no else part, so its size must be checked before reading it.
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
            // Labels are stored as inclusive ranges. "1, 4..6:" gives the pairs 1,1 and 4,6, both
            // leading to the same arm body.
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
        // Without a semicolon this was the last arm, and "else" or "end" has to follow. With one,
        // the loop condition checks for those two.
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
    // The position is saved first because the node is made only after the protected part, when the
    // next token shows which kind it is.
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
    {
        // Covers the handlers but not the protected part: a bare raise between "try" and "except"
        // needs an outer except block.
        const QScopedValueRollback<int> inExcept(m_exceptDepth, m_exceptDepth + 1);
        if (m_tok.tok == Tok::Ident && m_tok.upper == "ON") {
            while (m_tok.tok == Tok::Ident && m_tok.upper == "ON")
                s->ons.push_back(parseOnArm());
            // With "on" arms the second body entry is the else block, or null if there is none.
            // Without them it is the whole except block and ons stays empty. A null here thus
            // differs from an empty else block.
            s->body.push_back(accept(Tok::KwElse) ? parseStatementList(Tok::KwEnd) : nullptr);
        } else {
            s->body.push_back(parseStatementList(Tok::KwEnd));
        }
    }
    expect(Tok::KwEnd);
    return s;
}

// Handles "on E: EError do" and "on EError do". The first identifier is kept in a token, because
// only the colon after it decides whether it names a variable or the class.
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
        // A symbol counts only if it is a type name; otherwise the name is looked up among the
        // types.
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
    // Holds a symbol of the same name for the length of the handler. With a variable E already in
    // scope, "on E: EError do" takes it out and puts it back below; otherwise later statements
    // would lose it.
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
    // Takes the separator so that the loop in parseTry finds the next "on", the "else" or the
    // "end".
    accept(Tok::Semi);
    return arm;
}

// Each target gets its own slot, and kids and regs run in parallel. A target goes on m_with before
// the next one is parsed, so in "with a, b do" the expression b is already parsed with a in place.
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
            const int reg = allocLocal({}, B().int64, false); // an address, not a script Pointer
            m_with.push_back({target->type, reg});
            s->kids.push_back(std::move(target));
            s->regs.push_back(reg);
        } else if (target->type->kind == TypeKind::Class) {
            // The slot holds the object reference itself, so the target need not be a variable as
            // a record must.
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
    // Removes just the targets of this statement; those of an enclosing "with" stay.
    m_with.resize(m_with.size() - pushed);
    return s;
}

void Parser::requireLValue(const Expr &e, const char *what)
{
    if (!e.isLValue())
        errorAt(e.row, e.col, QStringLiteral("Variable required (%1)").arg(QLatin1String(what)));
}

// Parses the left side before knowing what the statement is, then lets ":=" decide. The special
// targets (string index, variant index, the function's own name, properties) must be sorted out
// before the general requireLValue check. Without ":=" the node has to be a call or a prepared
// statement intrinsic.
StmtP Parser::parseSimpleStatement()
{
    const int row = m_tok.row, col = m_tok.col;
    // A statement may start with a bracketed designator: (Sender as TButton).Caption := 'x'.
    ExprP lhs = m_tok.tok == Tok::LParen ? parseFactor() : parseDesignator();
    auto s = std::make_unique<Stmt>();
    s->row = row;
    s->col = col;
    if (accept(Tok::Assign)) {
        if (lhs->kind == EK::StrIndex) {
            // s[i] := c
            ExprP value = parseExpr();
            s->kind = SK::StrSet;
            // Read before the kids are moved out below. It selects the character type the value is
            // converted to.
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
            // Local slot 0 is the function's result.
            r->index = 0;
            lhs = std::move(r);
        }
        // The own name can also arrive as a ProcRef. A procedure has no result type, so it goes on
        // to the variable check instead.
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
            // The native to call is taken from ival and replaces the node's old index.
            call->index = int(call->ival);
            // The value goes right after Self, ahead of the indexes: for "o.Items[i] := x" the
            // kids change from o, i to o, x, i. byRef is sized after this so that it has one entry
            // per kid.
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
            // Only the leftmost operand counts, and it must be the same variable: "s := x + s"
            // stays a normal assignment.
            if (left->kind == lhs->kind && left->index == lhs->index && left->type == lhs->type) {
                s->kind = SK::AppendStr;
                ExprP tail;
                if (value->kids.size() == 2) {
                    tail = std::move(value->kids[1]);
                } else {
                    // s := s + a + b appends the run a + b.
                    value->kids.erase(value->kids.begin());
                    value->row = value->chainAt.front().row;
                    value->col = value->chainAt.front().col;
                    value->chainAt.erase(value->chainAt.begin());
                    tail = std::move(value);
                }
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
    // The result of a function called as a statement is not stored.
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
        // This entry belongs to the callee, which is the first kid of an indirect call.
        call->byRef.push_back(0);
        s->kind = SK::Expr;
        s->kids.push_back(std::move(call));
        return s;
    }
    // Reached by expressions that do nothing on their own, such as a lone integer variable.
    // errorAt does not come back, so no return follows.
    errorAt(row, col, QStringLiteral("Statement expected"));
}

} // namespace qiv::pascal
