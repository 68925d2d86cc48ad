#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QListWidget;
class TSeSkinEngine;

// A list of lines to choose one from, with OK and cancel below it.
class TSelectItemForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectItemForm(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    // The selected line; empty when none is selected.
    QString selectedLine() const;

private:
    QListWidget *m_list = nullptr;
};

// result: the line chosen with OK; empty when cancelled or confirmed without a selection. A non-empty
// caption replaces the form's; the skin engine draws nothing.
void SelectItemFromList(const QStringList &lines, TSeSkinEngine *skinEngine, const QString &caption,
                        QString &result);
