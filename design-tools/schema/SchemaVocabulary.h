#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::designtools {

// The type names of the schema manager and the statement words they stand for. The field
// editor's boxes and the new-table editor's box offer different lists in different orders; a
// name not in the list stands for no word.

// 短整型, 长整型, 是/否, 浮点数, 货币, 日期时间, 图片, 备注, 文本 (the boxes add an empty entry).
QStringList fieldTypeNames();
QString fieldTypeWord(const QString &name);
// 是/否, 长整型, 短整型, 浮点, 货币, 日期时间, 备注, 文本, 图片.
QStringList newTableTypeNames();
QString newTableTypeWord(const QString &name);
// The name an existing column of the field type is shown with; empty for a type without one.
QString fieldTypeNameOf(TFieldType type);

} // namespace qiv::designtools
