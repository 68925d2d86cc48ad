/*
 * Reads SQL with a small hand-written scanner instead of a full parser. parseParams walks the
 * characters itself because it must copy everything but the parameters unchanged; the other entry
 * points work on the tokens of tokenize. Both rely on skipComment and skipQuoted, so they agree on
 * where comments and quoted runs end. Nothing is kept between calls. simpleSelect refuses whatever
 * it does not recognise, since its answer decides whether rows may be written back.
 */
#include "platform/data/SqlText.h"

#include <vector>

namespace qiv::data {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// "$" may stand inside a name but not begin one, which keeps "$1" from being read as a word.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

struct Token
{
    // Numbers are Other, which keeps them apart from words and from single-character symbols.
    enum Kind { Word, QuotedName, String, Symbol, Other } kind = Other;
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;
    int depth = 0; // parenthesis depth the token stands at
};

// Skips a quoted run that starts at pos (the opening character) and returns the offset after its
// closing character; a doubled closing character stays inside. An unclosed run ends the text.
qsizetype skipQuoted(const QString &s, qsizetype pos, QChar close)
{
    qsizetype i = pos + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            // For 'it''s' the scan meets the doubled quote at offset 3, jumps to 5 and returns 7.
            // "]" is left out of the doubling rule, so the first "]" ends a bracketed name.
            if (close != QLatin1Char(']') && i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// Returns the offset after a comment starting at pos, or pos when none starts there.
qsizetype skipComment(const QString &s, qsizetype pos)
{
    if (s.mid(pos, 2) == QLatin1String("--")) {
        const qsizetype eol = s.indexOf(QLatin1Char('\n'), pos);
        return eol < 0 ? s.size() : eol + 1;
    }
    if (s.mid(pos, 2) == QLatin1String("/*")) {
        const qsizetype close = s.indexOf(QLatin1String("*/"), pos + 2);
        return close < 0 ? s.size() : close + 2;
    }
    return pos;
}

// Blanks and comments leave no token, and quoted runs become one token with their quotes. Every
// other character that starts no word or number is a Symbol of its own, so "<=" gives two tokens.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype afterComment = skipComment(s, i);
        if (afterComment != i) {
            i = afterComment;
            continue;
        }
        Token t;
        t.start = i;
        t.depth = depth;
        if (c == QLatin1Char('\'')) {
            t.kind = Token::String;
            i = skipQuoted(s, i, c);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            t.kind = Token::QuotedName;
            i = skipQuoted(s, i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
        } else if (isNameStart(c)) {
            t.kind = Token::Word;
            while (i < s.size() && isNameChar(s[i]))
                ++i;
        } else if (c.isDigit()) {
            // Letters belong to the number, so 0x1F or 1e5 stays one token and its letters never
            // pass for a word.
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.')))
                ++i;
        } else {
            t.kind = Token::Symbol;
            ++i;
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')')) {
                // A ")" gets the depth of its "(": in f(a) the depths are 0, 0, 1, 0. The floor of
                // 0 keeps a stray ")" from making the depth negative.
                depth = qMax(0, depth - 1);
                t.depth = depth;
            }
        }
        t.end = i;
        t.text = s.mid(t.start, t.end - t.start);
        tokens.push_back(std::move(t));
    }
    return tokens;
}

QString unquote(const QString &name)
{
    // A lone quote character is both front and back, so at least two characters are needed before
    // anything is cut off.
    if (name.size() >= 2) {
        const QChar open = name.front();
        const QChar close = name.back();
        // Doubled quotes inside shrink to one: "a""b" becomes a"b. Brackets know no doubling, so
        // their content is taken as it stands.
        if ((open == QLatin1Char('"') && close == QLatin1Char('"'))
            || (open == QLatin1Char('`') && close == QLatin1Char('`')))
            return name.mid(1, name.size() - 2).replace(QString(2, open), QString(open));
        if (open == QLatin1Char('[') && close == QLatin1Char(']'))
            return name.mid(1, name.size() - 2);
    }
    return name;
}

