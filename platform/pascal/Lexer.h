#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>

namespace qiv::pascal {

#define QIV_KEYWORDS(X)                                                                        \
    X(And) X(Array) X(As) X(Begin) X(Case) X(Const) X(Constructor) X(Div) X(Do) X(Downto)      \
    X(Else) X(End) X(Except) X(Exit) X(Finally) X(For) X(Forward) X(Function) X(If) X(In)      \
    X(Is) X(Mod) X(Nil) X(Not) X(Of) X(Or) X(Procedure) X(Program) X(Record) X(Repeat) X(Set)  \
    X(Shl) X(Shr) X(Then) X(To) X(Try) X(Type) X(Until) X(Uses) X(Var) X(While) X(With) X(Xor) \
    X(Break) X(Continue) X(Object) X(Out)

enum class Tok : uint8_t {
    Eof,
    Ident,
    IntLit,
    FloatLit,
    StrLit, // a quoted string and/or #char sequence; a single character is still a StrLit
    // symbols
    Plus, Minus, Star, Slash, Eq, Ne, Lt, Le, Gt, Ge, Assign, LParen, RParen, LBracket, RBracket,
    Dot, DotDot, Comma, Semi, Colon, Caret, At,
#define QIV_TOK_KW(k) Kw##k,
    QIV_KEYWORDS(QIV_TOK_KW)
#undef QIV_TOK_KW
    Error,
};

struct Token {
    Tok tok = Tok::Eof;
    int row = 1;
    int col = 1;
    QByteArray text;  // identifier as written, string literal value (bytes, may hold wide units)
    QByteArray upper; // identifier in upper case
    int64_t ival = 0;
    double fval = 0;
    QString wtext; // string literal as UTF-16 (quoted runs decoded, #n as the code unit n)
};

// Splits GB18030 script text into tokens. Rows and columns count from 1; a column counts bytes.
class Lexer
{
public:
    explicit Lexer(QByteArray source);
    Token next();
    static const char *tokName(Tok t);

private:
    char peek(int off = 0) const
    {
        return m_pos + off < m_src.size() ? m_src[m_pos + off] : '\0';
    }
    void advance();
    void skipBlank();
    Token make(Tok t) const;

    QByteArray m_src;
    int m_pos = 0;
    int m_row = 1;
    int m_col = 1;
    int m_tokRow = 1;
    int m_tokCol = 1;
};

} // namespace qiv::pascal
