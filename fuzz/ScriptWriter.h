#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qiv::pascal {
class ScriptApi;
struct ClassDecl;
struct MemberDecl;
struct MemberImport;
struct Type;
} // namespace qiv::pascal

namespace qiv::fuzz {

// Writes event scripts from the script API's own declarations, every choice taken from an input's
// bytes, as object models are fuzzed: objects of the classes that have events are made and linked
// (parents, data sources, datasets with fields, lookups and master/detail, menus, lists, trees);
// objects that cannot be made alone (fields, tree nodes, collections, items) are reached through
// their holders; every event they take may get a handler that calls, on a live object (the
// sender, an object reached through a property of another, a parameter, any other), a member with
// ordinary or boundary arguments, or makes the moves that break what an event's caller assumes:
// it raises, frees the sender, its owner or its parent, empties, sorts or moves the container the
// event comes from, answers a comparison one way and then the other, moves a window, closes a
// dataset, shows a modal form or a message, re-enters the event loop, and builds strings, blocks,
// pictures, lists and chains at their bounds; then operations that raise those events run. Every
// statement stands alone on its line inside its own try, so that a line the compiler refuses can
// be dropped and the rest still runs. A handler first writes a line naming its event, so that a
// run tells which declared events fired.
class ScriptWriter
{
public:
    struct Line {
        QByteArray text;
        bool droppable = false;
    };
    using Script = std::vector<Line>;

    // `runs` says whether a small script compiles and runs without an error: the writer keeps the
    // classes it can make and the event types whose handlers compile. `bound` says whether the run
    // side binds a member as a script uses it: the writer writes no member a run would refuse to load.
    ScriptWriter(const pascal::ScriptApi &api, const std::function<bool(const QByteArray &)> &runs,
                 const std::function<bool(const pascal::MemberImport &)> &bound);

    Script write(const uint8_t *data, size_t size) const;
    static QByteArray text(const Script &script);
    // Drops the droppable line at a 1-based row of text(script); false when it cannot.
    static bool dropRow(Script &script, int row);
    // Drops every droppable line that names the identifier; false when none did.
    static bool dropNaming(Script &script, const QByteArray &identifier);
    // Writes no more of a member the API declares and does not bind (the class that declares it
    // and its name, in upper case, as a refused load names them).
    void forget(const QByteArray &classKey, const QByteArray &memberKey);

    // Lines a script writes for an error it caught: "!", the error's ordinal, "|", its text.
    static constexpr char kErrorMark = '!';
    // Lines a handler writes as it starts: "#", then its event's index in events().
    static constexpr char kFiredMark = '#';
    // What a script writes once its windows are up, for the user to go over them.
    static constexpr char kUserMark[] = "~";

    // Every event the API declares, each once, under the class that declares it.
    const std::vector<const pascal::MemberDecl *> &events() const { return m_events; }

private:
    struct ClassInfo {
        const pascal::ClassDecl *decl = nullptr;
        const pascal::MemberDecl *constructor = nullptr;
        std::vector<const pascal::MemberDecl *> methods;
        std::vector<const pascal::MemberDecl *> properties; // events left out
        std::vector<const pascal::MemberDecl *> events;
    };
    class Writing;

    const ClassInfo *infoOf(const pascal::ClassDecl *decl) const;

    const pascal::ScriptApi &m_api;
    std::vector<const pascal::MemberDecl *> m_events;
    QHash<const pascal::MemberDecl *, int> m_eventIndex;
    std::vector<ClassInfo> m_classes; // the classes that have events and can be made
    QHash<QByteArray, ClassInfo> m_members; // every class's members, by class key, made on demand
    QHash<const pascal::Type *, QByteArray> m_handlerParams; // event type -> its handler's parameter list
};

} // namespace qiv::fuzz
