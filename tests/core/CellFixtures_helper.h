#pragma once

#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"

#include "platform/pascal/NativeCall.h"

#include <QtCore/QStringList>

#include <functional>

// A data cell whose dataset and form class the test chooses, and which fires the form events of
// table cells.
class TFixDBCell : public TCustomDBCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFixDBCell(QObject *parent = nullptr) : TCustomDBCell(parent) {}

    TDataSet *CreateDataset() override { return makeDataset ? makeDataset() : nullptr; }
    TDBTemplateClass GetFormClass() override { return formClass; }
    bool runsFormEvents() const override { return true; }
    void ClearControls() override { ++clearedControls; }

    std::function<TDataSet *()> makeDataset;
    TDBTemplateClass formClass;
    int clearedControls = 0;
};

// A run form that records what its cell asks of it.
class TFixForm : public TDBTemplate
{
    Q_OBJECT
public:
    Q_INVOKABLE TFixForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell) { instances << this; }
    ~TFixForm() override { instances.removeOne(this); }

    int PrepareData() override { return prepareResult; }
    void Execute() override;
    void RefreshFilter() override { calls << QStringLiteral("RefreshFilter"); }
    void Stop(bool MustClose) override
    {
        stops << MustClose;
        TDBTemplate::Stop(MustClose);
    }
    void LoadFormState(TCustomDBCell *, TReader &AReader) override;
    void SaveFormState(TCustomDBCell *, TWriter &AWriter) override;

    QStringList calls;
    QString loadedState;

    static inline QList<TFixForm *> instances;
    // The MustClose of every Stop, in order.
    static inline QList<bool> stops;
    static inline int prepareResult = 1;
    static inline QString savedState = QStringLiteral("state");
    // Runs inside Execute; may throw.
    static inline std::function<void(TFixForm &)> onExecute;
};

namespace qiv::test {

// The cell's whole stream, and a load of bytes into a cell that reports how far it read.
QByteArray storedCell(TAdvCell &cell);
void loadCell(TAdvCell &cell, const QByteArray &bytes, qint64 *consumed = nullptr);

// Declares, on a compiler, "procedure Fire(Name: string)" that runs the cell's event of that name,
// "procedure SetFRaise(Msg: string)" and "procedure Trace(S: string)" that appends to trace().
void declareCellTestFunctions(TCustomDBCell &cell, TIFPSPascalCompiler &compiler);
QStringList &trace();

// A whole program around a statement list.
QString program(const QString &statements);

} // namespace qiv::test
