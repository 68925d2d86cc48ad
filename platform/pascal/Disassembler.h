#pragma once

#include "platform/pascal/Program.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::pascal {

// The byte code of a compiled program and a readable listing of it (the debugger's byte-code
// window). Positions are byte offsets within a routine, as the run-time errors report them.
class Disassembler
{
public:
    // Every routine's instructions, routine after routine, 8 bytes each.
    static QByteArray byteCode(const Program &p);
    // One line per instruction: "  [position] Name operands ; row:col", under a heading per
    // routine, after the tables of globals and native imports.
    static QString listing(const Program &p);
    // Where a routine's code breaks the rules of the opcode table (an Extra word missing or out
    // of place, a jump outside the routine or onto an Extra word, a backward jump that does not
    // test the trap, code that can run off the end): "[position] what"; empty when it keeps them.
    static QString check(const Routine &r);
};

} // namespace qiv::pascal
