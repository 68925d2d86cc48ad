/*
 * Turns a filter text into a tree of conditions and applies it in two ways: to the current values
 * of the fields, or as an SQL condition for the database. parse builds the tree and marks text
 * patterns, bind then attaches the fields and converts literals to their types, and only after
 * that are evaluate and toSql of use. Both must treat empty values alike, so SqlWriter spells out
 * in SQL the null rules that compare follows. Conditions that cannot be written that way are left
 * to evaluate. Errors in the text are thrown as EDatabaseError.
 */
#include "platform/data/FilterExpression.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TField.h"
#include "platform/data/Values.h"

#include <algorithm>
#include <vector>

namespace qiv::data {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// One side of a comparison. For a field, name is what bind looks up, and field stays null until
// then; the tree does not own the object it points to. For a literal, name keeps the text as
// written, for patterns and messages, while bind may replace value.
struct Operand
{
    enum Kind { Field, Text, Number, Null, Boolean } kind = Null;
    QString name;       // field name, or the text of a literal
    QVariant value;     // a literal's value (converted to its field's type after bind)
    bool prefix = false; // a text literal that ends in "*" (a pattern: matched by its text)
    bool suffix = false; // a text literal that begins with "*"
    TField *field = nullptr;
};

// pos counts from 0, and messages add 1 to it. The text of a quoted or bracketed token leaves out
// its delimiters.
struct Token
{
    enum Kind { Name, Text, Number, Symbol, End } kind = End;
    QString text;
    qsizetype pos = 0;
};

} // namespace

// And and Or use both children, Not only left. Compare uses a, op and b; IsNull uses a and negate.
// These last two are the leaves, with height 1.
struct FilterExpression::Node
{
    enum Kind { And, Or, Not, Compare, IsNull } kind = Compare;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    Op op = Op::Eq;
    Operand a;
    Operand b;
    bool negate = false;
    int height = 1; // nodes on the longest path down from here, this one included
};

namespace {

// Descends from the loosest to the tightest level: parseOr, parseAnd, parseNot, parseCondition. So
// "a = 1 or b = 2 and c = 3" groups as a = 1 or (b = 2 and c = 3). A parser serves one text: the
// constructor splits it into tokens, and may already throw, and parseAll reads them once. The text
// is held by reference and must outlive the parser.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { tokenize(); }

    std::unique_ptr<FilterExpression::Node> parseAll()
    {
        auto node = parseOr();
        // parseOr stops at the first token it cannot use. Without this test "a = 1 b = 2" would
        // pass as "a = 1".
        if (peek().kind != Token::End)
            fail(QStringLiteral("位置 %1 处多余的“%2”").arg(peek().pos + 1).arg(peek().text));
        return node;
    }

private:
    using Node = FilterExpression::Node;

    [[noreturn]] void fail(const QString &detail) const { throw EDatabaseError(msg::filterSyntax(m_text, detail)); }

    static bool isNameChar(QChar c)
    {
        // The dot keeps "goods.id" one name. A name with spaces has to stand in brackets.
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
               || c == QLatin1Char('.');
    }

