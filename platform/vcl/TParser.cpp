/*
 * Splits a text held in memory into tokens. The constructor reads the rest of the stream and scans
 * the first token; after that NextToken replaces the current token, while the const Check and
 * Token methods only inspect it. m_pos stands just past the current token, which lets HexToBinary
 * and TokenComponentIdent go on from the raw text there. Once the text is loaded, errors go
 * through ErrorStr, which throws with the current line.
 */
#include "platform/vcl/TParser.h"

#include "platform/text/Codec.h"
#include "platform/vcl/TStream.h"

#include <QtCore/QIODevice>

namespace {
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
} // namespace

TParser::TParser(TStream *Stream, QObject *parent) : QObject(parent)
{
    if (!Stream)
        throw EParserError(QStringLiteral("Stream is nil"));
    // Taken before readAll moves the stream, so that SourcePos can add it to an offset within
    // m_text.
    m_origin = Stream->Position();
    m_text = Stream->device()->readAll();
    NextToken();
}

void TParser::skipBlanks()
{
    while (m_pos < m_text.size()) {
        const char c = m_text.at(m_pos);
        if (c == '\n')
            ++m_line;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++m_pos;
    }
}

char TParser::NextToken()
{
    skipBlanks();
    m_tokenStart = m_pos;
    m_tokenText.clear();
    m_string.clear();
    m_floatType = 0;
    const char c = peek();
    if (m_pos >= m_text.size()) {
        m_token = toEOF;
    } else if (isIdentStart(c)) {
        while (isIdentChar(peek()))
            m_tokenText += m_text.at(m_pos++);
        m_token = toSymbol;
    } else if (c == '\'' || c == '#') {
        readString();
    } else if (c == '$' || isDigit(c) || (c == '-' && (isDigit(peek(1)) || peek(1) == '$'))) {
        // A '-' comes here only with a digit or '$' right after it; otherwise it becomes a token
        // of its own.
        readNumber();
    } else {
        m_tokenText = QByteArray(1, c);
        ++m_pos;
        m_token = c;
    }
    return m_token;
}

// 'text' with '' for a quote, #code for a character, any number of them run together.
void TParser::readString()
{
    bool wide = false;
    QByteArray bytes; // the quoted parts, in the text's own encoding
    QString value;
    auto flush = [&] {
        value += qiv::text::fromAnsi(bytes);
        bytes.clear();
    };
    for (;;) {
        if (peek() == '\'') {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size() || peek() == '\n' || peek() == '\r')
                    ErrorStr(QStringLiteral("Unterminated string"));
                const char ch = m_text.at(m_pos++);
                if (ch == '\'') {
                    // A doubled quote stays in the string as one quote, and a single one ends this
                    // quoted part.
                    if (peek() != '\'')
                        break;
                    ++m_pos;
                }
                bytes += ch;
            }
        } else if (peek() == '#') {
            ++m_pos;
            qint64 code = 0;
            bool any = false;
            if (peek() == '$') {
                ++m_pos;
                while (isHex(peek())) {
                    code = code * 16 + QByteArray(1, m_text.at(m_pos++)).toInt(nullptr, 16);
                    any = true;
                }
            } else {
                while (isDigit(peek())) {
                    code = code * 10 + (m_text.at(m_pos++) - '0');
                    any = true;
                }
            }
            if (!any || code > 0xFFFF)
                ErrorStr(QStringLiteral("Invalid string constant"));
            // The bytes gathered so far must be decoded first to keep the order: 'a'#233'b' gives
            // a, U+00E9, b.
            flush();
            // Codes up to 255 leave the token a toString; one larger code makes the whole token a
            // toWString, though m_string holds the text either way.
            if (code > 255)
                wide = true;
            value += QChar(char16_t(code));
        } else {
            break;
        }
    }
    flush();
    m_string = value;
    m_token = wide ? toWString : toString;
}

