#pragma once

#include <QtCore/QString>

class QWidget;

namespace qiv::shell {

// The local database's copies of the node table, the field dictionary and the master/detail
// table ("zv_cells", "zv_columns", "zv_MasterDetail"), which the main window's views show when
// the local database is in use. A copy is made again when its version counter in the platform
// database ("serialno") differs from the one remembered locally ("DecideUpdate"), or on a first
// run. Each copy replaces its table and its counter together or not at all.
class LocalNodeTables
{
public:
    // mainDatabase, localDatabase: the names of the two database objects.
    LocalNodeTables(QString mainDatabase, QString localDatabase);

    // Brings the local database's tables up to date and the copies in line with the platform
    // tables. True when the views may show the copies. A failure is reported (message context
    // "localTables.failed") and gives false: the program then shows the platform tables, and every
    // copy keeps what it held before the failed one began.
    bool RefreshLocalNodeTables(bool firstRun, QWidget *parent = nullptr);

    // Replaces the local table by the rows of the platform table (the columns both have) and
    // remembers remoteVersion in localCounter, in one transaction of the local database.
    void CopyRemoteTable(const QString &sourceTable, const QString &localTable, const QString &localCounter,
                         qint64 remoteVersion);
    void CopyCellsTable(qint64 remoteVersion);
    void CopyColumnsTable(qint64 remoteVersion);
    void CopyMasterDetailTable(qint64 remoteVersion);

private:
    QString m_main;
    QString m_local;
};

} // namespace qiv::shell
