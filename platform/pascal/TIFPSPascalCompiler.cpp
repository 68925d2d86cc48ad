/*
 * Compiles one script at a time against a shared read-only API and a fresh overlay that takes the
 * declarations made for that script. The public compile calls all lead to run, which clears
 * earlier results, sets up overlay, builder and parser, and fires OnUses from the parser's system
 * hook. The declaring methods forward to the builder and work only while that hook runs.
 * Afterwards either the program or the parser with its symbols is kept, and the listing methods
 * read from the latter.
 */
#include "platform/pascal/TIFPSPascalCompiler.h"

#include "platform/pascal/StdLib.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QScopedValueRollback>

using namespace qiv::pascal;

TIFPSPascalCompiler::TIFPSPascalCompiler(std::shared_ptr<const ScriptApi> api) : m_api(std::move(api)) {}

TIFPSPascalCompiler::~TIFPSPascalCompiler() = default;

ApiBuilder &TIFPSPascalCompiler::builder()
{
    // The builder exists for the whole of run, but the flag is up only while OnUses runs, so a
    // declaration made at another point of the compile is refused too.
    if (!m_inUses || !m_builder)
        throw Exception(QStringLiteral("This function can only be called from within the OnUses event"));
    return *m_builder;
}

bool TIFPSPascalCompiler::Compile(const QString &script) { return run(qiv::text::toAnsi(script), true, false); }
bool TIFPSPascalCompiler::Compile(const QByteArray &ansiScript) { return run(ansiScript, true, false); }
bool TIFPSPascalCompiler::CompileKeepingSymbols(const QString &script)
{
    // No code is generated here, so GetOutput returns null after this call even when it succeeds.
    return run(qiv::text::toAnsi(script), false, true);
}

void TIFPSPascalCompiler::FreeSymbolTables()
{
    // Class and type pointers obtained from the listings may point into the parser or the overlay,
    // so they must not be used after this.
    m_symbols.reset();
    m_overlay.reset();
}

bool TIFPSPascalCompiler::run(const QByteArray &source, bool generate, bool keep)
{
    m_messages.clear();
    m_output.reset();
    m_symbols.reset();
    // A new overlay for each compile keeps one script's declarations out of the next compile and
    // out of m_api, which other compilers may share.
    m_overlay = std::make_shared<ScriptApi>();
    m_builder = std::make_unique<ApiBuilder>(m_api, m_overlay);
    ParseOptions options;
    options.allowWrite = AllowWrite;
    options.generateCode = generate;
    auto parser = std::make_unique<Parser>(source, m_api, m_overlay, options);
    parser->setSystemHook([this] {
        if (!OnUses)
            return;
        // The rollback lowers the flag even if OnUses throws, so declarations do not stay open
        // after a failed hook.
        const QScopedValueRollback<bool> inUses(m_inUses, true);
        OnUses(*this);
    });
    std::shared_ptr<Program> program;
    try {
        program = parser->compile();
    } catch (const Exception &e) {
        // An exception carries no position, hence 0:0. It is stored ahead of the parser's own
        // messages, and program stays null, which makes run report failure.
        m_messages.push_back({CompileMessage::Error, e.Message, 0, 0});
    }
    // The messages are copied because the parser dies at the end of run unless its symbols are
    // kept.
    for (const CompileMessage &m : parser->messages())
        m_messages.push_back(m);
    m_builder.reset();
    if (!program) {
        // After a failure no overlay remains, so FindClassSymbol then sees only the shared API.
        m_overlay.reset();
        return false;
    }
    if (generate)
        m_output = program;
    // Keeping the parser is what makes HasSymbols true; the listings return nothing without it.
    if (keep)
        m_symbols = std::move(parser);
    return true;
}

QString TIFPSPascalCompiler::MsgToString(int i) const { return Msg(i).toString(); }

