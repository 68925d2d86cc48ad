/*
 * Turns script bytes into tokens, one per call, by scanning forward with at most two bytes of
 * lookahead. A call first skips blanks and comments, then fixes the token's start position, and
 * the first byte decides whether a word, number, string or symbol follows. Row, column and offset
 * move together in a single step function, so they stay in agreement. Bad input yields an Error
 * token with the message in its text, and scanning can go on from there; at the end of the source
 * each further call gives Eof again.
 */
#include "platform/pascal/Lexer.h"

#include "platform/text/Codec.h"

#include <cmath>
#include <cstdlib>

namespace qiv::pascal {

namespace {
struct Keyword {
    const char *upper;
    Tok tok;
};
// Built from the same list as the Tok enumerators, so a keyword added there is recognised here
// too. The strings keep the list's spelling, such as "Begin", not upper case.
const Keyword kKeywords[] = {
#define QIV_KW_ENTRY(k) {#k, Tok::Kw##k},
    QIV_KEYWORDS(QIV_KW_ENTRY)
#undef QIV_KW_ENTRY
};

bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

Tok keywordOf(const QByteArray &upper)
{
    // The comparison must ignore case because the table's spelling is mixed: BEGIN has to match
    // "Begin".
    for (const Keyword &k : kKeywords)
        if (upper.size() == qsizetype(strlen(k.upper)) && qstricmp(upper.constData(), k.upper) == 0)
            return k.tok;
    return Tok::Ident;
}
} // namespace

Lexer::Lexer(QByteArray source) : m_src(std::move(source)) {}

void Lexer::advance()
{
    // Does nothing at the end of the source, which lets callers step over a closing mark that may
    // not be there.
    if (m_pos < m_src.size()) {
        if (m_src[m_pos] == '\n') {
            ++m_row;
            m_col = 1;
        } else {
            ++m_col;
        }
        ++m_pos;
    }
}

void Lexer::skipBlank()
{
    // Loops because blanks and comments can follow each other in any order. Comments do not nest:
    // the first closing mark ends one. An unclosed comment runs to the end of the source, so Eof
    // follows and no Error.
    for (;;) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            while (m_pos < m_src.size() && peek() != '\n')
                advance();
        } else if (c == '{') {
            while (m_pos < m_src.size() && peek() != '}')
                advance();
            advance();
        } else if (c == '(' && peek(1) == '*') {
            advance();
            advance();
            while (m_pos < m_src.size() && !(peek() == '*' && peek(1) == ')'))
                advance();
            advance();
            advance();
        } else {
            return;
        }
    }
}

Token Lexer::make(Tok t) const
{
    Token k;
    k.tok = t;
    k.row = m_tokRow;
    k.col = m_tokCol;
    return k;
}

