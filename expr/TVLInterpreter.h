#pragma once

#include "expr/ESyntaxError.h"
#include "expr/TVLExpression.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TVLCustomIdent;

// Runs small programs of the expression language: a begin ... end block of statements, if ...
// then ... else with nested blocks, and a var section of typed variables with initial values.
// Compiling splits the text at semicolons, line breaks and keywords, parses each statement once
// and links the items into chains; running walks the chains and may be repeated (variables keep
// their values until the next compile). Structure errors carry a byte position to OnError and
// raise ESyntaxError; errors of a statement's own expression are raised as they are.
class TVLInterpreter : public TCustomVLExpression
{
public:
    TVLInterpreter();
    ~TVLInterpreter() override;

    // Declares a variable of the interpreter (the own list is made on first use).
    TVLVariable *AddVariable(const QByteArray &name, quint8 dataType, quint8 numericType);
    // The dataset's fields become nameable in programs compiled afterwards.
    void AddDataset(TDataSet *dataSet);
    void RemoveDataset(TDataSet *dataSet);

    // An empty text keeps the program compiled before.
    void Compile(const QString &text);
    void CompileBuf(const QByteArray &text);
    void Link();
    void Run();
    void Execute(const QString &text);

    // Tells OnError, then raises ESyntaxError with "错误: " and the message.
    [[noreturn]] void ErrorAt(int position, const QString &message);
    template <typename... Args>
    [[noreturn]] void ErrorFmt(int position, const QString &format, const Args &...args)
    {
        QString message = format;
        ((message = message.arg(qiv::expr::argText(args))), ...);
        ErrorAt(position, message);
    }
    void Clear();
    // Links an item that stands inside another one. Items nested deeper than
    // TVLExpression::kMaxDepth are refused ("语句嵌套太深"), which bounds linking and running.
    void linkNested(TVLCustomIdent *item, int &index);

    std::function<void(int position, const QString &message)> OnError;

    quint8 GetDataType() override { return 0; }
    quint8 GetNumericType() override { return 0; }
    double GetAsFloat() override { return 0; }
    QByteArray GetAsString() override { return QByteArray(); }
    bool GetAsBoolean() override { return false; }
    TDateTime GetAsDateTime() override { return 0; }
    void SetAsFloat(double) override {}
    void SetAsString(const QByteArray &) override {}
    void SetAsBoolean(bool) override {}
    void SetAsDateTime(TDateTime) override {}
    void SetAsInteger(int) override {}

    int ItemCount() const { return int(m_items.size()); }
    TVLCustomIdent *Item(int index) const { return m_items[size_t(index)].get(); }
    TVLCustomIdent *RootItem() const { return m_root; }

private:
    class Compiler;

    void declare(const QByteArray &segment, int position);

    std::vector<std::unique_ptr<TVLCustomIdent>> m_items;
    TVLCustomIdent *m_root = nullptr;
    int m_linkDepth = 0;
    std::unique_ptr<TVLDatasetList> m_ownDataSets;
    std::unique_ptr<TVLVariableList> m_ownVariables;
};
