/*
 * Reduces HTML to plain text in one forward scan, without building a tree. Text between tags
 * gathers in a run, with character references decoded on the way, and is flushed to a TextSink
 * when a named tag arrives. The tag then decides whether a line ends, a bullet or blank is added,
 * or content is skipped. The sink folds white space and keeps the lines until result() trims and
 * joins them. Broken markup raises no error: an unclosed comment or tag swallows the rest, and a
 * stray '<' or '&' stays as text.
 */
#include "platform/text/HtmlText.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

namespace qiv::text {

namespace {

// Elements whose content is never shown.
bool hiddenElement(const QString &name)
{
    // Names are compared exactly, so the caller must pass them in lower case, as htmlToPlainText
    // does.
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("head")
        || name == QLatin1String("title") || name == QLatin1String("template") || name == QLatin1String("noscript");
}

// Elements that begin and end a line of their own.
bool blockElement(const QString &name)
{
    // "tr" is listed but "td" and "th" are not: a table row becomes one line with its cells side
    // by side.
    static const QStringList blocks = {
        QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("tr"), QStringLiteral("table"),
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("ul"), QStringLiteral("ol"),
        QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("dd"), QStringLiteral("blockquote"),
        QStringLiteral("pre"), QStringLiteral("address"), QStringLiteral("center"), QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("form"),
        QStringLiteral("fieldset"), QStringLiteral("body"), QStringLiteral("html")};
    return blocks.contains(name);
}

// The names are case-sensitive, and each stands for a single UTF-16 unit. The table is built at
// the first call and shared afterwards.
const QHash<QString, QChar> &namedReferences()
{
    static const QHash<QString, QChar> names = {
        {QStringLiteral("nbsp"), QChar(0x00A0)},   {QStringLiteral("amp"), QLatin1Char('&')},
        {QStringLiteral("lt"), QLatin1Char('<')},  {QStringLiteral("gt"), QLatin1Char('>')},
        {QStringLiteral("quot"), QLatin1Char('"')}, {QStringLiteral("apos"), QLatin1Char('\'')},
        {QStringLiteral("copy"), QChar(0x00A9)},   {QStringLiteral("reg"), QChar(0x00AE)},
        {QStringLiteral("trade"), QChar(0x2122)},  {QStringLiteral("middot"), QChar(0x00B7)},
        {QStringLiteral("bull"), QChar(0x2022)},   {QStringLiteral("hellip"), QChar(0x2026)},
        {QStringLiteral("mdash"), QChar(0x2014)},  {QStringLiteral("ndash"), QChar(0x2013)},
        {QStringLiteral("lsquo"), QChar(0x2018)},  {QStringLiteral("rsquo"), QChar(0x2019)},
        {QStringLiteral("ldquo"), QChar(0x201C)},  {QStringLiteral("rdquo"), QChar(0x201D)},
        {QStringLiteral("yen"), QChar(0x00A5)},    {QStringLiteral("euro"), QChar(0x20AC)},
        {QStringLiteral("pound"), QChar(0x00A3)},  {QStringLiteral("times"), QChar(0x00D7)},
        {QStringLiteral("divide"), QChar(0x00F7)}, {QStringLiteral("deg"), QChar(0x00B0)},
        {QStringLiteral("plusmn"), QChar(0x00B1)}, {QStringLiteral("sect"), QChar(0x00A7)},
        {QStringLiteral("para"), QChar(0x00B6)},   {QStringLiteral("laquo"), QChar(0x00AB)},
        {QStringLiteral("raquo"), QChar(0x00BB)},  {QStringLiteral("ensp"), QChar(0x2002)},
        {QStringLiteral("emsp"), QChar(0x2003)},   {QStringLiteral("thinsp"), QChar(0x2009)},
    };
    return names;
}

// The reference that begins at text[i] ('&'), appended to out; the index after it. A text that is
// no reference stays as it stands.
qsizetype appendReference(const QString &text, qsizetype i, QString &out)
{
    // A reference is short: its ';' is looked for among the next few characters only, so that a
    // text of many '&' and no ';' is read once, not once for each '&'.
    constexpr qsizetype longest = 12;
    // The window begins after the '&', so a name has at most 11 characters; that is room enough
    // for the largest code point, "#x10FFFF".
    const qsizetype semicolon = QStringView(text).mid(i + 1, longest).indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        const qsizetype end = i + 1 + semicolon;
        const QString name = text.mid(i + 1, semicolon);
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values past the end of Unicode name no character; such a
            // reference falls through and is kept as written. toUInt() clears ok for bad digits
            // and for overflow.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
                return end + 1;
            }
        } else if (const auto it = namedReferences().constFind(name); it != namedReferences().cend()) {
            out += *it;
            // Going on after the ';' keeps a decoded character from being read again: "&amp;lt;"
            // gives the text "&lt;", not "<".
            return end + 1;
        }
    }
    // Only the '&' is consumed; the characters after it go back to the caller's scan as ordinary
    // input.
    out += QLatin1Char('&');
    return i + 1;
}

