#include "scripting/rtl/MemoryBlocks.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Exception.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <utility>

namespace qiv::scripting {

namespace {

QIV_DECLARE_EXCEPTION(EInvalidPointer, Exception)

struct ProgramBlocks;
struct Block {
    QByteArray bytes;
    ProgramBlocks *program = nullptr; // the program it goes with, if any
};
struct Blocks {
    QHash<int64_t, Block> live;
    int64_t lastId = 0;
};
Blocks &blocks()
{
    // Outlives every executor, whatever order the program's statics go in.
    static Blocks &b = *new Blocks;
    return b;
}
void drop(QHash<int64_t, Block>::iterator it)
{
    text::HeldBytes::giveBack(it->bytes.size());
    blocks().live.erase(it);
}
// The blocks a loaded program made and has not freed, kept by its executor with the program.
struct ProgramBlocks {
    QSet<int64_t> numbers;
    ~ProgramBlocks()
    {
        for (const int64_t number : std::exchange(numbers, {}))
            if (const auto it = blocks().live.find(number); it != blocks().live.end())
                drop(it);
    }
};
constexpr int64_t kBlockBase = 0x10000; // keeps block numbers away from small integers cast to Pointer
constexpr char kWhat[] = "内存块";
constexpr char kProgramKey = 0; // its address keys the record an executor keeps

ProgramBlocks *programBlocksOf(TIFPSExec *exec)
{
    if (!exec)
        return nullptr;
    std::shared_ptr<void> &record = exec->keptWithProgram(&kProgramKey);
    if (!record)
        record = std::make_shared<ProgramBlocks>();
    return static_cast<ProgramBlocks *>(record.get());
}

QHash<int64_t, Block>::iterator liveBlock(int64_t number, const char *routine)
{
    const auto it = blocks().live.find(number);
    if (it == blocks().live.end())
        throw EInvalidPointer(QStringLiteral("%1: Invalid pointer operation").arg(QLatin1String(routine)));
    return it;
}

} // namespace

int64_t MemoryBlocks::allocate(int64_t size, TIFPSExec *forProgramOf)
{
    size = std::max<int64_t>(size, 0);
    text::checkBuildSize(size, kWhat);
    text::HeldBytes::take(size, kWhat);
    try {
        ProgramBlocks *program = programBlocksOf(forProgramOf);
        const int64_t id = kBlockBase + ++blocks().lastId;
        blocks().live.insert(id, Block{QByteArray(qsizetype(size), '\0'), program});
        if (program)
            program->numbers.insert(id);
        return id;
    } catch (...) {
        text::HeldBytes::giveBack(size);
        throw;
    }
}

QByteArray &MemoryBlocks::block(int64_t number, const char *routine) { return liveBlock(number, routine)->bytes; }

QByteArray &MemoryBlocks::block(const pascal::Slot &pointer, const char *routine)
{
    // An object's handle passed as a Pointer is no block, whatever its number.
    if (pascal::isObjectRep(pointer))
        throw EInvalidPointer(QStringLiteral("%1: Invalid pointer operation").arg(QLatin1String(routine)));
    return block(pascal::pointerValue(pointer), routine);
}

bool MemoryBlocks::isBlock(int64_t number) { return blocks().live.contains(number); }

void MemoryBlocks::release(int64_t number, const char *routine)
{
    // A block keeps the size it was given (routines fill it, never resize it).
    const auto it = liveBlock(number, routine);
    if (it->program)
        it->program->numbers.remove(number);
    drop(it);
}

} // namespace qiv::scripting
