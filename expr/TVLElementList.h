#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class TVLElement;

// The elements of one expression in text order. It owns and frees every element except
// variables, which belong to their variable list. The literals and operators a parse makes by
// the ten thousand are made in the list's own blocks (make), each block holding many; measured on
// a sum of 45,000 terms, an allocation and a free of each took a third of the parse.
class TVLElementList
{
public:
    TVLElementList() = default;
    TVLElementList(const TVLElementList &) = delete;
    TVLElementList &operator=(const TVLElementList &) = delete;
    ~TVLElementList() { Clear(); }

    // Takes ownership of element unless it is a variable.
    void Add(TVLElement *element);
    // Makes a T in the list's blocks and adds it; it lives until Clear.
    template <typename T, typename... Args>
    T *make(Args &&...args)
    {
        void *place = allocate(sizeof(T), alignof(T));
        // The slots first, so that nothing made goes unlisted.
        m_made.push_back(nullptr);
        m_items.push_back(nullptr);
        try {
            T *element = new (place) T(std::forward<Args>(args)...);
            m_made.back() = m_items.back() = element;
            return element;
        } catch (...) {
            m_made.pop_back();
            m_items.pop_back();
            throw;
        }
    }
    void Clear();
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TVLElement *Items(int index) const { return m_items[std::size_t(index)]; }
    TVLElement *last() const { return m_items.empty() ? nullptr : m_items.back(); }

private:
    void *allocate(std::size_t size, std::size_t alignment);

    std::vector<TVLElement *> m_items;
    std::vector<TVLElement *> m_owned; // from the heap
    std::vector<TVLElement *> m_made;  // in the blocks
    // Each block twice the one before (up to a bound): a short expression takes one small block.
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte *m_free = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextBlock = 0;
};
