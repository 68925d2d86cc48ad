/*
 * Finds an event's name by its ordinal in an array generated from the same table as the enum,
 * which keeps the two aligned.
 */
#include "platform/data/DataSetEvents.h"

#include <iterator>

namespace qiv::data {

namespace {

const char *const kNames[] = {
#define QIV_DATASET_EVENT_NAME(name, kind) #name,
    QIV_DATASET_EVENTS(QIV_DATASET_EVENT_NAME)
#undef QIV_DATASET_EVENT_NAME
};
static_assert(std::size(kNames) == std::size_t(dataSetEventCount), "one name per dataset event");

} // namespace

QString dataSetEventName(DataSetEvent event)
{
    return QLatin1String(kNames[int(event)]);
}

} // namespace qiv::data
