/*
 * Turns the typed syntax tree of one routine at a time into register instructions, and collects
 * the constants, types and classes they refer to in the Program shared by all routines. genRoutine
 * sets up the registers and walks the statements; statements call down into expression, address
 * and condition emitters, which write through put and emitBx. Registers come from a free list kept
 * during the walk, so each allocated temporary must be freed by the one who took it. Forward jumps
 * are emitted empty and patched once their target is reached. Loop and try stacks tell exit, break
 * and continue what to unwind.
 */
#include "platform/pascal/CodeGen.h"

#include "platform/pascal/Disassembler.h"
#include "platform/pascal/StdLib.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <algorithm>
#include <cstring>

namespace qiv::pascal {

namespace {
// Raised when a tree is nested too deep or a number does not fit its instruction field. Nothing
// here catches it: it leaves genRoutine with the routine's code half written, so that routine must
// not be run.
QIV_DECLARE_EXCEPTION(ECodeLimit, Exception)

const Builtins &builtins() { return Builtins::get(); }

// Accepts a null type as unmanaged, which lets genRoutine pass registers that have no type.
bool managedType(const Type *t) { return t && t->isManaged(); }

// The array kinds whose elements the short ALoad and AStore instructions can reach from the
// array's own register. Other arrays go through addrOf.
bool isDynLike(const Type *t)
{
    return t->kind == TypeKind::DynArray || t->kind == TypeKind::OpenArray || t->kind == TypeKind::ArrayOfConst;
}

// Each distinct text enters the pool once; later uses share its slot.
template <typename Key, typename MakeRep>
int pooledConst(std::vector<Rep *> &pool, QHash<Key, int> &known, const Key &key, MakeRep makeRep)
{
    // The slot number comes from the size of the pool, not of the hash: byte strings, wide strings
    // and sets all go into one vector, while each hash knows only its own kind of text.
    const auto it = known.constFind(key);
    if (it != known.cend())
        return *it;
    const int index = int(pool.size());
    pool.push_back(makeRep(key));
    known.insert(key, index);
    return index;
}
} // namespace

// The walk over the tree recurses once per node. A tree from the parser is at most about five
// times kMaxNesting deep (two nodes per nested statement, three per nested expression); this
// bound stops a deeper tree, however built, before the stack runs out.
class CodeGen::Nesting
{
public:
    // The old depth is saved before the body raises it, and the rollback member puts it back when
    // the guard goes out of scope. That also happens when the constructor throws, since the member
    // is complete by then.
    explicit Nesting(CodeGen &g) : m_restore(g.m_depth)
    {
        if (++g.m_depth > kMaxTreeDepth)
            throw ECodeLimit(QStringLiteral("Too many nested expressions or statements (limit is %1)").arg(kMaxTreeDepth));
    }