    // The order of the branches matters: digits are name characters too, so numbers must be tried
    // before names, or "12" would become a field name.
    void tokenize()
    {
        const QString &s = m_text;
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                t.kind = Token::Text;
                qsizetype j = i + 1;
                bool closed = false;
                while (j < s.size()) {
                    if (s[j] == c) {
                        // A doubled quote stands for one of its kind: 'it''s' gives it's.
                        if (j + 1 < s.size() && s[j + 1] == c) {
                            t.text += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    t.text += s[j++];
                }
                if (!closed)
                    fail(QStringLiteral("位置 %1 处的文字没有结束引号").arg(i + 1));
                i = j;
            } else if (c == QLatin1Char('[')) {
                // Everything up to the first "]" is the name, unchanged, so it may hold spaces and
                // operator characters.
                const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0)
                    fail(QStringLiteral("位置 %1 处的字段名没有结束的“]”").arg(i + 1));
                t.kind = Token::Name;
                t.text = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1].isDigit())
                       || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < s.size()
                           && (s[i + 1].isDigit() || s[i + 1] == QLatin1Char('.')) && expectsOperand())) {
                t.kind = Token::Number;
                qsizetype j = i + 1;
                while (j < s.size() && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                    ++j;
                if (j < s.size() && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    // The exponent belongs to the number only if a digit follows. In "5e" the e is
                    // left over and starts a name.
                    qsizetype k = j + 1;
                    if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                        ++k;
                    if (k < s.size() && s[k].isDigit()) {
                        j = k;
                        while (j < s.size() && s[j].isDigit())
                            ++j;
                    }
                }
                t.text = s.mid(i, j - i);
                i = j;
            } else if (isNameChar(c)) {
                t.kind = Token::Name;
                qsizetype j = i;
                while (j < s.size() && isNameChar(s[j]))
                    ++j;
                t.text = s.mid(i, j - i);
                i = j;
            } else {
                t.kind = Token::Symbol;
                // Two-character operators go first, or "<=" would be read as "<" and then "=".
                const QString two = s.mid(i, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")
                    || two == QLatin1String("!=")) {
                    t.text = two;
                    i += 2;
                } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')
                           || c == QLatin1Char('(') || c == QLatin1Char(')')) {
                    t.text = c;
                    ++i;
                } else {
                    fail(QStringLiteral("位置 %1 处不认识的字符“%2”").arg(i + 1).arg(c));
                }
            }
            m_tokens.push_back(std::move(t));
        }
        // The End token closes the list and is never passed: take stays on it, so peek has a token
        // to return however often a text that breaks off is read further.
        Token end;
        end.pos = s.size();
        m_tokens.push_back(end);
    }

    // A sign starts a number only where an operand is expected (after an operator or an opening
    // parenthesis, or at the start).
    bool expectsOperand() const
    {
        if (m_tokens.empty())
            return true;
        // In "a = -5" the last token is "=", so "-5" is one number. After a field name, a value or
        // ")" the sign starts no number and is refused as an unknown character.
        const Token &last = m_tokens.back();
        if (last.kind == Token::Symbol)
            return last.text != QLatin1String(")");
        return isKeyword(last, "and") || isKeyword(last, "or") || isKeyword(last, "not");
    }

    static bool isKeyword(const Token &t, const char *word)
    {
        return t.kind == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    const Token &peek() const { return m_tokens[m_at]; }
    Token take() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }

    std::unique_ptr<Node> parseOr() { return parseChain("or", Node::Or, &Parser::parseAnd); }
    std::unique_ptr<Node> parseAnd() { return parseChain("and", Node::And, &Parser::parseNot); }

    // The parser, the evaluation and the SQL writer recurse once per level of the tree: a text
    // nested deeper than this is refused before it could exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    // One level of "not" or "(" for the life of the scope.
    class Nesting
    {
    public:
        // Counts the parser's own recursion, which the height of the tree cannot show, because
        // parentheses add no node. When tooDeep throws here the destructor does not run and the
        // count stays one too high, but the exception ends the whole parse anyway.
        explicit Nesting(Parser &p) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxDepth)
                m_p.tooDeep();
        }
        ~Nesting() { --m_p.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_p;
    };

    [[noreturn]] void tooDeep() const
    {
        fail(QStringLiteral("位置 %1 处嵌套太深（最多 %2 层）").arg(peek().pos + 1).arg(kMaxDepth));
    }

    // Nesting does not see nodes added by "and" and "or", so the height of each joined node is
    // tested as well; evaluateNode and SqlWriter recurse along that height.
    std::unique_ptr<Node> checked(std::unique_ptr<Node> node) const
    {
        if (node->height > kMaxDepth)
            tooDeep();
        return node;
    }

    std::unique_ptr<Node> joined(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right) const
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        // Must come before the moves below, which leave left and right null.
        node->height = 1 + std::max(left->height, right->height);
        node->left = std::move(left);
        node->right = std::move(right);
        return checked(std::move(node));
    }

    // operands[from, to) joined as a balanced tree (AND and OR are associative, and the
    // operands keep their order): a long list of alternatives stays shallow. Up to three
    // operands group from the left.
    std::unique_ptr<Node> balanced(Node::Kind kind, std::vector<std::unique_ptr<Node>> &operands, size_t from, size_t to) const
    {
        // A single operand passes through without a new node. A list of 1000 conditions is halved
        // ten times, so its tree is 11 high, where joining one by one would make it 1000 high.
        if (to - from == 1)
            return std::move(operands[from]);
        const size_t middle = from + (to - from + 1) / 2;
        return joined(kind, balanced(kind, operands, from, middle), balanced(kind, operands, middle, to));
    }

    // Operands of the next tighter level joined by keyword.
    std::unique_ptr<Node> parseChain(const char *keyword, Node::Kind kind, std::unique_ptr<Node> (Parser::*operand)())
    {
        // Operands are gathered in a loop, so a long chain adds nothing to the call depth, and the
        // tree is built once their number is known.
        std::vector<std::unique_ptr<Node>> operands;
        operands.push_back((this->*operand)());
        while (isKeyword(peek(), keyword)) {
            take();
            operands.push_back((this->*operand)());
        }
        return balanced(kind, operands, 0, operands.size());
    }

    std::unique_ptr<Node> parseNot()
    {
        // Binds tighter than "and" but looser than a comparison: "not a = 1 and b = 2" means (not
        // (a = 1)) and b = 2.
        if (isKeyword(peek(), "not")) {
            const Nesting level(*this);
            take();
            auto node = std::make_unique<Node>();
            node->kind = Node::Not;
            node->left = parseNot();
            node->height = 1 + node->left->height;
            return checked(std::move(node));
        }
        if (peek().kind == Token::Symbol && peek().text == QLatin1String("(")) {
            const Nesting level(*this);
            take();
            // Parentheses only regroup: the inner tree is returned as it is.
            auto inner = parseOr();
            if (!(peek().kind == Token::Symbol && peek().text == QLatin1String(")")))
                fail(QStringLiteral("位置 %1 处缺少“)”").arg(peek().pos + 1));
            take();
            return inner;
        }
        return parseCondition();
    }

    Operand parseOperand()
    {
        const Token t = take();
        Operand o;
        switch (t.kind) {
        case Token::Text:
            o.kind = Operand::Text;
            o.name = t.text;
            o.value = t.text;
            return o;
        case Token::Number: {
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("位置 %1 处的数“%2”无效").arg(t.pos + 1).arg(t.text));
            o.kind = Operand::Number;
            o.name = t.text;
            // Whole numbers that fit 64 bits stay integers and keep all their digits, where a
            // double is exact only up to 53 bits. Others, such as "1.5" or a longer whole number,
            // are kept as doubles.
            const qlonglong n = t.text.toLongLong(&ok);
            o.value = ok ? QVariant(n) : QVariant(d);
            return o;
        }
        case Token::Name:
            if (isKeyword(t, "null")) {
                o.kind = Operand::Null;
                return o;
            }
            if (isKeyword(t, "true") || isKeyword(t, "false")) {
                o.kind = Operand::Boolean;
                o.name = t.text;
                o.value = isKeyword(t, "true");
                return o;
            }
            // These words cannot stand as a value or a field name here and go on to the error
            // below.
            if (isKeyword(t, "and") || isKeyword(t, "or") || isKeyword(t, "not") || isKeyword(t, "is"))
                break;
            o.kind = Operand::Field;
            o.name = t.text;
            return o;
        default:
            break;
        }
        if (t.kind == Token::End)
            fail(QStringLiteral("条件不完整"));
        fail(QStringLiteral("位置 %1 处应为字段名或值，而不是“%2”").arg(t.pos + 1).arg(t.text));
    }

    std::unique_ptr<Node> parseCondition()
    {
        auto node = std::make_unique<Node>();
        node->a = parseOperand();
        // "a is null" and "a = null" give the same answer, by different nodes: this one and a
        // Compare with a Null operand.
        if (isKeyword(peek(), "is")) {
            take();
            node->kind = Node::IsNull;
            if (isKeyword(peek(), "not")) {
                take();
                node->negate = true;
            }
            if (!isKeyword(peek(), "null"))
                fail(QStringLiteral("位置 %1 处应为 NULL").arg(peek().pos + 1));
            take();
            return node;
        }
        // A field name alone is no condition, not even for a Boolean field: the text "active"
        // meets the End token here and is refused as incomplete.
        const Token opToken = take();
        static const struct { const char *text; Op op; } ops[] = {
            {"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        bool found = false;
        for (const auto &o : ops) {
            if (opToken.kind == Token::Symbol && opToken.text == QLatin1String(o.text)) {
                node->op = o.op;
                found = true;
            }
        }
        if (!found) {
            if (opToken.kind == Token::End)
                fail(QStringLiteral("条件不完整"));
            fail(QStringLiteral("位置 %1 处应为比较运算符，而不是“%2”").arg(opToken.pos + 1).arg(opToken.text));
        }
        node->kind = Node::Compare;
        node->b = parseOperand();
        return node;
    }

    const QString &m_text;
    std::vector<Token> m_tokens;
    // Index of the next token to read; it stops at the End token.
    std::size_t m_at = 0;
    int m_nesting = 0; // levels of "not" and "(" being read
};

// The operator for swapped sides, not the opposite one: 5 < a becomes a > 5, while Eq and Ne stay
// as they are.
Op mirror(Op op)
{
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Gt: return Op::Lt;
    case Op::Le: return Op::Ge;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

// c is below, at or above zero as the left value is less than, equal to or greater than the right
// one.
bool holds(Op op, int c)
{
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    }
    return false;
}

// A field is read anew on each call, so one tree serves record after record. The pointer is used
// without a test, so bind must have run.
QVariant valueOf(const Operand &o)
{
    return o.kind == Operand::Field ? o.field->Value() : o.value;
}

// compare asks this for its left side only. Because it moves a field to the left, the type of a
// literal counts only when neither side is a field.
TFieldType typeOf(const Operand &o)
{
    if (o.kind == Operand::Field)
        return o.field->DataType();
    switch (o.kind) {
    case Operand::Number: return ftFloat;
    case Operand::Boolean: return ftBoolean;
    default: return ftString;
    }
}

// An empty value never makes the result unknown, as it would in SQL: with an empty a, both a =
// null and a <> 5 hold, while a < 5 and a >= 5 do not. SqlWriter repeats these rules, so a change
// here needs the same change there.
bool compare(const Operand &x, Op op, const Operand &y, TFilterOptions options)
{
    if (x.kind == Operand::Null || y.kind == Operand::Null) {
        const Operand &other = x.kind == Operand::Null ? y : x;
        const bool empty = other.kind == Operand::Null || isNull(valueOf(other));
        return op == Op::Eq ? empty : (op == Op::Ne ? !empty : false);
    }
    // Keep the field on the left where there is one.
    if (x.kind != Operand::Field && y.kind == Operand::Field)
        return compare(y, mirror(op), x, options);
    const QVariant a = valueOf(x);
    const QVariant b = valueOf(y);
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull) {
        const bool same = aNull && bNull;
        return op == Op::Eq ? same : (op == Op::Ne ? !same : false);
    }
    const bool caseInsensitive = options.contains(foCaseInsensitive);
    // Patterns work with = and <> only. For an ordering, or under foNoPartialCompare, the star is
    // an ordinary character of the text.
    if ((y.prefix || y.suffix) && (op == Op::Eq || op == Op::Ne) && !options.contains(foNoPartialCompare)) {
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = valueToText(a);
        bool matches = false;
        if (y.prefix && y.suffix) {
            // '*V*' loses its first and last character. '*' alone carries both marks with a single
            // character, hence the length test; its empty inner text is contained in every value
            // that is not null.
            const QString inner = y.name.size() >= 2 ? y.name.mid(1, y.name.size() - 2) : QString();
            matches = text.contains(inner, cs);
        } else if (y.prefix) {
            matches = text.startsWith(y.name.left(y.name.size() - 1), cs);
        } else {
            matches = text.endsWith(y.name.mid(1), cs);
        }
        return op == Op::Eq ? matches : !matches;
    }
    // x gives the type for both values; after the swap above it is the field if there is one.
    return holds(op, compareWithKey(a, typeOf(x), b, caseInsensitive));
}

