#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace qiv::text {

// How deep any chain of objects may go: controls in their parents, components in their owners,
// parameters, menu items, tree nodes, collections, master/detail links. Native code walks these
// chains (Qt walks a widget's parents in much of what it does, freeing walks what is owned), so
// each chain is refused where it is joined past this depth; no form or tree nests a tenth as deep,
// and every native walk over a chain is a loop, so the bound is about time as much as the stack.
inline constexpr int kMaxChainDepth = 1000;

enum class ChainJoin { Fits, Loop, TooDeep };

// Whether `node`, with everything below it, may go below `parent`: Loop when parent is node or
// lies below it, TooDeep when the chain would be deeper than kMaxChainDepth. `up(n)` is what n
// lies in (nullptr at the top); `below(n, add)` calls add for each node directly in n. Both walks
// are loops that stop just past the bound, so a join costs at most the bound's worth of steps up.
template <class Node, class Up, class Below>
ChainJoin chainJoin(const Node *node, const Node *parent, Up up, Below below)
{
    int depth = 0;
    for (const Node *p = parent; p; p = up(p)) {
        if (p == node)
            return ChainJoin::Loop;
        if (++depth > kMaxChainDepth)
            return ChainJoin::TooDeep;
    }
    int height = 0;
    std::vector<std::pair<const Node *, int>> pending{{node, 1}};
    while (!pending.empty() && depth + height <= kMaxChainDepth) {
        const auto [n, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        below(n, [&pending, level = level](const Node *child) { pending.push_back({child, level + 1}); });
    }
    return depth + height > kMaxChainDepth ? ChainJoin::TooDeep : ChainJoin::Fits;
}

} // namespace qiv::text
