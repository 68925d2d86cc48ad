#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TAdvCheckBox;
class TQueryCell;
class TQueryTableCell;

// Asks the values of a query's ":name" parameters, for query cells and query-entry cells alike.
// A parameter whose name is itself an expression is filled from it without asking. On OK every
// asked parameter gets the typed value (an empty value becomes "%", which matches every value
// where the SQL compares with LIKE) and is published as a report variable; values always travel
// as parameter values, never as SQL text.
class TParamDialog : public QDialog
{
    Q_OBJECT

public:
    enum Column { NameColumn, TypeColumn, ValueColumn };

    explicit TParamDialog(TQueryCell *cell, QWidget *parent = nullptr);
    ~TParamDialog() override;

    // The type texts offered, in order; "字符" stands for three string types and reads as the first.
    static const QStringList &typeTexts();
    static QString ParamTypeName(int fieldType);
    static int ParamTypeOf(const QString &text);

    // Fills parameters named by expressions and lists the others; the number listed.
    int LoadParams();
    QTableWidget *ParamGrid() const { return m_grid; }
    TAdvCheckBox *AdvChkBoxAutoParam() const { return m_autoParam; }

    // The distinct values of the row's column for the value list, from the main database. Only
    // identifiers are accepted for the column and the table(s), and they go in quoted; any other
    // source gives no list. Errors give no list.
    QStringList valueList(int row) const;
    // The statement the value list runs, empty when the names are not identifiers.
    QString valueListSQL(const QString &paramName) const;

    // The whole question: false for a ":" command or a cancelled dialog.
    static bool execute(TQueryCell *cell);

private:
    void btnOKClick();
    bool evalParamName(int index);
    int fittingWidth() const;

    QPointer<TQueryCell> m_cell;
    QTableWidget *m_grid = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    TAdvCheckBox *m_autoParam = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    // The cell's parameter positions, one per grid row.
    QList<int> m_paramList;
    // The type texts as listed: only a type the user changed is written back.
    QStringList m_listedTypes;
};

// The parameters of a query cell; true when the query may open.
bool EditQueryCellParams(TQueryCell *cell);
// The parameters of a query-entry cell, with the same contract.
bool EditQueryTableCellParams(TQueryTableCell *cell);
