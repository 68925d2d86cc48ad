#pragma once

#include "shell/entryform/TCellDataForm.h"

#include <QtCore/QPointer>

class QMenu;
class TDataSource;
class TQuery;
class TTable;

// The run form of empty entry nodes (template "自定义窗体"): a free page for designed controls
// over the cell's table, when it has one, with a toolbar of record actions, a print menu and five
// spare datasets that the scripts set up themselves. Enter walks the page's controls; past the
// last one it goes to the next record, and past the last record it appends one, unless the record
// being added still holds nothing. Without a table the form shows its toolbar and page and runs
// only the form events.
class TNullForm : public TCellDataForm
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TNullForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TNullForm() override;

    // The spare datasets and their sources, named as the scripts know them.
    QToolButton *reportBut = nullptr;
    QMenu *ReportPopup = nullptr;
    TQuery *Query1 = nullptr;
    TTable *Table3 = nullptr;
    TTable *Table4 = nullptr;
    TTable *Table5 = nullptr;
    TTable *Table6 = nullptr;
    TDataSource *DataSource3 = nullptr;
    TDataSource *DataSource4 = nullptr;
    TDataSource *DataSource5 = nullptr;
    TDataSource *DataSource6 = nullptr;
    TDataSource *DataSource7 = nullptr;

    // Whether the cell names a table for the form.
    bool hasTable() const;
    // 1 without a table; 3 without a database or table name or when the table does not open
    // (an opening error is shown first); else 1.
    int PrepareData() override;
    void RefreshFilter() override;
    void FormShow() override;

    // Caption-bar button 3 "数据": while the cell has no table, its data design; a table chosen
    // there is opened and laid out at once, and the record actions work on it.
    void CaptionbtnButtons3Click();
    void reportButClick();
    // "打印表单" (one record) and "打印表单(多)" (all records).
    void reportitem1Click();
    void reportitem2Click();
    // The form's page printed through the printed-form tool: all records or the current one.
    void printForm(bool allRecords);
    // The Excel report items: the cell's event named after the item and ".OnClick".
    void ReportItemClick(QObject *Sender);
    // Query1's record filter: the pinyin search text of the scripts against the first field.
    void Query1FilterRecord(TDataSet *DataSet, bool &Accept);

    // Every character runs ".OnKeyPress" with the character in the script's Key; the control
    // receives what the script leaves there (nothing for #0).
    void AOnKeyPress(QObject *Sender, QChar &Key) override;
    // The grid's column is the scripts' Column while its ".OnCellClick" runs.
    void AOnCellClick(QObject *Column) override;
    QList<qiv::shell::FormScriptObject> scriptObjects() override;
    void DeclareScriptObjects(TIFPSPascalCompiler &ACompiler) override;

    // The column of the cell click being handled; nullptr outside one.
    QObject *clickedColumn() const { return m_clickedColumn; }
    // The cell the custom form shown last publishes to the script procedure Readonly.

protected:
    bool handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent) override;
    // Errors of the stored properties do not stop the showing.
    void applyTemplateProps() override;

private:
    void buildToolBar();
    // After the last control: the next record, or a new one past the last.
    void advanceRecord();

    QPointer<QObject> m_clickedColumn;
};
