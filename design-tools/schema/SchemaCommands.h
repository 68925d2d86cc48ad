#pragma once

#include "platform/data/SchemaRunner.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <exception>

class QWidget;

namespace qiv::designtools {

// The schema manager's changes, each one a fixed sequence of statements in the manager's words
// run through a SchemaRunner, with its questions and messages (through the message service,
// context ids "dbManage.*"). A change that stops half way is rolled back whole: a table is
// overwritten, and a column converted, in one transaction. The program's own tables are refused.
// Each command returns true when it changed the database.
class SchemaCommands
{
public:
    // One row of the new-table editor, as the working table holds it.
    struct NewColumn
    {
        QString name;
        QString typeName; // one of newTableTypeNames()
        QString length;
        QVariant notNull; // "True", "False", or null for a box never clicked
    };

    // protectedTables: the tables the program needs to run (any case).
    SchemaCommands(qiv::data::SchemaRunner &runner, QWidget *parent, QStringList protectedTables = {});

    // The platform's own tables under the database-name prefix, and the schema's version table.
    static QStringList platformTables(const QString &prefix);
    // Whether the name, as the database resolves it (schema prefix, letter case), is one of the
    // protected tables.
    bool isProtected(const QString &table) const;

    bool SaveTable(const QString &name, const QList<NewColumn> &rows);
    bool DropTable(const QString &name);
    bool AddColumn(const QString &table, const QString &field, const QString &word, const QString &defaultValue,
                   const QString &length, bool notNull);
    bool AlterFieldType(const QString &table, const QString &field, const QString &oldTypeName, const QString &word,
                        const QString &length, const QString &defaultValue, bool notNull);
    bool DropColumn(const QString &table, const QString &field);
    bool AddIndex(const QString &table, const QString &field, bool unique);
    bool DropIndex(const QString &table, const QString &index);

private:
    bool refuseProtected(const QString &table) const;
    void message(const QString &context, const QString &text, int icon) const;
    // The manager's message for a failed step, followed by the database's own words.
    void failed(const QString &context, const QString &text, const std::exception &e) const;
    // Runs a statement whose failure stops the command: false after the message.
    bool step(const qiv::data::SchemaStatement &statement, const QString &context, const QString &failure);
    // Runs a statement whose failure does not stop the command: it is undone alone and shown.
    void sideStep(const qiv::data::SchemaStatement &statement);

    qiv::data::SchemaRunner &m_runner;
    QWidget *m_parent = nullptr;
    QStringList m_protected;
};

} // namespace qiv::designtools
