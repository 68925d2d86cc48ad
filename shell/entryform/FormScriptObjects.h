#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QStringList>

class QObject;
class TCustomDBCell;
class TIFPSExec;
class TIFPSPascalCompiler;

namespace qiv::shell {

// One object a node form offers its scripts besides its components: the variable's name and
// class, and the object it is bound to when a script runs (nullptr binds nil).
struct FormScriptObject
{
    QByteArray name;
    QByteArray className;
    QObject *instance;
};

// Declares the objects in order and gives back their names in upper case, which the form's
// components then cannot take.
QStringList declareFormObjects(TIFPSPascalCompiler &ACompiler, const QList<FormScriptObject> &AObjects);
// Binds each object under its name in upper case.
void bindFormObjects(TIFPSExec &AExec, const QList<FormScriptObject> &AObjects);

// The script procedure Readonly on a cell: its dataset is reopened read-only or writable.
void setCellReadOnly(TCustomDBCell *ACell, bool AValue);

} // namespace qiv::shell
