#pragma once

#include "platform/data/SavedRecordset.h"

#include <QtCore/QByteArray>

namespace qiv::data {

// Reads the client dataset's data packet in its XML form (DATAPACKET: the fields under METADATA,
// the rows under ROWDATA, one attribute a field; dates as yyyymmdd, times as hh:mm:ss with the
// milliseconds after the seconds, blobs in base64). Rows of a change log that was not merged
// (deleted or modified rows) are refused, as are nested and unknown field kinds and the binary
// form. Raises EDatabaseError with a Chinese message.
SavedRecordset parseDataPacket(const QByteArray &data);

} // namespace qiv::data
