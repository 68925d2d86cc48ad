/*
 * Checks the conversion between double and the ten-byte extended format, where eight little-endian
 * mantissa bytes are followed by a word with sign and exponent. Widening must be exact, so known
 * values are compared byte for byte and random ones are sent there and back. Narrowing must round
 * to nearest, ties to even, including overflow and subnormal results. Doubles are compared by
 * their bits, because an ordinary comparison would treat 0 and -0 as equal.
 */
#include "tests/vcl/FilerTest_helper.h"

#include "platform/vcl/ExtendedFloat.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using qiv::vcl::Extended80;
using qiv::vcl::doubleToExtended;
using qiv::vcl::extendedToDouble;

namespace {

Extended80 extended(const QByteArray &bytes)
{
    // The copy takes out.size() bytes without checking, so bytes must hold at least that many.
    Extended80 out{};
    std::memcpy(out.data(), bytes.constData(), out.size());
    return out;
}

QByteArray bytesOf(const Extended80 &value)
{
    return QByteArray(reinterpret_cast<const char *>(value.data()), qsizetype(value.size()));
}

// Mantissa (with its integer bit) and sign/exponent word as the stored bytes.
QByteArray parts(quint64 mantissa, quint16 top)
{
    // Lowest byte first: parts(0x8000000000000400, 0x3FFF) gives 00 04 00 00 00 00 00 80 FF 3F.
    QByteArray out;
    for (int i = 0; i < 8; ++i)
        out += char(mantissa >> (8 * i));
    out += char(top);
    out += char(top >> 8);
    return out;
}

double fromBits(quint64 bits)
{
    return std::bit_cast<double>(bits);
}

} // namespace

class tst_ExtendedFloat : public QObject
{
    Q_OBJECT
private slots:
    void doubleGivesStoredBytes_data();
    void doubleGivesStoredBytes();
    void everyDoubleRoundTripsExactly();
    void nanStaysNanWithItsPayload();
    void extendedRoundsToNearestEven_data();
    void extendedRoundsToNearestEven();
};

void tst_ExtendedFloat::doubleGivesStoredBytes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("bytes");
    // The exponent bias is 0x3FFF and the leading 1 is stored explicitly, so 1.5 has mantissa
    // C000000000000000.
    QTest::newRow("1.5") << 1.5 << hex("00 00 00 00 00 00 00 C0 FF 3F");
    QTest::newRow("1") << 1.0 << hex("00 00 00 00 00 00 00 80 FF 3F");
    QTest::newRow("-2") << -2.0 << hex("00 00 00 00 00 00 00 80 00 C0");
    QTest::newRow("0.1") << 0.1 << hex("00 D0 CC CC CC CC CC CC FB 3F");
    QTest::newRow("0") << 0.0 << hex("00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("-0") << -0.0 << hex("00 00 00 00 00 00 00 00 00 80");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << hex("00 00 00 00 00 00 00 80 FF 7F");
    // 2^-1074 is subnormal as a double but normal here: 16383 - 1074 is 15309, or 0x3BCD, with
    // only the integer bit set in the mantissa.
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << hex("00 00 00 00 00 00 00 80 CD 3B");
    QTest::newRow("largest") << std::numeric_limits<double>::max() << hex("00 F8 FF FF FF FF FF FF FE 43");
}

void tst_ExtendedFloat::doubleGivesStoredBytes()
{
    QFETCH(double, value);
    QFETCH(QByteArray, bytes);
    // Comparing as hex text makes a mismatch readable in the test output.
    QCOMPARE(bytesOf(doubleToExtended(value)).toHex(' '), bytes.toHex(' '));
    const double back = extendedToDouble(extended(bytes));
    QCOMPARE(std::bit_cast<quint64>(back), std::bit_cast<quint64>(value));
}

