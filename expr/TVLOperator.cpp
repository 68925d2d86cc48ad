/*
 * Computes operators on demand: setting the operands fixes the result type, and each reading then
 * asks the operand elements again, with no result kept. That type steers the readings, so + and -
 * work on numbers or on texts. Chains of one left-grouping operator are flattened by runOf into a
 * loop instead of recursing down the left side. An assignment writes its target as a side effect
 * of being read.
 */
#include "expr/TVLOperator.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"
#include "platform/text/BuildSize.h"

#include <algorithm>
#include <cstring>

void TVLOperator::SetLeft(TVLElement *element)
{
    if (element == m_left)
        return;
    m_left = element;
    UpdateDataType();
}

void TVLOperator::SetRight(TVLElement *element)
{
    if (element == m_right)
        return;
    m_right = element;
    UpdateDataType();
}

void TVLOperator::mismatch()
{
    VLError(QStringLiteral("类型不匹配"));
}

double TVLOperator::GetAsFloat() { mismatch(); }
QByteArray TVLOperator::GetAsString() { mismatch(); }
bool TVLOperator::GetAsBoolean() { mismatch(); }

void TVLOperator::InheritDataType(TVLElement *left, TVLElement *right)
{
    if (!left || !right)
        return;
    // A left operand of type 0, such as a variant-valued function, leaves the choice to the right
    // one; if both are 0, so is the result.
    if (left->GetDataType() != 0)
        SetDataType(left->GetDataType(), left->GetNumericType());
    else
        SetDataType(right->GetDataType(), right->GetNumericType());
}

bool TVLOperator::continuesRun(TVLElement *element) const
{
    namespace op = qiv::expr::opcode;
    // Comparisons, unary operators and := are left out, so they are read one inside the other. The
    // type must match too, because + and - read differently as text and as number.
    switch (m_opCode) {
    case op::TVLopPlus:
    case op::TVLopMinus:
    case op::TVLopMul:
    case op::TVLopDiv:
    case op::TVLopIntAnd:
    case op::TVLopIntOr:
    case op::TVLopOr:
    case op::TVLopAnd:
        return element && element->OperatorCode() == m_opCode && element->GetDataType() == m_dataType;
    default:
        return false;
    }
}

TVLElement *TVLOperator::runOf(Run &run)
{
    // Walks down the left side and then reverses: for a - b - c the run holds a - b, then a - b -
    // c, and a is returned. Only the left side is followed, so a - (b - c) stays nested.
    TVLOperator *lowest = this;
    run.append(this);
    // The element's code said it is an operator of this class.
    while (continuesRun(lowest->m_left)) {
        lowest = static_cast<TVLOperator *>(lowest->m_left);
        run.append(lowest);
    }
    std::reverse(run.begin(), run.end());
    return lowest->m_left;
}

TVLOperator *TVLOperator::create(int code, TVLElementList *list)
{
    switch (code) {
#define QIV_VL_CREATE(code, Class, token, group)          \
    case code:                                            \
        return list ? list->make<Class>() : new Class;
        QIV_VL_OPERATORS(QIV_VL_CREATE)
#undef QIV_VL_CREATE
    default:
        return nullptr;
    }
}

bool TVLOperator1::GetAsBoolean()
{
    return test(CompareValues(m_left, m_right));
}

double TVLOperator1::CompareValues(TVLElement *left, TVLElement *right)
{
    switch (left->GetDataType()) {
    case dtNumeric:
        return left->GetAsFloat() - right->GetAsFloat();
    case dtString: {
        // The right text is read before the left one, which matters when a reading has an effect,
        // as an assignment has.
        const QByteArray r = right->GetAsString();
        const QByteArray l = left->GetAsString();
        // Byte-wise and case-sensitive, a shorter text before a longer one it begins.
        const int c = std::memcmp(l.constData(), r.constData(), size_t(std::min(l.size(), r.size())));
        if (c != 0)
            return c;
        // Reached when the shared bytes agree: "ab" against "abc" gives 2 - 3 = -1, so it is less.
        return double(l.size() - r.size());
    }
    case dtDateTime:
        return left->GetAsDateTime() - right->GetAsDateTime();
    default:
        mismatch();
    }
}

