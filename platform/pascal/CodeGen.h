#pragma once

#include "platform/pascal/Ast.h"
#include "platform/pascal/Program.h"

#include <QtCore/QHash>
#include <QtCore/QScopedValueRollback>

#include <vector>

namespace qiv::pascal {

// Turns the typed tree of one routine into byte code. Registers: the routine's fixed registers
// (result, parameters, locals; for the main block the globals) come first, temporaries after.
// Every register keeps one class for the whole routine (managed or not), so a frame can always
// be released by the list of its managed registers, also when an exception unwinds it.
class CodeGen
{
public:
    explicit CodeGen(Program &program);

    void genRoutine(int index, const std::vector<const Type *> &regTypes, const std::vector<uint8_t> &regByRef,
                    int argSlots, bool isMain, const Stmt &body, int endRow, int endCol);

private:
    class Nesting;
    enum class JumpKind { Break, Continue, Exit };
    struct TryEntry {
        bool isFinally = false;
        int stateReg = -1;
        struct Pending {
            int code;
            JumpKind kind;
        };
        std::vector<Pending> pending;
        std::vector<int> toFinally; // jumps into the finally block
    };
    struct LoopEntry {
        size_t tryDepth = 0;
        std::vector<int> breaks;
        std::vector<int> continues;
    };

    // Emitting. Each instruction records the current source position.
    int put(Op op, int a = 0, int b = 0, int c = 0);
    int emitBx(Op op, int a, uint32_t bx);
    int emitJump(Op op, int a = 0); // returns the instruction to patch
    void patchTo(int at, int target);
    void patchHere(int at) { patchTo(at, here()); }
    void patchListHere(std::vector<int> &list);
    int here() const { return int(m_r->code.size()); }
    void emitExtraType(const Type *t);
    void at(int row, int col);

    // Registers.
    int allocTemp(bool managed);
    int allocBlock(const std::vector<int8_t> &classes);
    int allocCallBlock(int dst, const std::vector<int8_t> &classes);
    static bool runsNoCode(const Expr &e);
    void freeReg(int r);
    bool isTemp(int r) const { return r >= m_nfixed; }
    bool managedReg(int r) const { return m_class[size_t(r)] == 1; }

    // Constants.
    int stringConst(const QByteArray &bytes);
    int wideConst(const QString &text);
    int setConst(const uint64_t bits[4]);
    void loadInt(int dst, int64_t v);
    int classRef(const ClassDecl *cls);

    // Expressions.
    bool isRegVar(const Expr &e) const;
    int regOf(const Expr &e) const;
    int valueReg(const Expr &e, std::vector<int> &temps); // a register holding e's value
    void genExpr(const Expr &e, int dst);
    void genBinary(const Expr &e, int dst);
    void genOperation(const Expr &e, int dst, int l, const Expr &right, Expr::Place place);
    void genConv(const Expr &e, int dst);
    void genCall(const Expr &e, int dst);
    void genIntrinsic(const Expr &e, int dst);
    void genSetLit(const Expr &e, int dst);
    int addrOf(const Expr &e, bool write, std::vector<int> &temps); // register holding the address
    void store(const Expr &target, const Expr &value);
    void letGoOfObject(const Expr &target, int temp);
    void holdUntilStatementEnds(int reg);
    void letGoOfHeld(size_t mark);
    void move(int dst, int src, bool managed);
    void condJump(const Expr &e, bool jumpIf, std::vector<int> &list);

    // Statements.
    void genStmt(const Stmt &s);
    void genStmtBody(const Stmt &s);
    void genFor(const Stmt &s);
    void genCase(const Stmt &s);
    void genTryExcept(const Stmt &s);
    void genTryFinally(const Stmt &s);
    void genUnwindJump(JumpKind kind);
    void genInc(const Stmt &s);
    void loopBack(const Expr &cond, bool jumpIf, int top);

    Program &m_p;
    Routine *m_r = nullptr;
    bool m_isMain = false;
    int m_nfixed = 0;
    std::vector<int8_t> m_class; // -1 unused, 0 plain, 1 managed
    std::vector<uint8_t> m_busy;
    int m_row = 0, m_col = 0;
    int m_depth = 0; // levels of the tree being walked, see Nesting
    std::vector<TryEntry> m_tries;
    std::vector<LoopEntry> m_loops;
    std::vector<int> m_exitJumps;
    std::vector<int> m_held; // temporaries a call left an object in, see letGoOfHeld
    QHash<QByteArray, int> m_strIndex;
    QHash<QString, int> m_wstrIndex;
};

} // namespace qiv::pascal
