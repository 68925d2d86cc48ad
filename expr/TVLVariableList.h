#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

class TVLInterpreter;
class TVLVariable;

// Variables by name (compared without regard to ASCII case). The list owns and frees the
// variables it created; every other holder only points at them. A list of an interpreter falls
// back to the process-wide list, so a local variable may hide a global one.
class TVLVariableList
{
public:
    explicit TVLVariableList(TVLInterpreter *owner = nullptr);
    TVLVariableList(const TVLVariableList &) = delete;
    TVLVariableList &operator=(const TVLVariableList &) = delete;
    ~TVLVariableList();

    // Raises "变量“%s”已经存在" when this list (without fall-back) has the name.
    TVLVariable *AddVariable(const QByteArray &name, quint8 dataType, quint8 numericType);
    TVLVariable *FindVariable(const QByteArray &name, bool fallBack = true) const;
    void Clear();

    int Count() const { return int(m_items.size()); }
    TVLVariable *Items(int index) const { return m_items.at(index); }
    TVLInterpreter *Owner() const { return m_owner; }
    bool isGlobal() const;

private:
    TVLInterpreter *m_owner;
    QList<TVLVariable *> m_items;
};

namespace qiv::expr {

// Whether two names are equal without regard to the case of ASCII letters.
bool sameName(const QByteArray &a, const QByteArray &b);

// The process-wide variables: dtNumeric ... ntDouble and True, False, made on first use. They are
// ordinary variables: an assignment changes them for the rest of the process.
TVLVariableList &globalVariables();

} // namespace qiv::expr
