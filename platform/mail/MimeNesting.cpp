#include "platform/mail/MimeNesting.h"

#include <QtCore/QList>

#include <algorithm>

namespace qiv::mail {

namespace {

// One level of the nesting: a multipart with its boundary (empty until guessed), or an enclosed
// message (multipart false), which ends with the part around it.
struct NestLevel
{
    bool multipart = false;
    QByteArray boundary;
};

QByteArray lowered(QByteArray text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The value of the parameter name (lower case) in a header field's value, unquoted; empty when absent.
QByteArray parameterOf(const QByteArray &value, const QByteArray &name)
{
    const QByteArray low = lowered(value);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = low.indexOf(name, from);
        if (at < 0)
            return {};
        from = at + name.size();
        // A whole parameter name: after ";" or white space, followed by "=".
        const bool starts = at > 0 && (low[at - 1] == ';' || low[at - 1] == ' ' || low[at - 1] == '\t');
        qsizetype eq = from;
        while (eq < low.size() && (low[eq] == ' ' || low[eq] == '\t'))
            ++eq;
        if (!starts || eq >= low.size() || low[eq] != '=')
            continue;
        qsizetype begin = eq + 1;
        while (begin < value.size() && (value[begin] == ' ' || value[begin] == '\t'))
            ++begin;
        if (begin < value.size() && value[begin] == '"') {
            const qsizetype end = value.indexOf('"', begin + 1);
            return value.mid(begin + 1, end < 0 ? -1 : end - begin - 1);
        }
        qsizetype end = begin;
        while (end < value.size() && value[end] != ';' && value[end] != ' ' && value[end] != '\t')
            ++end;
        return value.mid(begin, end - begin);
    }
}

// What a header's Content-Type opens: a multipart, an enclosed message, or nothing.
enum class Opens { Nothing, Multipart, Message };

Opens opensOf(const QByteArray &contentType, QByteArray &boundary)
{
    const QByteArray type = lowered(contentType.trimmed());
    if (type.startsWith("multipart/")) {
        boundary = parameterOf(contentType, "boundary");
        return Opens::Multipart;
    }
    if (type.startsWith("message/rfc822") || type.startsWith("message/global"))
        return Opens::Message;
    return Opens::Nothing;
}

// The line without its line break and trailing white space.
QByteArray trimmedEnd(QByteArray line)
{
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

// After a line's "--": the transport padding (spaces, tabs) a parser skips before the boundary.
QByteArray afterPadding(const QByteArray &tail)
{
    qsizetype at = 0;
    while (at < tail.size() && (tail[at] == ' ' || tail[at] == '\t'))
        ++at;
    return tail.mid(at);
}

// Whether tail (a line after its "--" and padding, without its line break) is boundary, as a parser
// finds it: the boundary followed by the end of the line or a "-"; closing when by "--".
bool isBoundaryLine(const QByteArray &tail, const QByteArray &boundary, bool &closing)
{
    if (!tail.startsWith(boundary))
        return false;
    const QByteArray rest = tail.mid(boundary.size());
    if (!rest.isEmpty() && rest[0] != '-')
        return false;
    closing = rest.startsWith("--");
    return true;
}

} // namespace

int mimeNestingDepth(const QByteArray &raw, int limit)
{
    QList<NestLevel> levels;
    int deepest = 0;
    bool inHeader = true;
    QByteArray contentType; // the Content-Type of the header being read, unfolded
    bool inContentType = false;
    qsizetype pos = 0;
    while (pos < raw.size()) {
        qsizetype end = raw.indexOf('\n', pos);
        if (end < 0)
            end = raw.size();
        QByteArray bare = raw.mid(pos, end - pos);
        if (bare.endsWith('\r'))
            bare.chop(1);
        const QByteArray line = trimmedEnd(bare);
        const bool folded = !raw.mid(pos, end - pos).isEmpty() && (raw[pos] == ' ' || raw[pos] == '\t');
        pos = end + 1;
        if (inHeader) {
            if (!line.isEmpty()) {
                if (folded) {
                    if (inContentType)
                        contentType += ' ' + line.trimmed();
                } else {
                    // The first Content-Type counts, as a parser looks it up.
                    const qsizetype colon = line.indexOf(':');
                    inContentType = colon > 0 && contentType.isEmpty() && lowered(line.left(colon).trimmed()) == "content-type";
                    if (inContentType)
                        contentType = line.mid(colon + 1);
                }
                continue;
            }
            // The header ends: its body may open a level.
            inHeader = false;
            inContentType = false;
            QByteArray boundary;
            const Opens opens = opensOf(contentType, boundary);
            contentType.clear();
            if (opens == Opens::Nothing)
                continue;
            levels.append({opens == Opens::Multipart, boundary});
            deepest = std::max(deepest, int(levels.size()));
            if (deepest > limit)
                return deepest;
            // An enclosed message begins with its own header.
            if (opens == Opens::Message)
                inHeader = true;
            continue;
        }
        if (!bare.startsWith("--"))
            continue;
        // A boundary of a level around this line: the levels inside it end; a closing one ends its
        // own level too, else a part of it begins.
        const QByteArray tail = afterPadding(bare.mid(2));
        for (qsizetype i = levels.size() - 1; i >= 0; --i) {
            NestLevel &level = levels[i];
            if (!level.multipart)
                continue;
            // Guessed as a parser guesses it: the line up to 100 bytes, without trailing white space.
            if (level.boundary.isEmpty())
                level.boundary = trimmedEnd(tail.left(99));
            bool closing = false;
            if (level.boundary.isEmpty() || !isBoundaryLine(tail, level.boundary, closing))
                continue;
            levels.resize(closing ? i : i + 1);
            inHeader = !closing;
            break;
        }
    }
    return deepest;
}

} // namespace qiv::mail
