#pragma once

#include "expr/TVLExpression.h"

#include <functional>
#include <vector>

class TVLInterpreter;

// One item of an interpreter program: a statement, an empty statement or a keyword, with the
// byte position of its text. Items are linked into chains (each item's successor) after the
// whole program is scanned; running a chain runs each item in turn.
class TVLCustomIdent : public TVLExpression
{
public:
    enum Kind {
        kSequence = 10,
        kIf = 11,
        kElse = 129,
        kThen = 130,
        kBegin = 131,
        kEnd = 132,
        kNull = 133,
    };

    TVLCustomIdent(TVLInterpreter *interpreter, int kind, TVLDatasetList *dataSets, TVLVariableList *variables);

    // Consumes the items that belong to this one from the statement list, starting after index,
    // and leaves index on the last item consumed.
    virtual void Link(int &index) { Q_UNUSED(index); }
    virtual void Run() {}

    void ReportError(const QString &message) const;
    TVLCustomIdent *ItemAt(int index) const;
    TVLCustomIdent *NextItem(int &index) const;

    int Kind() const { return m_kind; }
    int Position = 0;
    TVLCustomIdent *Next = nullptr;
    TVLCustomIdent *ChainHead = nullptr;

protected:
    TVLInterpreter *m_interpreter;
    int m_kind;
};

// A statement: its expression is read once in its own type; a statement without a type (a
// variant function alone) is not read at all.
class TVLSequence : public TVLCustomIdent
{
public:
    TVLSequence(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables, int kind = kSequence)
        : TVLCustomIdent(interpreter, kind, dataSets, variables)
    {
    }
    void Link(int &index) override;
    void Run() override;
};

class TVLNullIdent : public TVLSequence
{
public:
    TVLNullIdent(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables)
        : TVLSequence(interpreter, dataSets, variables, kNull)
    {
    }
    void Run() override {}
};

// Items that hold a chain of their own.
class TVLBlock : public TVLCustomIdent
{
public:
    using TVLCustomIdent::TVLCustomIdent;

protected:
    static void runChain(TVLCustomIdent *head);
};

// Keywords that only structure the program; running one is an internal error.
class TVLCanNotRun : public TVLCustomIdent
{
public:
    using TVLCustomIdent::TVLCustomIdent;
    void Run() override;
};

// if: its own expression is the condition, which must be boolean.
class TVLif : public TVLBlock
{
public:
    TVLif(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables)
        : TVLBlock(interpreter, kIf, dataSets, variables)
    {
    }
    void Link(int &index) override;
    void Run() override;

    TVLCustomIdent *ThenChain = nullptr;
    TVLCustomIdent *ElseChain = nullptr;
};

class TVLbegin : public TVLBlock
{
public:
    TVLbegin(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables)
        : TVLBlock(interpreter, kBegin, dataSets, variables)
    {
    }
    void Link(int &index) override;
    void Run() override { runChain(ChainHead); }
};

class TVLelseIdent : public TVLCanNotRun
{
public:
    TVLelseIdent(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables)
        : TVLCanNotRun(interpreter, kElse, dataSets, variables)
    {
    }
    void Link(int &index) override;
};

class TVLthenIdent : public TVLCanNotRun
{
public:
    TVLthenIdent(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables)
        : TVLCanNotRun(interpreter, kThen, dataSets, variables)
    {
    }
    void Link(int &index) override;
};

class TVLendIdent : public TVLCanNotRun
{
public:
    TVLendIdent(TVLInterpreter *interpreter, TVLDatasetList *dataSets, TVLVariableList *variables)
        : TVLCanNotRun(interpreter, kEnd, dataSets, variables)
    {
    }
    void Link(int &index) override;
};
