/*
 * Compiles a small begin/end script into a flat list of items and runs it from the first one.
 * CompileBuf clears the old program, lets Compiler cut the text into items in source order, and
 * then has Link connect them through a shared index. Declarations take effect during the cutting,
 * so variables exist and hold their initial values before Run. Items are handed the dataset and
 * variable lists that are current when they are created, so lists must be in place before the
 * statements that use them. Errors go to OnError first and are then raised.
 */
#include "expr/TVLInterpreter.h"

#include "expr/TVLCustomIdent.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLVariableList.h"
#include "platform/text/Codec.h"

#include <QtCore/QScopedValueRollback>

namespace {

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

// Splits a program text into items: statements end at ";" or a line break, keywords are runs of
// ASCII letters outside literals, and a var section declares variables until "begin".
class TVLInterpreter::Compiler
{
public:
    Compiler(TVLInterpreter &interpreter, const QByteArray &text)
        : m_in(interpreter), m_text(text), m_n(text.size())
    {
    }

    void run();

private:
    enum class State { Statements, Literal, Declarations };

    // Gives 0 past the end, so looking one byte ahead needs no bounds check.
    unsigned char at(qsizetype i) const { return i < m_n ? static_cast<unsigned char>(m_text[i]) : 0; }
    void endSegment(qsizetype end);
    void keywordScan();
    template <typename Item>
    void createKeyword(qsizetype wordStart, qsizetype wordEnd);
    void append(std::unique_ptr<TVLCustomIdent> item)
    {
        m_in.m_items.push_back(std::move(item));
    }

