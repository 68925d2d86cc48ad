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
struct Type;
} // namespace qiv::pascal

namespace qiv::fuzz {

// Writes event scripts from the script API's own declarations, every choice taken from an input's
// bytes, as object models are fuzzed: objects of the classes that have events are made and linked
// (parents, data sources, datasets with fields, lookups and master/detail, menus, lists, trees);
// each event they take may get a handler that calls, on a live object (the sender, an object
// reached through a property of another, a parameter, any other), a member with ordinary or
// boundary arguments, or frees, closes, clears, reparents or re-enters it; then operations that
// raise those events run. Every statement stands alone on its line inside its own try, so that a
// line the compiler refuses can be dropped and the rest still runs.
class ScriptWriter
{
public:
    struct Line {
        QByteArray text;
        bool droppable = false;
    };
    using Script = std::vector<Line>;

    // `runs` says whether a small script compiles and runs without an error: the writer keeps the
    // classes it can make and the event types whose handlers compile.
    ScriptWriter(const pascal::ScriptApi &api, const std::function<bool(const QByteArray &)> &runs);

    Script write(const uint8_t *data, size_t size) const;
    static QByteArray text(const Script &script);
    // Drops the droppable line at a 1-based row of text(script); false when it cannot.
    static bool dropRow(Script &script, int row);
    // Drops every droppable line that names the identifier; false when none did.
    static bool dropNaming(Script &script, const QByteArray &identifier);

    // Lines a script writes for an error it caught: "!", the error's ordinal, "|", its text.
    static constexpr char kErrorMark = '!';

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
    std::vector<ClassInfo> m_classes; // the classes that have events and can be made
    QHash<QByteArray, ClassInfo> m_members; // every class's members, by class key, made on demand
    QHash<const pascal::Type *, QByteArray> m_handlerParams; // event type -> its handler's parameter list
};

} // namespace qiv::fuzz
