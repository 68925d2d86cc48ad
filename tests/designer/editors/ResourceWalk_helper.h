#pragma once

#include "designer/editors/TExeImage.h"

#include <functional>

namespace qiv::test {

// Reads everything a reader offers, as the inspector does and further: names, lists, data, and
// every copy into a picture or lines (a refused copy is no error). At most `limit` nodes. Returns
// the reader's first error, or an empty text.
inline QString walkResources(TExeImage &exe, int limit = 10000)
{
    int nodes = 0;
    try {
        std::function<void(TResourceList *)> visit = [&](TResourceList *list) {
            for (int i = 0; i < list->Count() && nodes < limit; ++i, ++nodes) {
                TResourceItem *item = list->Items(i);
                item->ResName();
                if (item->IsList()) {
                    visit(item->List());
                    continue;
                }
                item->RawData();
                try {
                    item->toImage();
                } catch (const EConvertError &) {
                }
                try {
                    item->toStrings();
                } catch (const EConvertError &) {
                }
            }
        };
        visit(exe.Resources());
    } catch (const EExeError &e) {
        return e.Message;
    }
    return QString();
}

} // namespace qiv::test
