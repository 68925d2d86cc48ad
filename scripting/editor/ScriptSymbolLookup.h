#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TCustomDBCell;
class TIFPS3CompExec;
namespace qiv::pascal {
struct ClassDecl;
struct Type;
} // namespace qiv::pascal

namespace qiv::scripting {

// The event editor's look-ups in what the script compiler knows of a script: members of a dotted
// path, the declaration of a called routine or method, the routine and class names. Each look-up
// compiles the script afresh, keeping the symbol tables only for its own reading. It compiles on
// an engine of its own that declares what the cell's first engine declares, so a program loaded
// into the cell's engines (an event running or paused) is never dropped by a look-up.
class ScriptSymbolLookup
{
public:
    // Without a cell: the script API alone.
    explicit ScriptSymbolLookup(TCustomDBCell *cell = nullptr);
    ~ScriptSymbolLookup();
    ScriptSymbolLookup(const ScriptSymbolLookup &) = delete;
    ScriptSymbolLookup &operator=(const ScriptSymbolLookup &) = delete;

    // Shown texts, member types and lower-case member names, in parallel; a header row before each
    // ancestor's members has an empty name and no type.
    QStringList shown;
    std::vector<const pascal::Type *> types;
    QStringList names;
    // The name of the type the last resolution step reached.
    QString typeName;
    // Whether the last look-up's script compiled.
    bool compiled() const { return m_compiled; }

    // Lists the members reachable through the path (its first part a global variable of the
    // script, each further part a member of a single type); false when any part does not resolve
    // or the script does not compile.
    bool ListPathMembers(const QString &script, const QStringList &parts);
    // The declaration of a registered routine (empty path) or of a member of the path's class.
    bool FindCallDeclaration(const QString &script, const QString &name, const QStringList &path, QString &declaration);
    // Every registered routine's name in lower case, in registration order; empty when the script
    // does not compile.
    QStringList ScriptFunctionNames(const QString &script);
    // Every class name, lower case with its first two letters upper case (TWincontrol).
    QStringList ClassNames();

    // The text before the caret column split for a member listing: "a.b" gives a, b; nothing
    // gives one empty part.
    static QStringList GetPathBeforeCaret(const QString &line, int column);
    // The identifier before the caret, then the pieces of its dotted path: "x.y.Show" gives Show,
    // x, y.
    static QStringList GetCallBeforeCaret(const QString &line, int column);

private:
    bool compile(const QString &script);
    bool resolvePath(const QStringList &parts);
    bool listClassOf(const pascal::Type *type);
    void listClass(const pascal::ClassDecl *cls);
    void clearLists();

    QPointer<TCustomDBCell> m_cell;
    std::unique_ptr<TIFPS3CompExec> m_engine;
    bool m_compiled = false;
};

} // namespace qiv::scripting
