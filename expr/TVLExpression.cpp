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

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

namespace opcode = qiv::expr::opcode;
using qiv::expr::OperatorToken;
using qiv::expr::operatorTokens;

namespace {

constexpr int kOperandGroup = 128;
constexpr int kGroupGroup = 5;  // parentheses
constexpr int kPrefixGroup = 4; // not, unary minus

constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isNameStart(unsigned char c) { return isLetter(c) || c == '_' || c >= 0x8F; }
constexpr bool isNameByte(unsigned char c) { return isNameStart(c) || isDigit(c); }
constexpr bool isKeyword(const OperatorToken &t) { return isLetter(static_cast<unsigned char>(t.token[0])); }
// For each byte, the operator table's spellings of symbols that start with it ("<", "<=", "<>"
// for "<"), by their index there, -1 after the last: the scanner tries only those.
constexpr std::size_t kMostSymbolsPerByte = 3;
constexpr bool symbolsFitPerByte()
{
    for (const OperatorToken &t : operatorTokens) {
        std::size_t same = 0;
        for (const OperatorToken &u : operatorTokens)
            same += !isKeyword(u) && u.token[0] == t.token[0];
        if (same > kMostSymbolsPerByte)
            return false;
    }
    return true;
}
static_assert(symbolsFitPerByte(), "more symbols of the operator table start with one byte than kMostSymbolsPerByte");
constexpr auto kSymbolsByFirstByte = [] {
    std::array<std::array<qint8, kMostSymbolsPerByte + 1>, 256> table{};
    for (auto &row : table)
        row.fill(-1);
    for (std::size_t k = 0; k < std::size(operatorTokens); ++k) {
        if (isKeyword(operatorTokens[k]))
            continue;
        auto &row = table[static_cast<unsigned char>(operatorTokens[k].token[0])];
        std::size_t slot = 0;
        while (row[slot] >= 0)
            ++slot;
        row[slot] = qint8(k);
    }
    return table;
}();

[[noreturn]] void tooDeep()
{
    VLError(QStringLiteral("表达式嵌套太深（最多 %1 层）"), TVLExpression::kMaxDepth);
}

[[noreturn]] void operandMissing()
{
    VLError(QStringLiteral("需要常量或变量"));
}

// An integer literal as the scanner takes it (a sign or none, then decimal digits): nine digits or
// fewer always fit an int and are read in place; a longer one converts, or fails, as any text does.
int integerLiteral(QByteArrayView text)
{
    const bool negative = text.front() == '-';
    qsizetype k = negative || text.front() == '+' ? 1 : 0;
    if (text.size() - k > 9)
        return qiv::expr::strToInt(text.toByteArray());
    int value = 0;
    for (; k < text.size(); ++k)
        value = value * 10 + (text[k] - '0');
    return negative ? -value : value;
}

// Whether the text at p begins with the word operator's spelling, in any case (as names compare).
bool startsWithKeyword(const char *p, const char *keyword, qsizetype length)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    for (qsizetype k = 0; k < length; ++k)
        if (lower(p[k]) != lower(keyword[k]))
            return false;
    return true;
}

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
// operators alternate and that parentheses close in order; function arguments are parsed here,
// each as an expression of its own. The operators' spellings come from the operator table.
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
        return e && e->isOperator() && e->OperatorCode() != opcode::TVLopRightParenthesis;
    }
    void addOperator(int code);
    void addOperand(TVLElement *element);
    void checkOperandPlace();
    // Raises the depth error when this many levels more than the expression's own would be too deep.
    void checkNesting(int levels) const;
    void checkAllowed(const TVLIFunctionEntry &entry) const;
    qsizetype scanLiteral(qsizetype i);
    qsizetype scanNumber(qsizetype i);
    qsizetype scanName(qsizetype i);
    int symbolAt(qsizetype i, qsizetype &length) const;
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
        const bool signPlace = !previous() || previousIsOpenOperator();
        qsizetype length = 0;
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            i = scanLiteral(i);
        } else if (c == '+' && signPlace) {
            // A sign belongs to the number it stands before; any other one says nothing.
            i = isDigit(at(i + 1)) ? scanNumber(i) : i + 1;
        } else if (c == '-' && signPlace) {
            if (isDigit(at(i + 1))) {
                i = scanNumber(i);
            } else {
                addOperator(opcode::TVLopNegate);
                ++i;
            }
        } else if (isDigit(c)) {
            i = scanNumber(i);
        } else if (isNameStart(c)) {
            int keyword = 0;
            const qsizetype next = keywordAt(i, keyword);
            if (keyword) {
                addOperator(keyword);
                i = next;
            } else {
                i = scanName(i);
            }
        } else if (const int code = symbolAt(i, length)) {
            addOperator(code);
            i += length;
        } else {
            generalError(i);
        }
    }
    if (previousIsOpenOperator())
        operandMissing();
    if (m_depth > 0)
        VLError(QStringLiteral("需要“)”"));
}

