/*
 * Helps tests run cell scripts and move cells through streams in memory. The form records what it
 * is asked to do, and storedCell() and loadCell() write and read a cell's bytes. The native
 * functions let a script fire events, leave trace lines or fail in two ways: by setting a pending
 * error or by throwing.
 */
#include "tests/core/CellFixtures_helper.h"

#include "core/GlobalState.h"

#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>

void TFixForm::Execute()
{
    calls << QStringLiteral("Execute");
    if (onExecute)
        onExecute(*this);
}

void TFixForm::LoadFormState(TCustomDBCell *, TReader &AReader)
{
    loadedState = AReader.ReadString();
}

void TFixForm::SaveFormState(TCustomDBCell *, TWriter &AWriter)
{
    AWriter.WriteString(savedState);
}

namespace qiv::test {

QByteArray storedCell(TAdvCell &cell)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    cell.Store(writer);
    return buffer.data();
}

// The position shows whether the load read the bytes to their end or stopped before it.
void loadCell(TAdvCell &cell, const QByteArray &bytes, qint64 *consumed)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    cell.Load(reader);
    if (consumed)
        *consumed = reader.Position();
}

namespace {

QString stringArg(pascal::NativeCall &n, int i)
{
    return text::fromAnsi(pascal::toBytes(n.arg(i)));
}

void fire(pascal::NativeCall &n)
{
    // The data pointer is the cell given to declareCellTestFunctions(), which must outlive the
    // scripts that call Fire.
    static_cast<TCustomDBCell *>(const_cast<void *>(n.data))->ExecuteEvent(stringArg(n, 0));
}

void setFRaise(pascal::NativeCall &n)
{
    // Leaves the error in the shared runtime state and returns normally, unlike failFn(), which
    // throws.
    appRuntime().PendingScriptError = true;
    appRuntime().PendingScriptErrorText = stringArg(n, 0);
}

void traceFn(pascal::NativeCall &n)
{
    trace() << stringArg(n, 0);
}

// A native whose work fails, as a database call does, with the text given.
void failFn(pascal::NativeCall &n)
{
    throw Exception(stringArg(n, 0));
}

} // namespace

QStringList &trace()
{
    // One list for the whole process: lines stay until a test clears them.
    static QStringList lines;
    return lines;
}

void declareCellTestFunctions(TCustomDBCell &cell, TIFPSPascalCompiler &compiler)
{
    compiler.DeclareFunction({fire, &cell}, "procedure Fire(Name: string);");
    compiler.DeclareFunction({setFRaise, nullptr}, "procedure SetFRaise(Msg: string);");
    compiler.DeclareFunction({traceFn, nullptr}, "procedure Trace(S: string);");
    compiler.DeclareFunction({failFn, nullptr}, "procedure Fail(Msg: string);");
}

QString program(const QString &statements)
{
    return QStringLiteral("begin\n") + statements + QStringLiteral("\nend.");
}

} // namespace qiv::test
