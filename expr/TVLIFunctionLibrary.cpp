#include "expr/TVLIFunctionLibrary.h"

#include "expr/ESyntaxError.h"
#include "expr/TVLVariableList.h"
#include "platform/text/Codec.h"

TVLIFunctionEntry::TVLIFunctionEntry(const QString &name, const QString &signature, quint16 kind,
                                     TVLIFunctionClass functionClass)
{
    TVLIFunctionEntry::Setup(name, signature, kind, functionClass);
}

void TVLIFunctionEntry::Setup(const QString &name, const QString &signature, quint16 kind,
                              TVLIFunctionClass functionClass)
{
    Name = name;
    AnsiName = qiv::text::toAnsi(name);
    Signature = signature;
    Kind = kind;
    FunctionClass = functionClass;
}

const TVLIFunctionEntry *TVLIFunctionLibrary::FindFunction(const QByteArray &name) const
{
    for (const auto &entry : m_entries) {
        if (qiv::expr::sameName(entry->AnsiName, name))
            return entry.get();
    }
    return nullptr;
}

void TVLIFunctionLibrary::Register(const QString &name, const QString &signature, TVLIFunctionClass functionClass)
{
    if (FindFunction(qiv::text::toAnsi(name)))
        VLError(QStringLiteral("函数已经存在 %1"), name);
    m_entries.push_back(std::make_unique<TVLIFunctionEntry>(name, signature, 0, functionClass));
}

namespace qiv::expr {

TVLIFunctionLibrary &functionLibrary()
{
    static TVLIFunctionLibrary library;
    return library;
}

} // namespace qiv::expr

void RegisterFunction(const QString &name, const QString &signature, TVLIFunctionClass functionClass)
{
    qiv::expr::functionLibrary().Register(name, signature, functionClass);
}

void GetFunctionList(QStringList &strings)
{
    GetFunctionListByKind(strings, 0);
}

void GetFunctionListByKind(QStringList &strings, quint16 kindMask)
{
    strings.clear();
    const TVLIFunctionLibrary &library = qiv::expr::functionLibrary();
    for (int i = 0; i < library.Count(); ++i) {
        const TVLIFunctionEntry &entry = library.Entry(i);
        if (kindMask == 0 || (kindMask & entry.Kind) != 0)
            strings.append(entry.Name);
    }
}
