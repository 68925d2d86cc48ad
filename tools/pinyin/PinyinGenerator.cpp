// Writes every GB2312 hanzi (levels 1 and 2) with its toneless pinyin, one "HZ<TAB>pinyin" line each
// in UTF-8, in code order. Usage: qiv_pinyin_gen <output file>
//
// Readings are ICU's Han-Latin (its most common reading for a polyphonic character). Tone marks are
// dropped and u with diaeresis is written "v", as Chinese pinyin input methods type it.

#include "platform/text/Codec.h"

#include <QtCore/QByteArray>
#include <QtCore/QSaveFile>
#include <QtCore/QString>

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kFirstRow = 0xB0, kLastRow = 0xF7, kFirstCell = 0xA1, kLastCell = 0xFE;

// The character of a GB2312 code, or -1 for an unassigned cell (the end of row 0xD7).
UChar32 hanziAt(int row, int cell)
{
    const char bytes[2] = {char(row), char(cell)};
    const QString text = qiv::text::fromAnsi(QByteArrayView(bytes, 2));
    if (text.isEmpty())
        return -1;
    const UChar32 cp = text.at(0).isHighSurrogate() && text.size() > 1
                           ? UChar32(QChar::surrogateToUcs4(text.at(0), text.at(1)))
                           : UChar32(text.at(0).unicode());
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(cp, &status) == USCRIPT_HAN && U_SUCCESS(status) ? cp : -1;
}

// Toneless lower-case pinyin of a transliteration, or empty when it holds anything but Latin letters
// (the transliterator leaves a character it has no reading for unchanged).
QByteArray toneless(const icu::UnicodeString &latin, const icu::Normalizer2 &nfd)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = nfd.normalize(latin, status);
    if (U_FAILURE(status))
        return {};
    QByteArray out;
    for (int32_t i = 0; i < decomposed.length(); ++i) {
        const char16_t c = decomposed.charAt(i);
        if (c == u'\u0308' && !out.isEmpty() && out.back() == 'u') {
            out.back() = 'v';
        } else if (u_getCombiningClass(c) != 0) {
            continue; // tone mark
        } else if (c < 0x80 && u_isalpha(c)) {
            out += char(u_tolower(c));
        } else {
            return {};
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> hanLatin(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || !hanLatin || !nfd) {
        std::fprintf(stderr, "ICU Han-Latin is not available: %s\n", u_errorName(status));
        return 1;
    }

    QByteArray table;
    int written = 0, withoutReading = 0;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
            const UChar32 cp = hanziAt(row, cell);
            if (cp < 0)
                continue;
            icu::UnicodeString latin(cp);
            hanLatin->transliterate(latin);
            const QByteArray pinyin = toneless(latin, *nfd);
            if (pinyin.isEmpty()) {
                ++withoutReading;
                continue;
            }
            std::string hz;
            icu::UnicodeString(cp).toUTF8String(hz);
            table += QByteArray::fromStdString(hz) + '\t' + pinyin + '\n';
            ++written;
        }
    }

    if (written == 0) {
        std::fprintf(stderr, "ICU gave no reading for any GB2312 character\n");
        return 1;
    }
    // A half-written table would be compiled in silently; the save file replaces the old one only
    // when everything was written.
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(table) != table.size() || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("pinyin table: %d characters, %d without a reading\n", written, withoutReading);
    return 0;
}
