/*
 * Makes a form's objects known to its scripts in two steps that need the same list: declaring
 * gives the compiler names and classes, binding gives the executor the instances.
 */
#include "shell/entryform/FormScriptObjects.h"

#include "core/DataSetReadOnly.h"
#include "core/TCustomDBCell.h"

#include "platform/data/TDataSet.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"

namespace qiv::shell {

QStringList declareFormObjects(TIFPSPascalCompiler &ACompiler, const QList<FormScriptObject> &AObjects)
{
    QStringList names;
    for (const FormScriptObject &o : AObjects) {
        ACompiler.DeclareVariable(o.name, o.className);
        names << QString::fromLatin1(o.name.toUpper());
    }
    return names;
}

void bindFormObjects(TIFPSExec &AExec, const QList<FormScriptObject> &AObjects)
{
    for (const FormScriptObject &o : AObjects)
        AExec.SetVarToInstance(o.name.toUpper(), o.instance);
}

void setCellReadOnly(TCustomDBCell *ACell, bool AValue)
{
    // A null cell is passed on as a null dataset, so the cell itself is not dereferenced.
    qiv::core::reopenReadOnly(ACell ? ACell->DATASET() : nullptr, AValue);
}

} // namespace qiv::shell
