#pragma once

#include <QtWidgets/QDialog>

class QPlainTextEdit;

// Asks for an ADO dataset's connection string ("Provider=…;Data Source=…").
class TConnectionStringDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TConnectionStringDlg(QWidget *parent = nullptr);

    QString connectionString() const;
    void setConnectionString(const QString &text);

private:
    QPlainTextEdit *m_text;
};
