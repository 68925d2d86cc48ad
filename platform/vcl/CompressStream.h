#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>

class QIODevice;

// The container every compressed blob uses: "PM", the uncompressed size as a little-endian int32,
// then one zlib stream. Data without the two bytes is plain data and is read as it stands.

// Steps of the compression scale; every writer of stored blobs uses clMax.
enum TCompressionLevel { clNone, clFastest, clDefault, clMax };

QIV_DECLARE_EXCEPTION(ECompressionError, Exception)
QIV_DECLARE_EXCEPTION(EDecompressionError, Exception)

// Compresses the whole source (from its beginning, wherever its position is) and appends the
// container at dest's current position; an empty source writes nothing. dest is not rewound.
// Throws ECompressionError for a zlib failure or a source too large for the size field,
// EReadError/EWriteError when a device fails.
void CompressStream(QIODevice &source, QIODevice &dest, TCompressionLevel level);

// Reads the source from its beginning and appends its content to dest at dest's current position:
// the stored bytes for a container, the source unchanged otherwise. dest is not rewound.
// Throws EDecompressionError for corrupt data or an impossible stored size, and EReadError when the
// data ends early; in both cases nothing has been written to dest.
void DecompressStream(QIODevice &source, QIODevice &dest);

namespace qiv::vcl {

// The same container for callers that hold the bytes in memory.
QByteArray compressBytes(const QByteArray &data, TCompressionLevel level = clMax);
QByteArray decompressBytes(const QByteArray &data);

// How many non-empty sources DecompressStream has read in this process: lets tests and benches show
// that an operation reads no stored blob (a view showing captions must not).
quint64 decompressionCount();

} // namespace qiv::vcl
