#pragma once

#include <cstddef>
#include <vector>

class TVLElement;

// The elements of one expression in text order. It owns and frees every element except
// variables, which belong to their variable list.
class TVLElementList
{
public:
    TVLElementList() = default;
    TVLElementList(const TVLElementList &) = delete;
    TVLElementList &operator=(const TVLElementList &) = delete;
    ~TVLElementList() { Clear(); }

    // Takes ownership of element unless it is a variable.
    void Add(TVLElement *element) { m_items.push_back(element); }
    void Clear();
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TVLElement *Items(int index) const { return m_items[std::size_t(index)]; }
    TVLElement *last() const { return m_items.empty() ? nullptr : m_items.back(); }

private:
    std::vector<TVLElement *> m_items;
};
