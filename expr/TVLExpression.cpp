#include "expr/TVLExpression.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"
#include "expr/TVLDataField.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLIFunction.h"
#include "expr/TVLIFunctionLibrary.h"
#include "expr/TVLOperator.h"
#include "expr/TVLVariableList.h"
#include "platform/text/Codec.h"

#include <memory>

namespace {

constexpr int kLeftParenthesis = 13;
constexpr int kRightParenthesis = 14;
constexpr int kNot = 15;
constexpr int kNegate = 16;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameStart(unsigned char c) { return isLetter(c) || c == '_' || c >= 0x8F; }
bool isNameByte(unsigned char c) { return isNameStart(c) || isDigit(c); }

} // namespace

TCustomVLExpression::TCustomVLExpression(TVLDatasetList *dataSets, TVLVariableList *variables)
    : m_dataSets(dataSets), m_variables(variables)
{
}

TVLVariable *TCustomVLExpression::FindVariable(const QByteArray &name) const
{
    if (m_variables)
        return m_variables->FindVariable(name, true);
    return qiv::expr::globalVariables().FindVariable(name, false);
}

// Scans an expression text left to right into the flat element list, checking that operands and
// operators alternate; function arguments are parsed here, each as an expression of its own.
class TVLExpression::Scanner
{
public:
    explicit Scanner(TVLExpression &expression)
        : m_expr(expression), m_text(expression.m_text), m_p(m_text.constData()), m_n(m_text.size())
    {
    }

    void run();

private:
    unsigned char at(qsizetype i) const { return i < m_n ? static_cast<unsigned char>(m_p[i]) : 0; }
    TVLElement *previous() const { return m_expr.m_elements.last(); }
    bool previousIsOpenOperator() const
    {
        const TVLElement *e = previous();
        return e && e->isOperator() && e->OperatorCode() != kRightParenthesis;
    }
    void addOperator(int code);
    void addOperand(TVLElement *element);
    void checkOperandPlace();
    qsizetype scanLiteral(qsizetype i);
    qsizetype scanNumber(qsizetype i);
    qsizetype scanName(qsizetype i);
    qsizetype keywordAt(qsizetype i, int &code) const;
    void resolve(const QByteArray &name, bool qualified);
    qsizetype parseArguments(TVLIFunction *function, qsizetype i);
    [[noreturn]] void generalError(qsizetype i) const;

    TVLExpression &m_expr;
    const QByteArray &m_text;
    const char *m_p;
    qsizetype m_n;
    int m_depth = 0;
};

void TVLExpression::Scanner::run()
{
    qsizetype i = 0;
    while (i < m_n) {
        const unsigned char c = at(i);
        switch (c) {
        case ' ':
            ++i;
            break;
        case '\'':
            i = scanLiteral(i);
            break;
        case '+':
            if (!previous() || previousIsOpenOperator()) {
                if (isDigit(at(i + 1)))
                    i = scanNumber(i);
                else
                    ++i;
            } else {
                addOperator(7);
                ++i;
            }
            break;
        case '-':
            if (previous() && !previousIsOpenOperator()) {
                addOperator(8);
                ++i;
            } else if (isDigit(at(i + 1))) {
                i = scanNumber(i);
            } else {
                addOperator(kNegate);
                ++i;
            }
            break;
        case '*': addOperator(10); ++i; break;
        case '/': addOperator(11); ++i; break;
        case '&': addOperator(18); ++i; break;
        case '|': addOperator(19); ++i; break;
        case '=': addOperator(5); ++i; break;
        case '(':
            addOperator(kLeftParenthesis);
            ++m_depth;
            ++i;
            break;
        case ')':
            addOperator(kRightParenthesis);
            --m_depth;
            ++i;
            break;
        case '<':
            if (at(i + 1) == '=') {
                addOperator(2);
                i += 2;
            } else if (at(i + 1) == '>') {
                addOperator(6);
                i += 2;
            } else {
                addOperator(1);
                ++i;
            }
            break;
        case '>':
            if (at(i + 1) == '=') {
                addOperator(4);
                i += 2;
            } else {
                addOperator(3);
                ++i;
            }
            break;
        case ':':
            if (at(i + 1) != '=')
                generalError(i);
            addOperator(17);
            i += 2;
            break;
        default:
            if (isDigit(c)) {
                i = scanNumber(i);
            } else if (isNameStart(c)) {
                int code = 0;
                const qsizetype next = keywordAt(i, code);
                if (code) {
                    addOperator(code);
                    i = next;
                } else {
                    i = scanName(i);
                }
            } else {
                generalError(i);
            }
        }
    }
    if (previousIsOpenOperator())
        VLError(QStringLiteral("需要常量或变量"));
    if (m_depth > 0)
        VLError(QStringLiteral("需要“)”"));
    if (m_depth < 0)
        VLError(QStringLiteral("需要“(”"));
}