// Quoted names never match, so a column written "from" is not taken for the keyword.
bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// Copies the text and swaps each parameter for "?": "a = :id OR b = :id" gives "a = ? OR b = ?"
// with the names id, id. Comments and quoted runs are copied whole before a colon is looked at, so
// '12:30' stays as it is.
ParsedSql parseParams(const QString &sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const qsizetype afterComment = skipComment(sql, i);
        if (afterComment != i) {
            out.text += sql.mid(i, afterComment - i);
            i = afterComment;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const qsizetype end = skipQuoted(sql, i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
            out.text += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size()) {
            const QChar next = sql[i + 1];
            // Both colons are consumed at once; otherwise the second one in x::text would start a
            // parameter named text.
            if (next == QLatin1Char(':')) { // a cast: both colons stay
                out.text += QLatin1String("::");
                i += 2;
                continue;
            }
            if (next == QLatin1Char('"')) {
                const qsizetype end = skipQuoted(sql, i + 1, next);
                // The cut begins at the quote, not the colon, and unquote then removes the quotes
                // and folds doubled ones.
                out.names << unquote(sql.mid(i + 1, end - i - 1));
                out.text += QLatin1Char('?');
                i = end;
                continue;
            }
            if (isNameChar(next) && next != QLatin1Char('$')) {
                qsizetype end = i + 1;
                while (end < sql.size() && isNameChar(sql[end]))
                    ++end;
                out.names << sql.mid(i + 1, end - i - 1);
                out.text += QLatin1Char('?');
                i = end;
                continue;
            }
        }
        // A colon that starts no parameter ends up here too, as in ":=" or at the very end of the
        // text.
        out.text += c;
        ++i;
    }
    return out;
}

bool hasSeveralStatements(const QString &sql)
{
    bool afterSemicolon = false;
    for (const Token &t : tokenize(sql)) {
        // Further semicolons do not count as a statement: "a;;" is one, "a; b" is two.
        if (afterSemicolon && !(t.kind == Token::Symbol && t.text == QLatin1String(";")))
            return true;
        if (t.kind == Token::Symbol && t.text == QLatin1String(";"))
            afterSemicolon = true;
    }
    return false;
}

QString numberedPlaceholders(const QString &sql)
{
    QString out = sql;
    std::vector<qsizetype> marks;
    // Going by tokens leaves a "?" inside a string, a quoted name or a comment alone.
    for (const Token &t : tokenize(sql))
        if (t.kind == Token::Symbol && t.text == QLatin1String("?"))
            marks.push_back(t.start);
    // From the end, so the offsets of the earlier marks stay valid.
    for (std::size_t i = marks.size(); i-- > 0;)
        out.replace(marks[i], 1, QLatin1Char('$') + QString::number(i + 1));
    return out;
}

QStringList leadingKeywords(const QString &sql, int count)
{
    QStringList words;
    for (const Token &t : tokenize(sql)) {
        // Stops at the first token that is no word, so "SET LOCAL x = 1" gives SET, LOCAL, X for a
        // count of 5, and SET, LOCAL for 2.
        if (t.kind != Token::Word || words.size() >= count)
            break;
        words << t.text.toUpper();
    }
    return words;
}

QString leadingKeyword(const QString &sql)
{
    for (const Token &t : tokenize(sql)) {
        if (t.kind == Token::Word)
            return t.text.toUpper();
        // Opening parentheses are passed over, so "(SELECT 1)" gives SELECT; any other token
        // before the first word means there is no keyword.
        if (!(t.kind == Token::Symbol && t.text == QLatin1String("(")))
            return QString();
    }
    return QString();
}

bool onlyReads(const QString &sql)
{
    const QString first = leadingKeyword(sql);
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH") && first != QLatin1String("VALUES"))
        return false;
    if (hasSeveralStatements(sql))
        return false;
    // Both databases run a data-changing statement inside WITH, and PostgreSQL's SELECT ... INTO
    // creates a table; schema statements cannot stand inside a query at all.
    static const char *const writing[] = {"INSERT", "UPDATE", "DELETE", "REPLACE", "INTO", "MERGE"};
    const std::vector<Token> tokens = tokenize(sql);
    // Looks at every depth, since a writing statement inside WITH stands in parentheses. Only bare
    // words count: a string 'DELETE' or a quoted column "update" does not make the query a writing
    // one.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        for (const char *w : writing) {
            if (!isWord(tokens[i], w))
                continue;
            // replace(text, from, to) is a text function of both databases, not a statement.
            const bool call = i + 1 < tokens.size() && tokens[i + 1].text == QLatin1String("(");
            if (!(call && isWord(tokens[i], "REPLACE")))
                return false;
        }
    }
    return true;
}

