#include "scripting/bindings/DataSetStatics.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/Types.h"

namespace qiv::scripting::binding {

QVariantList constArray(pascal::NativeCall &c, int i)
{
    QVariantList values = c.exec->toVariant(c.arg(i), pascal::Builtins::get().arrayOfConst).toList();
    for (QVariant &v : values)
        if (v.typeId() == QMetaType::Nullptr)
            v = QVariant();
    return values;
}

} // namespace qiv::scripting::binding