    TVLInterpreter &m_in;
    const QByteArray &m_text;
    qsizetype m_n;
    qsizetype m_cur = 0;
    // Start of the text not yet given to an item; everything before it has been handled.
    qsizetype m_segStart = 0;
    State m_state = State::Statements;
    // The state a literal interrupts, restored at its closing quote, since literals occur in
    // statements and declarations alike.
    State m_saved = State::Statements;
    // The keyword item that the next segment may belong to. It is owned by m_items and stays valid
    // as that vector grows, because the items are held by pointer.
    TVLCustomIdent *m_open = nullptr;
};

void TVLInterpreter::Compiler::run()
{
    while (m_cur < m_n) {
        const unsigned char c = at(m_cur);
        if (m_state == State::Literal) {
            if (c == '\'') {
                // A doubled quote stands for a quote inside the literal: 'it''s' stays one
                // literal. Semicolons, line breaks and keywords in a literal are passed over.
                if (at(m_cur + 1) == '\'') {
                    m_cur += 2;
                    continue;
                }
                m_state = m_saved;
            }
            ++m_cur;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // CR LF, a bare CR and a bare LF are all one line break.
            if (m_cur > m_segStart)
                endSegment(m_cur);
            m_cur += (c == '\r' && at(m_cur + 1) == '\n') ? 2 : 1;
            m_segStart = m_cur;
        } else if (c == '\'') {
            m_saved = m_state;
            m_state = State::Literal;
            ++m_cur;
        } else if (c == ';') {
            // Called even for an empty segment, unlike at a line break, because "then;" has to
            // produce an empty statement.
            endSegment(m_cur);
            ++m_cur;
            m_segStart = m_cur;
        } else {
            keywordScan();
        }
    }
    // Text after the last separator or keyword is an error, so a final "end" needs no semicolon
    // but a final statement does. An unclosed literal ends up here too.
    if (m_segStart < m_n)
        m_in.ErrorAt(int(m_segStart), QStringLiteral("语句没有结束"));
}

void TVLInterpreter::Compiler::endSegment(qsizetype end)
{
    const QByteArray segment = m_text.mid(m_segStart, end - m_segStart);
    if (m_state == State::Declarations) {
        m_in.declare(segment, int(m_segStart));
        return;
    }
    if (!segment.isEmpty()) {
        // The segment after "if" is its condition. In "if a > 1 then b;" the word "then" closes "a
        // > 1 " into the if item, and the semicolon closes "b" into a TVLSequence of its own.
        if (m_open && m_open->Kind() == TVLCustomIdent::kIf) {
            m_open->SetExpressionBuf(segment);
        } else {
            auto item = std::make_unique<TVLSequence>(&m_in, m_in.m_dataSets, m_in.m_variables);
            item->Position = int(m_segStart);
            item->SetExpressionBuf(segment);
            append(std::move(item));
        }
    } else if (m_open && (m_open->Kind() == TVLCustomIdent::kThen || m_open->Kind() == TVLCustomIdent::kElse)) {
        // An empty branch gets an item of its own, so the statement after it is not taken for the
        // branch.
        auto item = std::make_unique<TVLNullIdent>(&m_in, m_in.m_dataSets, m_in.m_variables);
        item->Position = int(m_segStart);
        append(std::move(item));
    }
    // Only one segment can belong to a keyword; a later one becomes a statement.
    m_open = nullptr;
    m_segStart = end;
}

template <typename Item>
void TVLInterpreter::Compiler::createKeyword(qsizetype wordStart, qsizetype wordEnd)
{
    // Text before the keyword is closed first, which keeps m_items in source order.
    if (m_segStart < wordStart)
        endSegment(wordStart);
    auto item = std::make_unique<Item>(&m_in, m_in.m_dataSets, m_in.m_variables);
    item->Position = int(wordStart);
    m_open = item.get();
    append(std::move(item));
    m_segStart = wordEnd;
}

void TVLInterpreter::Compiler::keywordScan()
{
    // Blanks are dropped only at the start of a segment. Position then points at the first real
    // character, and a segment of blanks alone counts as empty.
    if (m_segStart == m_cur) {
        while (m_cur < m_n && (at(m_cur) == ' ' || at(m_cur) == '\t'))
            ++m_cur;
        m_segStart = m_cur;
    }
    // Stops at the characters run() handles itself and at letters, which may begin a keyword.
    while (m_cur < m_n) {
        const unsigned char c = at(m_cur);
        if (c == '\n' || c == '\r' || c == '\'' || c == ';' || isLetter(c))
            break;
        // Whole characters, so a trail byte is never taken for a letter.
        m_cur += c >= 0x80 ? qiv::text::ansiCharLength(m_text, m_cur) : 1;
    }
    if (m_cur >= m_n || !isLetter(at(m_cur)))
        return;
    const qsizetype wordStart = m_cur;
    while (m_cur < m_n && isLetter(at(m_cur)))
        ++m_cur;
    const QByteArray word = m_text.mid(wordStart, m_cur - wordStart).toLower();
    // Among declarations only "begin" is a keyword, so the other words reach declare() as names or
    // types.
    if (m_state == State::Declarations) {
        if (word == "begin") {
            m_state = State::Statements;
            createKeyword<TVLbegin>(wordStart, m_cur);
        }
        return;
    }
    if (word == "if")
        createKeyword<TVLif>(wordStart, m_cur);
    else if (word == "then")
        createKeyword<TVLthenIdent>(wordStart, m_cur);
    else if (word == "else")
        createKeyword<TVLelseIdent>(wordStart, m_cur);
    else if (word == "begin")
        createKeyword<TVLbegin>(wordStart, m_cur);
    else if (word == "end")
        createKeyword<TVLendIdent>(wordStart, m_cur);
    else if (word == "var") {
        // No item is made for "var", so "begin" can still be the first item, as Link demands.
        m_segStart = m_cur;
        m_state = State::Declarations;
    }
}

TVLInterpreter::TVLInterpreter() = default;

TVLInterpreter::~TVLInterpreter()
{
    Clear();
}

TVLVariable *TVLInterpreter::AddVariable(const QByteArray &name, quint8 dataType, quint8 numericType)
{
    // The first variable replaces the list given from outside with an own one. Items created
    // earlier were handed the former pointer.
    if (!m_ownVariables) {
        m_ownVariables = std::make_unique<TVLVariableList>(this);
        m_variables = m_ownVariables.get();
    }
    return m_ownVariables->AddVariable(name, dataType, numericType);
}

void TVLInterpreter::AddDataset(TDataSet *dataSet)
{
    // Add datasets before compiling: the first one switches m_dataSets to an own list, and items
    // are handed the pointer current at their creation.
    if (!m_ownDataSets) {
        m_ownDataSets = std::make_unique<TVLDatasetList>(this);
        m_dataSets = m_ownDataSets.get();
    }
    m_ownDataSets->Add(dataSet);
}

void TVLInterpreter::RemoveDataset(TDataSet *dataSet)
{
    if (m_ownDataSets)
        m_ownDataSets->Remove(dataSet);
}

void TVLInterpreter::Compile(const QString &text)
{
    CompileBuf(qiv::text::toAnsi(text));
}

void TVLInterpreter::CompileBuf(const QByteArray &text)
{
    // Returns before Clear, so an empty text leaves the previous program in place for Run.
    if (text.isEmpty())
        return;
    Clear();
    // If this raises, m_root is still null from Clear and Run does nothing.
    Compiler(*this, text).run();
    Link();
}

void TVLInterpreter::Link()
{
    // A text of blanks or declarations alone gives no items; m_root stays null and Run has nothing
    // to do.
    if (m_items.empty())
        return;
    m_root = m_items.front().get();
    if (m_root->Kind() != TVLCustomIdent::kBegin)
        ErrorAt(m_root->Position, QStringLiteral("需要“begin”"));
    int index = 0;
    linkNested(m_root, index);
    // Linking from the root must end on the last item. With five items an index of 4 is accepted,
    // while 2 raises an error at the position of item 2.
    if (index < int(m_items.size()) - 1)
        ErrorAt(m_items[size_t(index)]->Position, QStringLiteral("不期望的程序结束"));
}

void TVLInterpreter::linkNested(TVLCustomIdent *item, int &index)
{
    // Restores the depth even when linking raises, so the next compilation does not start too
    // deep. A depth of 1000 passes and 1001 raises.
    const QScopedValueRollback<int> nested(m_linkDepth, m_linkDepth + 1);
    if (m_linkDepth > TVLExpression::kMaxDepth)
        ErrorFmt(item->Position, QStringLiteral("语句嵌套太深（最多 %1 层）"), TVLExpression::kMaxDepth);
    item->Link(index);
}

void TVLInterpreter::Run()
{
    if (m_root)
        m_root->Run();
}

void TVLInterpreter::Execute(const QString &text)
{
    Compile(text);
    Run();
}

void TVLInterpreter::ErrorAt(int position, const QString &message)
{
    // The position is a byte offset in the ANSI text, not a character index. Only OnError receives
    // it; the raised error carries the message alone.
    if (OnError)
        OnError(position, message);
    qiv::expr::raiseSyntaxError(message);
}

void TVLInterpreter::Clear()
{
    // Points into m_items, so it is reset before they are destroyed. The own variable list is
    // emptied but kept, which leaves m_variables valid.
    m_root = nullptr;
    m_items.clear();
    if (m_ownVariables)
        m_ownVariables->Clear();
}

// One declaration of the var section, such as "a, b: integer = 5". The initial value is computed
// with the process-wide lists only, before any statement runs.
void TVLInterpreter::declare(const QByteArray &segment, int position)
{
    // Names wait here until their type is known. For "a, b: integer = 5" the comma stores a, the
    // colon stores b, the type word creates both variables, and "=" sets each to 5.
    QList<QByteArray> names;
    QList<TVLVariable *> declared;
    QByteArray pending;
    const qsizetype n = segment.size();
    qsizetype k = 0;
    while (k < n) {
        const unsigned char c = static_cast<unsigned char>(segment[k]);
        if (c == ' ') {
            ++k;
        } else if (c == ',') {
            if (!pending.isEmpty())
                names.append(pending);
            pending.clear();
            ++k;
        } else if (isDigit(c)) {
            if (pending.isEmpty())
                ErrorFmt(position + int(k), QStringLiteral("语法错误在“%1”附近"), segment.mid(k, 1));
            pending += char(c);
            ++k;
        } else if (isLetter(c) || c == '_' || c >= 0x80) {
            // A multibyte character is taken whole, so its trail byte is never read as a
            // separator.
            const int length = c >= 0x80 ? qiv::text::ansiCharLength(segment, k) : 1;
            pending += segment.mid(k, length);
            k += length;
        } else if (c == ':') {
            if (!pending.isEmpty())
                names.append(pending);
            pending.clear();
            ++k;
            while (k < n && segment[k] == ' ')
                ++k;
            const qsizetype wordStart = k;
            // The type word runs to the next space, so "integer = 5" is accepted while "integer=5"
            // is an unknown type.
            while (k < n && segment[k] != ' ')
                ++k;
            const QByteArray word = segment.mid(wordStart, k - wordStart);
            const QByteArray type = word.toLower();
            quint8 dataType = 0;
            quint8 numericType = ntNone;
            if (type == "string") {
                dataType = dtString;
            } else if (type == "integer") {
                dataType = dtNumeric;
                numericType = ntInteger;
            } else if (type == "double") {
                dataType = dtNumeric;
                numericType = ntDouble;
            } else if (type == "boolean") {
                dataType = dtBoolean;
            } else if (type == "datetime") {
                dataType = dtDateTime;
            } else {
                ErrorFmt(position + int(k), QStringLiteral("未知的数据类型“%1”"), word);
            }
            for (const QByteArray &name : std::as_const(names))
                declared.append(AddVariable(name, dataType, numericType));
            // Emptied for the next group, while declared keeps growing: in "a: integer b: double =
            // 1" both variables get the value.
            names.clear();
        } else if (c == '=') {
            TVLExpression initial;
            // Everything after the first "=" is the expression, commas and colons included, hence
            // the return below. It is read again for each variable.
            initial.SetExpressionBuf(segment.mid(k + 1));
            for (TVLVariable *variable : std::as_const(declared))
                variable->SetAsVariant(initial.GetAsVariant());
            return;
        } else {
            ErrorFmt(position + int(k), QStringLiteral("语法错误在“%1”附近"), segment.mid(k, 1));
        }
    }
}