bool evaluateNode(const FilterExpression::Node &n, TFilterOptions options)
{
    using Node = FilterExpression::Node;
    switch (n.kind) {
    // The right side is not read when the left one settles the result, here and for Or.
    case Node::And:
        return evaluateNode(*n.left, options) && evaluateNode(*n.right, options);
    case Node::Or:
        return evaluateNode(*n.left, options) || evaluateNode(*n.right, options);
    case Node::Not:
        return !evaluateNode(*n.left, options);
    case Node::IsNull: {
        const bool empty = n.a.kind == Operand::Null || isNull(valueOf(n.a));
        return n.negate ? !empty : empty;
    }
    case Node::Compare:
        return compare(n.a, n.op, n.b, options);
    }
    return false;
}

// Writes conditions as SQL that is never NULL, so that NOT, AND and OR combine them as
// evaluateNode does: an empty field equals only another empty one, differs from every value, and
// is neither less nor greater than anything. A condition it cannot write so gives none.
class SqlWriter
{
public:
    using Node = FilterExpression::Node;

    // The target is kept by reference and must live as long as the writer.
    SqlWriter(const FilterExpression::SqlTarget &target, TFilterOptions options) : m_t(target), m_options(options) {}

    std::optional<QString> write(const Node &n, QVariantList &binds) const
    {
        switch (n.kind) {
        case Node::And:
        case Node::Or: {
            // The values must follow the order of the question marks, left side before right. They
            // are gathered apart first, so a side that cannot be written leaves no stray value in
            // the caller's list.
            QVariantList both;
            const std::optional<QString> left = write(*n.left, both);
            if (!left)
                return std::nullopt;
            // Half a condition is not enough here: inside an OR or a NOT, leaving one side out
            // could lose records that evaluate would keep. Only toSql may leave parts out, at the
            // top level.
            const std::optional<QString> right = write(*n.right, both);
            if (!right)
                return std::nullopt;
            binds += both;
            return QLatin1Char('(') + *left + (n.kind == Node::And ? QLatin1String(" AND ") : QLatin1String(" OR "))
                   + *right + QLatin1Char(')');
        }
        case Node::Not: {
            QVariantList inner;
            const std::optional<QString> operand = write(*n.left, inner);
            if (!operand)
                return std::nullopt;
            binds += inner;
            return QLatin1String("(NOT ") + *operand + QLatin1Char(')');
        }
        case Node::IsNull: {
            // A literal has no column, so a condition such as "5 is null" is left to evaluate.
            const QString column = columnOf(n.a);
            if (column.isEmpty())
                return std::nullopt;
            return QLatin1Char('(') + column + (n.negate ? QLatin1String(" IS NOT NULL)") : QLatin1String(" IS NULL)"));
        }
        case Node::Compare:
            return compareSql(n.a, n.op, n.b, binds);
        }
        return std::nullopt;
    }

private:
    // The column of a bound data field whose value is what the source keeps (same kind of type);
    // empty otherwise.
    QString columnOf(const Operand &o) const
    {
        if (o.kind != Operand::Field || !o.field)
            return QString();
        const TFieldType type = o.field->DataType();
        if (type == ftFixedChar || classOf(type) == ValueClass::Other || classOf(type) == ValueClass::Bytes)
            return QString();
        // A number field over a text column gives no column, since the database would compare by
        // the rules of text. Date-time types must match exactly, because a date field's column
        // could otherwise still carry a time of day.
        const TFieldType stored = m_t.columnType(o.field);
        if (classOf(stored) != classOf(type) || (classOf(type) == ValueClass::DateTime && stored != type))
            return QString();
        return m_t.column(o.field);
    }

