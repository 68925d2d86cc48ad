#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qiv::data {

class SqlConnection;

// The value of a blob column in one row, read without a second copy of it beside the one returned:
// SQLite reads it from the row's pages (a statement's result would hold SQLite's copy of the row
// while the driver copies it out), PostgreSQL in slices (whole, its driver reads it as text of
// twice its size and the client library keeps the buffer it read that into while the connection is
// open). key: the row's value of keyColumn, on SQLite its rowid. None when the row is not there or
// the value is null. Read inside a transaction that holds the row as it is (on PostgreSQL locked
// FOR SHARE), so that every slice comes from one version of it.
std::optional<QByteArray> readBlob(SqlConnection &connection, const QString &table, const QString &column,
                                   const QString &keyColumn, qint64 key);

// Whether the blob column of the row (its rowid key) of a SQLite database holds value, compared a
// slice at a time through a blob handle: a statement comparing it with a bound value would load the
// row's value whole beside it. False when the row is not there or the value is null (an empty
// value holds nothing else). Run inside a transaction that holds the database against other
// writers, for a write that follows to see the row as compared.
bool sqliteBlobHolds(SqlConnection &connection, const QString &table, const QString &column, qint64 rowId, const QByteArray &value);

} // namespace qiv::data