std::optional<SimpleSelect> simpleSelect(const QString &sql)
{
    const std::vector<Token> tokens = tokenize(sql);
    if (tokens.empty() || !isWord(tokens[0], "SELECT"))
        return std::nullopt;
    static const char *const refused[] = {"DISTINCT", "UNION", "INTERSECT", "EXCEPT", "GROUP", "HAVING",
                                          "JOIN", "WINDOW"};
    static const char *const aggregates[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "TOTAL", "GROUP_CONCAT",
                                             "STRING_AGG", "ARRAY_AGG"};
    static const char *const fromEnds[] = {"WHERE", "ORDER", "LIMIT", "OFFSET", "FOR", "FETCH"};
    SimpleSelect result;
    result.columnsAt = tokens[0].end;
    std::size_t from = 0;
    // One pass finds the top-level FROM and refuses words that break the one-to-one match with
    // table rows. Tokens in parentheses are skipped, so a subselect among the columns may use its
    // own FROM, JOIN or COUNT.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.depth != 0)
            continue;
        for (const char *w : refused)
            if (isWord(t, w))
                return std::nullopt;
        // Index 0 is SELECT itself, so 0 can stand for "no FROM yet". Aggregates matter only among
        // the result columns, and only before "(", so a column named count passes.
        if (from == 0) {
            for (const char *w : aggregates)
                if (isWord(t, w) && i + 1 < tokens.size() && tokens[i + 1].text == QLatin1String("("))
                    return std::nullopt;
            if (isWord(t, "FROM"))
                from = i;
        }
        if (t.kind == Token::Symbol && t.text == QLatin1String(";"))
            break;
    }
    if (from == 0 || from + 1 >= tokens.size())
        return std::nullopt;
    // FROM name [ . name ] [ [AS] alias ] then the end of the clause.
    std::size_t i = from + 1;
    const auto isName = [](const Token &t) { return t.kind == Token::Word || t.kind == Token::QuotedName; };
    // Refuses a subselect in place of the table, because its "(" is no name.
    if (!isName(tokens[i]))
        return std::nullopt;
    QString written = tokens[i].text;
    ++i;
    while (i + 1 < tokens.size() && tokens[i].text == QLatin1String(".") && isName(tokens[i + 1])) {
        written += QLatin1Char('.') + tokens[i + 1].text;
        i += 2;
    }
    QStringList parts;
    for (const QString &part : written.split(QLatin1Char('.')))
        parts << unquote(part);
    // FROM s."T" AS x gives the table s.T and, further down, the qualifier x; without an alias the
    // qualifier stays s."T", quotes kept, ready for use in SQL.
    result.table = parts.join(QLatin1Char('.'));
    result.qualifier = written;
    const auto endsClause = [&](const Token &t) {
        if (t.kind == Token::Symbol && t.text == QLatin1String(";"))
            return true;
        for (const char *w : fromEnds)
            if (isWord(t, w))
                return true;
        return false;
    };
    // The clause end is tested before the alias, or WHERE in "FROM t WHERE" would be taken for
    // one. In "FROM a, b" the comma is no name, so the select is refused here.
    if (i < tokens.size() && !endsClause(tokens[i])) {
        if (isWord(tokens[i], "AS"))
            ++i;
        if (i >= tokens.size() || !isName(tokens[i]) || endsClause(tokens[i]))
            return std::nullopt;
        result.qualifier = tokens[i].text;
        ++i;
    }
    if (i < tokens.size() && !endsClause(tokens[i]))
        return std::nullopt; // a second table, a join condition or something we do not know
    return result;
}

} // namespace qiv::data