    bool sqlite() const { return m_t.driver == SqlDriver::SQLite; }

    // A date-time column as text in one form whatever form the row keeps it in (SQLite keeps
    // them as text): the form the bound values take.
    QString valueSql(const QString &column, TFieldType type) const
    {
        // SQLite compares such columns as text, which follows the order of time only when the form
        // is the same: strftime turns both "10:00" and "10:00:00" into "10:00:00.000". Other
        // drivers and other types use the column as it is.
        if (!sqlite() || classOf(type) != ValueClass::DateTime)
            return column;
        switch (type) {
        case ftDate: return QLatin1String("date(") + column + QLatin1Char(')');
        case ftTime: return QLatin1String("strftime('%H:%M:%f', ") + column + QLatin1Char(')');
        default: return QLatin1String("strftime('%Y-%m-%d %H:%M:%f', ") + column + QLatin1Char(')');
        }
    }

    static QString opSql(Op op)
    {
        switch (op) {
        case Op::Eq: return QStringLiteral("=");
        case Op::Ne: return QStringLiteral("<>");
        case Op::Lt: return QStringLiteral("<");
        case Op::Gt: return QStringLiteral(">");
        case Op::Le: return QStringLiteral("<=");
        case Op::Ge: return QStringLiteral(">=");
        }
        return QString();
    }