void tst_ExtendedFloat::everyDoubleRoundTripsExactly()
{
    QRandomGenerator random(20240501);
    for (int i = 0; i < 200000; ++i) {
        // Purely random bits have a zero exponent about once in 2048, so every fourth value is
        // masked to keep only sign and fraction. NaNs are skipped here and have a test of their
        // own.
        quint64 bits = random.generate64();
        if (i % 4 == 0)
            bits &= 0x800FFFFFFFFFFFFFull; // subnormals
        const double value = fromBits(bits);
        if (std::isnan(value))
            continue;
        const double back = extendedToDouble(doubleToExtended(value));
        if (std::bit_cast<quint64>(back) != bits)
            QFAIL(qPrintable(QStringLiteral("%1 came back as %2").arg(bits, 16, 16).arg(std::bit_cast<quint64>(back), 16, 16)));
    }
}

void tst_ExtendedFloat::nanStaysNanWithItsPayload()
{
    const quint64 bits = 0x7FF8000000001234ull;
    const double back = extendedToDouble(doubleToExtended(fromBits(bits)));
    QCOMPARE(std::bit_cast<quint64>(back), bits);
    // A NaN whose payload lies below what a double keeps must not turn into infinity.
    QVERIFY(std::isnan(extendedToDouble(extended(parts(0x8000000000000001ull, 0x7FFF)))));
}

void tst_ExtendedFloat::extendedRoundsToNearestEven_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("expected");
    // The distance from 1.0 to the next double. The mantissa keeps 11 bits more than a double, so
    // this step is 0x800 there and 0x400 is exactly half of it.
    const double ulp = std::ldexp(1.0, -52);
    QTest::newRow("tie rounds down to even") << parts(0x8000000000000400ull, 0x3FFF) << 1.0;
    // 0xC00 is one and a half steps, midway between 1 and 2, and the even neighbour is 2.
    QTest::newRow("tie rounds up to even") << parts(0x8000000000000C00ull, 0x3FFF) << 1.0 + 2 * ulp;
    QTest::newRow("above tie rounds up") << parts(0x8000000000000401ull, 0x3FFF) << 1.0 + ulp;
    // The 53 kept bits are all ones and the rest is a tie, so rounding up carries out of the
    // mantissa and doubles the power of two.
    QTest::newRow("carry into exponent") << parts(0xFFFFFFFFFFFFFC00ull, 0x3FFF) << 2.0;
    // The integer bit is clear, so the value must be shifted up and its exponent lowered to give
    // 0.5.
    QTest::newRow("unnormal is normalised") << parts(0x4000000000000000ull, 0x3FFF) << 0.5;
    QTest::newRow("beyond double overflows") << parts(0x8000000000000000ull, 0x7FFE)
                                             << std::numeric_limits<double>::infinity();
    // 0x43FE is the exponent of the largest double, so the same carry leaves no finite result.
    QTest::newRow("carry overflows") << parts(0xFFFFFFFFFFFFFC00ull, 0x43FE) << std::numeric_limits<double>::infinity();
    QTest::newRow("far below double is zero") << parts(0x8000000000000000ull, 0x0001) << 0.0;
    QTest::newRow("negative far below is -0") << parts(0x8000000000000000ull, 0x8001) << -0.0;
    // 0x3BCC stands for 2^-1075, half of the smallest subnormal. The tie goes to zero, and the
    // next row's single extra bit tips it upwards.
    QTest::newRow("half the smallest subnormal ties to zero") << parts(0x8000000000000000ull, 0x3BCC) << 0.0;
    QTest::newRow("just above half rounds to smallest") << parts(0x8000000000000001ull, 0x3BCC)
                                                        << std::numeric_limits<double>::denorm_min();
    // 0x3C00 means 2^-1023 and the mantissa is almost 2, so the value lies just under 2^-1022, the
    // smallest normal double.
    QTest::newRow("subnormal rounds up into normal") << parts(0xFFFFFFFFFFFFFFFFull, 0x3C00)
                                                     << std::numeric_limits<double>::min();
}

void tst_ExtendedFloat::extendedRoundsToNearestEven()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, expected);
    const double value = extendedToDouble(extended(bytes));
    QCOMPARE(std::bit_cast<quint64>(value), std::bit_cast<quint64>(expected));
}

QTEST_GUILESS_MAIN(tst_ExtendedFloat)
#include "tst_ExtendedFloat.moc"