Token Lexer::next()
{
    skipBlank();
    // Taken after the blanks and before any byte of the token is consumed. Since make() reads
    // these, Error tokens also point at the start of the token, not at the offending byte.
    m_tokRow = m_row;
    m_tokCol = m_col;
    // The end is judged by position, not by peek() returning '\0', so a zero byte within the
    // source becomes an Error token and not an early Eof.
    if (m_pos >= m_src.size())
        return make(Tok::Eof);
    const char c = peek();
    if (isIdentStart(c)) {
        const int start = m_pos;
        while (isIdentChar(peek()))
            advance();
        Token t = make(Tok::Ident);
        t.text = m_src.mid(start, m_pos - start);
        t.upper = t.text.toUpper();
        t.tok = keywordOf(t.upper);
        return t;
    }
    // A '$' without a hex digit after it falls through to the symbol switch and ends as "Invalid
    // character".
    if (isDigit(c) || (c == '$' && isHex(peek(1)))) {
        const int start = m_pos;
        if (c == '$') {
            advance();
            while (isHex(peek()))
                advance();
            Token t = make(Tok::IntLit);
            t.text = m_src.mid(start, m_pos - start);
            // The full 64-bit pattern is kept, so $FFFFFFFFFFFFFFFF gives -1. Unlike decimals, hex
            // literals never turn into floats.
            t.ival = int64_t(strtoull(t.text.constData() + 1, nullptr, 16));
            return t;
        }
        while (isDigit(peek()))
            advance();
        bool isFloat = false;
        // The digit after the dot is required so that a range works: 1..5 gives the integer 1,
        // then DotDot, then 5.
        if (peek() == '.' && isDigit(peek(1))) {
            isFloat = true;
            advance();
            while (isDigit(peek()))
                advance();
        }
        // The exponent is taken only if a digit follows, with or without a sign. Otherwise the
        // letter is left for the next token: 1e gives the integer 1 and the identifier e.
        if ((peek() == 'e' || peek() == 'E')
            && (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
            isFloat = true;
            advance();
            if (peek() == '+' || peek() == '-')
                advance();
            while (isDigit(peek()))
                advance();
        }
        Token t = make(isFloat ? Tok::FloatLit : Tok::IntLit);
        t.text = m_src.mid(start, m_pos - start);
        if (isFloat) {
            t.fval = strtod(t.text.constData(), nullptr);
        } else {
            // strtoull sets errno only on failure, so a stale value must be cleared first.
            errno = 0;
            const unsigned long long v = strtoull(t.text.constData(), nullptr, 10);
            // A decimal too large for int64_t becomes a float: 9223372036854775807 stays an
            // integer, 9223372036854775808 does not.
            if (errno == ERANGE || v > uint64_t(INT64_MAX)) {
                t.tok = Tok::FloatLit;
                t.fval = strtod(t.text.constData(), nullptr);
            } else {
                t.ival = int64_t(v);
            }
        }
        return t;
    }
    if (c == '\'' || c == '#') {
        Token t = make(Tok::StrLit);
        // Adjacent quoted runs and character codes join into one token: 'ab'#13#10'cd' is a single
        // literal of six characters. A blank between the parts ends it.
        while (peek() == '\'' || peek() == '#') {
            if (peek() == '\'') {
                advance();
                QByteArray run;
                for (;;) {
                    // The newline is not consumed, so the next call resumes on the following row.
                    if (m_pos >= m_src.size() || peek() == '\n') {
                        Token e = make(Tok::Error);
                        e.text = "Unterminated string";
                        return e;
                    }
                    if (peek() == '\'') {
                        // A doubled quote stands for one quote: 'it''s' gives it's. This test must
                        // come before the one that ends the run.
                        if (peek(1) == '\'') {
                            run += '\'';
                            advance();
                            advance();
                            continue;
                        }
                        advance();
                        break;
                    }
                    run += peek();
                    advance();
                }
                t.text += run;
                // The run is decoded as a whole, since a multibyte character decoded byte by byte
                // would be broken.
                t.wtext += text::fromAnsi(run);
            } else {
                advance();
                int64_t v = 0;
                const bool hex = peek() == '$';
                if (hex)
                    advance();
                if (!(hex ? isHex(peek()) : isDigit(peek()))) {
                    Token e = make(Tok::Error);
                    e.text = "Invalid character code";
                    return e;
                }
                while (hex ? isHex(peek()) : isDigit(peek())) {
                    const char h = peek();
                    // Setting bit 0x20 lowers a letter's case, so B and b both give 11. Traced for
                    // #$1B: 1, then 1 * 16 + 11 = 27.
                    v = v * (hex ? 16 : 10) + (isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                    advance();
                    // Tested after each digit, so v cannot overflow however many digits follow.
                    if (v > 0xFFFF) { // a character is at most 16 bits
                        Token e = make(Tok::Error);
                        e.text = "Invalid character code";
                        return e;
                    }
                }
                // The byte form keeps only the low eight bits while the wide form keeps the whole
                // unit: #$4E2D adds the byte 2D to text and U+4E2D to wtext.
                t.text += char(v & 0xFF);
                t.wtext += QChar(char16_t(v & 0xFFFF));
            }
        }
        return t;
    }
    // Consumed before the switch, so an invalid byte is stepped over and the next call makes
    // progress. In the cases below, peek() therefore sees the second byte of a possible two-byte
    // symbol.
    advance();
    switch (c) {
    case '+': return make(Tok::Plus);
    case '-': return make(Tok::Minus);
    case '*': return make(Tok::Star);
    case '/': return make(Tok::Slash);
    case '=': return make(Tok::Eq);
    case '(': return make(Tok::LParen);
    case ')': return make(Tok::RParen);
    case '[': return make(Tok::LBracket);
    case ']': return make(Tok::RBracket);
    case ',': return make(Tok::Comma);
    case ';': return make(Tok::Semi);
    case '^': return make(Tok::Caret);
    case '@': return make(Tok::At);
    case '<':
        if (peek() == '>') {
            advance();
            return make(Tok::Ne);
        }
        if (peek() == '=') {
            advance();
            return make(Tok::Le);
        }
        return make(Tok::Lt);
    case '>':
        if (peek() == '=') {
            advance();
            return make(Tok::Ge);
        }
        return make(Tok::Gt);
    case ':':
        if (peek() == '=') {
            advance();
            return make(Tok::Assign);
        }
        return make(Tok::Colon);
    case '.':
        if (peek() == '.') {
            advance();
            return make(Tok::DotDot);
        }
        return make(Tok::Dot);
    default: {
        Token e = make(Tok::Error);
        e.text = "Invalid character";
        return e;
    }
    }
}

const char *Lexer::tokName(Tok t)
{
    switch (t) {
    case Tok::Eof: return "end of file";
    case Tok::Ident: return "identifier";
    case Tok::IntLit: return "integer";
    case Tok::FloatLit: return "float";
    case Tok::StrLit: return "string";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Eq: return "'='";
    case Tok::Ne: return "'<>'";
    case Tok::Lt: return "'<'";
    case Tok::Le: return "'<='";
    case Tok::Gt: return "'>'";
    case Tok::Ge: return "'>='";
    case Tok::Assign: return "':='";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    case Tok::Dot: return "'.'";
    case Tok::DotDot: return "'..'";
    case Tok::Comma: return "','";
    case Tok::Semi: return "';'";
    case Tok::Colon: return "':'";
    case Tok::Caret: return "'^'";
    case Tok::At: return "'@'";
    case Tok::Error: return "error";
#define QIV_KW_NAME(k) case Tok::Kw##k: return "'" #k "'";
    QIV_KEYWORDS(QIV_KW_NAME)
#undef QIV_KW_NAME
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new token has no name here.
    return "?";
}

} // namespace qiv::pascal
