/*
 * Measures how much of the script API the scripts reach, by putting a counting entry in front of
 * each method and constructor that resolves to a native function. A script's call lands in
 * countingCall, which marks the entry and passes the call on to the bound function, while events
 * are marked by index through fired. Marks are only ever set, so the count never falls, and save
 * relies on that to tell whether anything new was reached.
 */
#include "fuzz/ScriptReach.h"

#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>

namespace qiv::fuzz {

using pascal::ImportKind;
using pascal::MemberKind;

ScriptReach::ScriptReach(const pascal::ScriptApi &api, std::shared_ptr<const TIFPSRuntimeClassImporter> bindings,
                         std::vector<const pascal::MemberDecl *> events)
    : m_events(std::move(events)), m_fired(m_events.size(), false)
{
    auto layer = std::make_shared<TIFPSRuntimeClassImporter>(bindings);
    for (const pascal::ClassDecl &cls : api.classes()) {
        for (const pascal::MemberDecl &m : cls.members) {
            // Skips a member that a lookup of its own key does not return, so a name declared
            // twice in a class is counted once.
            if (m.kind == MemberKind::Property || cls.findMember(m.key, false) != &m)
                continue;
            const bool constructor = m.kind == MemberKind::Constructor;
            pascal::MemberImport imp;
            imp.kind = constructor ? ImportKind::Construct : ImportKind::Call;
            imp.cls = &cls;
            imp.member = &m;
            const pascal::NativeFn bound = bindings->resolve(imp);
            // Declared but bound by the engine itself (TObject's Create and Free), or not at all.
            if (!bound)
                continue;
            // A deque keeps its elements in place as it grows; the layer holds the address of this
            // entry.
            m_methods.push_back({bound, &m, false});
            TIFPSRuntimeClass *rc = layer->AddRuntimeClass(cls.name);
            const pascal::NativeFn counting{&ScriptReach::countingCall, &m_methods.back()};
            if (constructor)
                rc->BindConstructor(counting, m.key);
            else
                rc->BindMethod(counting, m.key);
        }
    }
    m_layer = std::move(layer);
}

namespace {
// Shared by all instances; until startInput sets it, it never expires.
QDeadlineTimer g_inputDeadline = QDeadlineTimer::Forever;
} // namespace

void ScriptReach::startInput(qint64 budgetMs) { g_inputDeadline = QDeadlineTimer(budgetMs); }

void ScriptReach::countingCall(pascal::NativeCall &call)
{
    // The stop is only requested here: the current call still goes through to its bound function
    // below.
    if (call.exec && g_inputDeadline.hasExpired())
        call.exec->Stop();
    auto *counted = static_cast<Counted *>(const_cast<void *>(call.data));
    counted->called = true;
    // The bound function expects its own data, so the counting entry's pointer must be replaced
    // before the call.
    call.data = counted->bound.data;
    counted->bound.fn(call);
}

void ScriptReach::fired(int event)
{
    // A negative index, such as the -1 written for an event without one, is ignored.
    if (event >= 0 && size_t(event) < m_fired.size())
        m_fired[size_t(event)] = true;
}

size_t ScriptReach::reached() const
{
    size_t n = size_t(std::count(m_fired.begin(), m_fired.end(), true));
    for (const Counted &c : m_methods)
        n += c.called;
    return n;
}

QByteArray ScriptReach::nameOf(const pascal::MemberDecl *m)
{
    return (m->owner ? m->owner->name : QByteArray("?")) + "." + m->key;
}

QByteArray ScriptReach::shares() const
{
    // With nothing declared the share is 0.0 instead of a division by zero; 3 of 12 gives 25.0.
    const auto share = [](size_t part, size_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0.0; };
    const size_t fired = size_t(std::count(m_fired.begin(), m_fired.end(), true));
    size_t called = 0;
    for (const Counted &c : m_methods)
        called += c.called;
    return QString::asprintf("reach: %zu of %zu declared events fired (%.1f%%), %zu of %zu bound methods called (%.1f%%)\n",
                                fired, m_events.size(), share(fired, m_events.size()), called, m_methods.size(),
                                share(called, m_methods.size()))
        .toLatin1();
}

void ScriptReach::report(std::FILE *out, bool list) const
{
    std::fputs(shares().constData(), out);
    if (!list)
        return;
    for (size_t i = 0; i < m_events.size(); ++i)
        if (!m_fired[i])
            std::fprintf(out, "not fired: %s\n", nameOf(m_events[i]).constData());
}

void ScriptReach::save(const QString &path)
{
    // An equal count means nothing new, and a process that reached nothing leaves the file alone.
    if (reached() == m_saved)
        return;
    QSet<QByteArray> held;
    if (QFile in(path); in.open(QIODevice::ReadOnly))
        for (const QByteArray &line : in.readAll().split('\n'))
            if (line.startsWith("E ") || line.startsWith("M "))
                held.insert(line);
    // Marks from the file become this process's own, so later shares include them.
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (held.contains("E " + nameOf(m_events[i])))
            m_fired[i] = true;
    }
    for (Counted &c : m_methods)
        if (held.contains("M " + nameOf(c.member)))
            c.called = true;
    QByteArray text;
    for (size_t i = 0; i < m_events.size(); ++i)
        if (m_fired[i])
            text += "E " + nameOf(m_events[i]) + "\n";
    for (const Counted &c : m_methods)
        if (c.called)
            text += "M " + nameOf(c.member) + "\n";
    // Taken after the merge, so that marks read from the file don't count as new next time.
    m_saved = reached();
    // QSaveFile replaces the old file only at commit, so a reader never meets a half-written one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(shares());
    out.write(text);
    out.commit();
}

} // namespace qiv::fuzz
