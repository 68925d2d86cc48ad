#include "expr/TVLElementList.h"

#include "expr/TVLDataValue.h"

#include <utility>

void TVLElementList::Clear()
{
    const std::vector<TVLElement *> items = std::exchange(m_items, {});
    for (TVLElement *element : items) {
        if (!dynamic_cast<TVLVariable *>(element))
            delete element;
    }
}