void TVLOperator2::UpdateDataType()
{
    InheritDataType(m_left, m_right);
    // A sum of an integer and a fraction keeps the fraction in its variant reading: the wider
    // sub-type of two numeric operands wins.
    if (m_left && m_right && m_dataType == dtNumeric && m_left->GetDataType() == dtNumeric
        && m_right->GetDataType() == dtNumeric)
        SetDataType(dtNumeric, std::max(m_left->GetNumericType(), m_right->GetNumericType()));
}

void TVLOperator4::SetRight(TVLElement *element)
{
    TVLOperator::SetRight(element);
    if (m_right)
        SetDataType(m_right->GetDataType(), m_right->GetNumericType());
}

// The readings of a run read what the operators one inside the other would, in the same order:
// every left operand before its right one, a text sum's right operands first. An operator that
// is no run (the usual case) reads its two operands directly: gathering a run of one costs a
// filter over a million records a fifth of its time.

double TVLopPlus::GetAsFloat()
{
    // Each side is converted on its own, so '1' + '2' read as a number gives 3, while ('1' + '2')
    // + '3' first joins the left side to 12 and gives 15.
    if (m_dataType == dtString) {
        const double l = qiv::expr::strToFloat(m_left->GetAsString());
        return qiv::expr::checkedFloat(l + qiv::expr::strToFloat(m_right->GetAsString()));
    }
    if (!continuesRun(m_left)) {
        // The local fixes the order; C++ does not say which operand of + is evaluated first.
        const double l = m_left->GetAsFloat();
        return qiv::expr::checkedFloat(l + m_right->GetAsFloat());
    }
    Run run;
    double value = runOf(run)->GetAsFloat();
    for (TVLOperator *op : run)
        value = qiv::expr::checkedFloat(value + op->Right()->GetAsFloat());
    return value;
}

QByteArray TVLopPlus::GetAsString()
{
    if (m_dataType == dtNumeric)
        return qiv::expr::floatToStr(GetAsFloat());
    Run run;
    TVLElement *first = runOf(run);
    QVarLengthArray<QByteArray, 16> rights(run.size());
    // Read from the last to the first but stored by position, so a + b + c reads c, b, a and still
    // joins as abc.
    for (qsizetype i = run.size() - 1; i >= 0; --i)
        rights[i] = run[i]->Right()->GetAsString();
    QByteArray value = first->GetAsString();
    // The length is summed in 64 bits and checked before the buffer is reserved, so one
    // reservation covers the joined text.
    qint64 total = value.size();
    for (const QByteArray &r : rights)
        total += r.size();
    qiv::text::checkBuildSize(total, "字符串");
    value.reserve(total);
    for (const QByteArray &r : rights)
        value += r;
    return value;
}

double TVLopMinus::GetAsFloat()
{
    if (!continuesRun(m_left)) {
        const double l = m_left->GetAsFloat();
        return qiv::expr::checkedFloat(l - m_right->GetAsFloat());
    }
    Run run;
    double value = runOf(run)->GetAsFloat();
    for (TVLOperator *op : run)
        value = qiv::expr::checkedFloat(value - op->Right()->GetAsFloat());
    return value;
}

QByteArray TVLopMinus::GetAsString()
{
    if (m_dataType == dtNumeric)
        return qiv::expr::floatToStr(GetAsFloat());
    Run run;
    QByteArray value = runOf(run)->GetAsString();
    for (TVLOperator *op : run) {
        const QByteArray r = op->Right()->GetAsString();
        if (r.isEmpty())
            continue;
        // Cuts out only the first occurrence per right operand: "abcab" - "b" gives "acab", and a
        // text that is not found changes nothing.
        const qsizetype at = value.indexOf(r);
        if (at >= 0)
            value.remove(at, r.size());
    }
    return value;
}

