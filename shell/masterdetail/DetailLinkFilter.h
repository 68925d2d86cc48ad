#pragma once

#include <QtCore/QString>

#include <optional>

class TField;

namespace qiv::shell {

// The filter that shows the detail rows of the master record: the detail's link field equal to
// the master field's value, written for the field's type (text and dates quoted through the
// shared filter quoting, numbers and booleans as numbers). A null master value gives the filter
// that no row passes. Nothing for a type the link cannot compare (blobs, say): the detail then
// keeps the filter it has.
std::optional<QString> detailLinkFilter(const QString &detailField, const TField &masterField);

// The filter that no row passes, which a detail not in browse state shows while the master moves.
QString noDetailRowsFilter();

} // namespace qiv::shell
