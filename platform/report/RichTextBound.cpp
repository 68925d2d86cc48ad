#include "platform/report/RichTextBound.h"

#include "platform/text/HtmlText.h"

#include <QtCore/QList>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>

#include <algorithm>
#include <initializer_list>

namespace qiv::report {

namespace {

bool isOneOf(QStringView name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; });
}

// Elements that hold blocks: a paragraph, cell, row or term is closed by the next of its kind only
// within the same one (Qt's parser closes them across text-level elements, its own or unknown ones).
bool holdsBlocks(QStringView name)
{
    return isOneOf(name, {"div", "li", "ul", "ol", "table", "tr", "td", "th", "thead", "tbody", "tfoot", "caption", "blockquote", "dl", "dt", "dd",
                          "pre", "h1", "h2", "h3", "h4", "h5", "h6", "center", "body", "html", "head", "select", "option", "p"});
}

// The open element an element of this name closes, as an index into the open ones, or -1. Where
// Qt's parser is not known to close one, none is: that may count too deep, never too flat.
qsizetype closedBy(QStringView name, const QList<QStringView> &open)
{
    if (open.isEmpty())
        return -1;
    if (isOneOf(name, {"li", "option"}))
        return open.last().compare(name, Qt::CaseInsensitive) == 0 ? open.size() - 1 : -1;
    // What an opening element closes, and which block-holding elements it looks past for it.
    struct Rule
    {
        const char *name;
        const char *closes[2];
        const char *past[2];
    };
    static const Rule kRules[] = {
        {"p", {"p", nullptr}, {nullptr, nullptr}},     {"td", {"td", "th"}, {nullptr, nullptr}}, {"th", {"td", "th"}, {nullptr, nullptr}},
        {"tr", {"tr", nullptr}, {"td", "th"}},         {"dt", {"dt", "dd"}, {nullptr, nullptr}}, {"dd", {"dt", "dd"}, {nullptr, nullptr}},
    };
    auto among = [](QStringView element, const char *const (&names)[2]) {
        return std::any_of(std::begin(names), std::end(names), [&](const char *n) { return n && element.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; });
    };
    for (const Rule &rule : kRules) {
        if (name.compare(QLatin1String(rule.name), Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype j = open.size() - 1; j >= 0; --j) {
            if (among(open[j], rule.closes))
                return j;
            if (holdsBlocks(open[j]) && !among(open[j], rule.past))
                return -1;
        }
        return -1;
    }
    return -1;
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':'); }

// What laying out the document's tables costs, in the units of kTableBudget, up to just past it:
// every table is a frame in the frame of the table whose cell holds it. The tree is walked with a
// list of its own, not the call stack.
qint64 tableCost(QTextDocument &document)
{
    qint64 cost = 0;
    QList<std::pair<QTextFrame *, qint64>> pending;
    for (QTextFrame *top : document.rootFrame()->childFrames())
        pending.append({top, 1});
    while (!pending.isEmpty() && cost <= RichTextBound::kTableBudget) {
        const auto [frame, weight] = pending.takeLast();
        cost += weight;
        const qint64 inner = std::min(weight * 3, RichTextBound::kTableBudget + 1);
        for (QTextFrame *child : frame->childFrames())
            pending.append({child, inner});
    }
    return cost;
}

QString nestingRefusal() { return QStringLiteral("富文本的标记嵌套超过 %1 层，按纯文本显示").arg(RichTextBound::kMaxNesting); }
QString tableRefusal()
{
    return QStringLiteral("富文本的表格嵌套过深或嵌套的表格过多（最多嵌套 %1 层），按纯文本显示").arg(RichTextBound::kMaxTables);
}

} // namespace

int RichTextBound::markupNesting(QStringView html)
{
    QList<QStringView> open;
    int deepest = 0;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0 || lt + 1 >= n)
            break;
        i = lt + 1;
        if (html.mid(lt).startsWith(QLatin1String("<!--"))) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), lt + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const QChar next = html[i];
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const bool closing = next == QLatin1Char('/');
        qsizetype k = i + (closing ? 1 : 0);
        const qsizetype nameStart = k;
        while (k < n && isNameChar(html[k]))
            ++k;
        if (k == nameStart)
            continue; // a '<' that starts no tag is text
        const QStringView name = html.mid(nameStart, k - nameStart);
        // To the end of the tag; a quoted value may hold '>'.
        while (k < n && html[k] != QLatin1Char('>')) {
            if (html[k] == QLatin1Char('=')) {
                ++k;
                while (k < n && html[k].isSpace())
                    ++k;
                if (k < n && (html[k] == QLatin1Char('"') || html[k] == QLatin1Char('\''))) {
                    const qsizetype end = html.indexOf(html[k], k + 1);
                    k = end < 0 ? n : end + 1;
                    continue;
                }
                continue;
            }
            ++k;
        }
        const bool selfClosed = k < n && html[k - 1] == QLatin1Char('/');
        i = k < n ? k + 1 : n;
        if (closing) {
            for (qsizetype j = open.size() - 1; j >= 0; --j)
                if (open[j].compare(name, Qt::CaseInsensitive) == 0) {
                    open.resize(j);
                    break;
                }
            continue;
        }
        if (selfClosed || isOneOf(name, {"br", "img", "hr", "meta", "link", "input", "col", "area", "base", "param", "source", "wbr"}))
            continue;
        if (const qsizetype closed = closedBy(name, open); closed >= 0)
            open.resize(closed);
        open.append(name);
        deepest = std::max(deepest, int(open.size()));
        // Past the bound the answer is known; the walks over the open elements stay short.
        if (deepest > kMaxNesting)
            break;
    }
    return deepest;
}

QString RichTextBound::setHtml(QTextDocument &document, const QString &html)
{
    if (markupNesting(html) > kMaxNesting) {
        document.setPlainText(plainText(html));
        return nestingRefusal();
    }
    // Qt parses nested tables quickly; only laying them out is slow. A document that has a layout
    // (an editor's, a painter's) lays out as it takes the HTML, so the cost is read from a copy
    // parsed without one.
    QTextDocument parsed;
    parsed.setHtml(html);
    if (tableCost(parsed) > kTableBudget) {
        // Each nested table begins a line: the text would stand below as many empty ones.
        document.setPlainText(parsed.toPlainText().trimmed());
        return tableRefusal();
    }
    document.setHtml(html);
    return {};
}

QString RichTextBound::refusal(const QString &html)
{
    if (markupNesting(html) > kMaxNesting)
        return nestingRefusal();
    QTextDocument parsed;
    parsed.setHtml(html);
    return tableCost(parsed) > kTableBudget ? tableRefusal() : QString();
}

QString RichTextBound::plainText(const QString &html)
{
    if (markupNesting(html) <= kMaxNesting) {
        // Taken apart by Qt's parser; the plain text needs no layout.
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    }
    // Too deep for Qt's parser: read in one pass, as a mail body is.
    return qiv::text::htmlToPlainText(html);
}

} // namespace qiv::report
