#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

class QObject;
class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ScriptApi;
}

// What became of a script run against an API of the test's own, step by step.
struct ApiScriptRun {
    bool compiled = false;
    bool loaded = false;
    bool ran = false;
    QString output; // what the script wrote
    QString error;  // the first compiler message, "Cannot Import ..." or the run-time error
};

// Compiles the script with Write/WriteLn, loads it with the run side, binds the host variable of
// that upper-case name to object and runs the main block.
ApiScriptRun runApiScript(const QByteArray &script, std::shared_ptr<const qiv::pascal::ScriptApi> api,
                          std::shared_ptr<const TIFPSRuntimeClassImporter> importer, const QByteArray &variable,
                          QObject *object);