    // "value op ?" that holds for a value that is not null, false for a null (true for <>).
    static QString againstValue(const QString &value, Op op, const QString &test)
    {
        // For <> the test passed in is the equality, negated here: name <> 'x' becomes (NOT (name
        // = ?) OR name IS NULL). With a null name the test is NULL, but NULL OR TRUE is TRUE; in
        // the line below, NULL AND FALSE is FALSE. Without the added part the result would stay
        // NULL, and a NOT around it could not turn it into TRUE.
        if (op == Op::Ne)
            return QLatin1String("(NOT (") + test + QLatin1String(") OR ") + value + QLatin1String(" IS NULL)");
        return QLatin1Char('(') + test + QLatin1String(" AND ") + value + QLatin1String(" IS NOT NULL)");
    }

    std::optional<QString> compareSql(const Operand &x, Op op, const Operand &y, QVariantList &binds) const
    {
        if (x.kind == Operand::Null || y.kind == Operand::Null) {
            // With NULL on both sides there is no column either, and evaluate decides.
            const QString column = columnOf(x.kind == Operand::Null ? y : x);
            if (column.isEmpty())
                return std::nullopt;
            if (op == Op::Eq)
                return QLatin1Char('(') + column + QLatin1String(" IS NULL)");
            if (op == Op::Ne)
                return QLatin1Char('(') + column + QLatin1String(" IS NOT NULL)");
            // No value is less or greater than NULL, so the ordering is written as a condition
            // that is false for every record.
            return QStringLiteral("(1 = 0)");
        }
        // From here on x is the field. Two literals end at the column test below and are left to
        // evaluate.
        if (x.kind != Operand::Field && y.kind == Operand::Field)
            return compareSql(y, mirror(op), x, binds);
        const QString column = columnOf(x);
        if (column.isEmpty())
            return std::nullopt;
        const TFieldType type = x.field->DataType();
        const ValueClass cls = classOf(type);
        const bool text = cls == ValueClass::Text;
        // The SQL below tells upper from lower case, so a comparison that ignores case is left to
        // evaluate.
        if (text && m_options.contains(foCaseInsensitive))
            return std::nullopt;
        // Ordering text by code points, as evaluate does, not by the database's language rules.
        const QString collate = text && !sqlite() && op != Op::Eq && op != Op::Ne ? QStringLiteral(" COLLATE \"C\"")
                                                                                  : QString();
        if (y.kind == Operand::Field) {
            const QString other = columnOf(y);
            const TFieldType otherType = y.field ? y.field->DataType() : ftUnknown;
            if (other.isEmpty() || classOf(otherType) != cls)
                return std::nullopt;
            QString a = column;
            QString b = other;
            if (cls == ValueClass::DateTime) {
                // The right value is taken as the left field's type (a date-time against a date
                // is compared by its day); a time against a date is left to evaluate, which places
                // a bare time on the zero day.
                if ((type == ftTime) != (otherType == ftTime))
                    return std::nullopt;
                a = valueSql(column, type);
                b = valueSql(other, type);
                // The cast does for PostgreSQL what valueSql does for SQLite: it brings the right
                // value to the left field's type.
                if (!sqlite() && otherType != type)
                    b = QLatin1String("CAST(") + other
                        + (type == ftDate ? QLatin1String(" AS DATE)")
                                          : type == ftTime ? QLatin1String(" AS TIME)") : QLatin1String(" AS TIMESTAMP)"));
            }
            // If either side is null the comparison is NULL, and these tests turn it into FALSE.
            const QString bothSet = a + QLatin1String(" IS NOT NULL AND ") + b + QLatin1String(" IS NOT NULL");
            const QString test = QLatin1Char('(') + a + collate + QLatin1Char(' ') + opSql(op == Op::Ne ? Op::Eq : op)
                                 + QLatin1Char(' ') + b + collate + QLatin1String(" AND ") + bothSet + QLatin1Char(')');
            if (op != Op::Eq && op != Op::Ne)
                return test;
            // Two empty fields count as equal, which SQL's = does not give, so that case is added.
            // With a null and b = 3, test and the both-null part are false, so same is false and
            // NOT makes <> true, as in compare.
            const QString same = QLatin1String("(") + test + QLatin1String(" OR (") + a + QLatin1String(" IS NULL AND ")
                                 + b + QLatin1String(" IS NULL))");
            return op == Op::Eq ? same : QLatin1String("(NOT ") + same + QLatin1Char(')');
        }
        if ((y.prefix || y.suffix) && (op == Op::Eq || op == Op::Ne) && !m_options.contains(foNoPartialCompare)) {
            // evaluate matches a pattern against the text of valueToText, and the database's own
            // text for a number or a date need not be the same.
            if (!text)
                return std::nullopt;
            QString match;
            if (y.prefix && y.suffix) {
                const QString inner = y.name.size() >= 2 ? y.name.mid(1, y.name.size() - 2) : QString();
                // Every value holds the empty text.
                if (inner.isEmpty())
                    return againstValue(column, op, QStringLiteral("1 = 1"));
                // instr and strpos look for the text as it stands, so "%" and "_" in it have no
                // special meaning, as they would with LIKE.
                binds << inner;
                match = sqlite() ? QLatin1String("instr(") + column + QLatin1String(", ?) > 0")
                                 : QLatin1String("strpos(") + column + QLatin1String(", ?) > 0");
            } else if (y.prefix) {
                // The first place the beginning occurs is the start exactly when the value starts so.
                binds << y.name.left(y.name.size() - 1);
                match = sqlite() ? QLatin1String("instr(") + column + QLatin1String(", ?) = 1")
                                 : QLatin1String("strpos(") + column + QLatin1String(", ?) = 1");
            } else {
                // '*ab' binds 2 and "ab" and compares the last two characters. A character beyond
                // the 16-bit range takes two QChars but is one code point, so end.size() would ask
                // for too long an ending. end is not empty here, since '*' alone has both marks.
                const QString end = y.name.mid(1);
                // Both databases count characters as code points.
                binds << qlonglong(end.toUcs4().size()) << end;
                match = sqlite() ? QLatin1String("substr(") + column + QLatin1String(", -?) = ?")
                                 : QLatin1String("right(") + column + QLatin1String(", ?) = ?");
            }
            // match is the positive test for both operators; againstValue negates it for <> and
            // lets an empty field differ from every pattern, as compare does.
            return againstValue(column, op, match);
        }
        QVariant bound;
        switch (cls) {
        case ValueClass::Text: {
            // An empty text, never a null one: a null would be bound as NULL.
            const QString value = valueToText(y.value);
            bound = value.isNull() ? QString(QLatin1String("")) : value;
            break;
        }
        case ValueClass::Number:
            // PostgreSQL reads the exact decimal text as the column's type, a double it would
            // take with all its binary digits.
            bound = sqlite() ? y.value : QVariant(valueToText(y.value));
            break;
        case ValueClass::DateTime:
        case ValueClass::Boolean:
            // Except for marked patterns, bind has already converted y.value to the field's type,
            // so this step only brings it into the form the driver takes.
            bound = toDatabase(y.value, type, m_t.driver);
            break;
        default:
            return std::nullopt;
        }
        // A bound NULL would make the test NULL for every filled value, a result this writer must
        // not give, so evaluate decides.
        if (isNull(bound))
            return std::nullopt;
        const QString value = valueSql(column, type);
        // The column's text occurs twice in the condition but the question mark once, so one bound
        // value is enough.
        binds << bound;
        return againstValue(value, op, value + collate + QLatin1Char(' ') + opSql(op == Op::Ne ? Op::Eq : op)
                                           + QLatin1String(" ?"));
    }

