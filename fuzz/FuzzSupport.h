#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the application object the widgets need, answers to modal
// questions, and the layout of inputs that begin with a mode byte. The seed writer writes its
// seeds in the same layout, so both take it from here.
namespace qiv::fuzz {

// The folder of a target's corpus is named after its program.
inline constexpr char compressTarget[] = "fuzz_compress_stream";
inline constexpr char filerTarget[] = "fuzz_filer";
inline constexpr char nodeStreamTarget[] = "fuzz_node_stream";
inline constexpr char iniTarget[] = "fuzz_ini";
inline constexpr char expressionTarget[] = "fuzz_expression";
inline constexpr char scriptTarget[] = "fuzz_script";
inline constexpr char scriptRunTarget[] = "fuzz_script_run";
inline constexpr char rightsBlobTarget[] = "fuzz_rights_blob";
inline constexpr char exeImageTarget[] = "fuzz_exe_image";
inline constexpr char savedRecordsetTarget[] = "fuzz_saved_recordset";
inline constexpr char workbookTarget[] = "fuzz_workbook";
inline constexpr char sqlDesignTarget[] = "fuzz_sql_design";
inline constexpr char reportLayoutTarget[] = "fuzz_report_layout";
inline constexpr char preparedReportTarget[] = "fuzz_prepared_report";
inline constexpr char mailDataTarget[] = "fuzz_mail_data";

// Filer inputs: a mode byte, then the stream. The high bit of the mode byte makes the reader
// tolerant (a property that fails to read is skipped, as reading a form from an older version does).
enum class FilerMode : quint8 { Values, Variants, RootComponent, Components, Count };
inline constexpr quint8 tolerantBit = 0x80;

// Node-stream inputs: a mode byte, then the stream.
enum class NodeStreamMode : quint8 { Tree, CellPart, Count };

// Script-running inputs: a mode byte, then the choices the script writer writes a script from, or
// a script's text as people write it (the script tests' own), run as it stands.
enum class ScriptRunMode : quint8 { Choices, Text, Count };

// Makes the application object (offscreen unless a platform is set) and installs answers for
// every modal question: the answer of a box closed without a button. Call once, from
// LLVMFuzzerInitialize.
void initialize(int *argc, char ***argv);

// Frees what was handed to deleteLater while an input ran, so nothing piles up between inputs.
void settle();

// Registers the classes a form stream may name, as the program does at start-up.
void registerStreamClasses();

// An input as bytes.
QByteArray bytesOf(const uint8_t *data, size_t size);

// Writes bytes into the file of that name in a folder of the run's own, which goes when the run
// ends, and returns its path: for readers that take a file name only.
QString writeInputFile(const QString &fileName, const QByteArray &bytes);

// An input that begins with a mode byte: the mode folded into its range, and the rest of the input
// as an open read-only memory stream. An empty input has no mode and an empty stream.
class ModeInput
{
public:
    ModeInput(const uint8_t *data, size_t size);
    ModeInput(const ModeInput &) = delete;
    ModeInput &operator=(const ModeInput &) = delete;

    bool isEmpty() const { return m_modeByte < 0; }
    template <class Mode>
    Mode mode() const
    {
        return Mode(quint8(m_modeByte & ~tolerantBit) % quint8(Mode::Count));
    }
    bool tolerant() const { return m_modeByte >= 0 && (m_modeByte & tolerantBit); }
    QBuffer &stream() { return m_stream; }

private:
    int m_modeByte = -1;
    QByteArray m_bytes;
    QBuffer m_stream;
};

// A finding that no sanitizer sees (two readings of one input that disagree): prints what
// differs and aborts, which libFuzzer reports with the input.
[[noreturn]] void fail(const char *what);

} // namespace qiv::fuzz
