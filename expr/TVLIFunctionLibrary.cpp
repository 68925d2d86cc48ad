/*
 * Keeps the table of functions that expressions may call and finds them by name. RegisterFunction
 * adds to the one shared library behind functionLibrary, and the list functions copy names out of
 * it in registration order. A function has to be registered before a lookup can find it, and
 * nothing here locks the table. Each entry also carries an effect, which functionEffectText puts
 * into words.
 */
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
    // Kept in ANSI bytes so that FindFunction need not convert the name for each comparison.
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

void TVLIFunctionLibrary::Register(const QString &name, const QString &signature, TVLIFunctionClass functionClass,
                                   qiv::expr::FunctionEffect effect)
{
    // Uses the lookup's own comparison, so names that differ only in ASCII case cannot both be
    // registered.
    if (FindFunction(qiv::text::toAnsi(name)))
        VLError(QStringLiteral("函数已经存在 %1"), name);
    // The constructor takes no effect, so the entry holds the default Changes until the next line
    // sets it.
    m_entries.push_back(std::make_unique<TVLIFunctionEntry>(name, signature, 0, functionClass));
    m_entries.back()->Effect = effect;
}

namespace qiv::expr {

QString functionEffectText(FunctionEffect effect)
{
    switch (effect) {
    case FunctionEffect::Reads:
        return QStringLiteral("只读取数据");
    case FunctionEffect::Asks:
        return QStringLiteral("会弹出对话框或中止运行");
    case FunctionEffect::Changes:
        return QStringLiteral("会修改数据或运行状态");
    case FunctionEffect::RunsSql:
        return QStringLiteral("会执行SQL语句");
    case FunctionEffect::Files:
        return QStringLiteral("会读写文件");
    case FunctionEffect::RunsProgram:
        return QStringLiteral("会启动程序");
    case FunctionEffect::RunsNodes:
        return QStringLiteral("会运行节点");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

TVLIFunctionLibrary &functionLibrary()
{
    // Built on the first call, so code that registers during static initialisation finds it ready.
    static TVLIFunctionLibrary library;
    return library;
}

} // namespace qiv::expr

void RegisterFunction(const QString &name, const QString &signature, TVLIFunctionClass functionClass,
                      qiv::expr::FunctionEffect effect)
{
    qiv::expr::functionLibrary().Register(name, signature, functionClass, effect);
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
        // Mask 0 takes all entries. Otherwise one common bit is enough: mask 6 matches kind 2 (6 &
        // 2 = 2), while kind 0 matches no other mask.
        if (kindMask == 0 || (kindMask & entry.Kind) != 0)
            strings.append(entry.Name);
    }
}
