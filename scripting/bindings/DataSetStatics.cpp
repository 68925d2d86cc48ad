/*
 * Converts script arrays into the value lists a dataset takes, and copies a dataset's master and
 * detail link fields into two script lists.
 */
#include "scripting/bindings/DataSetStatics.h"

#include "scripting/bindings/TList.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/vcl/EListError.h"
#include "platform/pascal/Types.h"

namespace qiv::scripting::binding {

QVariantList constArray(pascal::NativeCall &c, int i)
{
    QVariantList values = c.exec->toVariant(c.arg(i), pascal::Builtins::get().arrayOfConst).toList();
    // A nil element arrives as a Nullptr variant and becomes an invalid one, so [1, nil] keeps its
    // two places.
    for (QVariant &v : values)
        if (v.typeId() == QMetaType::Nullptr)
            v = QVariant();
    return values;
}

void detailLinkFields(pascal::NativeCall &c)
{
    const auto *ds = self<TDataSet>(c);
    auto *masterList = take<TList *>(c, c.arg(1));
    auto *detailList = take<TList *>(c, c.arg(2));
    if (!masterList || !detailList)
        throw EListError(QStringLiteral("主字段和明细字段的列表都必须是 TList"));
    // Gathered locally first, so the script's lists keep their contents if GetDetailLinkFields
    // throws.
    QList<TField *> masters;
    QList<TField *> details;
    ds->GetDetailLinkFields(masters, details);
    masterList->Clear();
    detailList->Clear();
    for (TField *f : masters)
        appendObject(masterList, f);
    for (TField *f : details)
        appendObject(detailList, f);
}

} // namespace qiv::scripting::binding
