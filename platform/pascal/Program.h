#pragma once

#include "platform/pascal/NativeCall.h"
#include "platform/pascal/Opcodes.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/Types.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <deque>
#include <memory>
#include <vector>

namespace qiv::pascal {

struct SourcePos {
    int32_t row = 0;
    int32_t col = 0;
};

// One compiled script routine. Register 0 is the result, 1..n the parameters; the main block's
// first registers are the globals.
struct Routine {
    QByteArray name;
    std::shared_ptr<Signature> sig;
    std::vector<Instr> code;
    std::vector<SourcePos> pos; // one per instruction
    int frameSize = 1;
    int argSlots = 0;                 // parameters, not counting the result
    std::vector<uint16_t> managed;    // registers released when the frame ends (result excluded)
    std::vector<uint16_t> zeroOnEntry; // managed registers that are not parameters
    bool resultManaged = false;
    // Slots of the blocks its locals of fixed size hold (static arrays, records): they live as
    // long as the frame, so the stack's bound counts them with it.
    int64_t localSlots = 0;
};

// What the script uses of the declared classes, resolved against the run-time classes when the
// program is loaded; members the script never uses are never resolved.
enum class ImportKind : uint8_t { Call, Construct, Read, Write };
struct MemberImport {
    ImportKind kind = ImportKind::Call;
    const ClassDecl *cls = nullptr;
    const MemberDecl *member = nullptr;
    QByteArray name() const;
};

// A native routine the program calls: a declared function or a resolved member import.
struct NativeSlot {
    QByteArray name;
    NativeFn fn;
    int argSlots = 0;
    std::vector<uint8_t> releaseArg; // per argument slot: managed and owned by the call
    bool resultManaged = false;
    int import = -1; // index into imports when bound at load time
    // The arguments of a class type (by slot): a freed object or one of another class passed
    // there is the script's error, named after the parameter, never a nil the native goes on with.
    struct ObjectArg {
        int slot;
        const ClassDecl *cls;
        QByteArray name;
    };
    std::vector<ObjectArg> objectArgs;
    void noteObjectArg(int slot, const Type *type, ParamMode mode, const QByteArray &name);
};

struct GlobalInfo {
    QByteArray name;
    const Type *type = nullptr;
    bool host = false; // bound by the host by upper-case name before a run
};

// The output of one compile: immutable once built, shared by the executors that load it.
struct Program {
    std::vector<Routine> routines; // 0 is the main block
    std::vector<int64_t> ints;
    std::vector<double> floats;
    std::vector<Rep *> strings; // owned
    std::vector<const Type *> types;
    std::vector<GlobalInfo> globals;
    std::vector<NativeSlot> natives;
    std::vector<MemberImport> imports;
    std::vector<const ClassDecl *> classRefs; // the classes of is, as and on
    std::deque<std::unique_ptr<Type>> ownedTypes;
    std::shared_ptr<const ScriptApi> api; // keeps the declared types alive
    std::shared_ptr<ScriptApi> overlay;

    Program() = default;
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();

    int findRoutine(const QByteArray &upperName) const;
    // The native slot of a declared function, added on first use.
    int addNative(const FuncDecl *f);

private:
    QHash<const FuncDecl *, int> m_nativeIndex;
};

} // namespace qiv::pascal