// Gathers the number as written and settles only its kind. TokenInt and TokenFloat convert it
// later, so a malformed number such as 1.2.3 is refused there and not here.
void TParser::readNumber()
{
    if (peek() == '-')
        m_tokenText += m_text.at(m_pos++);
    if (peek() == '$') {
        m_tokenText += m_text.at(m_pos++);
        while (isHex(peek()))
            m_tokenText += m_text.at(m_pos++);
        // Hex numbers take no type suffix; C and D are digits here, so $1C is 28.
        m_token = toInteger;
        return;
    }
    m_token = toInteger;
    while (isDigit(peek()) || peek() == '.' || peek() == 'e' || peek() == 'E'
           || ((peek() == '+' || peek() == '-') && (m_tokenText.endsWith('e') || m_tokenText.endsWith('E')))) {
        if (!isDigit(peek()))
            m_token = toFloat;
        m_tokenText += m_text.at(m_pos++);
    }
    const char suffix = peek();
    // A suffix makes even whole digits a float. It is left out of m_tokenText so that the text
    // still converts: 12s gives 12 with type 's'.
    if (suffix == 'c' || suffix == 'C' || suffix == 'd' || suffix == 'D' || suffix == 's' || suffix == 'S') {
        m_token = toFloat;
        m_floatType = char(suffix | 0x20);
        ++m_pos;
    }
}

void TParser::CheckToken(char T) const
{
    if (m_token == T)
        return;
    switch (T) {
    case toSymbol: ErrorStr(QStringLiteral("Identifier expected"));
    case toString:
    case toWString: ErrorStr(QStringLiteral("String expected"));
    case toInteger:
    case toFloat: ErrorStr(QStringLiteral("Number expected"));
    default: ErrorStr(QStringLiteral("'%1' expected").arg(QChar::fromLatin1(T)));
    }
}

void TParser::CheckTokenSymbol(const QString &S) const
{
    if (!TokenSymbolIs(S))
        ErrorStr(QStringLiteral("'%1' expected").arg(S));
}

void TParser::Error(int Ident) const { ErrorStr(QStringLiteral("Error %1").arg(Ident)); }

void TParser::ErrorStr(const QString &Message) const
{
    throw EParserError(QStringLiteral("%1 on line %2").arg(Message).arg(m_line));
}

// Call this while the opening '{' is the current token, so that m_pos is at the first digit. The
// digits are taken from the raw text because NextToken would split 0A1F into a number and a
// symbol.
void TParser::HexToBinary(TStream *Stream)
{
    if (!Stream)
        ErrorStr(QStringLiteral("Stream is nil"));
    QByteArray bytes;
    for (;;) {
        skipBlanks();
        if (!isHex(peek()))
            break;
        // The two digits of a pair must touch: 0A 1F gives the bytes 10 and 31, while 0A1 fails.
        if (!isHex(peek(1)))
            ErrorStr(QStringLiteral("Invalid binary value"));
        bytes += char(QByteArray(m_text.mid(m_pos, 2)).toInt(nullptr, 16));
        m_pos += 2;
    }
    Stream->WriteBuffer(bytes.constData(), bytes.size());
    NextToken();
}

QString TParser::TokenComponentIdent()
{
    CheckToken(toSymbol);
    // NextToken clears m_tokenText, so a local copy gathers the parts; storing it back at the end
    // lets TokenString give the full Form1.Panel1 too.
    QByteArray ident = m_tokenText;
    while (peek() == '.' && isIdentStart(peek(1))) {
        ident += m_text.at(m_pos++);
        NextToken();
        ident += m_tokenText;
    }
    m_tokenText = ident;
    return QString::fromLatin1(ident);
}

double TParser::TokenFloat() const
{
    if (m_token == toInteger)
        return double(TokenInt());
    CheckToken(toFloat);
    bool ok = false;
    const double v = m_tokenText.toDouble(&ok);
    if (!ok)
        ErrorStr(QStringLiteral("Invalid floating point number: %1").arg(QString::fromLatin1(m_tokenText)));
    return v;
}

qint64 TParser::TokenInt() const
{
    CheckToken(toInteger);
    bool ok = false;
    // The sign is set aside because it stands before the '$': -$10 leaves $10, which is read as 16
    // and returned as -16.
    const bool negative = m_tokenText.startsWith('-');
    const QByteArray digits = negative ? m_tokenText.mid(1) : m_tokenText;
    const qint64 v = digits.startsWith('$') ? digits.mid(1).toLongLong(&ok, 16) : digits.toLongLong(&ok, 10);
    if (!ok)
        ErrorStr(QStringLiteral("Invalid integer number: %1").arg(QString::fromLatin1(m_tokenText)));
    return negative ? -v : v;
}

QString TParser::TokenString() const
{
    if (m_token == toString || m_token == toWString)
        return m_string;
    return QString::fromLatin1(m_tokenText);
}

bool TParser::TokenSymbolIs(const QString &S) const
{
    return m_token == toSymbol && QString::fromLatin1(m_tokenText).compare(S, Qt::CaseInsensitive) == 0;
}

QString TParser::TokenWideString() const { return TokenString(); }
