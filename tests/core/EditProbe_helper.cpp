/*
 * Finds out whether a dataset accepts Edit and leaves it open; errors other than EDatabaseError
 * reach the caller.
 */
#include "tests/core/EditProbe_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"

namespace qiv::test {

bool takesAnEdit(TDataSet *ds)
{
    if (!ds->Active())
        ds->Open();
    try {
        ds->Edit();
        ds->Cancel();
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

} // namespace qiv::test
