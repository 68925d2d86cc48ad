#pragma once

#include <QtCore/QString>

class TDataSet;
class TField;
class TVLElement;
class TVLIFunction;

// How the library functions read the arguments that are not plain values.
namespace qiv::expr {

// The field of a field element; any other element is the platform's invalid typecast, and a
// field that has gone "字段已经不存在".
TField *fieldArg(TVLElement &element);
// The dataset of a field element's field ("“%s” 没有数据集" when it has none).
TDataSet *dataSetArg(TVLElement &element);
// The text reading of argument index, as a text of the program.
QString textArg(const TVLIFunction &function, int index);

} // namespace qiv::expr
