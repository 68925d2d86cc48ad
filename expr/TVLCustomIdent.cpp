/*
 * Turns the flat list of scanned program items into chains and runs them. Link walks the list
 * through one index shared by reference: each item takes in what belongs to it and leaves the
 * index on the last item taken, going through the interpreter's linkNested for inner items.
 * ChainHead hands the start of a chain to the enclosing item, and Next joins the statements of a
 * block. Run then follows these pointers alone, so linking has to be complete before anything
 * runs.
 */
#include "expr/TVLCustomIdent.h"

#include "expr/TVLInterpreter.h"

TVLCustomIdent::TVLCustomIdent(TVLInterpreter *interpreter, int kind, TVLDatasetList *dataSets,
                               TVLVariableList *variables)
    : TVLExpression(dataSets, variables), m_interpreter(interpreter), m_kind(kind)
{
}

// The checks here count on ErrorAt to raise: ItemAt, for one, would otherwise go on to read an
// index out of range.
void TVLCustomIdent::ReportError(const QString &message) const
{
    m_interpreter->ErrorAt(Position, message);
}

// An index past the end is reported at the position of the asking item, since no item stands
// there.
TVLCustomIdent *TVLCustomIdent::ItemAt(int index) const
{
    if (index < 0 || index >= m_interpreter->ItemCount())
        ReportError(QStringLiteral("不期望的程序结束"));
    return m_interpreter->Item(index);
}

TVLCustomIdent *TVLCustomIdent::NextItem(int &index) const
{
    ++index;
    return ItemAt(index);
}

// A statement is a chain of one and takes in no further items, so the index stays where it is.
void TVLSequence::Link(int &index)
{
    Q_UNUSED(index);
    ChainHead = this;
}

// The value read is dropped; a statement matters for what its evaluation does, such as a function
// writing to a variable.
void TVLSequence::Run()
{
    switch (GetDataType()) {
    case dtNumeric:
        GetAsFloat();
        break;
    case dtString:
        GetAsString();
        break;
    case dtBoolean:
        GetAsBoolean();
        break;
    case dtDateTime:
        GetAsDateTime();
        break;
    default:
        break;
    }
}

// A null head runs nothing, which covers a missing else and an empty begin/end.
void TVLBlock::runChain(TVLCustomIdent *head)
{
    for (TVLCustomIdent *item = head; item; item = item->Next)
        item->Run();
}

void TVLCanNotRun::Run()
{
    ReportError(QStringLiteral("Internal: 不应该执行"));
}

void TVLif::Link(int &index)
{
    // In the enclosing chain an if is a single item; its branches hang on ThenChain and ElseChain.
    ChainHead = this;
    if (NextItem(index)->Kind() != kThen)
        ReportError(QStringLiteral("需要“then”"));
    // The then item is only stepped over; branch is the item after it.
    TVLCustomIdent *branch = NextItem(index);
    m_interpreter->linkNested(branch, index);
    ThenChain = branch->ChainHead;
    // This looks ahead with its own bounds test because NextItem would raise when an if without
    // else ends the program. An inner if is linked first, so an else goes to the nearest if.
    if (index + 1 < m_interpreter->ItemCount() && m_interpreter->Item(index + 1)->Kind() == kElse) {
        ++index;
        TVLCustomIdent *elseItem = m_interpreter->Item(index);
        m_interpreter->linkNested(elseItem, index);
        ElseChain = elseItem->ChainHead;
    }
}

void TVLif::Run()
{
    runChain(GetAsBoolean() ? ThenChain : ElseChain);
}

void TVLbegin::Link(int &index)
{
    TVLCustomIdent *current = NextItem(index);
    if (current->Kind() == kEnd) {
        ChainHead = nullptr;
        return;
    }
    ChainHead = current;
    // current must be linked before the next item is fetched, because linking moves the index past
    // all it takes in. For the items begin, a, if, then, b, d, end, the if leaves the index on b,
    // and the chain is a, if, d.
    for (;;) {
        m_interpreter->linkNested(current, index);
        TVLCustomIdent *next = NextItem(index);
        if (next->Kind() == kEnd) {
            current->Next = nullptr;
            return;
        }
        current->Next = next;
        current = next;
    }
}

void TVLelseIdent::Link(int &index)
{
    TVLCustomIdent *next = NextItem(index);
    switch (next->Kind()) {
    case kIf:
    case kBegin:
        // The chain head of an if is the if itself, so "else if" needs no begin; that of a begin
        // is its first statement, or null when empty.
        m_interpreter->linkNested(next, index);
        ChainHead = next->ChainHead;
        break;
    case kSequence:
        m_interpreter->linkNested(next, index);
        ChainHead = next;
        break;
    default:
        ReportError(QStringLiteral("需要表达式"));
    }
}

void TVLthenIdent::Link(int &index)
{
    TVLCustomIdent *next = NextItem(index);
    switch (next->Kind()) {
    case kSequence:
        m_interpreter->linkNested(next, index);
        ChainHead = next;
        break;
    case kBegin:
        m_interpreter->linkNested(next, index);
        ChainHead = next->ChainHead;
        break;
    default:
        ReportError(QStringLiteral("需要表达式"));
    }
}

// A begin takes its own end without linking it, so an end that gets linked stands where a
// statement was expected.
void TVLendIdent::Link(int &index)
{
    Q_UNUSED(index);
    ReportError(QStringLiteral("不期望的程序结束"));
}
