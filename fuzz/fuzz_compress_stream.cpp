// Reads any bytes as a compressed blob. Both ways of reading one blob (from a device, from memory)
// must agree, and what a container held must come back through compressing it again.
#include "fuzz/FuzzSupport.h"

#include "platform/vcl/CompressStream.h"

#include <QtCore/QBuffer>

#include <optional>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input = qiv::fuzz::bytesOf(data, size);

    std::optional<QByteArray> fromDevice;
    try {
        QBuffer source(&input);
        source.open(QIODevice::ReadOnly);
        QBuffer dest;
        dest.open(QIODevice::WriteOnly);
        DecompressStream(source, dest);
        fromDevice = dest.data();
    } catch (const Exception &) {
    }

    std::optional<QByteArray> fromMemory;
    try {
        fromMemory = qiv::vcl::decompressBytes(input);
    } catch (const Exception &) {
    }
    if (fromDevice != fromMemory)
        qiv::fuzz::fail("DecompressStream and decompressBytes disagree");

    if (fromDevice && !fromDevice->isEmpty()) {
        for (TCompressionLevel level : {clNone, clFastest, clDefault, clMax}) {
            if (qiv::vcl::decompressBytes(qiv::vcl::compressBytes(*fromDevice, level)) != *fromDevice)
                qiv::fuzz::fail("compressed data does not read back");
        }
    }
    return 0;
}