void TVLExpression::Scanner::generalError(qsizetype i) const
{
    const int length = qiv::text::ansiCharLength(m_text, i);
    VLError(QStringLiteral("一般语法错误在“%1”附近"), m_text.mid(i, length));
}

void TVLExpression::Scanner::addOperator(int code)
{
    if (code != kLeftParenthesis && code != kNot && code != kNegate && previousIsOpenOperator())
        VLError(QStringLiteral("需要常量或变量"));
    m_expr.m_elements.Add(TVLOperator::create(code));
}

void TVLExpression::Scanner::checkOperandPlace()
{
    const TVLElement *e = previous();
    if (e && !e->isOperator())
        VLError(QStringLiteral("需要操作符"));
}

void TVLExpression::Scanner::addOperand(TVLElement *element)
{
    m_expr.m_elements.Add(element);
}

qsizetype TVLExpression::Scanner::scanLiteral(qsizetype i)
{
    QByteArray value;
    ++i;
    while (i < m_n) {
        if (m_p[i] == '\'') {
            if (at(i + 1) == '\'') {
                value += '\'';
                i += 2;
                continue;
            }
            checkOperandPlace();
            auto *literal = new TVLConst;
            literal->SetDataType(dtString, ntNone);
            literal->SetAsString(value);
            addOperand(literal);
            return i + 1;
        }
        value += m_p[i++];
    }
    VLError(QStringLiteral("字符串没有结束"));
}

qsizetype TVLExpression::Scanner::scanNumber(qsizetype i)
{
    const qsizetype start = i;
    bool isFloat = false;
    if (m_p[i] == '+' || m_p[i] == '-')
        ++i;
    while (i < m_n) {
        const unsigned char c = at(i);
        if (c == '.' || c == 'e' || c == 'E')
            isFloat = true;
        else if (!isDigit(c))
            break;
        ++i;
    }
    const QByteArray text = m_text.mid(start, i - start);
    auto literal = std::make_unique<TVLConst>();
    if (isFloat) {
        literal->SetDataType(dtNumeric, ntDouble);
        literal->SetAsFloat(qiv::expr::strToFloat(text));
    } else {
        literal->SetDataType(dtNumeric, ntInteger);
        literal->SetAsInteger(qiv::expr::strToInt(text));
    }
    checkOperandPlace();
    addOperand(literal.release());
    return i;
}

// "and", "or" and "not" (any case) followed by a blank or "(": the operator code and where scanning
// goes on (after the blank, at the parenthesis). Anything else is the start of a name (code 0).
qsizetype TVLExpression::Scanner::keywordAt(qsizetype i, int &code) const
{
    static const struct
    {
        const char *word;
        int code;
    } keywords[] = {{"and", 12}, {"or", 9}, {"not", kNot}};
    code = 0;
    for (const auto &k : keywords) {
        const qsizetype length = qsizetype(qstrlen(k.word));
        if (i + length >= m_n)
            continue; // a keyword that ends the text is a name
        if (!qiv::expr::sameName(m_text.mid(i, length), QByteArray(k.word)))
            continue;
        const unsigned char after = at(i + length);
        if (after == ' ') {
            code = k.code;
            return i + length + 1;
        }
        if (after == '(') {
            code = k.code;
            return i + length;
        }
    }
    return i;
}

qsizetype TVLExpression::Scanner::scanName(qsizetype i)
{
    const qsizetype start = i;
    bool qualified = false;
    while (i < m_n) {
        const unsigned char c = at(i);
        if (c == '.') {
            qualified = true;
            ++i;
        } else if (isNameByte(c)) {
            // A whole character at a time, so a trail byte is never read as a symbol.
            i += c >= 0x80 ? qiv::text::ansiCharLength(m_text, i) : 1;
        } else {
            break;
        }
    }
    const QByteArray name = m_text.mid(start, i - start);
    if (!qualified && at(i) == '(') {
        checkOperandPlace();
        const TVLIFunctionEntry *entry = qiv::expr::functionLibrary().FindFunction(name);
        if (!entry)
            VLError(QStringLiteral("“%1”不是函数"), name);
        TVLIFunction *function = entry->FunctionClass();
        function->OwnerExpression = &m_expr;
        function->setName(name);
        addOperand(function);
        return parseArguments(function, i + 1);
    }
    resolve(name, qualified);
    return i;
}