void TVLExpression::Scanner::generalError(qsizetype i) const
{
    const int length = qiv::text::ansiCharLength(m_text, i);
    VLError(QStringLiteral("一般语法错误在“%1”附近"), m_text.mid(i, length));
}

// The operator spelt with symbols at i, the longest spelling winning ("<=" over "<"), or 0;
// a binary minus is the first "-" of the table.
int TVLExpression::Scanner::symbolAt(qsizetype i, qsizetype &length) const
{
    int code = 0;
    length = 0;
    for (const qint8 k : kSymbolsByFirstByte[static_cast<unsigned char>(m_p[i])]) {
        if (k < 0)
            break;
        const OperatorToken &t = operatorTokens[size_t(k)];
        const qsizetype n = qsizetype(qstrlen(t.token));
        if (n <= length || i + n > m_n || qstrncmp(m_p + i, t.token, size_t(n)) != 0)
            continue;
        code = t.code;
        length = n;
    }
    return code;
}

void TVLExpression::Scanner::addOperator(int code)
{
    if (code != opcode::TVLopLeftParenthesis && code != opcode::TVLopNot && code != opcode::TVLopNegate
        && previousIsOpenOperator())
        operandMissing();
    if (code == opcode::TVLopLeftParenthesis) {
        checkNesting(++m_depth);
    } else if (code == opcode::TVLopRightParenthesis) {
        // A ")" before its "(" would leave the tree builder a group that never opened.
        if (m_depth == 0)
            VLError(QStringLiteral("需要“(”"));
        --m_depth;
    }
    TVLOperator::create(code, &m_expr.m_elements);
}

void TVLExpression::Scanner::checkNesting(int levels) const
{
    if (m_expr.m_nesting + levels > kMaxDepth)
        tooDeep();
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
            auto *literal = m_expr.m_elements.make<TVLConst>();
            literal->SetDataType(dtString, ntNone);
            literal->SetAsString(value);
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
    // The value first: a literal that does not convert says so before a misplaced one.
    double floatValue = 0;
    int intValue = 0;
    if (isFloat)
        floatValue = qiv::expr::strToFloat(m_text.mid(start, i - start));
    else
        intValue = integerLiteral(QByteArrayView(m_p + start, i - start));
    checkOperandPlace();
    auto *literal = m_expr.m_elements.make<TVLConst>();
    if (isFloat) {
        literal->SetDataType(dtNumeric, ntDouble);
        literal->SetAsFloat(floatValue);
    } else {
        literal->SetDataType(dtNumeric, ntInteger);
        literal->SetAsInteger(intValue);
    }
    return i;
}

