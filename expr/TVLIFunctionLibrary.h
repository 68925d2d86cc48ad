#pragma once

#include "expr/TVLIFunction.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

// One registered function: its name, the signature text shown to users (stored as registered),
// a kind mask (every registration gives 0) and the class that makes its elements.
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
    // Raises "函数已经存在 %s" when the name is taken.
    void Register(const QString &name, const QString &signature, TVLIFunctionClass functionClass);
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

void RegisterFunction(const QString &name, const QString &signature, TVLIFunctionClass functionClass);
// The names in registration order; with a non-zero mask only entries whose kind shares a bit.
void GetFunctionList(QStringList &strings);
void GetFunctionListByKind(QStringList &strings, quint16 kindMask);