    const FilterExpression::SqlTarget &m_t;
    TFilterOptions m_options;
};

} // namespace

// Placed here because destroying a unique_ptr to Node needs Node to be a complete type.
FilterExpression::~FilterExpression() = default;

std::shared_ptr<FilterExpression> FilterExpression::parse(const QString &text)
{
    std::shared_ptr<FilterExpression> expr(new FilterExpression);
    expr->m_text = text;
    // Without a tree the expression accepts every record: evaluate returns true, bind does nothing
    // and toSql gives none.
    if (text.trimmed().isEmpty())
        return expr;
    // The parser refers to the copy held by expr, the same text that bind quotes later in its
    // messages.
    Parser parser(expr->m_text);
    expr->m_root = parser.parseAll();
    // A text literal ending in "*" may match by its beginning, one beginning with "*" by its end,
    // one with both by any part ('*V*' holds every value that contains V).
    std::function<void(Node &)> mark = [&](Node &n) {
        if (n.left)
            mark(*n.left);
        if (n.right)
            mark(*n.right);
        for (Operand *o : {&n.a, &n.b})
            if (o->kind == Operand::Text) {
                // Only marks are set. name keeps its stars, and compare and compareSql cut them
                // off, or ignore the marks under foNoPartialCompare.
                o->prefix = o->name.endsWith(QLatin1Char('*'));
                o->suffix = o->name.startsWith(QLatin1Char('*'));
            }
    };
    mark(*expr->m_root);
    return expr;
}

