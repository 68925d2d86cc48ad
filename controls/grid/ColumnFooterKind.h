#pragma once

#include "platform/widgets/db/GridTypes.h"

#include <QtCore/QString>

class TQivColumn;

// A grid column's footer as a kind and a text: nothing, a sum, an average or a count of a field, a
// field's value (the text is the field's name), or a fixed text. The order is the one the footer
// editor and the scripts' footer value types use.
namespace qiv::controls {

enum FooterKind { fkNone, fkSum, fkAvg, fkCount, fkFieldValue, fkStaticText };
// The kind and text the column's footer of that row shows (kind -1: a formula of its own, the
// text); a row the column has no cell for shows nothing.
void footerOf(const TQivColumn *column, int &kind, QString &text, int row = 0);
// Gives the column the footer of that kind and text in that row, making the cells up to it. A
// computed kind without a field named is taken of the column's field.
void setFooter(TQivColumn *column, int kind, const QString &text, int row = 0);

} // namespace qiv::controls
