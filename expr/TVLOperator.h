#pragma once

#include "expr/TVLElementList.h"
#include "expr/TVLObject.h"

#include <QtCore/QVarLengthArray>

#include <cstddef>
#include <iterator>

// Operator codes of the parsed element list, with the class, token and precedence group of each:
// the one place they are written. ORDER OP: the codes run 1, 2, 3 ... in table order; the class
// constructors, the scanner's tokens and create() all derive from it. "-" is listed twice (binary
// and unary); the scanner tells them apart by what precedes it.
#define QIV_VL_OPERATORS(X)                        \
    X(1, TVLopLess, "<", 1)                        \
    X(2, TVLopLessEqual, "<=", 1)                  \
    X(3, TVLopGreater, ">", 1)                     \
    X(4, TVLopGreaterEqual, ">=", 1)               \
    X(5, TVLopEqual, "=", 1)                       \
    X(6, TVLopUnequal, "<>", 1)                    \
    X(7, TVLopPlus, "+", 2)                        \
    X(8, TVLopMinus, "-", 2)                       \
    X(9, TVLopOr, "or", 0)                         \
    X(10, TVLopMul, "*", 3)                        \
    X(11, TVLopDiv, "/", 3)                        \
    X(12, TVLopAnd, "and", 0)                      \
    X(13, TVLopLeftParenthesis, "(", 5)            \
    X(14, TVLopRightParenthesis, ")", 5)           \
    X(15, TVLopNot, "not", 4)                      \
    X(16, TVLopNegate, "-", 4)                     \
    X(17, TVLopEvaluator, ":=", -1)                \
    X(18, TVLopIntAnd, "&", 3)                     \
    X(19, TVLopIntOr, "|", 3)

// The codes by class name (qiv::expr::opcode::TVLopPlus is 7) and the spelling of each, both
// derived from the table, so the classes and the scanner cannot disagree with it.
namespace qiv::expr {
namespace opcode {
#define QIV_VL_OPCODE(code, Class, token, group) constexpr quint8 Class = code;
QIV_VL_OPERATORS(QIV_VL_OPCODE)
#undef QIV_VL_OPCODE
} // namespace opcode

struct OperatorToken
{
    const char *token;
    quint8 code;
    int group;
};
inline constexpr OperatorToken operatorTokens[] = {
#define QIV_VL_TOKEN(code, Class, token, group) {token, code, group},
    QIV_VL_OPERATORS(QIV_VL_TOKEN)
#undef QIV_VL_TOKEN
};
// ORDER OP: entry i holds code i + 1.
constexpr bool operatorTokensInCodeOrder()
{
    for (std::size_t i = 0; i < std::size(operatorTokens); ++i)
        if (operatorTokens[i].code != i + 1)
            return false;
    return true;
}
static_assert(operatorTokensInCodeOrder(), "QIV_VL_OPERATORS must list the codes 1, 2, 3 ... in order");
} // namespace qiv::expr

// An operator of the parsed tree: it computes its value from its operands each time it is read.
// The operands belong to the expression's element list, not to the operator. Reading an operator
// as a date-time, or writing to it, is not supported (assignment aside).
class TVLOperator : public TVLElement
{
public:
    TVLOperator() = default;

    virtual void UpdateDataType() {}
    virtual void SetLeft(TVLElement *element);
    virtual void SetRight(TVLElement *element);
    TVLElement *Left() const { return m_left; }
    TVLElement *Right() const { return m_right; }
    // Whether the operands this operator reads are all there (a parsed tree is checked with it).
    virtual bool hasOperands() const { return m_left && m_right; }

    double GetAsFloat() override;
    QByteArray GetAsString() override;
    bool GetAsBoolean() override;

    // Creates the operator of a code (1..19); nullptr for any other code. Made in list and added
    // to it when one is given, else on the heap for the caller.
    static TVLOperator *create(int code, TVLElementList *list = nullptr);

    // Whether element, as this operator's left operand, continues a run of it: the same
    // arithmetic, bitwise or logical operator with the same type, which every reading of this
    // one reads the way it reads itself. A run (a + b + ... + z) is read in one loop over its
    // operators, so its length adds nothing to the depth of the tree.
    bool continuesRun(TVLElement *element) const;

protected:
    // This operator and those of its run below it on the left, lowest first; returns the operand
    // the run starts with.
    using Run = QVarLengthArray<TVLOperator *, 16>;
    TVLElement *runOf(Run &run);

    // Takes the left operand's type pair, or the right one's when the left has no type; nothing
    // changes until both operands are set.
    void InheritDataType(TVLElement *left, TVLElement *right);
    [[noreturn]] static void mismatch();

    TVLElement *m_left = nullptr;
    TVLElement *m_right = nullptr;
};

// The precedence groups; each fixes how its operators type their result.
class TVLOperator_1 : public TVLOperator
{
public:
    TVLOperator_1() { m_group = -1; }
    void UpdateDataType() override { InheritDataType(m_left, m_right); }
};

class TVLOperator0 : public TVLOperator
{
public:
    TVLOperator0() { m_group = 0; SetDataType(dtBoolean, ntNone); }
};