// Must run before evaluate, and again if the fields are replaced, since the tree only points to
// them. It throws for a field that findField does not know and for a literal that does not fit;
// operands visited before the error keep what they were given.
void FilterExpression::bind(const std::function<TField *(const QString &)> &findField)
{
    if (!m_root)
        return;
    std::function<void(Node &)> visit = [&](Node &n) {
        if (n.left)
            visit(*n.left);
        if (n.right)
            visit(*n.right);
        for (Operand *o : {&n.a, &n.b}) {
            if (o->kind != Operand::Field)
                continue;
            o->field = findField(o->name);
            if (!o->field)
                throw EDatabaseError(msg::filterSyntax(m_text, msg::fieldNotFound(o->name)));
        }
        if (n.kind != Node::Compare)
            return;
        // A literal must fit the type of the field it is compared with; a prefix pattern compares
        // text and needs no conversion.
        for (auto [field, literal] : {std::pair{&n.a, &n.b}, std::pair{&n.b, &n.a}}) {
            // Both orders are tried, so the literal may stand on either side of the operator.
            // Comparisons of two fields have nothing to convert.
            if (field->kind != Operand::Field || literal->kind == Operand::Field || literal->kind == Operand::Null
                || literal->prefix || literal->suffix)
                continue;
            const TFieldType type = field->field->DataType();
            const ValueClass cls = classOf(type);
            if (cls == ValueClass::Text || cls == ValueClass::Other || cls == ValueClass::Bytes)
                continue;
            bool ok = false;
            const QVariant converted = convertTo(literal->value, type == ftTime ? ftTime : type, &ok);
            if (!ok)
                throw EDatabaseError(msg::filterSyntax(
                    m_text, QStringLiteral("“%1”不能与字段“%2”比较").arg(literal->name, field->field->FieldName())));
            // Converted once here, not for each record. name keeps the text as written, so
            // messages can still show it.
            literal->value = converted;
        }
    };
    visit(*m_root);
}

