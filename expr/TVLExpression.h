#pragma once

#include "expr/TVLElementList.h"
#include "expr/TVLObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class TVLDatasetList;
class TVLVariable;
class TVLVariableList;

// Base of expressions and interpreters: the dataset list and variable list its names are looked
// up in (neither owned; either may be absent, and both fall back to the process-wide lists).
class TCustomVLExpression : public TVLObject
{
public:
    TCustomVLExpression() = default;
    TCustomVLExpression(TVLDatasetList *dataSets, TVLVariableList *variables);

    TVLVariable *FindVariable(const QByteArray &name) const;
    TVLDatasetList *DatasetList() const { return m_dataSets; }
    TVLVariableList *VariableList() const { return m_variables; }

protected:
    TVLDatasetList *m_dataSets = nullptr;
    TVLVariableList *m_variables = nullptr;
};

// An expression text parsed once into a tree and read any number of times in the type wanted;
// every reading evaluates the tree anew (fields and variables are read at that moment). Reading
// an expression without a tree (no text, or blanks only) raises "表达式为空".
// Parse errors raise ESyntaxError and leave the expression empty. The tree is built in time
// linear in the number of elements; a text nested deeper than kMaxDepth is a parse error, which
// bounds the recursion of parsing and of every reading.
class TVLExpression : public TCustomVLExpression
{
public:
    // The most parentheses and calls one inside the other, and the deepest tree (through the
    // arguments of calls) that an expression may have.
    static constexpr int kMaxDepth = 1000;

    TVLExpression();
    TVLExpression(TVLDatasetList *dataSets, TVLVariableList *variables);
    ~TVLExpression() override;

    // From now on the text may call only functions that read (FunctionEffect::Reads); a call of
    // any other is a parse error that names the function, the place ("报表") and what the
    // function would do. The arguments of calls are held to the same.
    void allowOnlyReading(const QString &place) { m_readOnlyPlace = place; }

    // The same text again keeps the tree; another text is parsed at once.
    virtual bool SetExpression(const QString &text);
    virtual bool SetExpressionBuf(const QByteArray &text);
    const QByteArray &Expression() const { return m_text; }

    quint8 GetDataType() override;
    quint8 GetNumericType() override;
    double GetAsFloat() override;
    QByteArray GetAsString() override;
    bool GetAsBoolean() override;
    TDateTime GetAsDateTime() override;
    // Numbers are truncated towards zero, texts converted.
    int GetAsInteger() override;
    void SetAsFloat(double) override {}
    void SetAsString(const QByteArray &) override {}
    void SetAsBoolean(bool) override {}
    void SetAsDateTime(TDateTime) override {}
    void SetAsInteger(int) override {}

    void Clear();
    bool HasElements() const { return !m_elements.isEmpty(); }
    // Runs the expression for its side effects, reading it in its own type.
    void Evaluate();
    TVLElement *Root() const { return m_root; }
    const TVLElementList &Elements() const { return m_elements; }
    // The tree's depth, calls' arguments included: 1 for an operand alone, 0 without a tree.
    int depth() const { return m_depth; }

protected:
    void Tokenize();
    void BuildTree();

private:
    class Scanner;
    class TreeBuilder;
    TVLElement *root();

    TVLElementList m_elements;
    QByteArray m_text;
    TVLElement *m_root = nullptr;
    int m_depth = 0;
    // How many parentheses and calls of the text this one is an argument of enclose it.
    int m_nesting = 0;
    // Where the text comes from when it may only read; empty when every function may be called.
    QString m_readOnlyPlace;
};