const ClassDecl *TIFPSPascalCompiler::LookupClass(const QByteArray &name) { return builder().LookupClass(name); }
const ClassDecl *TIFPSPascalCompiler::DeclareClass(const ClassDecl *parent, const QByteArray &name)
{
    return builder().DeclareClass(parent, name);
}
bool TIFPSPascalCompiler::DeclareMethod(const ClassDecl *cls, const QByteArray &heading)
{
    return builder().DeclareMethod(cls, heading);
}
bool TIFPSPascalCompiler::DeclareProperty(const ClassDecl *cls, const QByteArray &name, const QByteArray &typeList, int access)
{
    return builder().DeclareProperty(cls, name, typeList, access);
}
const Type *TIFPSPascalCompiler::DeclareType(const QByteArray &name, const QByteArray &text)
{
    return builder().DeclareType(name, text);
}
const Type *TIFPSPascalCompiler::DeclareTypeCopy(const QByteArray &name, const QByteArray &existing)
{
    return builder().DeclareTypeCopy(name, existing);
}
void TIFPSPascalCompiler::DeclareConstant(const QByteArray &name, const QByteArray &typeName, const QVariant &value)
{
    builder().DeclareConstant(name, typeName, value);
}
void TIFPSPascalCompiler::DeclareFunction(NativeFn fn, const QByteArray &heading) { builder().DeclareFunction(fn, heading); }
bool TIFPSPascalCompiler::DeclareVariable(const QByteArray &name, const QByteArray &typeName)
{
    return builder().DeclareVariable(name, typeName);
}

std::vector<TIFPSPascalCompiler::GlobalSymbol> TIFPSPascalCompiler::GlobalVariables() const
{
    std::vector<GlobalSymbol> out;
    if (m_symbols)
        for (const auto &g : m_symbols->globalVariables())
            out.push_back({g.name, g.type});
    return out;
}

std::vector<TIFPSPascalCompiler::RoutineSymbol> TIFPSPascalCompiler::RegisteredRoutines() const
{
    std::vector<RoutineSymbol> out;
    if (!m_symbols)
        return out;
    // Functions are listed in the order standard library, shared API, overlay. Names starting with
    // '!' are left out, and a name present in two of them appears twice.
    auto add = [&](const ScriptApi &api) {
        for (const FuncDecl &f : api.functions())
            if (!f.name.startsWith('!'))
                out.push_back({f.name, f.decl});
    };
    add(StdLib::api());
    if (m_api)
        add(*m_api);
    if (m_overlay)
        add(*m_overlay);
    return out;
}

std::vector<const ClassDecl *> TIFPSPascalCompiler::Classes() const
{
    std::vector<const ClassDecl *> out;
    if (!m_symbols)
        return out;
    // The results are addresses of the declarations inside each API, not copies, so they last only
    // as long as the API that owns them.
    if (m_api)
        for (const ClassDecl &c : m_api->classes())
            out.push_back(&c);
    if (m_overlay)
        for (const ClassDecl &c : m_overlay->classes())
            out.push_back(&c);
    return out;
}

const ClassDecl *TIFPSPascalCompiler::FindClassSymbol(const QByteArray &name) const
{
    // The overlay is asked first, so a class declared by the hook hides a shared one of the same
    // name. Unlike Classes, this needs no kept symbols.
    const QByteArray key = name.toUpper();
    if (m_overlay)
        if (const ClassDecl *c = m_overlay->findClass(key))
            return c;
    return m_api ? m_api->findClass(key) : nullptr;
}

std::vector<std::pair<QByteArray, const Type *>> TIFPSPascalCompiler::Types() const
{
    std::vector<std::pair<QByteArray, const Type *>> out;
    if (!m_symbols)
        return out;
    if (m_api)
        out.insert(out.end(), m_api->typeOrder().begin(), m_api->typeOrder().end());
    if (m_overlay)
        out.insert(out.end(), m_overlay->typeOrder().begin(), m_overlay->typeOrder().end());
    out.insert(out.end(), m_symbols->scriptTypes().begin(), m_symbols->scriptTypes().end());
    return out;
}

std::vector<std::pair<QByteArray, const Type *>> TIFPSPascalCompiler::Constants() const
{
    std::vector<std::pair<QByteArray, const Type *>> out;
    if (!m_symbols)
        return out;
    // Only the name and type of a constant are passed on; its value is dropped.
    auto add = [&](const ScriptApi &api) {
        for (const ConstDecl &c : api.constants())
            out.emplace_back(c.name, c.value.type);
    };
    if (m_api)
        add(*m_api);
    if (m_overlay)
        add(*m_overlay);
    out.insert(out.end(), m_symbols->scriptConstants().begin(), m_symbols->scriptConstants().end());
    return out;
}
