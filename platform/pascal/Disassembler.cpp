/*
 * Turns compiled routines into raw bytes or text, and tests one routine's code against the opcode
 * tables. The work is read-only and keeps no state between calls. An instruction's index times
 * sizeof(Instr) is the position shown in the listing and in check's messages, so the two can be
 * matched directly.
 */
#include "platform/pascal/Disassembler.h"

namespace qiv::pascal {

QByteArray Disassembler::byteCode(const Program &p)
{
    QByteArray out;
    for (const Routine &r : p.routines)
        out.append(reinterpret_cast<const char *>(r.code.data()), qsizetype(r.code.size() * sizeof(Instr)));
    return out;
}

QString Disassembler::listing(const Program &p)
{
    // Operands are decoded by the format table, which is indexed by the opcode with no range test,
    // so the opcodes must be below Op::Count.
    QString out;
    for (size_t g = 0; g < p.globals.size(); ++g)
        out += QStringLiteral("global %1 %2: %3\n")
                   .arg(g)
                   .arg(QString::fromLatin1(p.globals[g].name), QString::fromLatin1(typeDisplayName(p.globals[g].type)));
    for (size_t n = 0; n < p.natives.size(); ++n)
        out += QStringLiteral("native %1 %2\n").arg(n).arg(QString::fromLatin1(p.natives[n].name));
    for (size_t k = 0; k < p.routines.size(); ++k) {
        const Routine &r = p.routines[k];
        out += QStringLiteral("\nproc %1 %2 (frame %3)\n").arg(k).arg(QString::fromLatin1(r.name)).arg(r.frameSize);
        for (size_t i = 0; i < r.code.size(); ++i) {
            const Instr &in = r.code[i];
            QString operands;
            switch (kOpFormats[size_t(in.op)]) {
            case OpFormat::ABC: operands = QStringLiteral("%1 %2 %3").arg(in.a).arg(in.b).arg(in.c); break;
            case OpFormat::ABx: operands = QStringLiteral("%1 %2").arg(in.a).arg(in.bx()); break;
            case OpFormat::AsBx: operands = QStringLiteral("%1 %2").arg(in.a).arg(in.sbx()); break;
            case OpFormat::sBx: operands = QString::number(in.sbx()); break;
            }
            // A routine with fewer positions than instructions still lists fully; the rest show a
            // default SourcePos.
            const SourcePos pos = i < r.pos.size() ? r.pos[i] : SourcePos{};
            out += QStringLiteral("  [%1] %2 %3 ; %4:%5\n")
                       .arg(i * sizeof(Instr), 5)
                       .arg(QLatin1String(kOpNames[size_t(in.op)]), -10)
                       .arg(operands)
                       .arg(pos.row)
                       .arg(pos.col);
        }
    }
    return out;
}

QString Disassembler::check(const Routine &r)
{
    const size_t n = r.code.size();
    if (r.pos.size() != n)
        return QStringLiteral("%1 positions for %2 instructions").arg(r.pos.size()).arg(n);
    // The n == 0 test must come first, since back() needs a non-empty vector.
    if (n == 0 || r.code.back().op != Op::Ret)
        return QStringLiteral("[%1] the code does not end with Ret").arg(n * sizeof(Instr));
    auto fault = [](size_t i, const char *what) {
        return QStringLiteral("[%1] %2").arg(i * sizeof(Instr)).arg(QLatin1String(what));
    };
    for (size_t i = 0; i < n; ++i) {
        const Op op = r.code[i].op;
        // This has to precede the opHas lookups for op; the previous opcode passed it one round
        // earlier.
        if (op >= Op::Count)
            return fault(i, "unknown instruction");
        const bool extraDue = i > 0 && opHas(r.code[i - 1].op, OpFlag::Extra);
        if (extraDue != (op == Op::Extra))
            return fault(i, extraDue ? "Extra word missing" : "Extra word out of place");
        int64_t target;
        // Offsets count from the following instruction: a jump at index 4 with sbx -3 lands on 4 +
        // 1 - 3 = 2. The sum is signed 64-bit so that a target before the start shows as negative.
        if (opHas(op, OpFlag::Jump))
            target = int64_t(i) + 1 + r.code[i].sbx();
        else if (op == Op::ForI || op == Op::ForD) // pc -= c
            target = int64_t(i) + 1 - r.code[i].c;
        else
            continue;
        if (target < 0 || target >= int64_t(n) || r.code[size_t(target)].op == Op::Extra)
            return fault(i, "jump outside the routine's instructions");
        // A jump to itself also counts as backward.
        if (target <= int64_t(i) && !opHas(op, OpFlag::Trap))
            return fault(i, "backward jump that does not test the trap");
    }
    return {};
}

} // namespace qiv::pascal
