#include "scripting/rtl/MemoryBlocks.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/text/Exception.h"

#include <QtCore/QHash>

namespace qiv::scripting {

namespace {

QIV_DECLARE_EXCEPTION(EInvalidPointer, Exception)

struct Blocks {
    QHash<int64_t, QByteArray> live;
    int64_t lastId = 0;
};
Blocks &blocks()
{
    static Blocks b;
    return b;
}
constexpr int64_t kBlockBase = 0x10000; // keeps block numbers away from small integers cast to Pointer

} // namespace

int64_t MemoryBlocks::allocate(int64_t size)
{
    if (size > kMaxBlock)
        TIFPSExec::raise(TIFError::erOutOfMemory);
    const int64_t id = kBlockBase + ++blocks().lastId;
    blocks().live.insert(id, QByteArray(qsizetype(std::max<int64_t>(size, 0)), '\0'));
    return id;
}

QByteArray &MemoryBlocks::block(int64_t number, const char *routine)
{
    const auto it = blocks().live.find(number);
    if (it == blocks().live.end())
        throw EInvalidPointer(QStringLiteral("%1: Invalid pointer operation").arg(QLatin1String(routine)));
    return *it;
}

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
    block(number, routine);
    blocks().live.remove(number);
}

} // namespace qiv::scripting
