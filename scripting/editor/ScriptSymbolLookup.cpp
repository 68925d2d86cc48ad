/*
 * Answers the editor's look-ups by compiling a script and reading the symbol tables the compiler
 * kept. A look-up on an object compiles first and reads under a SymbolTables guard, which frees
 * the tables on every way out after a successful compile. A dotted path is resolved by listing one
 * class after another into shown, types and names, so the rows left by the last step are the
 * answer. The static caret helpers only split text and need no compile.
 */
#include "scripting/editor/ScriptSymbolLookup.h"

#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"

#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/Types.h"
#include "platform/text/Codec.h"

#include <algorithm>

namespace qiv::scripting {

using pascal::ClassDecl;
using pascal::MemberDecl;
using pascal::MemberKind;
using pascal::Type;

namespace {

bool isPathChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// The run of path characters that ends just before the column.
QString runBefore(const QString &line, int column, bool withDots)
{
    // Clamping lets a caret beyond the line's end read the run that ends the line. For "x.Show("
    // at column 6 the run is "x.Show" with dots and "Show" without.
    int end = std::clamp(column, 0, int(line.size()));
    int start = end;
    while (start > 0) {
        const QChar c = line.at(start - 1);
        if (!isPathChar(c) || (!withDots && c == QLatin1Char('.')))
            break;
        --start;
    }
    return line.mid(start, end - start);
}

// The single type a member reaches through a further dot: none for an indexed property or a
// method that takes parameters.
const Type *singleType(const MemberDecl &m)
{
    if (m.kind == MemberKind::Property)
        return m.indexTypes.empty() ? m.propType : nullptr;
    if (!m.sig || !m.sig->params.empty())
        return nullptr;
    // A null type ends the path, because listClassOf refuses it.
    return m.sig->result;
}

// Frees the kept tables however the look-up ends.
class SymbolTables
{
public:
    explicit SymbolTables(TIFPS3CompExec &engine) : m_engine(engine) {}
    // Runs after the caller's result has been built, so every table read in that scope is finished
    // by then.
    ~SymbolTables() { m_engine.Comp().FreeSymbolTables(); }
    SymbolTables(const SymbolTables &) = delete;
    SymbolTables &operator=(const SymbolTables &) = delete;

private:
    TIFPS3CompExec &m_engine;
};

} // namespace

ScriptSymbolLookup::ScriptSymbolLookup(TCustomDBCell *cell) : m_cell(cell)
{
    const core::ScriptHost &host = core::scriptHost();
    m_engine = std::make_unique<TIFPS3CompExec>(host.api ? host.api() : nullptr, host.importer ? host.importer() : nullptr);
    // The cell's declarations (application functions, the running form's objects) as its own
    // engines make them.
    m_engine->OnCompImport = [this](TIFPS3CompExec &, TIFPSPascalCompiler &c) {
        // Runs at each compile, when the cell may already be gone; the script is then compiled
        // with the API's declarations alone.
        if (m_cell)
            m_cell->ScriptCompImport(c);
    };
    m_engine->OnCompile = [this](TIFPS3CompExec &, TIFPSPascalCompiler &c) {
        if (m_cell)
            m_cell->ScriptCompile(c);
    };
}

// Defined here because deleting m_engine needs the complete TIFPS3CompExec, which the header only
// forward-declares.
ScriptSymbolLookup::~ScriptSymbolLookup() = default;

// Callers make their SymbolTables guard only after a true result. A failure leaves the lists of
// the previous look-up in place.
bool ScriptSymbolLookup::compile(const QString &script)
{
    m_engine->Script = QStringList{script};
    m_compiled = m_engine->CompileForSymbols();
    return m_compiled;
}

// The three lists share one row index and must be emptied together; typeName is kept.
void ScriptSymbolLookup::clearLists()
{
    shown.clear();
    types.clear();
    names.clear();
}

void ScriptSymbolLookup::listClass(const ClassDecl *cls)
{
    clearLists();
    auto addMembers = [this](const ClassDecl *c) {
        for (const MemberDecl &m : c->members) {
            shown << text::fromAnsi(m.decl);
            types.push_back(singleType(m));
            names << text::fromAnsi(m.key).toLower();
        }
    };
    // The class's own rows come first, so a first-match search finds a redeclared member before
    // the ancestor's.
    addMembers(cls);
    const ClassDecl *current = cls;
    // Ends at a missing parent and also at a class that is its own parent, which would otherwise
    // loop forever: C, B, B lists C, a header and B once.
    for (const ClassDecl *parent = cls->parent; parent && parent->key != current->key; parent = parent->parent) {
        // The class table keeps class names in upper case, and the header shows them so.
        shown << QStringLiteral("以下是  ") + text::fromAnsi(parent->key) + QStringLiteral("  的属性方法和函数");
        types.push_back(nullptr);
        names << QString();
        addMembers(parent);
        current = parent;
    }
}

bool ScriptSymbolLookup::listClassOf(const Type *type)
{
    if (!type)
        return false;
    // Set before a class is found, so after a failure it names the type that led no further.
    typeName = text::fromAnsi(type->name);
    const ClassDecl *cls = type->kind == pascal::TypeKind::Class ? type->cls : nullptr;
    // A type that carries no class declaration itself gets a second chance by its name in the
    // compiler's class table.
    if (!cls)
        cls = m_engine->Comp().FindClassSymbol(type->name);
    if (!cls)
        return false;
    listClass(cls);
    return true;
}

// For "a.b" the class of global a is listed, b is searched in those rows, and the class of b's
// type then replaces them.
bool ScriptSymbolLookup::resolvePath(const QStringList &parts)
{
    if (parts.isEmpty())
        return false;
    const Type *first = nullptr;
    for (const auto &global : m_engine->Comp().GlobalVariables()) {
        if (QString::compare(text::fromAnsi(global.name), parts.first(), Qt::CaseInsensitive) == 0) {
            first = global.type;
            break;
        }
    }
    // An unknown variable leaves first null, which fails here.
    if (!listClassOf(first))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        qsizetype at = -1;
        for (qsizetype n = 0; n < names.size(); ++n) {
            // Header rows have empty names; skipping them keeps an empty part, as in "a..b", from
            // matching one.
            if (!names[n].isEmpty() && QString::compare(names[n], parts[i], Qt::CaseInsensitive) == 0) {
                at = n;
                break;
            }
        }
        // The type pointer is copied into the call before listClass clears the list it came from.
        if (at < 0 || !listClassOf(types[size_t(at)]))
            return false;
    }
    return true;
}

