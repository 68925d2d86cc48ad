#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QPlainTextEdit;
class QPushButton;

// The string list editor of list-valued properties: the lines in a memo, "OK" writes them back,
// "Cancel" leaves the subject as it was even after "Load".
class Tf_StrListEd : public QDialog
{
    Q_OBJECT
public:
    explicit Tf_StrListEd(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;

private:
    void BitBtn3Click();
    void BitBtn4Click();
};

// Edits the lines: true, and the lines replaced, only after "OK".
bool EditStringsProperty(QStringList &Lines, QWidget *parent = nullptr);

// The memo's text as lines: a last line break does not add an empty line.
QStringList memoLines(const QString &text);
