#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPlainTextEdit;
class TDatabase;

// Edits a database object's name, driver and parameters. The password parameter is typed into a
// masked field of its own, so that it is never shown on the screen.
class TDatabaseParamsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TDatabaseParamsDlg(QWidget *parent = nullptr);

    void load(const TDatabase &database);
    // Writes the dialog's values into the database object.
    void store(TDatabase &database) const;

    QLineEdit *databaseName = nullptr;
    QLineEdit *driverName = nullptr;
    QPlainTextEdit *params = nullptr;
    QLineEdit *password = nullptr;
};
