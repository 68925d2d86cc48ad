#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

class TStream;

QIV_DECLARE_EXCEPTION(EParserError, Exception)

// The tokenizer of component text (the text form of a form file): symbols, quoted strings with
// '#' character codes, integers with '$' hex, floats with an optional type suffix, and single
// characters. It reads the stream from its position when made; SourcePos counts from the stream's
// start. Errors raise EParserError with the line ("... on line 3").
class TParser : public QObject
{
    Q_OBJECT

public:
    static constexpr char toEOF = 0;
    static constexpr char toSymbol = 1;
    static constexpr char toString = 2;
    static constexpr char toInteger = 3;
    static constexpr char toFloat = 4;
    static constexpr char toWString = 5;

    explicit TParser(TStream *Stream, QObject *parent = nullptr);

    char Token() const { return m_token; }
    int SourceLine() const { return m_line; }
    qint64 SourcePos() const { return m_origin + m_tokenStart; }
    // 'c', 'd' or 's' after a float (currency, date, single), else 0.
    char FloatType() const { return m_floatType; }

    char NextToken();
    void CheckToken(char T) const;
    void CheckTokenSymbol(const QString &S) const;
    [[noreturn]] void Error(int Ident) const;
    [[noreturn]] void ErrorStr(const QString &Message) const;
    // Reads hex digit pairs up to the closing '}' and writes their bytes to the stream.
    void HexToBinary(TStream *Stream);
    QString TokenComponentIdent();
    double TokenFloat() const;
    qint64 TokenInt() const;
    QString TokenString() const;
    bool TokenSymbolIs(const QString &S) const;
    QString TokenWideString() const;

private:
    char peek(qsizetype at = 0) const { return m_pos + at < m_text.size() ? m_text.at(m_pos + at) : '\0'; }
    void skipBlanks();
    void readString();
    void readNumber();

    QByteArray m_text;
    qint64 m_origin = 0;
    qsizetype m_pos = 0;
    qsizetype m_tokenStart = 0;
    int m_line = 1;
    char m_token = toEOF;
    char m_floatType = 0;
    QByteArray m_tokenText; // symbols and numbers as written
    QString m_string;       // the decoded value of a string token
};
