#pragma once

#include "platform/pascal/NativeCall.h"

#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

class TIFPSRuntimeClassImporter;
namespace qiv::pascal {
class ScriptApi;
struct MemberDecl;
} // namespace qiv::pascal

namespace qiv::fuzz {

// How much of the script API the fuzzing reached: which declared events fired (a written handler
// says so as it starts) and which bound methods and constructors were called. The calls are
// counted by a layer over the API's run-time classes that hands each bound method a counting
// entry in front of its own; scripts run with importer() see the same bindings as without it.
class ScriptReach
{
public:
    ScriptReach(const pascal::ScriptApi &api, std::shared_ptr<const TIFPSRuntimeClassImporter> bindings,
                std::vector<const pascal::MemberDecl *> events);
    ScriptReach(const ScriptReach &) = delete;
    ScriptReach &operator=(const ScriptReach &) = delete;

    const std::shared_ptr<const TIFPSRuntimeClassImporter> &importer() const { return m_layer; }
    // The event at that index of the declared events fired; an index out of range is ignored.
    void fired(int event);
    // The shares reached so far; with `list`, the events never fired, one a line.
    void report(std::FILE *out, bool list) const;
    // Keeps what was reached in a file, together with what the file already held (from earlier
    // runs, or other processes of a run in fork mode), when this process reached something new:
    // its first line is the shares, then a line for each event fired and method called.
    void save(const QString &path);
    // A script still calling the API this long after its input started is stopped at its next
    // step, as the debugger's 停止 stops it: a loop of calls each slower with the list it grows
    // (a query's SQL handed back whole at every added line) ends there, while a call that never
    // returns still shows as the input's timeout.
    static void startInput(qint64 budgetMs);

private:
    struct Counted {
        pascal::NativeFn bound;
        const pascal::MemberDecl *member = nullptr;
        bool called = false;
    };
    static void countingCall(pascal::NativeCall &call);
    static QByteArray nameOf(const pascal::MemberDecl *m);
    size_t reached() const;
    QByteArray shares() const;

    std::shared_ptr<const TIFPSRuntimeClassImporter> m_layer;
    std::deque<Counted> m_methods;
    std::vector<const pascal::MemberDecl *> m_events;
    std::vector<bool> m_fired;
    size_t m_saved = 0; // what was reached when last saved
};

} // namespace qiv::fuzz
