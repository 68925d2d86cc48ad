#pragma once

#include <QtCore/QString>

namespace qiv::text {

// One count of the native calls that can raise each other with no script between them to stop
// them: a dataset's lookup and calculated fields (a lookup opens and moves its lookup dataset,
// whose own lookups may look back), an expression's ForTo running a program of its own. Each such
// call holds a NativeRecursion for its length; past kMaxDepth levels in all, counted together,
// the next one raises Exception "<what>嵌套调用超过 64 层" before the native stack runs out.
// The count is per thread.
class NativeRecursion
{
public:
    static constexpr int kMaxDepth = 64;

    // `describe()` names the call for the refusal ("数据集“A”的查找字段和计算字段"); it is only
    // asked when refusing, so a call that passes builds no text.
    template <class Describe>
    explicit NativeRecursion(Describe &&describe)
    {
        if (!enter())
            refuse(describe());
    }
    ~NativeRecursion() { leave(); }
    NativeRecursion(const NativeRecursion &) = delete;
    NativeRecursion &operator=(const NativeRecursion &) = delete;

private:
    static bool enter();
    static void leave();
    [[noreturn]] static void refuse(const QString &what);
};

} // namespace qiv::text
