#pragma once

#include "platform/pascal/Value.h"

#include <QtCore/QByteArray>

#include <cstdint>

class TIFPSExec;

namespace qiv::scripting {

// The memory blocks handed to scripts (AllocMem). A script's Pointer to one is the block's number,
// never an address: scripts cannot reach through it, and the routines that read or fill a block
// find it here by that number and stay within its size. Freeing or filling a pointer that is no
// live block is a script error instead of a heap corruption.
class MemoryBlocks
{
public:
    // A new block of size zero bytes; its number, never 0. A size past the bound on one build, or
    // past what the budget of what scripts hold has left, is refused in words before it is taken.
    // A block made for a script belongs to the program its executor has loaded and goes with it
    // when not freed before: a script that leaves blocks behind holds none of the budget once
    // another program is loaded in its place. Without an executor the block is kept until freed.
    static int64_t allocate(int64_t size, TIFPSExec *forProgramOf = nullptr);
    // The live block a Pointer names, or a script error naming the routine ("Invalid pointer
    // operation") when it names none.
    static QByteArray &block(const pascal::Slot &pointer, const char *routine);
    static QByteArray &block(int64_t number, const char *routine);
    static bool isBlock(int64_t number);
    static void release(int64_t number, const char *routine);
};

} // namespace qiv::scripting
