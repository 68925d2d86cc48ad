// Reads any bytes as the icon library: opening, walking the whole resource tree and copying every
// node that offers a picture or lines. A damaged file may only raise the reader's own errors.
#include "fuzz/FuzzSupport.h"

#include "designer/editors/TExeImage.h"
#include "tests/designer/editors/ResourceWalk_helper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader maps a file: each input is written to one file of this process.
    static const QString path =
        QDir::temp().filePath(QStringLiteral("qiv-fuzz-exe-%1.dll").arg(QCoreApplication::applicationPid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qiv::fuzz::fail("cannot write the input file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        TExeImage exe(path);
        qiv::test::walkResources(exe);
    } catch (const EExeError &) {
    }
    return 0;
}
