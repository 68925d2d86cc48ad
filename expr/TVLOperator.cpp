#include "expr/TVLOperator.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"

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
    if (left->GetDataType() != 0)
        SetDataType(left->GetDataType(), left->GetNumericType());
    else
        SetDataType(right->GetDataType(), right->GetNumericType());
}

TVLOperator *TVLOperator::create(int code)
{
    switch (code) {
#define QIV_VL_CREATE(code, Class, token, group) \
    case code:                                   \
        return new Class;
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
        const QByteArray r = right->GetAsString();
        const QByteArray l = left->GetAsString();
        // Byte-wise and case-sensitive, a shorter text before a longer one it begins.
        const int c = std::memcmp(l.constData(), r.constData(), size_t(std::min(l.size(), r.size())));
        if (c != 0)
            return c;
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

double TVLopPlus::GetAsFloat()
{
    if (m_dataType == dtString) {
        const double l = qiv::expr::strToFloat(m_left->GetAsString());
        return qiv::expr::checkedFloat(l + qiv::expr::strToFloat(m_right->GetAsString()));
    }
    const double l = m_left->GetAsFloat();
    return qiv::expr::checkedFloat(l + m_right->GetAsFloat());
}

QByteArray TVLopPlus::GetAsString()
{
    if (m_dataType == dtNumeric)
        return qiv::expr::floatToStr(GetAsFloat());
    const QByteArray r = m_right->GetAsString();
    return m_left->GetAsString() + r;
}

double TVLopMinus::GetAsFloat()
{
    const double l = m_left->GetAsFloat();
    return qiv::expr::checkedFloat(l - m_right->GetAsFloat());
}

QByteArray TVLopMinus::GetAsString()
{
    if (m_dataType == dtNumeric)
        return qiv::expr::floatToStr(GetAsFloat());
    QByteArray l = m_left->GetAsString();
    const QByteArray r = m_right->GetAsString();
    if (r.isEmpty())
        return l;
    const qsizetype at = l.indexOf(r);
    if (at >= 0)
        l.remove(at, r.size());
    return l;
}

double TVLopMul::GetAsFloat()
{
    const double l = m_left->GetAsFloat();
    return qiv::expr::checkedFloat(l * m_right->GetAsFloat());
}

double TVLopDiv::GetAsFloat()
{
    const double l = m_left->GetAsFloat();
    const double r = m_right->GetAsFloat();
    if (r == 0) {
        if (l == 0)
            qiv::expr::raiseInvalidOp();
        qiv::expr::raiseZeroDivide();
    }
    return qiv::expr::checkedFloat(l / r);
}

double TVLopIntAnd::GetAsFloat()
{
    const int l = m_left->GetAsInteger();
    return l & m_right->GetAsInteger();
}

double TVLopIntOr::GetAsFloat()
{
    const int l = m_left->GetAsInteger();
    return l | m_right->GetAsInteger();
}

namespace {

// Reads the source, writes the value to the target with the matching writer and gives it.
template <typename T, typename Written>
T assign(TVLElement *target, TVLElement *source, T (TVLObject::*read)(), void (TVLObject::*write)(Written))
{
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
    return assign(m_left, m_right, &TVLObject::GetAsInteger, &TVLObject::SetAsInteger);
}
