// Reads any bytes as the stored SQL design of a query cell (BUILDDATA), as a cell does before it
// builds its SQL. A stream either raises a read error or gives a design whose SELECT can be built
// and which, written and read again, stays the design it became.
#include "fuzz/FuzzSupport.h"

#include "design-tools/sql/SqlDesignState.h"

#include "platform/text/Exception.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using qiv::designtools::SqlDesignState;
    try {
        const SqlDesignState state = SqlDesignState::fromBytes(qiv::fuzz::bytesOf(data, size));
        (void)state.buildSQL();
        // Texts that were no valid GB18030 settle after one round; from then on a round changes nothing.
        const SqlDesignState settled = SqlDesignState::fromBytes(state.toBytes());
        if (SqlDesignState::fromBytes(settled.toBytes()) != settled)
            qiv::fuzz::fail("the SQL design does not read back");
    } catch (const EReadError &) {
    }
    return 0;
}
