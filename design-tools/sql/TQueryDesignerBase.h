#pragma once

#include "design-tools/sql/SqlDesignState.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QsciScintilla;
class TColumn;
class TDBGridEh;
class TPopupListbox;
class TQueryCell;
class TReader;
class TSeSkinEngine;
class TWriter;

namespace qiv::designtools {
class SqlTreeWidget;
}

// What the two visual SQL designers "设计查询" share: the tree of tables, fields, calculated
// fields, condition, grouping and ordering with the resource list it is built from, the SQL page,
// the result page's grid, the title panel's buttons, the pick lists and the saving into the cell.
// The tree goes to and from the cell's BUILDDATA as SqlDesignState; the SQL is built from it.
// The designer works on its cell in place; storing the cell is the caller's business.
class TQueryDesignerBase : public QDialog
{
    Q_OBJECT

public:
    // The pages of ModeBook, in their order.
    enum Page { StructPage = 0, SqlPage = 1, ResultPage = 2 };

    TQueryDesignerBase(QWidget *AOwner, TQueryCell *ACell);
    ~TQueryDesignerBase() override;

    TQueryCell *cell() const;
    void setSkinEngine(TSeSkinEngine *ASkinEngine);

    // Replaces the SQL editor's text with the statement the tree gives.
    void BuildSQL();
    void WriteTreeState(TWriter &Writer) const;
    // Replaces the roots' children and the condition with what the stream holds; a damaged stream
    // raises the filer's error and leaves the tree as it was.
    void ReadTreeState(TReader &Reader);
    qiv::designtools::SqlDesignState designState() const;
    void setDesignState(const qiv::designtools::SqlDesignState &state);
    QStringList sqlLines() const;

    // Writes the designer into the cell: the hand-written SQL, or the tree when it has a table
    // (without one the stored design stays); then the cell is reset and the marks cleared. From
    // then on the designer closes with OK, whatever is answered about later changes.
    void SaveToCell();
    // "保存": SaveToCell; on the result page the saved query is opened again.
    void btnSaveClick();

    void SQLTreeChange();
    // Appends the selected resource to the selected node.
    void ResourceListDblClick();
    // Deletes the selected node when it may go, asking first for one with children.
    void deleteSelectedNode();
    void miNewCalcFieldClick();
    // True and false show on the result page as a check mark or an empty cell.
    void BrowseGridDrawColumnCell(QPainter &canvas, const QRect &rect, TColumn *column, int state);
    void miSetPatternClick();
    void miBrowseAllClick();
    void toggleOrderDirection(QTreeWidgetItem *item);
    void ChkFilterClick();
    void DBNameChange();
    void btnSetReportClick();
    void btnSetChartClick();
    void btnOpenFileClick();
    void btnSaveFileClick();

    bool changed() const { return m_changed; }
    bool saved() const { return m_saved; }
    QTreeWidgetItem *root(int state) const;
    QString tablePattern() const { return m_pattern; }
    const QStringList &functionNames() const { return m_functionNames; }

    // Title panel.
    QPushButton *btnSaveFile = nullptr;
    QPushButton *btnOpenFile = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnSetReport = nullptr;
    QPushButton *btnSetChart = nullptr;
    QComboBox *DBName = nullptr;
    QCheckBox *ChkFilter = nullptr;
    // Pages.
    QTabWidget *ModeBook = nullptr;
    QWidget *Struct = nullptr;
    QWidget *SQL = nullptr;
    QWidget *Result = nullptr;
    qiv::designtools::SqlTreeWidget *SQLTree = nullptr;
    QLabel *CaptionPanel = nullptr;
    QStackedWidget *Notebook = nullptr;
    QListWidget *ResourceList = nullptr;
    QPlainTextEdit *WhereEdit = nullptr;
    QsciScintilla *SQLSyntax = nullptr;
    TDBGridEh *BrowseGrid = nullptr;
    TPopupListbox *Tips = nullptr;
    TPopupListbox *Tips2 = nullptr;
    QMenu *TableMenu = nullptr;
    QMenu *TableRootMenu = nullptr;
    QMenu *FieldMenu = nullptr;
    QMenu *CalcMenu = nullptr;

protected:
    // The page the designer shows first.
    void finishConstruction(Page firstPage);
    // Leaving the structure page with hand-written SQL: whether the design changed there is to
    // take its place (asked).
    bool replacesHandWrittenSql();
    // Leaving and arriving on pages; the result page differs between the two designers.
    virtual void resultPageArrived() = 0;
    virtual void otherPageArrived();
    // Whether closing must ask to save, and what "Yes" does before the designer closes with OK.
    virtual bool needsSaveQuestion() const;
    virtual void confirmSave() { SaveToCell(); }
    // What a designer keeps in the cell beyond the query, written by every save.
    virtual void saveCellChoices() {}
    // Returns to the SQL page after a statement that would not open.
    void backToSqlPage();
    // Closes the cell's query and gives it the editor's statement: true when the query may open,
    // that is when it has a statement and its parameters, if any, were confirmed by askParams.
    bool prepareResultQuery(const std::function<bool()> &askParams);
    void setChanged() { m_changed = true; }
    void clearMarks();
    // Something was written into the cell for good (as "保存" writes): the designer closes with OK.
    void markSaved() { m_saved = true; }

    // Closing asks about unsaved changes.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<TQueryCell> m_cell;
    QPointer<TSeSkinEngine> m_skinEngine;

private:
    void buildWidgets();
    void readFunctionList();
    void LoadFromCell();
    void ModeBookChange(int index);
    // Closes the cell's query, and resets the cell when a save was waiting for that.
    void closeResultQuery();
    void SQLSyntaxChange();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, int image, int state);
    void listTables();
    void listFields(QTreeWidgetItem *node, bool withStar);
    QString dataRootText() const;
    void nodeDeleted(QTreeWidgetItem *item);
    void treeItemChanged(QTreeWidgetItem *item);
    // A label editor opened on a tree node: a calculated field's gets the pick lists.
    void SQLTreeEditing(QTreeWidgetItem *item, QWidget *editor);
    // Pick lists: the fields, tables and functions of Tips, opened for the target edit.
    void TipsGetItems(int Kind, QStringList &List);
    void TipsSendValue(int Kind, QString &S, int &Offset, bool &AutoSend);
    // An empty condition memo just entered offers the fields of its one table, or the tables.
    void offerConditionStart();
    // Tells the user why the SQL function list offers nothing.
    void sayNoFunctions();
    bool pickListKey(QWidget *target, QKeyEvent *key);
    void toggleFunctionHint(QWidget *target);
    void insertFileAtCaret();
    QString wordAtCaret(QWidget *target) const;
    void insertIntoSqlEditor(const QString &text);

    QStringList m_functionNames;
    QStringList m_functionHints;
    // The INI file the function list was read from.
    QString m_functionFile;
    QString m_pattern;
    bool m_changed = false;
    // SaveToCell has written into the cell.
    bool m_saved = false;
    // A save on the open result page: the cell's reset waits until that query closes.
    bool m_resetOnClose = false;
    bool m_suppress = false;
    bool m_whereModified = false;
    // The design as it stood when the structure page was last reached: a change made there while
    // the SQL is hand-written is offered to replace it.
    QByteArray m_designSeen;
    int m_currentPage = -1;
    bool m_shownOnce = false;
    QString m_calcOldText;
    QPointer<QWidget> m_pickTarget;
    // The word at the caret when the fields list was asked for.
    QString m_caretWord;
    QLabel *m_hint = nullptr;
};