// Collects the text: runs of white space become one blank, lines are ended on request, and
// never more than one empty line stands between two.
class TextSink
{
public:
    void text(const QString &t, bool preformatted)
    {
        for (const QChar c : t) {
            // Inside preformatted text a line feed ends the line even when it is empty, and
            // carriage returns are dropped so that CR LF counts once.
            if (preformatted) {
                if (c == QLatin1Char('\n'))
                    endLine(true);
                else if (c != QLatin1Char('\r'))
                    m_line += c;
                continue;
            }
            if (c.isSpace() && c != QChar(0x00A0)) {
                // White space is only noted here and written before the next visible character, so
                // a run gives one blank and a line never starts with one. The note outlasts the
                // call, which keeps the blank in "a <b>b</b>" although the tag splits the text
                // into two runs.
                m_blank = !m_line.isEmpty();
                continue;
            }
            if (m_blank)
                m_line += QLatin1Char(' ');
            m_blank = false;
            // A no-break space becomes a plain blank but escapes the folding above, so two in a
            // row stay two blanks.
            m_line += c == QChar(0x00A0) ? QLatin1Char(' ') : c;
        }
    }
    // Ends the current line; an empty one only when forced (a <br>), or as the one empty line
    // between two paragraphs (paragraph).
    void endLine(bool force, bool paragraph = false)
    {
        m_blank = false;
        // Blanks at the end go even from preformatted lines; this also removes the one added after
        // a row's last cell.
        while (m_line.endsWith(QLatin1Char(' ')))
            m_line.chop(1);
        if (!m_line.isEmpty() || force) {
            m_lines << m_line;
            m_line.clear();
        }
        // The empty line is added only after a line with text, so nested blocks that close
        // together leave one gap rather than several.
        if (paragraph && !m_lines.isEmpty() && !m_lines.last().isEmpty())
            m_lines << QString();
    }
    QString result()
    {
        // Moves the unfinished last line into the list first, so this is to be called once, after
        // all the text.
        endLine(false);
        while (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        while (!m_lines.isEmpty() && m_lines.first().isEmpty())
            m_lines.removeFirst();
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    // Finished lines; m_line is the one still being filled.
    QStringList m_lines;
    QString m_line;
    // White space has been seen since the last visible character and a blank is owed before the
    // next one; the end of a line cancels it.
    bool m_blank = false;
};

} // namespace

QString htmlToPlainText(const QString &html)
{
    TextSink sink;
    QString run; // text since the last tag, references decoded
    // How many <pre> elements are open; above zero, the text keeps its white space.
    int pre = 0;
    const auto flush = [&] {
        sink.text(run, pre > 0);
        run.clear();
    };
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == QLatin1Char('&')) {
            i = appendReference(html, i, run);
            continue;
        }
        if (c != QLatin1Char('<')) {
            run += c;
            ++i;
            continue;
        }
        // A comment does not flush the run, so the text on its two sides joins: "ab<!-- x -->cd"
        // gives "abcd".
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        // A '<' that starts no tag is text.
        const QChar next = i + 1 < n ? html[i + 1] : QChar();
        // In "a < b" the blank after '<' makes it text; at the very end of the input, next is a
        // null character and the '<' is kept as well.
        if (!next.isLetter() && next != QLatin1Char('/') && next != QLatin1Char('!') && next != QLatin1Char('?')) {
            run += c;
            ++i;
            continue;
        }
        // The tag's end: the first '>' outside a quoted attribute value.
        qsizetype end = i + 1;
        // Null while outside quotes, otherwise the quote character being waited for. It keeps the
        // '>' in <a title="x > y"> from ending the tag.
        QChar quote;
        for (; end < n; ++end) {
            const QChar t = html[end];
            if (!quote.isNull()) {
                if (t == quote)
                    quote = QChar();
            } else if (t == QLatin1Char('"') || t == QLatin1Char('\'')) {
                quote = t;
            } else if (t == QLatin1Char('>')) {
                break;
            }
        }
        const QString tag = html.mid(i + 1, end - i - 1);
        i = end < n ? end + 1 : n;
        const bool closing = tag.startsWith(QLatin1Char('/'));
        qsizetype s = closing ? 1 : 0;
        qsizetype e = s;
        // The name stops at the first other character, so "br/" and "br class=..." both give "br".
        while (e < tag.size() && (tag[e].isLetterOrNumber() || tag[e] == QLatin1Char('-')))
            ++e;
        const QString name = tag.mid(s, e - s).toLower();
        if (name.isEmpty())
            continue; // <!DOCTYPE ...>, <?xml ...?>
        // Must come before the tag is acted on: the text belongs in front of any line break the
        // tag causes and is read with the pre count that held before it.
        flush();
        if (!closing && hiddenElement(name)) {
            // Everything up to the element's end tag is dropped, whatever it holds.
            const qsizetype close = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
            if (close < 0) {
                i = n;
            } else {
                const qsizetype after = html.indexOf(QLatin1Char('>'), close);
                i = after < 0 ? n : after + 1;
            }
            continue;
        }
        if (name == QLatin1String("br")) {
            // Forced, so that two <br> in a row leave an empty line.
            sink.endLine(true);
        } else if (name == QLatin1String("li")) {
            // Both the opening and the closing tag end the line; the bullet waits in the new run
            // and so comes before the item's text.
            sink.endLine(false);
            if (!closing)
                run += QStringLiteral("• ");
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            // Keeps neighbouring cells apart: <td>a</td><td>b</td> gives "a b".
            if (closing)
                run += QLatin1Char(' ');
        } else if (name == QLatin1String("hr")) {
            sink.endLine(false);
        } else if (blockElement(name)) {
            // Among the block elements, the names in 'h' are the headings, "header" and "html".
            // The empty line follows the closing tag only; an opening tag just starts a new line.
            const bool paragraph = name == QLatin1String("p") || name.startsWith(QLatin1Char('h'))
                || name == QLatin1String("blockquote") || name == QLatin1String("pre");
            sink.endLine(false, paragraph && closing);
            if (name == QLatin1String("pre"))
                pre = closing ? std::max(0, pre - 1) : pre + 1;
        }
    }
    // Text after the last tag has had no tag to flush it.
    flush();
    return sink.result();
}

} // namespace qiv::text
