#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace qiv::core {

// Every GB2312 character (levels 1 and 2) with its toneless lower-case pinyin ("lv" for lü), in code
// order: the rows (HZName, Py1) of the platform table "py". Built into the program, read once on
// first use and shared read-only after; empty only if the build left the table out.
const QList<QPair<QString, QString>> &pinyinTable();

} // namespace qiv::core
