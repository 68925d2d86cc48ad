#pragma once

#include "expr/TVLObject.h"

// Operator codes of the parsed element list, with the class, token and precedence group of each.
// ORDER OP: the codes are the element's operator code; the parser's class table derives from it.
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

    // Creates the operator of a code (1..19); nullptr for any other code.
    static TVLOperator *create(int code);

protected:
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
    TVLopPlus() { m_opCode = 7; }
    double GetAsFloat() override;
    QByteArray GetAsString() override;
};

class TVLopMinus : public TVLOperator2
{
public:
    TVLopMinus() { m_opCode = 8; }
    double GetAsFloat() override;
    QByteArray GetAsString() override;
};

class TVLopMul : public TVLOperator3
{
public:
    TVLopMul() : TVLOperator3(ntDouble) { m_opCode = 10; }
    double GetAsFloat() override { return m_left->GetAsFloat() * m_right->GetAsFloat(); }
};

class TVLopDiv : public TVLOperator3
{
public:
    TVLopDiv() : TVLOperator3(ntDouble) { m_opCode = 11; }
    double GetAsFloat() override;
};

class TVLopIntAnd : public TVLOperator3
{
public:
    TVLopIntAnd() : TVLOperator3(ntInteger) { m_opCode = 18; }
    double GetAsFloat() override;
};

class TVLopIntOr : public TVLOperator3
{
public:
    TVLopIntOr() : TVLOperator3(ntInteger) { m_opCode = 19; }
    double GetAsFloat() override;
};

class TVLopOr : public TVLOperator0
{
public:
    TVLopOr() { m_opCode = 9; }
    bool GetAsBoolean() override { return m_left->GetAsBoolean() || m_right->GetAsBoolean(); }
};

class TVLopAnd : public TVLOperator0
{
public:
    TVLopAnd() { m_opCode = 12; }
    bool GetAsBoolean() override { return m_left->GetAsBoolean() && m_right->GetAsBoolean(); }
};

#define QIV_VL_COMPARISON(Class, code, expression)                          \
    class Class : public TVLOperator1                                      \
    {                                                                      \
    public:                                                                \
        Class() { m_opCode = code; }                                       \
                                                                           \
    protected:                                                             \
        bool test(double d) const override { return expression; }          \
    };
QIV_VL_COMPARISON(TVLopLess, 1, d < 0)
QIV_VL_COMPARISON(TVLopLessEqual, 2, d <= 0)
QIV_VL_COMPARISON(TVLopGreater, 3, d > 0)
QIV_VL_COMPARISON(TVLopGreaterEqual, 4, d >= 0)
QIV_VL_COMPARISON(TVLopEqual, 5, d == 0)
QIV_VL_COMPARISON(TVLopUnequal, 6, d != 0)
#undef QIV_VL_COMPARISON

class TVLopNot : public TVLOperator4
{
public:
    TVLopNot() { m_opCode = 15; }
    bool GetAsBoolean() override { return !m_right->GetAsBoolean(); }
};

class TVLopNegate : public TVLOperator4
{
public:
    TVLopNegate() { m_opCode = 16; }
    double GetAsFloat() override { return -m_right->GetAsFloat(); }
};

// Parentheses stay in the element list but never in the tree.
class TVLopLeftParenthesis : public TVLOperator5
{
public:
    TVLopLeftParenthesis() { m_opCode = 13; }
};

class TVLopRightParenthesis : public TVLOperator5
{
public:
    TVLopRightParenthesis() { m_opCode = 14; }
};

// ":=": every reading assigns the right operand's reading to the left operand through the
// matching writer and gives it; its type is the target's, so a statement converts to the target.
class TVLopEvaluator : public TVLOperator_1
{
public:
    TVLopEvaluator() { m_opCode = 17; }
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
