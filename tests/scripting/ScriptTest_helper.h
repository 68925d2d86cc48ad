#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

// What the program wires at start-up for its scripts: the component model's published properties.
// Every test program of scripts calls it first.
void installScriptWiring();

// Runs a script against the full script API as the command-line runner does (Write/WriteLn go to
// output) and reports what happened.
struct ScriptOutcome {
    bool compiled = false; // compiled and loaded
    bool ran = false;
    QString output;
    QString report; // compiler messages, "Cannot Import ...", or the run-time error
};
ScriptOutcome runScript(const QString &source);
// The same with host objects bound to variables of those names and classes.
class QObject;
struct ScriptObject {
    QByteArray name;
    QByteArray cls;
    QObject *object;
};
ScriptOutcome runWithObjects(const QString &source, const QList<ScriptObject> &objects);
// A script whose executor lives on after it ran, so that the handlers it assigned keep running.
class TIFPSExec;
class LiveScript
{
public:
    LiveScript();
    ~LiveScript();
    // A compile failure reports every compiler message, one per line.
    ScriptOutcome run(const QString &source, const QList<ScriptObject> &objects);
    // What the handlers wrote since the script ran.
    QString output() const { return *m_output; }
    // The error the last handler that failed outside the script's run left (as the program's
    // debugger and error box are told of it).
    QString lastError() const;

private:
    std::unique_ptr<TIFPSExec> m_exec;
    std::shared_ptr<QString> m_output;
};
ScriptOutcome runWithObject(const QString &source, const QByteArray &name, const QByteArray &cls, QObject *object);

// The same with native objects: each is a variable of the script named and typed as given.
struct ScriptVariable {
    QByteArray name;
    QByteArray className;
    QObject *object = nullptr;
};
ScriptOutcome runScriptWith(const QList<ScriptVariable> &variables, const QString &source);

// The first column of the first row a query gives on an SQLite file (empty when none), read
// through a connection of its own, as another program would see the file.
QString sqliteValue(const QString &file, const QString &sql);

// The number of the memory block the next AllocMem of a script makes; the blocks after it follow
// in order. scriptBlock gives a block's bytes (empty when it is gone).
qint64 nextScriptBlock();
QByteArray scriptBlock(qint64 number);
