/*
 * Keeps named variables in the order they were added and finds them by a linear, case-folding
 * search, in the own list first and then, if asked, in the process-wide one. The process-wide list
 * fills itself the first time it is asked for.
 */
#include "expr/TVLVariableList.h"

#include "expr/ESyntaxError.h"
#include "expr/TVLDataValue.h"

TVLVariableList::TVLVariableList(TVLInterpreter *owner) : m_owner(owner) {}

TVLVariableList::~TVLVariableList()
{
    Clear();
}

bool TVLVariableList::isGlobal() const
{
    return this == &qiv::expr::globalVariables();
}

TVLVariable *TVLVariableList::AddVariable(const QByteArray &name, quint8 dataType, quint8 numericType)
{
    // Without fall-back, so a name of the global list may be reused. It also keeps the filling of
    // that list from calling globalVariables() while its statics are still being set up.
    if (FindVariable(name, false))
        VLError(QStringLiteral("变量“%1”已经存在"), name);
    auto *variable = new TVLVariable(this, dataType, numericType, name);
    m_items.append(variable);
    return variable;
}

TVLVariable *TVLVariableList::FindVariable(const QByteArray &name, bool fallBack) const
{
    for (TVLVariable *v : m_items) {
        if (qiv::expr::sameName(v->GetName(), name))
            return v;
    }
    if (fallBack && !isGlobal())
        return qiv::expr::globalVariables().FindVariable(name, false);
    return nullptr;
}

void TVLVariableList::Clear()
{
    // The list is emptied before the first delete, so the loop does not depend on m_items.
    // Pointers handed out for the deleted variables end here.
    const QList<TVLVariable *> items = std::exchange(m_items, {});
    for (TVLVariable *v : items) {
        if (v->Owner() == this)
            delete v;
    }
}

namespace qiv::expr {

bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Folded by hand, independent of the locale: 'A' is 65 and becomes 97.
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

TVLVariableList &globalVariables()
{
    static TVLVariableList list;
    // A static initialiser, so the filling runs once and later assignments to these variables are
    // kept.
    static const bool filled = [] {
        TVLVariableList *l = &list;
        const struct
        {
            const char *name;
            int value;
        } codes[] = {{"dtNumeric", dtNumeric}, {"dtString", dtString}, {"dtBoolean", dtBoolean},
                     {"dtDateTime", dtDateTime}, {"ntNone", ntNone}, {"ntByte", ntByte},
                     {"ntInteger", ntInteger}, {"ntSingle", ntSingle}, {"ntDouble", ntDouble}};
        for (const auto &c : codes)
            l->AddVariable(c.name, dtNumeric, ntInteger)->SetAsInteger(c.value);
        l->AddVariable("True", dtBoolean, ntNone)->SetAsBoolean(true);
        l->AddVariable("False", dtBoolean, ntNone)->SetAsBoolean(false);
        return true;
    }();
    Q_UNUSED(filled);
    return list;
}

} // namespace qiv::expr
