/*
 * Stores an expression's elements and frees them by origin: heap elements are deleted, while those
 * built in blocks only have their destructor run. Clear handles both kinds and leaves the list
 * reusable.
 */
#include "expr/TVLElementList.h"

#include "expr/TVLObject.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kFirstBlock = 1024;
constexpr std::size_t kLargestBlock = 64 * 1024;

} // namespace

void TVLElementList::Add(TVLElement *element)
{
    m_items.push_back(element);
    if (element && element->ownedByExpression())
        m_owned.push_back(element);
}

void TVLElementList::Clear()
{
    m_items.clear();
    const std::vector<TVLElement *> owned = std::exchange(m_owned, {});
    const std::vector<TVLElement *> made = std::exchange(m_made, {});
    // Held locally so the memory outlives the destructor calls below.
    auto blocks = std::exchange(m_blocks, {});
    m_free = nullptr;
    m_left = 0;
    m_nextBlock = 0;
    for (TVLElement *element : owned)
        delete element;
    for (TVLElement *element : made)
        element->~TVLElement();
}

void *TVLElementList::allocate(std::size_t size, std::size_t alignment)
{
    // Alignments are powers of two.
    const std::size_t skip = (0 - reinterpret_cast<std::uintptr_t>(m_free)) & (alignment - 1);
    if (!m_free || skip + size > m_left) {
        // Blocks grow 1024, 2048, 4096 and so on up to 65536 bytes; the old block's tail stays
        // unused.
        m_nextBlock = std::clamp(m_nextBlock * 2, kFirstBlock, kLargestBlock);
        // Room for the worst padding, so the repeated call below always fits.
        const std::size_t bytes = std::max(m_nextBlock, size + alignment);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        m_free = m_blocks.back().get();
        m_left = bytes;
        return allocate(size, alignment);
    }
    void *place = m_free + skip;
    m_free += skip + size;
    m_left -= skip + size;
    return place;
}
