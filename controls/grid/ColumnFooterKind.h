#pragma once

#include "platform/widgets/db/GridTypes.h"

#include <QtCore/QString>

class TQivColumn;

// A grid column's footer as a kind and a text: nothing, a sum, an average or a count of a field, a
// field's value (the text is the field's name), or a fixed text. The order is the one the footer
// editor and the scripts' footer value types use.
namespace qiv::controls {

enum FooterKind { fkNone, fkSum, fkAvg, fkCount, fkFieldValue, fkStaticText };
// The kind and text a column's footer shows (kind -1: a formula of its own, the text).
void footerOf(const TQivColumn *column, int &kind, QString &text);
// Gives the column the footer of that kind and text.
void setFooter(TQivColumn *column, int kind, const QString &text);

} // namespace qiv::controls
