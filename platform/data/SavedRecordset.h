#pragma once

#include "platform/data/RecordStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

namespace qiv::data {

// A recordset saved to a file by another program: its columns and its current records.
struct SavedRecordset
{
    QList<StoreColumn> columns;
    QList<Record> records;
};

// Reads the XML form of a saved recordset (a rowset schema followed by the rows; rows inserted or
// updated in a pending batch count as they now are, deleted ones do not). A column missing from a
// row is null. Raises EDatabaseError with a Chinese message for anything else, also for the binary
// form, which is not read here.
SavedRecordset parseSavedRecordset(const QByteArray &data);
// The same from a file; the message names the file.
SavedRecordset readSavedRecordset(const QString &fileName);

} // namespace qiv::data