void TVLExpression::Scanner::resolve(const QByteArray &name, bool qualified)
{
    checkOperandPlace();
    if (!qualified) {
        if (const TVLIFunctionEntry *entry = qiv::expr::functionLibrary().FindFunction(name)) {
            TVLIFunction *function = entry->FunctionClass();
            function->OwnerExpression = &m_expr;
            function->setName(name);
            addOperand(function);
            return;
        }
    }
    if (TVLVariable *variable = m_expr.FindVariable(name)) {
        addOperand(variable);
        return;
    }
    TField *field = m_expr.m_dataSets ? m_expr.m_dataSets->FindField(name, true)
                                      : qiv::expr::globalDatasets().FindField(name, false);
    addOperand(new TVLDataField(field));
}

qsizetype TVLExpression::Scanner::parseArguments(TVLIFunction *function, qsizetype i)
{
    QByteArray pending;
    int level = 0;
    bool inLiteral = false;
    auto endArgument = [&] {
        if (!pending.isEmpty()) {
            auto argument = std::make_unique<TVLExpression>(m_expr.m_dataSets, m_expr.m_variables);
            argument->SetExpressionBuf(pending);
            function->addArgument(std::move(argument));
        }
        pending.clear();
    };
    while (i < m_n) {
        const char c = m_p[i];
        if (inLiteral) {
            pending += c;
            if (c == '\'') {
                if (at(i + 1) == '\'') {
                    pending += '\'';
                    ++i;
                } else {
                    inLiteral = false;
                }
            }
            ++i;
            continue;
        }
        // Literals are recognised inside nested calls too, so a parenthesis in a quoted text
        // never ends an argument.
        if (c == '\'') {
            inLiteral = true;
        } else if (c == '(') {
            ++level;
        } else if (c == ')' && level > 0) {
            --level;
        } else if (level == 0 && c == ',') {
            endArgument();
            ++i;
            continue;
        } else if (level == 0 && c == ')') {
            endArgument();
            return i + 1;
        }
        pending += c;
        ++i;
    }
    if (level > 0 || inLiteral)
        VLError(QStringLiteral("需要“)”"));
    if (!pending.isEmpty())
        VLError(QStringLiteral("参数没有结束 %1"), pending);
    return i;
}

TVLExpression::TVLExpression() = default;

TVLExpression::TVLExpression(TVLDatasetList *dataSets, TVLVariableList *variables)
    : TCustomVLExpression(dataSets, variables)
{
}

TVLExpression::~TVLExpression() = default;

bool TVLExpression::SetExpression(const QString &text)
{
    return SetExpressionBuf(qiv::text::toAnsi(text));
}

bool TVLExpression::SetExpressionBuf(const QByteArray &text)
{
    if (text == m_text)
        return true;
    Clear();
    if (text.isEmpty())
        return true;
    m_text = text;
    try {
        Tokenize();
        BuildTree();
    } catch (...) {
        Clear();
        throw;
    }
    return true;
}

void TVLExpression::Clear()
{
    m_text.clear();
    m_root = nullptr;
    m_elements.Clear();
}

void TVLExpression::Tokenize()
{
    Scanner(*this).run();
}

void TVLExpression::BuildTree()
{
    m_root = build(0, m_elements.Count() - 1);
    if (m_root)
        checkTree(m_root);
}

