#include "scripting/rtl/MemoryBlocks.h"

#include "platform/text/BuildSize.h"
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
constexpr char kWhat[] = "内存块";

} // namespace

int64_t MemoryBlocks::allocate(int64_t size)
{
    size = std::max<int64_t>(size, 0);
    text::checkBuildSize(size, kWhat);
    text::HeldBytes::take(size, kWhat);
    try {
        const int64_t id = kBlockBase + ++blocks().lastId;
        blocks().live.insert(id, QByteArray(qsizetype(size), '\0'));
        return id;
    } catch (...) {
        text::HeldBytes::giveBack(size);
        throw;
    }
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
    // A block keeps the size it was given (routines fill it, never resize it).
    text::HeldBytes::giveBack(block(number, routine).size());
    blocks().live.remove(number);
}

} // namespace qiv::scripting
