#include "design-tools/FieldPropMerge.h"

#include "core/TFieldProp.h"

#include <QtCore/QSet>

#include <memory>

namespace qiv::designtools {

void mergeFieldProps(TFieldPropList &working, const TFieldPropList *cellProps, const QStringList &dictCodes)
{
    working.Clear();
    QSet<QString> known;
    if (cellProps) {
        for (int i = 0; i < cellProps->Count(); ++i) {
            const TFieldProp *prop = cellProps->GetProp(i);
            auto copy = std::make_unique<TFieldProp>();
            copy->Assign(*prop);
            known.insert(prop->NAME());
            working.AddProp(copy.release());
        }
    }
    for (const QString &code : dictCodes) {
        if (cellProps && known.contains(code))
            continue;
        auto prop = std::make_unique<TFieldProp>(code);
        // A field the cell's own table gained since its fields were chosen waits to be chosen.
        prop->SetSELECTED(!cellProps);
        if (cellProps)
            known.insert(code);
        working.AddProp(prop.release());
    }
}

} // namespace qiv::designtools