// Splits lo..hi at the rightmost operator of the lowest group outside parentheses.
TVLElement *TVLExpression::build(int lo, int hi)
{
    if (lo > hi || lo < 0)
        return nullptr;
    int depth = 0;
    int lowest = 129;
    int split = -1;
    int groupStart = -1;
    int groupEnd = -1;
    for (int k = hi; k >= lo; --k) {
        TVLElement *e = m_elements.Items(k);
        if (depth == 0 && e->Group() < lowest) {
            lowest = e->Group();
            split = k;
        }
        if (e->OperatorCode() == kRightParenthesis) {
            if (depth == 0)
                groupEnd = k;
            ++depth;
        } else if (e->OperatorCode() == kLeftParenthesis) {
            if (depth == 1)
                groupStart = k;
            --depth;
        }
    }
    if (split < 0)
        return nullptr;
    TVLElement *element = m_elements.Items(split);
    auto *op = static_cast<TVLOperator *>(element);
    switch (lowest) {
    case 0:
    case 1:
    case 2:
    case 3:
        op->SetLeft(build(lo, split - 1));
        op->SetRight(build(split + 1, hi));
        return op;
    case 4:
        op->SetRight(build(split + 1, hi));
        return op;
    case 5:
        if (groupStart < 0 || groupEnd < 0)
            return nullptr;
        return build(groupStart + 1, groupEnd - 1);
    case -1: {
        TVLElement *inner = build(lo, split - 2);
        TVLElement *target = split - 1 >= lo ? build(split - 1, split - 1) : nullptr;
        if (auto *assignment = dynamic_cast<TVLopEvaluator *>(inner)) {
            assignment->SetRight(op);
            op->SetLeft(target);
            op->SetRight(build(split + 1, hi));
            return assignment;
        }
        op->SetLeft(inner ? inner : target);
        op->SetRight(build(split + 1, hi));
        return op;
    }
    default:
        return element;
    }
}

// Every operator of the tree must have the operands it reads ("* 3", "(- )" leave one without).
void TVLExpression::checkTree(TVLElement *element)
{
    auto *op = dynamic_cast<TVLOperator *>(element);
    if (!op)
        return;
    if (!op->hasOperands())
        VLError(QStringLiteral("需要常量或变量"));
    if (op->Left())
        checkTree(op->Left());
    if (op->Right())
        checkTree(op->Right());
}

TVLElement *TVLExpression::root()
{
    if (!m_root)
        VLError(QStringLiteral("表达式为空"));
    return m_root;
}

quint8 TVLExpression::GetDataType()
{
    return root()->GetDataType();
}

quint8 TVLExpression::GetNumericType()
{
    return root()->GetNumericType();
}

double TVLExpression::GetAsFloat()
{
    TVLElement *r = root();
    switch (r->GetDataType()) {
    case dtNumeric:
        return r->GetAsFloat();
    case dtString:
        return qiv::expr::strToFloat(r->GetAsString());
    default:
        VLError(QStringLiteral("类型不匹配"));
    }
}

QByteArray TVLExpression::GetAsString()
{
    TVLElement *r = root();
    switch (r->GetDataType()) {
    case qiv::expr::dtUnknown:
    case dtString:
        return r->GetAsString();
    case dtNumeric:
        return qiv::expr::floatToStr(r->GetAsFloat());
    case dtBoolean:
        return r->GetAsBoolean() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case dtDateTime: {
        const TDateTime value = r->GetAsDateTime();
        return value > 1.0 ? qiv::expr::dateTimeToStr(value) : qiv::expr::timeToStr(value);
    }
    default:
        VLError(QStringLiteral("内部错误"));
    }
}

bool TVLExpression::GetAsBoolean()
{
    TVLElement *r = root();
    if (r->GetDataType() != dtBoolean)
        VLError(QStringLiteral("类型不匹配"));
    return r->GetAsBoolean();
}

TDateTime TVLExpression::GetAsDateTime()
{
    TVLElement *r = root();
    switch (r->GetDataType()) {
    case dtString:
        return qiv::expr::strToDateTime(r->GetAsString());
    case dtDateTime:
        return r->GetAsDateTime();
    default:
        VLError(QStringLiteral("类型不匹配"));
    }
}

int TVLExpression::GetAsInteger()
{
    TVLElement *r = root();
    switch (r->GetDataType()) {
    case dtNumeric:
        return qiv::expr::truncToInt(r->GetAsFloat());
    case dtString:
        return qiv::expr::strToInt(r->GetAsString());
    default:
        VLError(QStringLiteral("类型不匹配"));
    }
}

void TVLExpression::Evaluate()
{
    // Read in the root's own type: an assignment of a text or a boolean, or a call of a
    // procedure or a variant function, runs without a conversion error afterwards.
    TVLElement *r = root();
    switch (r->GetDataType()) {
    case dtNumeric:
        r->GetAsFloat();
        break;
    case dtString:
        r->GetAsString();
        break;
    case dtBoolean:
        r->GetAsBoolean();
        break;
    case dtDateTime:
        r->GetAsDateTime();
        break;
    default:
        if (dynamic_cast<TVLIFunction *>(r))
            r->GetAsVariant();
        break;
    }
}