double TVLopMul::GetAsFloat()
{
    if (!continuesRun(m_left)) {
        const double l = m_left->GetAsFloat();
        return qiv::expr::checkedFloat(l * m_right->GetAsFloat());
    }
    Run run;
    double value = runOf(run)->GetAsFloat();
    for (TVLOperator *op : run)
        value = qiv::expr::checkedFloat(value * op->Right()->GetAsFloat());
    return value;
}

double TVLopDiv::GetAsFloat()
{
    Run run;
    double value = runOf(run)->GetAsFloat();
    for (TVLOperator *op : run) {
        const double r = op->Right()->GetAsFloat();
        // Tested before dividing, since a floating-point division by 0 would give infinity or NaN.
        // The value is the quotient so far: 5 / 0 raises zero divide, while 0 / 4 / 0 raises
        // invalid operation.
        if (r == 0) {
            if (value == 0)
                qiv::expr::raiseInvalidOp();
            qiv::expr::raiseZeroDivide();
        }
        value = qiv::expr::checkedFloat(value / r);
    }
    return value;
}

double TVLopIntAnd::GetAsFloat()
{
    Run run;
    // Operands are read as integers, which by default rounds fractions first; 12 & 10 & 6 goes 12,
    // 8, 0. The result fits a double exactly.
    int value = runOf(run)->GetAsInteger();
    for (TVLOperator *op : run)
        value &= op->Right()->GetAsInteger();
    return value;
}

double TVLopIntOr::GetAsFloat()
{
    Run run;
    int value = runOf(run)->GetAsInteger();
    for (TVLOperator *op : run)
        value |= op->Right()->GetAsInteger();
    return value;
}

// Either decides as soon as one operand does; the operands after it are not read.
bool TVLopOr::GetAsBoolean()
{
    if (!continuesRun(m_left))
        return m_left->GetAsBoolean() || m_right->GetAsBoolean();
    Run run;
    if (runOf(run)->GetAsBoolean())
        return true;
    // With b true, a or b or c stops here before c is read.
    for (TVLOperator *op : run)
        if (op->Right()->GetAsBoolean())
            return true;
    return false;
}

bool TVLopAnd::GetAsBoolean()
{
    if (!continuesRun(m_left))
        return m_left->GetAsBoolean() && m_right->GetAsBoolean();
    Run run;
    if (!runOf(run)->GetAsBoolean())
        return false;
    for (TVLOperator *op : run)
        if (!op->Right()->GetAsBoolean())
            return false;
    return true;
}

namespace {

// Reads the source, writes the value to the target with the matching writer and gives it.
template <typename T, typename Written>
T assign(TVLElement *target, TVLElement *source, T (TVLObject::*read)(), void (TVLObject::*write)(Written))
{
    // The reading is finished before the write, so x := x + 1 uses the old x, and a reading that
    // raises leaves the target unwritten. The source's reading is returned, not what the target
    // holds afterwards.
    const T value = (source->*read)();
    (target->*write)(value);
    return value;
}

} // namespace

double TVLopEvaluator::GetAsFloat()
{
    return assign(m_left, m_right, &TVLObject::GetAsFloat, &TVLObject::SetAsFloat);
}

QByteArray TVLopEvaluator::GetAsString()
{
    return assign(m_left, m_right, &TVLObject::GetAsString, &TVLObject::SetAsString);
}

bool TVLopEvaluator::GetAsBoolean()
{
    return assign(m_left, m_right, &TVLObject::GetAsBoolean, &TVLObject::SetAsBoolean);
}

TDateTime TVLopEvaluator::GetAsDateTime()
{
    return assign(m_left, m_right, &TVLObject::GetAsDateTime, &TVLObject::SetAsDateTime);
}

int TVLopEvaluator::GetAsInteger()
{
    // Overridden so that integers use the target's integer writer; the inherited reading would go
    // through the float one and call SetAsFloat.
    return assign(m_left, m_right, &TVLObject::GetAsInteger, &TVLObject::SetAsInteger);
}
