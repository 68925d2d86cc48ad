#pragma once

#include "expr/TVLIFunction.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace qiv::expr {

// What a function does besides computing its value. Expressions from outside the program (the
// memos of a report layout a user picks) may call only the functions that read.
enum class FunctionEffect : quint8 {
    Reads,       // computes from its arguments, fields, variables, the clock or read-only lookups
    Asks,        // shows a message or a question, or stops with an error
    Changes,     // changes a field, a record, a dataset, a variable or the workflow state
    RunsSql,     // runs a statement its argument gives, which may change data
    Files,       // reads or writes a file
    RunsProgram, // starts a program
    RunsNodes,   // opens or runs a node
};
// What the effect does, as the refusal says it ("会启动程序").
QString functionEffectText(FunctionEffect effect);

} // namespace qiv::expr

// One registered function: its name, the signature text shown to users (stored as registered),
// a kind mask (every registration gives 0), the class that makes its elements and what it does
// besides computing its value.
class TVLIFunctionEntry
{
public:
    TVLIFunctionEntry(const QString &name, const QString &signature, quint16 kind, TVLIFunctionClass functionClass);
    virtual ~TVLIFunctionEntry() = default;
    virtual void Setup(const QString &name, const QString &signature, quint16 kind, TVLIFunctionClass functionClass);

    QString Name;
    QByteArray AnsiName;
    QString Signature;
    quint16 Kind = 0;
    TVLIFunctionClass FunctionClass = nullptr;
    qiv::expr::FunctionEffect Effect = qiv::expr::FunctionEffect::Changes;
};

// The process-wide function registry the parser consults for every name (without regard to
// ASCII case). Filled once at start-up (RegisterStdFunctions) and read-only afterwards.
class TVLIFunctionLibrary
{
public:
    TVLIFunctionLibrary() = default;
    TVLIFunctionLibrary(const TVLIFunctionLibrary &) = delete;
    TVLIFunctionLibrary &operator=(const TVLIFunctionLibrary &) = delete;

    const TVLIFunctionEntry *FindFunction(const QByteArray &name) const;
    // Raises "函数已经存在 %s" when the name is taken. A function registered without its effect is
    // taken for one that changes something.
    void Register(const QString &name, const QString &signature, TVLIFunctionClass functionClass,
                  qiv::expr::FunctionEffect effect = qiv::expr::FunctionEffect::Changes);
    int Count() const { return int(m_entries.size()); }
    const TVLIFunctionEntry &Entry(int index) const { return *m_entries.at(size_t(index)); }
    // Forgets every entry (tests that register their own tables).
    void clear() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<TVLIFunctionEntry>> m_entries;
};

namespace qiv::expr {
TVLIFunctionLibrary &functionLibrary();
}

void RegisterFunction(const QString &name, const QString &signature, TVLIFunctionClass functionClass,
                      qiv::expr::FunctionEffect effect = qiv::expr::FunctionEffect::Changes);
// The names in registration order; with a non-zero mask only entries whose kind shares a bit.
void GetFunctionList(QStringList &strings);
void GetFunctionListByKind(QStringList &strings, quint16 kindMask);
