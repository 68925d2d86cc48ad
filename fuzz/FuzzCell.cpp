/*
 * Streams a cell's base part, then its events; Load must keep Store's order.
 */
#include "fuzz/FuzzCell.h"

#include "core/TEvent.h"

void FuzzCell::Store(TWriter &AWriter)
{
    TCustomDBCell::Store(AWriter);
    TEventList::StoreBlock(AWriter, EVENTS());
}

void FuzzCell::Load(TReader &AReader)
{
    TCustomDBCell::Load(AReader);
    setEvents(TEventList::LoadBlock(AReader, this));
}
