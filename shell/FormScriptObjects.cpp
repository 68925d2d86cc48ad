/*
 * Makes form objects usable from a script in two steps: they are declared to the compiler by name
 * and class, then bound by name to live instances in the executor. It also switches a cell's
 * dataset between read-only and writable.
 */
#include "shell/FormScriptObjects.h"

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
        // Upper-cased as in bindFormObjects, so the returned names match the ones bound there
        // whatever case the list uses.
        names << QString::fromLatin1(o.name).toUpper();
    }
    return names;
}

void bindFormObjects(TIFPSExec &AExec, const QList<FormScriptObject> &AObjects)
{
    for (const FormScriptObject &o : AObjects)
        AExec.SetVarToInstance(QByteArray(o.name).toUpper(), o.instance);
}

void setCellReadOnly(TCustomDBCell *ACell, bool AValue)
{
    TDataSet *ds = ACell ? ACell->DATASET() : nullptr;
    if (!ds)
        return;
    // The property changes only while the dataset is closed, and Open follows even if it was
    // closed on entry.
    ds->Close();
    ds->setProperty("ReadOnly", AValue);
    ds->Open();
}

} // namespace qiv::shell
