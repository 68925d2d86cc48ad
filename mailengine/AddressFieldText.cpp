#include "mailengine/AddressFieldText.h"

namespace qiv::mail::engine {

namespace {

// A character of an unquoted local part (RFC 5322 atext) or a dot between its words.
bool localPartChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-': case '/':
    case '=': case '?': case '^': case '_': case '`': case '{': case '|': case '}': case '~': case '.':
        return true;
    default:
        return false;
    }
}

// A character of an address literal as addresses write them ("[IPv6:2001:db8::1]", "[192.0.2.1]").
bool literalChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '-';
}

// The end (the index of ']') of the address literal that opens at text[open] ('['), or npos when
// no plain literal opens there.
size_t literalEnd(std::string_view text, size_t open)
{
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == ']')
            return i > open + 1 ? i : std::string::npos;
        if (!literalChar(text[i]))
            return std::string::npos;
    }
    return std::string::npos;
}

// The index after the comment that opens at text[open] ('('): comments nest, and a backslash
// takes the next character as it is.
size_t commentEnd(std::string_view text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

} // namespace

std::string AddressFieldText::readable(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    bool quoted = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        if (quoted || c == '"') {
            if (c == '"')
                quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (c == '(') {
            // A comment says nothing of the address; a blank keeps the words around it apart.
            out += ' ';
            i = commentEnd(text, i);
            continue;
        }
        if (c == '@' && i + 1 < text.size() && text[i + 1] == '[') {
            const size_t close = literalEnd(text, i + 1);
            if (close != std::string::npos) {
                size_t local = out.size();
                while (local > 0 && localPartChar(out[local - 1]))
                    --local;
                if (local < out.size() && (local == 0 || out[local - 1] != '<')) {
                    out.insert(local, 1, '<');
                    out.append(text, i, close + 1 - i);
                    out += '>';
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

int AddressFieldText::groupColons(const std::string &text)
{
    // The addresses are split as VMime splits them, each read from a fresh state: the one after a
    // separator it found itself. One that holds a colon VMime takes for a group's is read as a
    // group, and inside it VMime starts again after the first colon it finds, in any state: every
    // colon of such an address may open another group, and counts. The others are read as one
    // mailbox each, without descending.
    int colons = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        bool escaped = false;
        bool quoted = false;
        bool encodedWord = false;
        bool inAngles = false;
        bool group = false;
        int comments = 0;
        bool stop = false;
        for (; !stop && pos < text.size(); ++pos) {
            const char c = text[pos];
            if (escaped) {
                escaped = false;
                continue;
            }
            switch (c) {
            case '\\': escaped = true; break;
            case '"': quoted = !quoted; break;
            case '<': inAngles = true; break;
            case '>': inAngles = false; break;
            case '(': ++comments; break;
            case ')': comments = comments > 0 ? comments - 1 : 0; break;
            case '=':
                if (comments == 0 && !quoted && !encodedWord && pos + 1 < text.size() && text[pos + 1] == '?') {
                    ++pos;
                    encodedWord = true;
                }
                break;
            case '?':
                if (comments == 0 && encodedWord && pos + 1 < text.size() && text[pos + 1] == '=') {
                    ++pos;
                    encodedWord = false;
                }
                break;
            default:
                if (comments > 0 || quoted || encodedWord || inAngles)
                    break;
                if (c == ';') {
                    if (group && pos + 1 < text.size() && text[pos + 1] == ',')
                        ++pos;
                    stop = true;
                } else if (c == ':') {
                    group = true;
                } else if (c == ',' && !group) {
                    stop = true;
                }
                break;
            }
        }
        if (group)
            for (size_t i = start; i < pos; ++i)
                colons += text[i] == ':' ? 1 : 0;
    }
    return colons;
}

} // namespace qiv::mail::engine
