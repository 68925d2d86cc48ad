#pragma once

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/Parser.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

// The script compiler. Compiles against a shared, immutable API (built once per process) plus
// the declarations its OnUses hook makes when the script's system unit is opened.
class TIFPSPascalCompiler
{
public:
    explicit TIFPSPascalCompiler(std::shared_ptr<const qiv::pascal::ScriptApi> api = {});
    ~TIFPSPascalCompiler();

    // Called when the system unit is opened; the only place where declarations are allowed.
    std::function<void(TIFPSPascalCompiler &)> OnUses;
    bool AllowWrite = false; // Write/WriteLn for the command-line tool

    bool Compile(const QString &script);
    bool Compile(const QByteArray &ansiScript);
    // Compiles without producing code and keeps the symbol tables until FreeSymbolTables.
    bool CompileKeepingSymbols(const QString &script);
    void FreeSymbolTables();
    std::shared_ptr<const qiv::pascal::Program> GetOutput() const { return m_output; }

    int MsgCount() const { return int(m_messages.size()); }
    const qiv::pascal::CompileMessage &Msg(int i) const { return m_messages[size_t(i)]; }
    QString MsgToString(int i) const; // "[Error] (row:col): text"

    // Declarations (inside OnUses only; elsewhere they raise the engine's error).
    const qiv::pascal::ClassDecl *LookupClass(const QByteArray &name);
    const qiv::pascal::ClassDecl *DeclareClass(const qiv::pascal::ClassDecl *parent, const QByteArray &name);
    bool DeclareMethod(const qiv::pascal::ClassDecl *cls, const QByteArray &heading);
    bool DeclareProperty(const qiv::pascal::ClassDecl *cls, const QByteArray &name, const QByteArray &typeList, int access);
    const qiv::pascal::Type *DeclareType(const QByteArray &name, const QByteArray &text);
    const qiv::pascal::Type *DeclareTypeCopy(const QByteArray &name, const QByteArray &existing);
    void DeclareConstant(const QByteArray &name, const QByteArray &typeName, const QVariant &value);
    void DeclareFunction(qiv::pascal::NativeFn fn, const QByteArray &heading);
    bool DeclareVariable(const QByteArray &name, const QByteArray &typeName);

    // Symbol tables of the last CompileKeepingSymbols, in declaration / registration order.
    struct GlobalSymbol {
        QByteArray name;
        const qiv::pascal::Type *type;
    };
    struct RoutineSymbol {
        QByteArray name;
        QByteArray decl;
    };
    bool HasSymbols() const { return m_symbols != nullptr; }
    std::vector<GlobalSymbol> GlobalVariables() const;
    std::vector<RoutineSymbol> RegisteredRoutines() const;
    std::vector<const qiv::pascal::ClassDecl *> Classes() const;
    std::vector<std::pair<QByteArray, const qiv::pascal::Type *>> Types() const;
    std::vector<std::pair<QByteArray, const qiv::pascal::Type *>> Constants() const;
    const qiv::pascal::ClassDecl *FindClassSymbol(const QByteArray &name) const;

private:
    bool run(const QByteArray &source, bool generate, bool keep);
    qiv::pascal::ApiBuilder &builder();

    std::shared_ptr<const qiv::pascal::ScriptApi> m_api;
    std::shared_ptr<qiv::pascal::ScriptApi> m_overlay;
    std::unique_ptr<qiv::pascal::ApiBuilder> m_builder;
    bool m_inUses = false;
    std::vector<qiv::pascal::CompileMessage> m_messages;
    std::shared_ptr<const qiv::pascal::Program> m_output;
    std::unique_ptr<qiv::pascal::Parser> m_symbols;
};