// May cover only a part of the filter. For "a = 1 and name = 'x'" under foCaseInsensitive, with
// name a text field, only the condition on a can be written, and whole is false. The SQL then lets
// through records that the filter rejects, and the caller has to run evaluate on what it reads.
// None means that nothing could be written.
std::optional<SqlCondition> FilterExpression::toSql(const SqlTarget &target, TFilterOptions options) const
{
    if (!m_root || !target.column || !target.columnType)
        return std::nullopt;
    // The conditions joined by AND at the top stand alone: each that can be written narrows what
    // is read, and the rest is left to evaluate.
    std::vector<const Node *> parts;
    std::function<void(const Node &)> split = [&](const Node &n) {
        // Nested ANDs are opened up from left to right; an OR or a NOT stays one part, to be
        // written whole or not at all.
        if (n.kind == Node::And) {
            split(*n.left);
            split(*n.right);
        } else {
            parts.push_back(&n);
        }
    };
    split(*m_root);
    const SqlWriter writer(target, options);
    SqlCondition condition;
    condition.whole = true;
    QStringList texts;
    for (const Node *part : parts) {
        // A fresh list for each part, appended only together with its text, keeps condition.binds
        // in the order of the question marks.
        QVariantList binds;
        if (const std::optional<QString> text = writer.write(*part, binds)) {
            texts << *text;
            condition.binds += binds;
        } else {
            condition.whole = false;
        }
    }
    if (texts.isEmpty())
        return std::nullopt;
    // SqlWriter puts each part in its own parentheses, so the joining AND cannot regroup an OR
    // inside it.
    condition.text = texts.join(QLatin1String(" AND "));
    return condition;
}

bool FilterExpression::evaluate(TFilterOptions options) const
{
    return !m_root || evaluateNode(*m_root, options);
}

} // namespace qiv::data
