#pragma once

#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// Chooses a table of one of the configured databases. Callers create it once, keep it and show
// it again; every showing refills the databases from DatabaseList and keeps the one chosen before.
// DBSecName is the INI section of the database whose tables are shown.
class TSelectTableDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectTableDlg(QWidget *parent = nullptr);

    QString DBSecName() const { return m_dbSecName; }
    // Shows the database's tables; a database that cannot be listed raises its EDatabaseError.
    void SetDatabaseName(const QString &name);
    // Shows the name as chosen and selects the table of that name in any letter case.
    void SetTableName(const QString &name);
    QString GetTableName() const;

    // "*.*" and "*" list every table; other patterns match names with "*" and "?" in any case.
    static bool matchesPattern(const QString &tableName, const QString &pattern);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillDatabases();
    void loadTables();
    void patternEdited();
    void takeSelectedAndAccept();
    void takeSelected();
    QListWidgetItem *selectedTable() const;

    QComboBox *m_databases = nullptr;
    QLineEdit *m_tableName = nullptr;
    QListWidget *m_tables = nullptr;
    QLineEdit *m_pattern = nullptr;
    QString m_dbSecName;
    QString m_loadedPattern;
};
