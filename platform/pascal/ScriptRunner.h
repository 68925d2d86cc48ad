#pragma once

#include "platform/pascal/ScriptApi.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>

class TIFPSRuntimeClassImporter;

namespace qiv::pascal {

// Compiles a script with Write/WriteLn enabled, runs its main block and reports the outcome as
// the command-line tool prints it. The tool and the engine's script corpus share it.
class ScriptRunner
{
public:
    enum Status { Ran = 0, CompileFailed = 1, RunFailed = 2 };
    struct Result {
        Status status = Ran;
        QString report; // compiler messages, or "Runtime Error: text at [row:col]"
    };

    void setApi(std::shared_ptr<const ScriptApi> api, std::shared_ptr<const TIFPSRuntimeClassImporter> importer);
    void setOutput(std::function<void(const QByteArray &)> sink) { m_output = std::move(sink); }
    Result run(const QByteArray &ansiSource);
    // Compiles and loads without running: report "OK", the compiler messages or "Cannot Import X".
    Result check(const QByteArray &ansiSource);

    // Script files kept in the source tree are UTF-8; the system's own are GB18030. A file that
    // is valid UTF-8 with non-ASCII text is converted, anything else is taken as it is.
    static QByteArray fileToAnsi(const QByteArray &file);

private:
    Result execute(const QByteArray &ansiSource, bool runMainBlock);

    std::shared_ptr<const ScriptApi> m_api;
    std::shared_ptr<const TIFPSRuntimeClassImporter> m_importer;
    std::function<void(const QByteArray &)> m_output;
};

} // namespace qiv::pascal