// A word operator of the table ("and", "or", "not", any case) followed by a blank or "(": its code
// and where scanning goes on (after the blank, at the parenthesis). Anything else is the start of
// a name (code 0).
qsizetype TVLExpression::Scanner::keywordAt(qsizetype i, int &code) const
{
    code = 0;
    for (const OperatorToken &k : operatorTokens) {
        if (!isKeyword(k))
            continue;
        const qsizetype length = qsizetype(qstrlen(k.token));
        if (i + length >= m_n)
            continue; // a keyword that ends the text is a name
        if (!startsWithKeyword(m_p + i, k.token, length))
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

void TVLExpression::Scanner::checkAllowed(const TVLIFunctionEntry &entry) const
{
    if (m_expr.m_readOnlyPlace.isEmpty() || entry.Effect == qiv::expr::FunctionEffect::Reads)
        return;
    VLError(QStringLiteral("%1中不能使用函数“%2”：它%3"), m_expr.m_readOnlyPlace, entry.Name,
            qiv::expr::functionEffectText(entry.Effect));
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
        checkAllowed(*entry);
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
            checkAllowed(*entry);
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
    // The arguments sit one level inside the parentheses that enclose the call.
    const int argumentNesting = m_expr.m_nesting + m_depth + 1;
    checkNesting(m_depth + 1);
    QByteArray pending;
    int level = 0;
    bool inLiteral = false;
    auto endArgument = [&] {
        if (!pending.isEmpty()) {
            auto argument = std::make_unique<TVLExpression>(m_expr.m_dataSets, m_expr.m_variables);
            argument->m_nesting = argumentNesting;
            argument->m_readOnlyPlace = m_expr.m_readOnlyPlace;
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
            // Checked before the argument is copied down level by level: a text nested far too
            // deep fails at once, not after a thousand copies of itself.
            if (argumentNesting + ++level > kMaxDepth)
                tooDeep();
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
    // An open literal at the call's own level is pending text like any other.
    if (level > 0)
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
    auto clearOnError = qScopeGuard([this] { Clear(); });
    Tokenize();
    BuildTree();
    clearOnError.dismiss();
    return true;
}

void TVLExpression::Clear()
{
    m_text.clear();
    m_root = nullptr;
    m_depth = 0;
    m_elements.Clear();
}

void TVLExpression::Tokenize()
{
    Scanner(*this).run();
}

// Builds the tree that splitting the element list at its loosest operator gives, the rightmost
// of equals (so operators of one level associate to the left), without recursing over the list.
// Within one parenthesis level the items (operands, operators, whole parenthesised groups) form a
// Cartesian tree by precedence group, built with one stack in linear time, and its nodes are
// resolved bottom-up with an explicit stack. Only parenthesis levels recurse, and the scanner has
// capped their nesting; every tree path is checked against kMaxDepth, which bounds the recursion
// of every later reading.
//
// The rules of the split: a prefix operator takes what follows it, and anything before it at its
// level is ignored ("a not b" is not b, "not not a" is not a); a level without operators is its
// first parenthesised group ("(a)(b)" is a); ":=" binds loosest and to the right, and its target
// is the operand directly before it ("x := y := 5" assigns 5 to y and then to x).
class TVLExpression::TreeBuilder
{
public:
    struct Result
    {
        TVLElement *element = nullptr;
        int depth = 0;
    };

    explicit TreeBuilder(TVLExpression &expression);
    Result build() { return level(0, m_expr.m_elements.Count() - 1); }

private:
    struct Item
    {
        int element; // for a parenthesised group its ")"
        int group;   // the precedence group; kOperandGroup for operands
        int open;    // a group's "(", else -1
        int left = -1;
        int right = -1;
    };

    TVLElement *element(int index) const { return m_expr.m_elements.Items(index); }
    Result level(int lo, int hi);
    Result sequence(std::vector<Item> &items, int first, int last);
    Result resolve(const std::vector<Item> &items, int root);
    Result operand(int index) const;
    Result firstGroup(const std::vector<Item> &items, int node);
    bool mayContinueRun(const std::vector<Item> &items, int node) const;
    static Result withOperands(TVLOperator *op, const Result &left, const Result &right);

    TVLExpression &m_expr;
    std::vector<int> m_closing; // for each "(" the index of its ")"
};

TVLExpression::TreeBuilder::TreeBuilder(TVLExpression &expression)
    : m_expr(expression), m_closing(size_t(expression.m_elements.Count()), -1)
{
    // The scanner has checked that every ")" closes an open "(" and none stays open.
    std::vector<int> open;
    for (int i = 0; i < m_expr.m_elements.Count(); ++i) {
        const int code = element(i)->OperatorCode();
        if (code == opcode::TVLopLeftParenthesis) {
            open.push_back(i);
        } else if (code == opcode::TVLopRightParenthesis) {
            m_closing[size_t(open.back())] = i;
            open.pop_back();
        }
    }
}

// The elements lo..hi, one parenthesis level with every group closed inside it.
TVLExpression::TreeBuilder::Result TVLExpression::TreeBuilder::level(int lo, int hi)
{
    std::vector<Item> items;
    std::vector<int> assignments;
    for (int i = lo; i <= hi;) {
        const TVLElement *e = element(i);
        if (e->OperatorCode() == opcode::TVLopLeftParenthesis) {
            const int close = m_closing[size_t(i)];
            items.push_back({close, kGroupGroup, i});
            i = close + 1;
            continue;
        }
        if (e->OperatorCode() == opcode::TVLopEvaluator)
            assignments.push_back(int(items.size()));
        items.push_back({i, e->isOperator() ? e->Group() : kOperandGroup, -1});
        ++i;
    }
    if (assignments.empty())
        return sequence(items, 0, int(items.size()) - 1);
    Result value = sequence(items, assignments.back() + 1, int(items.size()) - 1);
    for (auto it = assignments.rbegin(); it != assignments.rend(); ++it) {
        const int from = std::next(it) == assignments.rend() ? 0 : *std::next(it) + 1;
        const Result target = sequence(items, from, *it - 1);
        if (!target.element || target.element->isOperator())
            operandMissing();
        // The element's code said it is ":=".
        auto *assignment = static_cast<TVLOperator *>(element(items[size_t(*it)].element));
        value = withOperands(assignment, target, value);
    }
    return value;
}

// items first..last of one level, none of them ":=": the Cartesian tree whose root is the
// rightmost item of the lowest group, each node's left and right subtrees being the items on its
// left and right. Popping equal groups too makes the later operator the parent of the earlier.
TVLExpression::TreeBuilder::Result TVLExpression::TreeBuilder::sequence(std::vector<Item> &items, int first, int last)
{
    if (first > last)
        return {};
    std::vector<int> spine;
    for (int k = first; k <= last; ++k) {
        int popped = -1;
        while (!spine.empty() && items[size_t(spine.back())].group >= items[size_t(k)].group) {
            popped = spine.back();
            spine.pop_back();
        }
        items[size_t(k)].left = popped;
        if (!spine.empty())
            items[size_t(spine.back())].right = k;
        spine.push_back(k);
    }
    return resolve(items, spine.front());
}

// Post-order over the tree from root with a stack of its own: operands and groups are leaves,
// an operator gets its operands once they are resolved, so every operator takes its type from
// finished operands.
TVLExpression::TreeBuilder::Result TVLExpression::TreeBuilder::resolve(const std::vector<Item> &items, int root)
{
    struct Step
    {
        int node;
        bool operandsPushed;
    };
    std::vector<Step> path{{root, false}};
    std::vector<Result> done;
    int operatorsOnPath = 0;
    while (!path.empty()) {
        const Step step = path.back();
        const Item &item = items[size_t(step.node)];
        if (item.group == kOperandGroup || item.group == kGroupGroup) {
            done.push_back(item.group == kOperandGroup ? operand(item.element) : firstGroup(items, step.node));
            path.pop_back();
            continue;
        }
        const bool prefix = item.group == kPrefixGroup;
        if (!step.operandsPushed) {
            if ((!prefix && item.left < 0) || item.right < 0)
                operandMissing();
            // Each operator waiting for its operands is one level more above them, unless it
            // may continue a run of its own kind on its left (a + b + ... + z), whose readings
            // loop; withOperands counts such a run's levels once its types are known.
            if (!mayContinueRun(items, step.node) && ++operatorsOnPath > kMaxDepth)
                tooDeep();
            path.back().operandsPushed = true;
            // Left on top, so it is resolved first; what stands left of a prefix operator is ignored.
            path.push_back({item.right, false});
            if (!prefix)
                path.push_back({item.left, false});
            continue;
        }
        const Result right = done.back();
        done.pop_back();
        Result left;
        if (!prefix) {
            left = done.back();
            done.pop_back();
        }
        // Only operators have groups below the parentheses'.
        done.push_back(withOperands(static_cast<TVLOperator *>(element(item.element)), left, right));
        if (!mayContinueRun(items, step.node))
            --operatorsOnPath;
        path.pop_back();
    }
    return done.back();
}

TVLExpression::TreeBuilder::Result TVLExpression::TreeBuilder::operand(int index) const
{
    TVLElement *e = element(index);
    int depth = 1;
    if (const TVLIFunction *function = e->asFunction()) {
        for (int i = 0; i < function->ArgCount(); ++i)
            depth = std::max(depth, 1 + function->argumentExpression(i)->depth());
        if (depth > kMaxDepth)
            tooDeep();
    }
    return {e, depth};
}

// A group node heads a subtree of groups and operands alone: it stands for the first group of it.
TVLExpression::TreeBuilder::Result TVLExpression::TreeBuilder::firstGroup(const std::vector<Item> &items, int node)
{
    int k = node;
    while (items[size_t(k)].left >= 0)
        k = items[size_t(k)].left;
    while (items[size_t(k)].group != kGroupGroup)
        ++k;
    return level(items[size_t(k)].open + 1, items[size_t(k)].element - 1);
}

// Whether the operator of node has an operator of the same code directly on its left, which its
// run may go on with (TVLOperator::continuesRun decides once both have their types).
bool TVLExpression::TreeBuilder::mayContinueRun(const std::vector<Item> &items, int node) const
{
    const Item &item = items[size_t(node)];
    if (item.group == kPrefixGroup || item.left < 0 || items[size_t(item.left)].group != item.group)
        return false;
    return element(items[size_t(item.left)].element)->OperatorCode() == element(item.element)->OperatorCode();
}

TVLExpression::TreeBuilder::Result TVLExpression::TreeBuilder::withOperands(TVLOperator *op, const Result &left,
                                                                            const Result &right)
{
    if (left.element)
        op->SetLeft(left.element);
    op->SetRight(right.element);
    if (!op->hasOperands())
        operandMissing();
    // A reading recurses once into each operand; a run's readings loop over its operators and
    // recurse into its first operand and each right operand from the run's top.
    const int depth = op->continuesRun(left.element) ? std::max(left.depth, 1 + right.depth)
                                                    : 1 + std::max(left.depth, right.depth);
    if (depth > kMaxDepth)
        tooDeep();
    return {op, depth};
}

void TVLExpression::BuildTree()
{
    const TreeBuilder::Result tree = TreeBuilder(*this).build();
    m_root = tree.element;
    m_depth = tree.depth;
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
        if (r->asFunction())
            r->GetAsVariant();
        break;
    }
}