    // 6 * 1000 = 6000 guards, one for each genExpr, addrOf, condJump and genStmtBody call still
    // active.
    static constexpr int kMaxTreeDepth = 6 * kMaxNesting;

private:
    QScopedValueRollback<int> m_restore;
};

// Holds the program by reference, so it must outlive the generator. The constant pools keep
// growing from one genRoutine call to the next.
CodeGen::CodeGen(Program &program) : m_p(program) {}

// ---------------------------------------------------------------------------------------------
// Emitting

void CodeGen::at(int row, int col)
{
    // A node without a place (row 0) keeps the position of what was emitted before it, so its
    // instructions still point at some source line.
    if (row > 0) {
        m_row = row;
        m_col = col;
    }
}

// Appends an instruction with three 16-bit operands and returns its index. The position goes into
// a parallel vector, so code and pos must always grow together.
int CodeGen::put(Op op, int a, int b, int c)
{
    Q_ASSERT(kOpFormats[size_t(op)] == OpFormat::ABC);
    // Checked as int before the casts below, which would otherwise cut 65536 down to register 0.
    // The same test covers operands that are no registers, such as a class index or an element
    // count.
    if (a > 0xFFFF || b > 0xFFFF || c > 0xFFFF || a < 0 || b < 0 || c < 0)
        throw ECodeLimit(QStringLiteral("Routine too large: too many registers"));
    Instr i;
    i.op = op;
    i.a = uint16_t(a);
    i.b = uint16_t(b);
    i.c = uint16_t(c);
    m_r->code.push_back(i);
    m_r->pos.push_back({m_row, m_col});
    return here() - 1;
}

// Appends an instruction with one 16-bit register and a 32-bit operand, which holds a pool index,
// a routine number, an integer or a jump distance. Only the register needs a range check here.
int CodeGen::emitBx(Op op, int a, uint32_t bx)
{
    Q_ASSERT(kOpFormats[size_t(op)] != OpFormat::ABC);
    if (a > 0xFFFF || a < 0)
        throw ECodeLimit(QStringLiteral("Routine too large: too many registers"));
    Instr i;
    i.op = op;
    i.a = uint16_t(a);
    i.setBx(bx);
    m_r->code.push_back(i);
    m_r->pos.push_back({m_row, m_col});
    return here() - 1;
}

// Emits the jump with distance 0 and returns its index. The caller must patch it, or it simply
// goes on to the next instruction.
int CodeGen::emitJump(Op op, int a) { return emitBx(op, a, 0); }

// Distances count from the instruction after the jump: a jump at 10 to target 15 stores 4, one at
// 10 to target 3 stores -8. The signed value is kept in the unsigned field by the casts.
void CodeGen::patchTo(int at, int target)
{
    m_r->code[size_t(at)].setBx(uint32_t(int32_t(target - (at + 1))));
}

// Clearing the list keeps a second call from moving jumps that already have their target.
void CodeGen::patchListHere(std::vector<int> &list)
{
    for (int j : list)
        patchHere(j);
    list.clear();
}

// Adds the type operand for which the instruction just before has no room. It must be emitted
// directly after that instruction, with nothing in between. Types are found by pointer, so two
// equal but separate Type objects get two entries.
void CodeGen::emitExtraType(const Type *t)
{
    auto it = std::find(m_p.types.begin(), m_p.types.end(), t);
    uint32_t index = uint32_t(it - m_p.types.begin());
    if (it == m_p.types.end())
        m_p.types.push_back(t);
    emitBx(Op::Extra, 0, index);
}

// ---------------------------------------------------------------------------------------------
// Registers

int CodeGen::allocTemp(bool managed)
{
    // Takes the lowest free temporary of the wanted class, and adds a register at the top when
    // there is none. A register keeps its class for the whole routine, because genRoutine lists
    // class 1 registers as managed once for the entire frame; a free register of the other class
    // is therefore passed over.
    const int8_t cls = managed ? 1 : 0;
    for (size_t r = size_t(m_nfixed); r < m_busy.size(); ++r) {
        if (!m_busy[r] && (m_class[r] == cls || m_class[r] == -1)) {
            m_busy[r] = 1;
            m_class[r] = cls;
            return int(r);
        }
    }
    m_busy.push_back(1);
    m_class.push_back(cls);
    return int(m_busy.size() - 1);
}

// Finds neighbouring registers whose classes match the list one by one. Positions beyond the end
// count as free, so the search ends at m_busy.size() at the latest. With 3 fixed registers, 3 free
// and 4 busy, a request for two fails at 3 and 4 and returns 5, growing the frame to 7 registers.
int CodeGen::allocBlock(const std::vector<int8_t> &classes)
{
    const size_t n = classes.size();
    for (size_t p = size_t(m_nfixed);; ++p) {
        bool ok = true;
        for (size_t k = 0; k < n && ok; ++k) {
            const size_t r = p + k;
            if (r >= m_busy.size())
                break;
            ok = !m_busy[r] && (m_class[r] == -1 || m_class[r] == classes[k]);
        }
        if (!ok)
            continue;
        for (size_t k = 0; k < n; ++k) {
            const size_t r = p + k;
            // One push is enough for each step: the block starts at or before the end and its
            // registers are visited in order.
            if (r >= m_busy.size()) {
                m_busy.push_back(0);
                m_class.push_back(-1);
            }
            m_busy[r] = 1;
            m_class[r] = classes[k];
        }
        return int(p);
    }
}

// A call's frame (result, then arguments): at its destination when that is a temporary of the
// result's class with room above it, so that the result lands where it is wanted with no move (and
// an object result is held there alone from the start). The destination stays its owner's.
int CodeGen::allocCallBlock(int dst, const std::vector<int8_t> &classes)
{
    // Only a temporary the caller already owns can serve as the result slot. A variable is
    // refused, so a call's arguments can still read the variable its result is meant for.
    if (!isTemp(dst) || size_t(dst) >= m_busy.size() || !m_busy[size_t(dst)] || m_class[size_t(dst)] != classes[0])
        return allocBlock(classes);
    // All registers are tested before any is taken, so falling back to allocBlock leaves nothing
    // marked busy. With dst 5 and three classes, registers 6 and 7 must be free and of the right
    // class, or lie beyond the end.
    for (size_t k = 1; k < classes.size(); ++k) {
        const size_t r = size_t(dst) + k;
        if (r < m_busy.size() && (m_busy[r] || (m_class[r] != -1 && m_class[r] != classes[k])))
            return allocBlock(classes);
    }
    for (size_t k = 1; k < classes.size(); ++k) {
        const size_t r = size_t(dst) + k;
        if (r >= m_busy.size()) {
            m_busy.push_back(0);
            m_class.push_back(-1);
        }
        m_busy[r] = 1;
        m_class[r] = classes[k];
    }
    return dst;
}

// Fixed registers are ignored, so callers may free whatever valueReg gave them. Only the mark
// changes: the register keeps its class and its content, and a managed one keeps its reference
// until it is written again or cleared.
void CodeGen::freeReg(int r)
{
    if (r >= m_nfixed && size_t(r) < m_busy.size())
        m_busy[size_t(r)] = 0;
}

// ---------------------------------------------------------------------------------------------
// Constants

int CodeGen::stringConst(const QByteArray &bytes)
{
    return pooledConst(m_p.strings, m_strIndex, bytes, [](const QByteArray &b) -> Rep * { return newStr(b); });
}

int CodeGen::wideConst(const QString &text)
{
    return pooledConst(m_p.strings, m_wstrIndex, text, [](const QString &t) -> Rep * { return newWStr(t); });
}

// Sets are not shared: each use gets a new slot in the pool of the strings. The empty set is
// stored as a null entry, without a SetRep.
int CodeGen::setConst(const uint64_t bits[4])
{
    const int index = int(m_p.strings.size());
    SetRep *s = nullptr;
    if (bits[0] | bits[1] | bits[2] | bits[3]) {
        s = newSet();
        std::memcpy(s->bits, bits, sizeof s->bits);
    }
    m_p.strings.push_back(s);
    return index;
}

// Values of 32 bits travel inside the instruction. Others, such as 3000000000, go into the integer
// pool once and are loaded by index.
void CodeGen::loadInt(int dst, int64_t v)
{
    if (v >= INT32_MIN && v <= INT32_MAX) {
        emitBx(Op::LoadInt, dst, uint32_t(int32_t(v)));
        return;
    }
    auto it = std::find(m_p.ints.begin(), m_p.ints.end(), v);
    const uint32_t index = uint32_t(it - m_p.ints.begin());
    if (it == m_p.ints.end())
        m_p.ints.push_back(v);
    emitBx(Op::LoadK, dst, index);
}

// ---------------------------------------------------------------------------------------------
// Routines

void CodeGen::genRoutine(int index, const std::vector<const Type *> &regTypes, const std::vector<uint8_t> &regByRef,
                         int argSlots, bool isMain, const Stmt &body, int endRow, int endCol)
{
    // Generates the routine at this index, which must exist in the program already. The fixed
    // registers come first: 0 for the result, 1 to argSlots for the arguments, then the locals;
    // temporaries follow. In the main block the fixed registers are the globals instead.
    m_r = &m_p.routines[size_t(index)];
    m_isMain = isMain;
    // At least one fixed register, so register 0 is never handed out as a temporary, even when
    // there are no register types.
    m_nfixed = std::max<int>(int(regTypes.size()), 1);
    m_class.assign(size_t(m_nfixed), 0);
    m_busy.assign(size_t(m_nfixed), 1);
    // A parameter passed by reference holds an address, whatever its type, and must not be counted
    // as a managed value.
    for (size_t r = 0; r < regTypes.size(); ++r)
        m_class[r] = (!regByRef[r] && managedType(regTypes[r])) ? 1 : 0;
    m_tries.clear();
    m_loops.clear();
    m_exitJumps.clear();
    m_held.clear();
    m_row = body.row;
    m_col = body.col;
    genStmt(body);
    // Every exit lands here, in front of the single Ret, which is placed at the routine's end in
    // the source.
    patchListHere(m_exitJumps);
    at(endRow, endCol);
    put(Op::Ret);
    // m_class never shrinks during a routine, so its size now is the largest number of registers
    // in use at one time, temporaries included.
    m_r->frameSize = int(m_class.size());
    m_r->argSlots = argSlots;
    m_r->managed.clear();
    m_r->zeroOnEntry.clear();
    m_r->resultManaged = !isMain && m_class[0] == 1;
    // The main block's fixed registers are the globals: they outlive the block.
    const int first = isMain ? int(m_p.globals.size()) : 1;
    // Managed arguments are listed as managed but not for zeroing, because the caller has filled
    // them. The result is listed apart from the others. With argSlots 2 and class 1 in registers
    // 0, 1 and 4, managed becomes {1, 4}, zeroOnEntry {4, 0} and resultManaged true.
    for (int r = first; r < int(m_class.size()); ++r) {
        if (m_class[size_t(r)] != 1)
            continue;
        m_r->managed.push_back(uint16_t(r));
        if (r > argSlots)
            m_r->zeroOnEntry.push_back(uint16_t(r));
    }
    if (m_r->resultManaged)
        m_r->zeroOnEntry.push_back(0);
    m_r->localSlots = 0;
    // Adds up the block slots the locals' types need; parameters by reference and registers
    // without a type need none. Cutting the sum to the cap after each addition keeps huge static
    // arrays from overflowing it.
    if (!isMain) {
        constexpr int64_t cap = int64_t(1) << 40;
        for (size_t r = size_t(argSlots) + 1; r < regTypes.size(); ++r)
            if (!regByRef[r] && regTypes[r])
                m_r->localSlots = std::min(cap, m_r->localSlots + regTypes[r]->fixedBlockSlots(cap));
    }
    Q_ASSERT_X(Disassembler::check(*m_r).isEmpty(), "CodeGen::genRoutine", qPrintable(Disassembler::check(*m_r)));
}

// ---------------------------------------------------------------------------------------------
// Expressions

bool CodeGen::isRegVar(const Expr &e) const
{
    // Inside the main block a global's index is also its register number, so globals are read and
    // written there like locals. Any other routine has to go through the global instructions.
    return e.kind == EK::Local || (m_isMain && e.kind == EK::Global);
}

// Valid only for an expression isRegVar accepts; for other kinds the index means something else.
int CodeGen::regOf(const Expr &e) const { return e.index; }

// The managed flag must describe the value, not the register: addresses and plain numbers are
// copied with Mov, counted references with MovM.
void CodeGen::move(int dst, int src, bool managed)
{
    if (dst != src)
        put(managed ? Op::MovM : Op::Mov, dst, src);
}

// Returns a register holding the value. A variable is given as its own register, without a copy,
// so the caller must not write to it; anything else is computed into a new temporary. Only that
// temporary is added to temps, and the caller frees the list when it has finished reading.
int CodeGen::valueReg(const Expr &e, std::vector<int> &temps)
{
    if (isRegVar(e))
        return regOf(e);
    const int r = allocTemp(managedType(e.type));
    temps.push_back(r);
    genExpr(e, r);
    return r;
}

// Computes the expression into dst, which the caller owns. Operands are placed in temporaries that
// are released at the end. Since an operand moves the current position to itself, the cases call
// at() again before their own instruction, so that a run-time error is reported at the operator
// and not at its last operand.
void CodeGen::genExpr(const Expr &e, int dst)
{
    const Nesting level(*this);
    at(e.row, e.col);
    std::vector<int> temps;
    auto done = [&] {
        for (int t : temps)
            freeReg(t);
    };
    const bool managed = managedType(e.type);
    switch (e.kind) {
    case EK::IntK:
        loadInt(dst, e.ival);
        break;
    case EK::FloatK: {
        auto it = std::find(m_p.floats.begin(), m_p.floats.end(), e.fval);
        const uint32_t index = uint32_t(it - m_p.floats.begin());
        // 0.0 and -0.0 compare equal, so a match of the other sign is refused and the value gets
        // an entry of its own. A NaN equals nothing and is appended each time.
        if (it == m_p.floats.end() || std::signbit(*it) != std::signbit(e.fval)) {
            m_p.floats.push_back(e.fval);
            emitBx(Op::LoadF, dst, uint32_t(m_p.floats.size() - 1));
        } else {
            emitBx(Op::LoadF, dst, index);
        }
        break;
    }
    case EK::StrK:
        // An empty text has no pool entry: clearing the register is how the empty string is
        // represented.
        if (e.sval.isEmpty())
            put(Op::Clear, dst);
        else
            emitBx(Op::LoadS, dst, uint32_t(stringConst(e.sval)));
        break;
    case EK::WStrK:
        if (e.wval.isEmpty())
            put(Op::Clear, dst);
        else
            emitBx(Op::LoadS, dst, uint32_t(wideConst(e.wval)));
        break;
    case EK::NilK:
        // The register is asked as well as the type: a nil that goes into a managed register has
        // to let go of the reference held there, which a plain integer load would overwrite.
        if (managed || managedReg(dst))
            put(Op::Clear, dst);
        else
            loadInt(dst, 0);
        break;
    case EK::SetK:
        emitBx(Op::LoadS, dst, uint32_t(setConst(e.bits)));
        break;
    case EK::Local:
        move(dst, e.index, managed);
        break;
    case EK::Global:
        // See isRegVar: the index is a register here, and a global's number in the other branch.
        if (m_isMain)
            move(dst, e.index, managed);
        else
            emitBx(managed ? Op::GetGM : Op::GetG, dst, uint32_t(e.index));
        break;
    case EK::RefParam:
        put(managed ? Op::LdIndM : Op::LdInd, dst, e.index);
        break;
    case EK::Deref:
        put(managed ? Op::LdIndM : Op::LdInd, dst, e.index);
        break;
    case EK::Field:
    case EK::Index: {
        // Shortcut for an element of a dynamic or open array that sits in a register or behind a
        // reference parameter: one load does it without computing an address first.
        if (e.kind == EK::Index && isDynLike(e.kids[0]->type)) {
            const Expr &arr = *e.kids[0];
            if (isRegVar(arr) || arr.kind == EK::RefParam) {
                const int ir = valueReg(*e.kids[1], temps);
                at(e.row, e.col);
                if (arr.kind == EK::RefParam && !managed)
                    put(Op::ALoadV, dst, arr.index, ir);
                else if (arr.kind == EK::RefParam) {
                    // A managed element behind a reference is read in two steps: the array itself
                    // is fetched into a managed temporary, which holds it while the element is
                    // loaded.
                    const int ar = allocTemp(true);
                    temps.push_back(ar);
                    put(Op::LdIndM, ar, arr.index);
                    put(Op::ALoadM, dst, ar, ir);
                } else
                    put(managed ? Op::ALoadM : Op::ALoad, dst, regOf(arr), ir);
                break;
            }
        }
        // Everything else, such as record fields, static arrays and nested elements, is read
        // through an address. False asks for the reading forms of the address instructions.
        const int addr = addrOf(e, false, temps);
        at(e.row, e.col);
        put(managed ? Op::LdIndM : Op::LdInd, dst, addr);
        break;
    }
    case EK::StrIndex: {
        const int sr = valueReg(*e.kids[0], temps);
        const int ir = valueReg(*e.kids[1], temps);
        at(e.row, e.col);
        put(e.kids[0]->type->kind == TypeKind::WideString ? Op::WStrIdx : Op::StrIdx, dst, sr, ir);
        break;
    }
    case EK::Call:
    case EK::CallNative:
    case EK::CallInd:
        genCall(e, dst);
        break;
    case EK::ProcRef:
        // Shifted by one so that routine 0 becomes 1 and the value 0 stays free for nil, which
        // Assigned tests for.
        loadInt(dst, e.index + 1);
        break;
    case EK::Unary: {
        const int src = valueReg(*e.kids[0], temps);
        at(e.row, e.col);
        if (UnOp(e.op) == UnOp::Neg) {
            switch (e.cls) {
            case OpClass::I32: put(Op::NegI, dst, src); break;
            case OpClass::F: put(Op::NegF, dst, src); break;
            case OpClass::Var: {
                // VarOp works on its destination in place, so the operand is copied first and the
                // source variable stays as it was. The codes for negate and not lie far above the
                // BinOp numbers that genOperation passes to the same instruction.
                move(dst, src, true);
                put(Op::VarOp, dst, dst, 100); // negate
                break;
            }
            default: put(Op::NegL, dst, src); break;
            }
        } else {
            if (e.cls == OpClass::Bool)
                put(Op::NotB, dst, src);
            else if (e.cls == OpClass::Var) {
                move(dst, src, true);
                put(Op::VarOp, dst, dst, 101); // not
            } else {
                put(Op::NotI, dst, src);
                // Flipping all bits leaves the range of a narrower type: not 5 gives -6, which
                // Wrap turns into 250 for an unsigned byte. A 64-bit result uses the whole
                // register and needs no wrap.
                if (e.type->ik != IntKind::S64)
                    put(Op::Wrap, dst, dst, int(e.type->ik));
            }
        }
        break;
    }
    case EK::Binary:
        genBinary(e, dst);
        break;
    case EK::Conv:
        genConv(e, dst);
        break;
    case EK::SetLit:
        genSetLit(e, dst);
        break;
    case EK::Intrinsic:
        genIntrinsic(e, dst);
        break;
    }
    done();
}

// Builds the set in a temporary of its own and moves it at the end, because dst may be a variable
// that the element expressions still read.
void CodeGen::genSetLit(const Expr &e, int dst)
{
    std::vector<int> temps;
    const int acc = allocTemp(true);
    put(Op::Clear, acc);
    for (size_t i = 0; i < e.kids.size(); i += 2) {
        const int lo = valueReg(*e.kids[i], temps);
        // Kids come in pairs, and a missing upper bound means a single element: [3, 5..7] adds
        // 3..3 and then 5..7.
        const int hi = e.kids[i + 1] ? valueReg(*e.kids[i + 1], temps) : lo;
        at(e.row, e.col);
        put(Op::SetAdd, acc, lo, hi);
        // Freed after each pair, so a long literal reuses the same few registers.
        for (int t : temps)
            freeReg(t);
        temps.clear();
    }
    move(dst, acc, true);
    freeReg(acc);
}

// Handles a whole run of one operator. For a - b - c the first step sets dst to a - b and the loop
// then subtracts c from dst, each step placed at its own operator.
void CodeGen::genBinary(const Expr &e, int dst)
{
    const BinOp op = BinOp(e.op);
    if (op == BinOp::AndThen || op == BinOp::OrElse) {
        // For a and b and c there are two jumps, after a and after b, both to the end of the run;
        // dst then holds the False that decided. Since dst is written before the later operands
        // are read, writesLast refuses these operators.
        std::vector<int> out;
        // dst := each operand in turn; one that already decides skips the rest.
        for (size_t i = 0; i < e.kids.size(); ++i) {
            genExpr(*e.kids[i], dst);
            if (i + 1 < e.kids.size())
                out.push_back(emitJump(op == BinOp::AndThen ? Op::JmpF : Op::JmpT, dst));
        }
        patchListHere(out);
        return;
    }
    std::vector<int> temps;
    if (op == BinOp::In) {
        const int l = valueReg(*e.kids[0], temps);
        const int r = valueReg(*e.kids[1], temps);
        at(e.row, e.col);
        put(Op::SetIn, dst, l, r);
        for (int t : temps)
            freeReg(t);
        return;
    }
    const int l = valueReg(*e.kids[0], temps);
    genOperation(e, dst, l, *e.kids[1], {e.row, e.col});
    for (int t : temps)
        freeReg(t);
    // The rest of a run goes into the result so far, one operand at a time: dst is a register
    // no operand reads (writesLast keeps a run away from its own target variable).
    const bool appends = op == BinOp::Add && (e.cls == OpClass::S || e.cls == OpClass::W);
    for (size_t i = 2; i < e.kids.size(); ++i) {
        const Expr::Place &place = e.chainAt[i - 2];
        if (appends) {
            // Appended in place, so a long run of texts costs its length, not its length squared.
            std::vector<int> inner;
            const int r = valueReg(*e.kids[i], inner);
            at(place.row, place.col);
            put(e.cls == OpClass::S ? Op::AppendS : Op::AppendW, dst, r);
            for (int t : inner)
                freeReg(t);
        } else {
            genOperation(e, dst, dst, *e.kids[i], place);
        }
    }
}

// dst := l op right, op and class those of e (a binary node or run): the right operand is
// computed here, after l, and the operation is placed at the operator.
void CodeGen::genOperation(const Expr &e, int dst, int l, const Expr &right, Expr::Place place)
{
    const BinOp op = BinOp(e.op);
    std::vector<int> temps;
    // A small constant on the right of + and - becomes an immediate.
    const Expr &re = right;
    // Subtraction uses the add instruction with the sign turned: x - 5 becomes an addition of -5,
    // kept as 0xFFFB in the operand. The range applies after the turn, so x - 32768 still fits
    // while x + 32768 needs a register. U32 is left out, as it has no immediate form here.
    if ((op == BinOp::Add || op == BinOp::Sub) && re.kind == EK::IntK && (e.cls == OpClass::I32 || e.cls == OpClass::I64)) {
        const int64_t k = op == BinOp::Add ? re.ival : -re.ival;
        if (k >= -32768 && k <= 32767) {
            at(place.row, place.col);
            put(e.cls == OpClass::I32 ? Op::AddIK : Op::AddLK, dst, l, int(uint16_t(int16_t(k))));
            return;
        }
    }
    const bool isIntRel = (op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le || op == BinOp::Gt
                           || op == BinOp::Ge)
        && (e.cls == OpClass::I32 || e.cls == OpClass::I64 || e.cls == OpClass::U32 || e.cls == OpClass::Ord
            || e.cls == OpClass::Bool);
    if (isIntRel && re.kind == EK::IntK && re.ival >= -32768 && re.ival <= 32767) {
        // Comparing with a small constant needs no register for it.
        at(place.row, place.col);
        // The order of this table has to match the index computed in the next line.
        static const Op kOps[] = {Op::EqIK, Op::NeIK, Op::LtIK, Op::LeIK, Op::GtIK, Op::GeIK};
        const int k = op == BinOp::Eq ? 0 : op == BinOp::Ne ? 1 : op == BinOp::Lt ? 2 : op == BinOp::Le ? 3 : op == BinOp::Gt ? 4 : 5;
        put(kOps[k], dst, l, int(uint16_t(int16_t(re.ival))));
        return;
    }
    const int r = valueReg(right, temps);
    at(place.row, place.col);
    // Greater and greater-or-equal swap the operands instead of having instructions of their own.
    // Negating the opposite test would not do for floats: with a NaN both a < b and a >= b are
    // false.
    auto rel = [&](Op eq, Op ne, Op lt, Op le) {
        switch (op) {
        case BinOp::Eq: put(eq, dst, l, r); break;
        case BinOp::Ne: put(ne, dst, l, r); break;
        case BinOp::Lt: put(lt, dst, l, r); break;
        case BinOp::Le: put(le, dst, l, r); break;
        case BinOp::Gt: put(lt, dst, r, l); break;
        case BinOp::Ge: put(le, dst, r, l); break;
        default: break;
        }
    };
    // Numbers the relations for the instructions that take one as an operand (RelK and VarCmp).
    auto relCode = [&]() {
        switch (op) {
        case BinOp::Eq: return 0;
        case BinOp::Ne: return 1;
        case BinOp::Lt: return 2;
        case BinOp::Le: return 3;
        case BinOp::Gt: return 4;
        default: return 5;
        }
    };
    const bool isRel = op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le
        || op == BinOp::Gt || op == BinOp::Ge;
    switch (e.cls) {
    case OpClass::I32:
    case OpClass::I64:
    case OpClass::U32:
    case OpClass::Ord:
    case OpClass::Bool:
        // Every integer class is compared by the same instructions, with no word about width or
        // sign. A register therefore has to hold the number itself: an unsigned 4294967295 must
        // not be kept as -1. That is why results that may leave their type's range are wrapped
        // below.
        if (isRel) {
            rel(Op::EqI, Op::NeI, Op::LtI, Op::LeI);
            break;
        }
        switch (op) {
        case BinOp::Add: put(e.cls == OpClass::I32 ? Op::AddI : e.cls == OpClass::U32 ? Op::AddU : Op::AddL, dst, l, r); break;
        case BinOp::Sub: put(e.cls == OpClass::I32 ? Op::SubI : e.cls == OpClass::U32 ? Op::SubU : Op::SubL, dst, l, r); break;
        case BinOp::Mul: put(e.cls == OpClass::I32 ? Op::MulI : e.cls == OpClass::U32 ? Op::MulU : Op::MulL, dst, l, r); break;
        // U32 shares the 64-bit division and remainder with I64, because any unsigned 32-bit value
        // fits in there as a positive number.
        case BinOp::Div: put(e.cls == OpClass::I32 ? Op::DivI : Op::DivL, dst, l, r); break;
        case BinOp::Mod: put(e.cls == OpClass::I32 ? Op::ModI : Op::ModL, dst, l, r); break;
        case BinOp::And: put(Op::And, dst, l, r); break;
        case BinOp::Or: put(Op::Or, dst, l, r); break;
        case BinOp::Xor: put(Op::Xor, dst, l, r); break;
        case BinOp::Shl:
            put(Op::Shl, dst, l, r);
            // The shift works on the wide register, so bits above the type have to be cut off: 200
            // shl 1 is 400, which an unsigned byte keeps as 144.
            if (e.cls != OpClass::I64)
                put(Op::Wrap, dst, dst, int(e.type->ik));
            break;
        case BinOp::Shr:
            if (e.cls == OpClass::I32) {
                // An Integer shifts its 32 bits: zeros come in from bit 31, not from bit 63. The
                // temporary keeps dst free until r is read (dst may be r's variable).
                const int bits = allocTemp(false);
                // -8 shr 1 first becomes 4294967288 and then 2147483644. The last wrap is for
                // shifts by zero, where 4294967288 has to turn back into -8.
                put(Op::Wrap, bits, l, int(IntKind::U32));
                put(Op::Shr, dst, bits, r);
                freeReg(bits);
                put(Op::Wrap, dst, dst, int(e.type->ik));
            } else {
                put(Op::Shr, dst, l, r);
            }
            break;
        default: break;
        }
        break;
    case OpClass::F:
        if (isRel) {
            rel(Op::EqF, Op::NeF, Op::LtF, Op::LeF);
            break;
        }
        switch (op) {
        case BinOp::Add: put(Op::AddF, dst, l, r); break;
        case BinOp::Sub: put(Op::SubF, dst, l, r); break;
        case BinOp::Mul: put(Op::MulF, dst, l, r); break;
        case BinOp::FDiv: put(Op::DivF, dst, l, r); break;
        default: break;
        }
        break;
    case OpClass::S:
    case OpClass::W:
        if (isRel) {
            // The comparison leaves its outcome in dst, and RelK turns it into the Boolean for the
            // relation asked for. A string relation always takes both instructions.
            put(e.cls == OpClass::S ? Op::CmpS : Op::CmpW, dst, l, r);
            put(Op::RelK, dst, 0, relCode());
        } else {
            put(e.cls == OpClass::S ? Op::Concat : Op::ConcatW, dst, l, r);
        }
        break;
    case OpClass::Obj:
        put(Op::EqP, dst, l, r);
        if (op == BinOp::Ne)
            put(Op::NotB, dst, dst);
        break;
    case OpClass::Set:
        if (isRel) {
            // SetRel and SetOp overwrite their first operand, so they work on a copy and the left
            // variable keeps its value.
            const int acc = allocTemp(true);
            move(acc, l, true);
            put(Op::SetRel, acc, r, op == BinOp::Eq ? 0 : op == BinOp::Ne ? 1 : op == BinOp::Le ? 2 : 3);
            // SetRel leaves a Boolean in a managed register's place; copy it out as plain.
            put(Op::Mov, dst, acc);
            // The register still counts as managed after it is freed, and a True left behind would
            // be taken for a reference. Loading 0 writes plain bits, without treating the old
            // content as a reference to let go of.
            loadInt(acc, 0);
            freeReg(acc);
        } else {
            const int acc = allocTemp(true);
            move(acc, l, true);
            put(Op::SetOp, acc, r, op == BinOp::Add ? 0 : op == BinOp::Sub ? 1 : 2);
            move(dst, acc, true);
            freeReg(acc);
        }
        break;
    case OpClass::Var:
        if (isRel) {
            // Same pattern as for sets: copy the left side, let the instruction replace it with a
            // Boolean, move that out and reset the managed register to 0.
            const int acc = allocTemp(true);
            move(acc, l, true);
            put(Op::VarCmp, acc, r, relCode());
            put(Op::Mov, dst, acc);
            loadInt(acc, 0);
            freeReg(acc);
        } else {
            const int acc = allocTemp(true);
            move(acc, l, true);
            // Passes the number of the BinOp enumerator itself, so changing the order of that enum
            // changes what the instruction is told to do.
            put(Op::VarOp, acc, r, int(op));
            move(dst, acc, true);
            freeReg(acc);
        }
        break;
    }
    for (int t : temps)
        freeReg(t);
}

// Most conversions are one instruction from a source register to dst. Retype keeps the
// representation and is dealt with first, as it usually needs no instruction of its own.
void CodeGen::genConv(const Expr &e, int dst)
{
    const Expr &src = *e.kids[0];
    std::vector<int> temps;
    const ConvKind k = ConvKind(e.op);
    if (k == ConvKind::Retype) {
        if (e.ival == 1) {
            // A static array passed on as an open array must exist as a block.
            const int s = valueReg(src, temps);
            at(e.row, e.col);
            put(Op::NewRec, dst, s);
            emitExtraType(src.type);
        } else if (src.type && src.type->isManaged() && e.type && !e.type->isManaged()) {
            // A Pointer cast to an integer: a managed register keeps the counted reference (and
            // releases it as any temporary), the integer gets the handle's bits, an identity only.
            // Written as a managed value, the integer's register would keep a count nothing releases.
            const int s = valueReg(src, temps);
            put(Op::Mov, dst, s);
        } else {
            // The operand goes straight into dst, so it decides when dst is written; writesLast
            // looks through a Retype for this reason.
            genExpr(src, dst);
        }
        for (int t : temps)
            freeReg(t);
        return;
    }
    const int s = valueReg(src, temps);
    at(e.row, e.col);
    switch (k) {
    case ConvKind::IntToFloat:
        put(Op::IToF, dst, s);
        // A whole number may need more digits than a single has: 16777217 has to come out as
        // 16777216.
        if (e.type == builtins().single)
            put(Op::ToSingle, dst, dst);
        break;
    case ConvKind::Wrap: put(Op::Wrap, dst, s, int(e.ival)); break;
    case ConvKind::ToSingle: put(Op::ToSingle, dst, s); break;
    case ConvKind::CharToStr: put(Op::ChrToS, dst, s); break;
    case ConvKind::WCharToWStr: put(Op::ChrToW, dst, s); break;
    case ConvKind::StrToWStr: put(Op::SToW, dst, s); break;
    case ConvKind::WStrToStr: put(Op::WToS, dst, s); break;
    case ConvKind::CharToWChar: put(Op::ChrToWc, dst, s); break;
    case ConvKind::WCharToChar: put(Op::WcToChr, dst, s); break;
    case ConvKind::ToVariant: put(Op::ToVar, dst, s, int(e.ival)); break;
    case ConvKind::FromVariant: put(Op::FromVar, dst, s, int(e.ival)); break;
    case ConvKind::Retype: break;
    }
    for (int t : temps)
        freeReg(t);
}

// The frame is a block of neighbouring registers: the result at base, then one slot per argument.
// A result slot is reserved even when nothing is returned or wanted, and dst is -1 for a call used
// as a statement. byRef is indexed like kids, so for a call through a procedural value its first
// entry belongs to that value and is not read.
void CodeGen::genCall(const Expr &e, int dst)
{
    const bool indirect = e.kind == EK::CallInd;
    const size_t first = indirect ? 1 : 0;
    std::vector<int8_t> classes;
    classes.push_back(managedType(e.type) ? 1 : 0);
    // An argument by reference is an address and takes a plain slot, even when the variable it
    // points to is a string or an object.
    for (size_t i = first; i < e.kids.size(); ++i)
        classes.push_back(!e.byRef[i] && managedType(e.kids[i]->type) ? 1 : 0);
    std::vector<int> temps;
    int proc = -1;
    // The procedural value is fetched before the arguments are computed, and its register stays
    // taken until the call is emitted.
    if (indirect)
        proc = valueReg(*e.kids[0], temps);
    const bool voidResult = e.type->kind == TypeKind::Void || dst < 0;
    const int base = voidResult ? allocBlock(classes) : allocCallBlock(dst, classes);
    // A native's first argument that is a managed variable (a method's Self) is copied by the call
    // itself, when reading it there reads what reading it first would: nothing the later arguments
    // run can assign it.
    bool selfFromReg = e.kind == EK::CallNative && !e.kids.empty() && e.index <= 0xFFFF && !e.byRef[0]
        && classes[1] == 1 && isRegVar(*e.kids[0]);
    // One later argument that calls something is enough to go back to copying the first one early.
    // CallNS also has only 16 bits for the native's index, hence the limit tested above.
    for (size_t i = 1; selfFromReg && i < e.kids.size(); ++i)
        selfFromReg = runsNoCode(*e.kids[i]);
    for (size_t i = first; i < e.kids.size(); ++i) {
        const int slot = base + 1 + int(i - first);
        // The slot stays reserved but unwritten; CallNS names the variable's register as its third
        // operand instead.
        if (i == 0 && selfFromReg)
            continue;
        if (e.byRef[i]) {
            std::vector<int> inner;
            const int a = addrOf(*e.kids[i], true, inner);
            // The address temporaries are freed after each argument, once the address is in its
            // slot, so many reference arguments do not pile up registers.
            move(slot, a, false);
            for (int t : inner)
                freeReg(t);
        } else {
            genExpr(*e.kids[i], slot);
        }
    }
    at(e.row, e.col);
    if (e.kind == EK::Call)
        emitBx(Op::Call, base, uint32_t(e.index));
    else if (selfFromReg)
        put(Op::CallNS, base, e.index, regOf(*e.kids[0]));
    else if (e.kind == EK::CallNative)
        emitBx(Op::CallN, base, uint32_t(e.index));
    else
        put(Op::CallP, base, proc);
    // With dst equal to base the result is already where it belongs. Otherwise it has to be moved
    // out before the block is freed.
    if (!voidResult && dst != base) {
        // An object result is held where it went alone (see letGoOfObject): it moves there.
        if (e.type->kind == TypeKind::Class)
            put(Op::Take, dst, base);
        else
            move(dst, base, managedType(e.type));
    } else if (e.type->kind == TypeKind::Class) {
        // A result left in a temporary (discarded, or read on from there) goes as its statement ends.
        holdUntilStatementEnds(voidResult ? base : dst);
    }
    // When the frame was built on dst, its first register belongs to the caller and stays taken;
    // only the argument slots are freed.
    for (size_t k = base == dst ? 1 : 0; k < classes.size(); ++k)
        freeReg(base + int(k));
    for (int t : temps)
        freeReg(t);
}

// Intrinsics used as statements arrive with dst -1, as Write and WriteLn do; those two never touch
// dst. The others write their result there.
void CodeGen::genIntrinsic(const Expr &e, int dst)
{
    std::vector<int> temps;
    const Intr which = Intr(e.op);
    switch (which) {
    case Intr::LengthS:
    case Intr::LengthW:
    case Intr::LengthA:
    case Intr::High: {
        const int s = valueReg(*e.kids[0], temps);
        at(e.row, e.col);
        put(which == Intr::LengthS ? Op::LenS : which == Intr::LengthW ? Op::LenW : Op::LenA, dst, s);
        // The highest index is the length minus one, so an empty array gives -1 and a loop from 0
        // to High does not run.
        if (which == Intr::High)
            put(Op::AddLK, dst, dst, int(uint16_t(int16_t(-1))));
        break;
    }
    case Intr::Assigned: {
        const int s = valueReg(*e.kids[0], temps);
        at(e.row, e.col);
        if (managedType(e.kids[0]->type)) {
            put(Op::IsNil, dst, s);
            put(Op::NotB, dst, dst);
        } else {
            // A plain value, such as a procedural one, counts as assigned when it is not 0; see
            // ProcRef in genExpr for why 0 is free.
            const int z = allocTemp(false);
            temps.push_back(z);
            loadInt(z, 0);
            put(Op::NeI, dst, s, z);
        }
        break;
    }
    case Intr::Write:
    case Intr::WriteLn: {
        // All output goes through one native, called once per argument with a frame of one plain
        // result and one managed text. Every argument must therefore already be converted to a
        // string. WriteLn adds a last call with the line break, which is the only call when it has
        // no arguments.
        const FuncDecl *w = StdLib::api().findFunc("!WRITE");
        const int wi = m_p.addNative(w);
        for (const ExprP &k : e.kids) {
            const int base = allocBlock({0, 1});
            genExpr(*k, base + 1);
            at(e.row, e.col);
            emitBx(Op::CallN, base, uint32_t(wi));
            freeReg(base);
            freeReg(base + 1);
        }
        if (which == Intr::WriteLn) {
            const int base = allocBlock({0, 1});
            emitBx(Op::LoadS, base + 1, uint32_t(stringConst("\n")));
            emitBx(Op::CallN, base, uint32_t(wi));
            freeReg(base);
            freeReg(base + 1);
        }
        break;
    }
    case Intr::Copy: {
        // Array constructor [a, b, c] for an open array or array of const parameter.
        const int acc = allocTemp(true);
        at(e.row, e.col);
        put(Op::NewArr, acc, int(e.kids.size()));
        const Type *arrType = e.type;
        emitExtraType(arrType);
        const bool elemManaged = managedType(arrType->elem);
        const int idx = allocTemp(false);
        for (size_t i = 0; i < e.kids.size(); ++i) {
            std::vector<int> inner;
            const int v = valueReg(*e.kids[i], inner);
            // The index register is reloaded for each element, so the whole list needs only one.
            loadInt(idx, int64_t(i));
            put(elemManaged ? Op::AStoreM : Op::AStore, acc, idx, v);
            for (int t : inner)
                freeReg(t);
        }
        move(dst, acc, true);
        freeReg(idx);
        freeReg(acc);
        break;
    }
    case Intr::ObjIs:
    case Intr::ObjAs: {
        const int s = valueReg(*e.kids[0], temps);
        at(e.row, e.col);
        // The tree carries the class as a pointer stored in ival; the instruction gets its index
        // in the program's class list.
        put(which == Intr::ObjIs ? Op::ObjIs : Op::ObjAs, dst, s,
            classRef(reinterpret_cast<const ClassDecl *>(intptr_t(e.ival))));
        break;
    }
    case Intr::VarIndex: {
        const int v = valueReg(*e.kids[0], temps);
        const int x = valueReg(*e.kids[1], temps);
        at(e.row, e.col);
        put(Op::VarIdx, dst, v, x);
        break;
    }
    case Intr::Ord:
    case Intr::Chr:
    case Intr::Succ:
    case Intr::Pred:
    case Intr::Low:
        throw ECodeLimit(QStringLiteral("Not supported yet"));
    }
    for (int t : temps)
        freeReg(t);
}

// Index of the class in the program's list, added on first use. Classes are matched by pointer.
// The on-handlers of genTryExcept use the same list.
int CodeGen::classRef(const ClassDecl *cls)
{
    auto it = std::find(m_p.classRefs.begin(), m_p.classRefs.end(), cls);
    if (it != m_p.classRefs.end())
        return int(it - m_p.classRefs.begin());
    m_p.classRefs.push_back(cls);
    return int(m_p.classRefs.size() - 1);
}

// Returns a register holding the address of the expression. With write set, the writing forms of
// the field and element instructions are used, all the way down to the variable the path starts
// at. Registers taken on the way go into temps and must stay taken until the address has been
// used.
int CodeGen::addrOf(const Expr &e, bool write, std::vector<int> &temps)
{
    const Nesting level(*this);
    at(e.row, e.col);
    switch (e.kind) {
    case EK::Local: {
        const int t = allocTemp(false);
        temps.push_back(t);
        put(Op::AddrR, t, e.index);
        return t;
    }
    case EK::Global: {
        const int t = allocTemp(false);
        temps.push_back(t);
        if (m_isMain)
            put(Op::AddrR, t, e.index);
        else
            emitBx(Op::AddrG, t, uint32_t(e.index));
        return t;
    }
    case EK::RefParam:
    case EK::Deref:
        // The register already holds an address, so no code is needed. It is not added to temps,
        // because it belongs to a parameter or a with statement.
        return e.index;
    case EK::Field: {
        const int base = addrOf(*e.kids[0], write, temps);
        const int t = allocTemp(false);
        temps.push_back(t);
        at(e.row, e.col);
        // Only the writing form is followed by the record's type; the element instructions below
        // carry their array's type in both forms.
        put(write ? Op::FieldW : Op::FieldR, t, base, e.index);
        if (write)
            emitExtraType(e.kids[0]->type);
        return t;
    }
    case EK::Index: {
        // The index comes before the address, so a call inside it cannot change the array after
        // its address was taken. In a[i][j] this gives j, then i, then the address of a, and only
        // then the two element steps.
        const int ir = valueReg(*e.kids[1], temps);
        const int base = addrOf(*e.kids[0], write, temps);
        const int t = allocTemp(false);
        temps.push_back(t);
        at(e.row, e.col);
        put(write ? Op::ElemW : Op::ElemR, t, base, ir);
        emitExtraType(e.kids[0]->type);
        return t;
    }
    default: {
        // A value that is not a variable (a function result): keep it in a temporary.
        const int v = allocTemp(managedType(e.type));
        temps.push_back(v);
        genExpr(e, v);
        const int t = allocTemp(false);
        temps.push_back(t);
        put(Op::AddrR, t, v);
        return t;
    }
    }
}

namespace {
// Whether an expression writes its destination only after reading everything it needs, so it
// can be computed straight into the variable it is assigned to.
bool writesLast(const Expr &e)
{
    // For b := c and b, computing straight into b would store c there first and then read it back
    // as b: with c True and b False the result would be True. In the same way s := s + a + s would
    // append the already changed s.
    switch (e.kind) {
    case EK::Binary:
        // A run writes its result before it reads its later operands.
        return BinOp(e.op) != BinOp::AndThen && BinOp(e.op) != BinOp::OrElse && e.kids.size() == 2;
    case EK::Conv:
        return ConvKind(e.op) != ConvKind::Retype || writesLast(*e.kids[0]);
    default:
        return true;
    }
}
} // namespace

// Assigns in the order value, index, address, so that calls made by the value are over before the
// target's place is worked out. A variable in a register is computed in place when that is
// possible and through a temporary otherwise.
void CodeGen::store(const Expr &target, const Expr &value)
{
    const bool managed = managedType(target.type);
    if (isRegVar(target)) {
        if (writesLast(value)) {
            genExpr(value, regOf(target));
            return;
        }
        std::vector<int> temps;
        const int t = allocTemp(managed);
        temps.push_back(t);
        genExpr(value, t);
        move(regOf(target), t, managed);
        letGoOfObject(target, t);
        for (int r : temps)
            freeReg(r);
        return;
    }
    std::vector<int> temps;
    const int v = valueReg(value, temps);
    // A temporary made for the value itself is first in the list. When the value is a variable the
    // list is empty here, and clearing that register later would wipe the variable.
    const bool ownTemp = !temps.empty() && temps.front() == v;
    at(target.row, target.col);
    if (target.kind == EK::Global) {
        // Reached only outside the main block, where isRegVar accepts no global.
        emitBx(managed ? Op::SetGM : Op::SetG, v, uint32_t(target.index));
    } else if (target.kind == EK::Index && isDynLike(target.kids[0]->type)
               && (isRegVar(*target.kids[0]) || (target.kids[0]->kind == EK::RefParam && !managed))) {
        const int ir = valueReg(*target.kids[1], temps);
        at(target.row, target.col);
        if (target.kids[0]->kind == EK::RefParam)
            put(Op::AStoreV, target.kids[0]->index, ir, v);
        else
            put(managed ? Op::AStoreM : Op::AStore, regOf(*target.kids[0]), ir, v);
    } else {
        const int addr = addrOf(target, true, temps);
        at(target.row, target.col);
        put(managed ? Op::StIndM : Op::StInd, addr, v);
    }
    if (ownTemp)
        letGoOfObject(target, v);
    for (int t : temps)
        freeReg(t);
}

// An object stored from a temporary (a constructor's or a function's result) is held by the variable
// alone: once the variable lets go of it (F := nil), it goes there, and its OnDestroy runs inside
// that statement rather than wherever the temporary happens to be reused.
// Whether evaluating the expression runs no code of the script or of a native (no call, property
// read or intrinsic), so that it assigns no variable.
bool CodeGen::runsNoCode(const Expr &e)
{
    switch (e.kind) {
    case EK::Call:
    case EK::CallNative:
    case EK::CallInd:
    case EK::Intrinsic:
        return false;
    default:
        // Some kids may be null, as the upper bound of a single set element is, and those run
        // nothing.
        return std::all_of(e.kids.begin(), e.kids.end(), [](const ExprP &k) { return !k || runsNoCode(*k); });
    }
}

// Called after the store, when the target has its own reference. Temporaries of other types keep
// theirs until the register is written again.
void CodeGen::letGoOfObject(const Expr &target, int temp)
{
    if (target.type && target.type->kind == TypeKind::Class) {
        put(Op::Clear, temp);
        // It is cleared already, so the end of the statement need not clear it a second time.
        std::erase(m_held, temp);
    }
}

// Remembers a temporary that still refers to an object a call returned. Variables are left alone,
// as they hold the object on purpose, and a register is noted only once even when several calls
// used it.
void CodeGen::holdUntilStatementEnds(int reg)
{
    if (isTemp(reg) && managedReg(reg) && std::find(m_held.begin(), m_held.end(), reg) == m_held.end())
        m_held.push_back(reg);
}

// Clears the temporaries that statements since `mark` left holding an object, so that the object
// goes (and its OnDestroy runs, and fails) inside the statement that let go of it. A temporary
// still in use belongs to the enclosing statement.
void CodeGen::letGoOfHeld(size_t mark)
{
    // Keeps busy registers by moving them down over the cleared ones. With mark 1 and held {4, 7,
    // 9}, where 7 is busy, 9 is cleared and {4, 7} remains. Entries below the mark belong to
    // enclosing statements and are not looked at.
    size_t kept = mark;
    for (size_t k = mark; k < m_held.size(); ++k) {
        const int r = m_held[k];
        if (m_busy[size_t(r)])
            m_held[kept++] = r;
        else
            put(Op::Clear, r);
    }
    m_held.resize(kept);
}

// Emits code that jumps when the condition equals jumpIf and otherwise falls through. The jumps
// are added to list and the caller sets their target. No Boolean is put together for and, or and
// not, only for the conditions at the leaves.
void CodeGen::condJump(const Expr &e, bool jumpIf, std::vector<int> &list)
{
    const Nesting level(*this);
    // A constant condition costs one plain jump or nothing: while True ends in an unconditional
    // jump, if True tests nothing at all.
    if (e.kind == EK::IntK) {
        if (bool(e.ival) == jumpIf)
            list.push_back(emitJump(Op::Jmp));
        return;
    }
    if (e.kind == EK::Unary && UnOp(e.op) == UnOp::Not && e.cls == OpClass::Bool) {
        condJump(*e.kids[0], !jumpIf, list);
        return;
    }
    if (e.kind == EK::Binary && (BinOp(e.op) == BinOp::AndThen || BinOp(e.op) == BinOp::OrElse)) {
        const bool isAnd = BinOp(e.op) == BinOp::AndThen;
        const size_t last = e.kids.size() - 1;
        // In "if a and b" the jump goes to the else part on False, so both operands may jump
        // there. In "if a or b" a true a jumps over the test of b into the then part, and only b's
        // False goes to the else part.
        if (isAnd != jumpIf) {
            // and/jump-if-false, or/jump-if-true: any operand decides.
            for (const ExprP &k : e.kids)
                condJump(*k, jumpIf, list);
        } else {
            // Each operand but the last that decides the other way skips the jump.
            std::vector<int> skip;
            for (size_t i = 0; i < last; ++i)
                condJump(*e.kids[i], !jumpIf, skip);
            condJump(*e.kids[last], jumpIf, list);
            patchListHere(skip);
        }
        return;
    }
    const int t = allocTemp(false);
    genExpr(e, t);
    list.push_back(emitJump(jumpIf ? Op::JmpT : Op::JmpF, t));
    freeReg(t);
}

// ---------------------------------------------------------------------------------------------
// Statements

void CodeGen::genStmt(const Stmt &s)
{
    // The mark is taken before the statement, so only temporaries noted while it was generated are
    // let go at its end.
    const size_t held = m_held.size();
    genStmtBody(s);
    if (m_held.size() > held)
        letGoOfHeld(held);
}

// Emits one statement and calls genStmt for the statements inside it, so that each of them cleans
// up after itself.
void CodeGen::genStmtBody(const Stmt &s)
{
    const Nesting level(*this);
    at(s.row, s.col);
    switch (s.kind) {
    case SK::Block:
        for (const StmtP &k : s.body)
            if (k)
                genStmt(*k);
        break;
    case SK::Assign:
        store(*s.kids[0], *s.kids[1]);
        break;
    case SK::Expr: {
        const Expr &e = *s.kids[0];
        // A statement wants no value, which -1 stands for: genCall then discards the result.
        if (e.kind == EK::Intrinsic) {
            genIntrinsic(e, -1);
        } else {
            genCall(e, -1);
        }
        break;
    }
    case SK::If: {
        std::vector<int> toElse;
        condJump(*s.kids[0], false, toElse);
        if (s.body[0])
            genStmt(*s.body[0]);
        if (s.body[1]) {
            // Needed only with an else part, to carry the end of the then part past it.
            const int toEnd = emitJump(Op::Jmp);
            patchListHere(toElse);
            genStmt(*s.body[1]);
            patchHere(toEnd);
        } else {
            patchListHere(toElse);
        }
        break;
    }
    case SK::While: {
        // The test sits at the bottom: one conditional jump per iteration, which tests the trap
        // when it goes backwards.
        const int toTest = emitJump(Op::Jmp);
        const int top = here();
        // Records how many try blocks are open now, so that break and continue leave only those
        // entered inside the loop.
        m_loops.push_back({m_tries.size(), {}, {}});
        if (s.body[0])
            genStmt(*s.body[0]);
        // Continue arrives at the test, the same place the first jump leads to; break arrives
        // after it.
        patchListHere(m_loops.back().continues);
        patchHere(toTest);
        at(s.row, s.col);
        loopBack(*s.kids[0], true, top);
        patchListHere(m_loops.back().breaks);
        m_loops.pop_back();
        break;
    }
    case SK::Repeat: {
        const int top = here();
        m_loops.push_back({m_tries.size(), {}, {}});
        if (s.body[0])
            genStmt(*s.body[0]);
        // Continue in a repeat loop still evaluates the until condition, which goes back to the
        // top while it is False.
        patchListHere(m_loops.back().continues);
        at(s.kids[0]->row, s.kids[0]->col);
        loopBack(*s.kids[0], false, top);
        patchListHere(m_loops.back().breaks);
        m_loops.pop_back();
        break;
    }
    case SK::For:
        genFor(s);
        break;
    case SK::Case:
        genCase(s);
        break;
    case SK::TryExcept:
        genTryExcept(s);
        break;
    case SK::TryFinally:
        genTryFinally(s);
        break;
    case SK::Raise:
        if (s.kids.empty()) {
            put(Op::ReRaise);
        } else {
            std::vector<int> temps;
            const int v = valueReg(*s.kids[0], temps);
            at(s.row, s.col);
            // For a raise, down does not mean a direction: it tells an exception object from a
            // message text.
            put(s.down ? Op::RaiseObj : Op::Raise, v);
            for (int t : temps)
                freeReg(t);
        }
        break;
    case SK::Exit:
        genUnwindJump(JumpKind::Exit);
        break;
    case SK::Break:
        genUnwindJump(JumpKind::Break);
        break;
    case SK::Continue:
        genUnwindJump(JumpKind::Continue);
        break;
    case SK::With: {
        // Targets are set up in order, so a later one can be reached through an earlier one. A
        // record is kept as an address, so that the body changes the original; anything else is
        // kept as its value.
        for (size_t i = 0; i < s.kids.size(); ++i) {
            const Expr &target = *s.kids[i];
            const int reg = s.regs[i];
            if (target.type->kind == TypeKind::Record) {
                std::vector<int> temps;
                const int a = addrOf(target, true, temps);
                move(reg, a, false);
                for (int t : temps)
                    freeReg(t);
            } else {
                genExpr(target, reg);
            }
        }
        genStmt(*s.body[0]);
        // An object a call made for the with goes with it (see letGoOfHeld).
        for (size_t i = 0; i < s.kids.size(); ++i)
            if (s.kids[i]->type->kind == TypeKind::Class && !runsNoCode(*s.kids[i]))
                put(Op::Clear, s.regs[i]);
        break;
    }
    case SK::AppendStr: {
        const Expr &target = *s.kids[0];
        const bool wide = target.type->kind == TypeKind::WideString;
        const Expr &tail = *s.kids[1];
        // s := s + 'text' appends the constant itself, without loading it into a register first.
        if (!wide && isRegVar(target) && tail.kind == EK::StrK && !tail.sval.isEmpty()) {
            at(s.row, s.col);
            emitBx(Op::AppendSK, regOf(target), uint32_t(stringConst(tail.sval)));
            break;
        }
        std::vector<int> temps;
        const int v = valueReg(*s.kids[1], temps);
        at(s.row, s.col);
        if (isRegVar(target)) {
            put(wide ? Op::AppendW : Op::AppendS, regOf(target), v);
        } else {
            const int a = addrOf(target, true, temps);
            put(wide ? Op::AppendWInd : Op::AppendSInd, a, v);
        }
        for (int t : temps)
            freeReg(t);
        break;
    }
    case SK::Inc:
        genInc(s);
        break;
    case SK::StrSet:
    case SK::VarSet: {
        // s[i] := c and v[i] := x: the value, the index, then the variable's address.
        std::vector<int> temps;
        const int v = valueReg(*s.kids[2], temps);
        const int idx = valueReg(*s.kids[1], temps);
        const int a = addrOf(*s.kids[0], true, temps);
        at(s.row, s.col);
        const TypeKind k = s.kids[0]->type->kind;
        // The type of the variable decides the instruction, not the statement kind: both kinds
        // hand over the address, the index and the value in the same order.
        put(k == TypeKind::Variant ? Op::VarIdxSet : k == TypeKind::WideString ? Op::WStrSet : Op::StrSet, a, idx, v);
        for (int t : temps)
            freeReg(t);
        break;
    }
    case SK::SetLength: {
        std::vector<int> temps;
        const int n = valueReg(*s.kids[1], temps);
        const int a = addrOf(*s.kids[0], true, temps);
        at(s.row, s.col);
        const Type *t = s.kids[0]->type;
        if (t->kind == TypeKind::String) {
            put(Op::SetLenS, a, n);
        } else if (t->kind == TypeKind::WideString) {
            put(Op::SetLenW, a, n);
        } else {
            // An array needs its type behind the instruction, which strings do not.
            put(Op::SetLenA, a, n);
            emitExtraType(t);
        }
        for (int r : temps)
            freeReg(r);
        break;
    }
    }
}

// Only the jumps to the top are changed here; the ones condJump makes to skip operands go forward
// and are patched already.
void CodeGen::loopBack(const Expr &cond, bool jumpIf, int top)
{
    // Backward jumps test the trap (stop, breakpoints): an unconditional one becomes Loop, the
    // conditional ones test it themselves when their offset is negative.
    std::vector<int> back;
    condJump(cond, jumpIf, back);
    for (int j : back) {
        Instr &i = m_r->code[size_t(j)];
        if (i.op == Op::Jmp)
            i.op = Op::Loop;
        patchTo(j, top);
    }
}

// Adds or subtracts in the target's register, or loads, changes and stores back through an address
// when the target is elsewhere. A missing amount counts as 1.
void CodeGen::genInc(const Stmt &s)
{
    const Expr &target = *s.kids[0];
    const Type *t = target.type;
    const bool isInt32 = t->kind == TypeKind::Integer && t->ik == IntKind::S32;
    const bool isInt64 = t->kind == TypeKind::Integer && t->ik == IntKind::S64;
    int64_t k = 1;
    const bool constAmount = s.kids.size() < 2 || s.kids[1]->kind == EK::IntK;
    if (s.kids.size() > 1 && constAmount)
        k = s.kids[1]->ival;
    if (s.down)
        k = -k;
    std::vector<int> temps;
    auto apply = [&](int reg) {
        // A missing amount always passes this test, so the other branch can rely on kids[1]. There
        // s.down picks the subtraction and the sign of k plays no part.
        if (constAmount && k >= -32768 && k <= 32767) {
            put(isInt32 ? Op::AddIK : Op::AddLK, reg, reg, int(uint16_t(int16_t(k))));
        } else {
            const int amount = valueReg(*s.kids[1], temps);
            at(s.row, s.col);
            if (s.down)
                put(isInt32 ? Op::SubI : Op::SubL, reg, reg, amount);
            else
                put(isInt32 ? Op::AddI : Op::AddL, reg, reg, amount);
        }
        if (!isInt32 && !isInt64) {
            const IntKind ik = t->kind == TypeKind::Integer ? t->ik
                : t->kind == TypeKind::WideChar           ? IntKind::U16
                                                          : IntKind::U8;
            // Types other than Integer and Int64 are computed in 64 bits and then cut to size:
            // decreasing a byte from 0 gives -1, stored as 255. Enumerations and Booleans are not
            // cut.
            if (t->kind == TypeKind::Integer || t->kind == TypeKind::Char || t->kind == TypeKind::WideChar)
                put(Op::Wrap, reg, reg, int(ik));
        }
    };
    if (isRegVar(target)) {
        apply(regOf(target));
    } else {
        const int a = addrOf(target, true, temps);
        const int v = allocTemp(false);
        temps.push_back(v);
        put(Op::LdInd, v, a);
        apply(v);
        put(Op::StInd, a, v);
    }
    for (int r : temps)
        freeReg(r);
}

// Both bounds are computed once before the loop, and the limit is kept in a temporary, so the body
// cannot change how far it runs.
void CodeGen::genFor(const Stmt &s)
{
    const Expr &var = *s.kids[0];
    std::vector<int> temps;
    const bool direct = isRegVar(var);
    // A loop variable that is no register is counted in a temporary and copied out at the top of
    // each round. It must be a global, since its index is used with SetG.
    const int counter = direct ? regOf(var) : allocTemp(false);
    if (!direct)
        temps.push_back(counter);
    const int limit = allocTemp(false);
    temps.push_back(limit);
    genExpr(*s.kids[1], counter);
    genExpr(*s.kids[2], limit);
    at(s.row, s.col);
    const int test = allocTemp(false);
    // Skips the loop when it has nothing to do: for 3 to 2 the test is 2 < 3. Testing once here
    // lets the step at the bottom do the rest.
    put(Op::LtI, test, s.down ? counter : limit, s.down ? limit : counter);
    const int skip = emitJump(Op::JmpT, test);
    freeReg(test);
    const int top = here();
    if (!direct)
        emitBx(Op::SetG, counter, uint32_t(var.index));
    m_loops.push_back({m_tries.size(), {}, {}});
    if (s.body[0])
        genStmt(*s.body[0]);
    patchListHere(m_loops.back().continues);
    at(s.row, s.col);
    // The distance back counts from the instruction after the step: with top at 10 and the step at
    // 25 it is 16, and 26 - 16 is 10. It has to fit a 16-bit operand, or the longer form below is
    // used.
    const int back = here() + 1 - top;
    if (back <= 0xFFFF) {
        put(s.down ? Op::ForD : Op::ForI, counter, limit, back);
    } else {
        const int t = allocTemp(false);
        // Adds in 64 bits, so that a limit of 2147483647 is really passed: 2147483648 is above it
        // and the loop ends, where a 32-bit addition would start again at the bottom.
        put(Op::AddLK, counter, counter, int(uint16_t(int16_t(s.down ? -1 : 1))));
        put(Op::LeI, t, s.down ? limit : counter, s.down ? counter : limit);
        const int j = emitJump(Op::JmpF, t);
        const int loopAt = emitJump(Op::Loop);
        patchTo(loopAt, top);
        patchHere(j);
        freeReg(t);
    }
    patchListHere(m_loops.back().breaks);
    m_loops.pop_back();
    patchHere(skip);
    for (int r : temps)
        freeReg(r);
}

// Computes the selector once and tries the arms in order, so the first matching range wins. Values
// and bounds are compared one after another, with no jump table.
void CodeGen::genCase(const Stmt &s)
{
    std::vector<int> temps;
    const int sel = valueReg(*s.kids[0], temps);
    const int k = allocTemp(false);
    const int t = allocTemp(false);
    std::vector<int> toEnd;
    for (const CaseArm &arm : s.arms) {
        std::vector<int> toBody;
        for (const auto &[lo, hi] : arm.ranges) {
            if (lo == hi) {
                loadInt(k, lo);
                put(Op::EqI, t, sel, k);
                toBody.push_back(emitJump(Op::JmpT, t));
            } else {
                // For 5..9 a selector below 5 skips to the next range, and one up to 9 goes to the
                // body.
                loadInt(k, lo);
                put(Op::LtI, t, sel, k);
                const int skip = emitJump(Op::JmpT, t);
                loadInt(k, hi);
                put(Op::LeI, t, sel, k);
                toBody.push_back(emitJump(Op::JmpT, t));
                patchHere(skip);
            }
        }
        // No range of this arm matched: go on with the next arm, or with the else part after the
        // last one.
        const int next = emitJump(Op::Jmp);
        patchListHere(toBody);
        if (arm.body)
            genStmt(*arm.body);
        toEnd.push_back(emitJump(Op::Jmp));
        patchHere(next);
    }
    freeReg(k);
    freeReg(t);
    if (!s.body.empty() && s.body[0])
        genStmt(*s.body[0]);
    patchListHere(toEnd);
    for (int r : temps)
        freeReg(r);
}

void CodeGen::genTryExcept(const Stmt &s)
{
    // The jump target stored in TryE is where the handler begins, patched once the body's length
    // is known.
    const int enter = emitJump(Op::TryE);
    m_tries.push_back({false, -1, {}, {}});
    if (s.body[0])
        genStmt(*s.body[0]);
    // Taken off before the handler is generated, so that an exit or break inside the handler does
    // not pop a block that is no longer open.
    m_tries.pop_back();
    put(Op::PopTry);
    const int toEnd = emitJump(Op::Jmp);
    patchHere(enter);
    // The handler runs outside the try block; EndE marks the exception handled.
    if (s.ons.empty()) {
        if (s.body[1])
            genStmt(*s.body[1]);
        put(Op::EndE);
        patchHere(toEnd);
        return;
    }
    // on E: EClass do ...: the first arm whose class matches handles it; without a match and
    // without an else part the exception goes on.
    std::vector<int> ends;
    for (const OnArm &arm : s.ons) {
        const int t = allocTemp(false);
        // Arms are tested from first to last, so an arm for a base class hides later arms for
        // classes derived from it.
        put(Op::ExcIs, t, 0, classRef(arm.cls));
        const int next = emitJump(Op::JmpF, t);
        freeReg(t);
        if (arm.reg >= 0)
            put(Op::ExcObj, arm.reg);
        if (arm.body)
            genStmt(*arm.body);
        put(Op::EndE);
        ends.push_back(emitJump(Op::Jmp));
        patchHere(next);
    }
    if (s.body[1]) {
        genStmt(*s.body[1]);
        put(Op::EndE);
    } else {
        // An exception no arm wanted is passed on to the next enclosing block.
        put(Op::ReRaise);
    }
    patchListHere(ends);
    patchHere(toEnd);
}

// All ways out of the body run one copy of the finally part, and the state register remembers how
// it was reached: 0 for a normal end, 2 and up for a waiting exit, break or continue. The register
// stays taken over both parts, so nothing in them can overwrite it.
void CodeGen::genTryFinally(const Stmt &s)
{
    const int state = allocTemp(false);
    const int enter = emitJump(Op::TryF, state);
    m_tries.push_back({true, state, {}, {}});
    if (s.body[0])
        genStmt(*s.body[0]);
    // Taken off the stack before the finally part is generated, so jumps in there and the resumed
    // ones below unwind only the blocks outside this one.
    TryEntry entry = std::move(m_tries.back());
    m_tries.pop_back();
    put(Op::PopTry);
    loadInt(state, 0);
    // The exception entry and the waiting jumps land after the load of 0, which would otherwise
    // wipe out their state.
    patchHere(enter);
    patchListHere(entry.toFinally);
    if (s.body[1])
        genStmt(*s.body[1]);
    put(Op::EndF, state);
    // Jumps that left the try block (exit, break, continue) go on after the finally block.
    for (const TryEntry::Pending &p : entry.pending) {
        const int k = allocTemp(false);
        // An exit with code 2 ends here when state is 2. It then calls genUnwindJump again, which
        // either jumps for good or stops at the next finally further out, so nested blocks run
        // from the inside outwards.
        loadInt(k, p.code);
        put(Op::EqI, k, state, k);
        const int skip = emitJump(Op::JmpF, k);
        freeReg(k);
        genUnwindJump(p.kind);
        patchHere(skip);
    }
    freeReg(state);
}

// Leaves the open try blocks from the innermost outwards. An except block is only popped; the
// first finally block stops the walk, stores a code for this jump and sends control to its finally
// part, which carries on from there. Break and continue need an enclosing loop.
void CodeGen::genUnwindJump(JumpKind kind)
{
    // Exit leaves every open block, the others only those opened since the loop began: with 3 open
    // now and 1 at the loop's start, two are left.
    const size_t floor = kind == JumpKind::Exit ? 0 : m_loops.back().tryDepth;
    for (size_t i = m_tries.size(); i > floor; --i) {
        TryEntry &t = m_tries[i - 1];
        put(Op::PopTry);
        if (t.isFinally) {
            // The codes count up in the order the jumps are found, and each jump gets its own,
            // even two of the same kind.
            const int code = 2 + int(t.pending.size());
            t.pending.push_back({code, kind});
            loadInt(t.stateReg, code);
            t.toFinally.push_back(emitJump(Op::Jmp));
            return;
        }
    }
    // No finally block is left in the way, so the jump can go straight to its target, which is
    // patched when the loop or the routine ends.
    const int j = emitJump(Op::Jmp);
    if (kind == JumpKind::Exit)
        m_exitJumps.push_back(j);
    else if (kind == JumpKind::Break)
        m_loops.back().breaks.push_back(j);
    else
        m_loops.back().continues.push_back(j);
}

} // namespace qiv::pascal