class TVLOperator1 : public TVLOperator
{
public:
    TVLOperator1() { m_group = 1; SetDataType(dtBoolean, ntNone); }
    bool GetAsBoolean() override;

protected:
    virtual bool test(double difference) const = 0;
    // The sign of left compared with right, by the left operand's type; booleans do not compare.
    double CompareValues(TVLElement *left, TVLElement *right);
};

class TVLOperator2 : public TVLOperator
{
public:
    TVLOperator2() { m_group = 2; }
    void UpdateDataType() override;
};

// Products, quotients and the bitwise operators are numbers; a product or quotient keeps a
// double sub-type (a bitwise result an integer one), so a variant reading keeps its value.
class TVLOperator3 : public TVLOperator
{
public:
    explicit TVLOperator3(quint8 numericType) { m_group = 3; SetDataType(dtNumeric, numericType); }
    QByteArray GetAsString() override { mismatch(); }
};

class TVLOperator4 : public TVLOperator
{
public:
    TVLOperator4() { m_group = 4; }
    void SetRight(TVLElement *element) override;
    bool hasOperands() const override { return m_right != nullptr; }
};

class TVLOperator5 : public TVLOperator
{
public:
    TVLOperator5() { m_group = 5; }
};

class TVLopPlus : public TVLOperator2
{
public:
    TVLopPlus() { m_opCode = qiv::expr::opcode::TVLopPlus; }
    double GetAsFloat() override;
    QByteArray GetAsString() override;
};

class TVLopMinus : public TVLOperator2
{
public:
    TVLopMinus() { m_opCode = qiv::expr::opcode::TVLopMinus; }
    double GetAsFloat() override;
    QByteArray GetAsString() override;
};

class TVLopMul : public TVLOperator3
{
public:
    TVLopMul() : TVLOperator3(ntDouble) { m_opCode = qiv::expr::opcode::TVLopMul; }
    double GetAsFloat() override;
};

class TVLopDiv : public TVLOperator3
{
public:
    TVLopDiv() : TVLOperator3(ntDouble) { m_opCode = qiv::expr::opcode::TVLopDiv; }
    double GetAsFloat() override;
};

class TVLopIntAnd : public TVLOperator3
{
public:
    TVLopIntAnd() : TVLOperator3(ntInteger) { m_opCode = qiv::expr::opcode::TVLopIntAnd; }
    double GetAsFloat() override;
};

class TVLopIntOr : public TVLOperator3
{
public:
    TVLopIntOr() : TVLOperator3(ntInteger) { m_opCode = qiv::expr::opcode::TVLopIntOr; }
    double GetAsFloat() override;
};

class TVLopOr : public TVLOperator0
{
public:
    TVLopOr() { m_opCode = qiv::expr::opcode::TVLopOr; }
    bool GetAsBoolean() override;
};

class TVLopAnd : public TVLOperator0
{
public:
    TVLopAnd() { m_opCode = qiv::expr::opcode::TVLopAnd; }
    bool GetAsBoolean() override;
};

#define QIV_VL_COMPARISON(Class, expression)                               \
    class Class : public TVLOperator1                                      \
    {                                                                      \
    public:                                                                \
        Class() { m_opCode = qiv::expr::opcode::Class; }                   \
                                                                           \
    protected:                                                             \
        bool test(double d) const override { return expression; }          \
    };
QIV_VL_COMPARISON(TVLopLess, d < 0)
QIV_VL_COMPARISON(TVLopLessEqual, d <= 0)
QIV_VL_COMPARISON(TVLopGreater, d > 0)
QIV_VL_COMPARISON(TVLopGreaterEqual, d >= 0)
QIV_VL_COMPARISON(TVLopEqual, d == 0)
QIV_VL_COMPARISON(TVLopUnequal, d != 0)
#undef QIV_VL_COMPARISON

class TVLopNot : public TVLOperator4
{
public:
    TVLopNot() { m_opCode = qiv::expr::opcode::TVLopNot; }
    bool GetAsBoolean() override { return !m_right->GetAsBoolean(); }
};

class TVLopNegate : public TVLOperator4
{
public:
    TVLopNegate() { m_opCode = qiv::expr::opcode::TVLopNegate; }
    double GetAsFloat() override { return -m_right->GetAsFloat(); }
};

// Parentheses stay in the element list but never in the tree.
class TVLopLeftParenthesis : public TVLOperator5
{
public:
    TVLopLeftParenthesis() { m_opCode = qiv::expr::opcode::TVLopLeftParenthesis; }
};

class TVLopRightParenthesis : public TVLOperator5
{
public:
    TVLopRightParenthesis() { m_opCode = qiv::expr::opcode::TVLopRightParenthesis; }
};

// ":=": every reading assigns the right operand's reading to the left operand through the
// matching writer and gives it; its type is the target's, so a statement converts to the target.
class TVLopEvaluator : public TVLOperator_1
{
public:
    TVLopEvaluator() { m_opCode = qiv::expr::opcode::TVLopEvaluator; }
    double GetAsFloat() override;
    QByteArray GetAsString() override;
    bool GetAsBoolean() override;
    TDateTime GetAsDateTime() override;
    int GetAsInteger() override;
    void SetAsFloat(double) override {}
    void SetAsString(const QByteArray &) override {}
    void SetAsBoolean(bool) override {}
    void SetAsDateTime(TDateTime) override {}
    void SetAsInteger(int) override {}
};