bool ScriptSymbolLookup::ListPathMembers(const QString &script, const QStringList &parts)
{
    if (!compile(script))
        return false;
    const SymbolTables tables(*m_engine);
    return resolvePath(parts);
}

bool ScriptSymbolLookup::FindCallDeclaration(const QString &script, const QString &name, const QStringList &path,
                                             QString &declaration)
{
    if (!compile(script))
        return false;
    const SymbolTables tables(*m_engine);
    if (path.isEmpty()) {
        for (const auto &routine : m_engine->Comp().RegisteredRoutines()) {
            if (QString::compare(text::fromAnsi(routine.name), name, Qt::CaseInsensitive) == 0) {
                declaration = text::fromAnsi(routine.decl);
                return true;
            }
        }
        return false;
    }
    if (!resolvePath(path))
        return false;
    for (qsizetype n = 0; n < names.size(); ++n) {
        if (!names[n].isEmpty() && QString::compare(names[n], name, Qt::CaseInsensitive) == 0) {
            // After resolvePath the rows describe the path's last class, and shown holds each
            // member's declaration in the same row as its name.
            declaration = shown[n];
            return true;
        }
    }
    return false;
}

QStringList ScriptSymbolLookup::ScriptFunctionNames(const QString &script)
{
    QStringList list;
    if (!compile(script))
        return list;
    const SymbolTables tables(*m_engine);
    for (const auto &routine : m_engine->Comp().RegisteredRoutines())
        if (!routine.name.isEmpty())
            list << text::fromAnsi(routine.name).toLower();
    return list;
}

QStringList ScriptSymbolLookup::ClassNames()
{
    QStringList list;
    // The class table is read only after a successful compile, so a minimal program takes the
    // place of a user's script.
    if (!compile(QStringLiteral("var\rd: TDatasource;\rbegin\rend.")))
        return list;
    const SymbolTables tables(*m_engine);
    for (const ClassDecl *cls : m_engine->Comp().Classes()) {
        QString name = text::fromAnsi(cls->name).toLower();
        for (int i = 0; i < 2 && i < name.size(); ++i)
            name[i] = name[i].toUpper();
        list << name;
    }
    return list;
}

QStringList ScriptSymbolLookup::GetPathBeforeCaret(const QString &line, int column)
{
    // The added dot closes the last part, since parts are stored only at a dot. "a." becomes "a.."
    // and gives a and an empty part.
    const QString run = runBefore(line, column, true) + QLatin1Char('.');
    QStringList parts;
    QString part;
    for (const QChar c : run) {
        if (c == QLatin1Char('.')) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

QStringList ScriptSymbolLookup::GetCallBeforeCaret(const QString &line, int column)
{
    QStringList parts{runBefore(line, column, false)};
    // No dot is added here: the piece after the last dot is never stored, as it already stands
    // first in the list. A plain "Show" gives just Show.
    const QString run = runBefore(line, column, true);
    QString piece;
    for (const QChar c : run) {
        if (c == QLatin1Char('.')) {
            parts << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    return parts;
}

} // namespace qiv::scripting
