// Reads any bytes as a user's rights blobs (node rights and menu rights), as the login reads them
// from the user table. A blob either raises a read error or gives lists that are written back to
// the same lists.
#include "fuzz/FuzzSupport.h"

#include "users/RightsBlob.h"

#include "platform/text/Exception.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = qiv::fuzz::bytesOf(data, size);
    try {
        const qiv::users::NodeRights rights = qiv::users::readNodeRights(input);
        if (qiv::users::readNodeRights(qiv::users::writeNodeRights(rights)) != rights)
            qiv::fuzz::fail("node rights do not read back");
    } catch (const EReadError &) {
    }
    try {
        const QStringList menus = qiv::users::readMenuRights(input);
        if (qiv::users::readMenuRights(qiv::users::writeMenuRights(menus)) != menus)
            qiv::fuzz::fail("menu rights do not read back");
    } catch (const EReadError &) {
    }
    return 0;
}
