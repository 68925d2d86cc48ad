#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TAdvDBComboBox;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TDataSource;
class TDatabase;
class TTable;

namespace qiv::data {
class SqlSchemaRunner;
}

namespace qiv::designtools {
class SchemaCommands;
}

// The database schema manager "数据库管理": the tree of the platform database's tables (with
// their field, index and default lists), views and procedures, the panes that show a table's
// fields and indexes, the field editor and the new-table editor over the window's own rows of
// the working table "tablefield", and the commands that create, alter and drop tables, columns and indexes. It
// works through the main database object's connection, on SQLite or PostgreSQL alike; the
// program's own tables are shown but not changed. Only the administrator may open it.
class TDBManageFrm : public QDialog
{
    Q_OBJECT

public:
    // What a tree node stands for (kept in the node's data).
    enum NodeKind {
        nkTablesRoot = 1, nkViewsRoot, nkProceduresRoot, nkTable, nkFieldList, nkIndexList, nkDefaultList, nkField,
        nkView, nkProcedure, nkNewTable
    };
    enum class Mode { None, Add, Edit };

    // The manager's state that outlives one opening: the operation mode of the field editor, the
    // current table and the current field.
    struct State
    {
        Mode OperationMode = Mode::None;
        QString CurrentTable;
        QString CurrentField;
    };
    static State &state();

    // database: the main database object; the manager closes and reopens it while it shows a
    // field list, which closes every dataset opened on it (the opener reopens its own).
    TDBManageFrm(QWidget *AOwner, TDatabase *database);
    ~TDBManageFrm() override;

    static NodeKind kindOf(const QTreeWidgetItem *node);

    // Components, by the names of the layout.
    QToolBar *ToolBar1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *RightPane = nullptr;
    QListWidget *ListBox2 = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    QListWidget *LstDefault = nullptr;
    QLabel *Tabproper = nullptr;
    QStackedWidget *Panel2 = nullptr;
    QWidget *EditTable = nullptr;
    QWidget *NewTable = nullptr;
    QLineEdit *Fiename = nullptr;
    QComboBox *Fietype = nullptr;
    QLineEdit *Fielong = nullptr;
    QComboBox *Fietype1 = nullptr;
    QLineEdit *Fielong1 = nullptr;
    QLineEdit *Def = nullptr;
    QLineEdit *Def1 = nullptr;
    QCheckBox *FieNull = nullptr;
    TDBNavigator *DBNavigator1 = nullptr;
    TDBEdit *DBFieName = nullptr;
    TAdvDBComboBox *DBFieType = nullptr;
    TDBEdit *DBLong = nullptr;
    TDBCheckBox *DBNull = nullptr;
    TTable *TabADO = nullptr; // the working field table "tablefield", on the main database object
    TDataSource *DataSource1 = nullptr;

    // The tree's popup menu, in its order.
    QMenu *FieldMenu = nullptr;
    QAction *TableNew = nullptr;       // 新建表
    QAction *AddField = nullptr;       // 增加字段
    QAction *DeleteField = nullptr;    // 删除字段
    QAction *EditField = nullptr;      // 修改字段
    QAction *EditTableName = nullptr;  // 修改表名
    QAction *EditFieldName = nullptr;  // 修改字段名
    QAction *AddIndex = nullptr;       // 设为索引
    QAction *AddUniqueIndex = nullptr; // 设为唯一索引
    QAction *CancelMenu = nullptr;     // 取消操作
    QAction *tabledelete = nullptr;    // 删除表
    // The index list's popup menu.
    QMenu *IndexMenu = nullptr;
    QAction *Fiedelete = nullptr; // 删除

    // The toolbar's buttons, by their hints.
    QAction *Spd_AddField = nullptr;
    QAction *Spd_EditField = nullptr;
    QAction *Spd_Savefield = nullptr;
    QAction *Spd_DeleteField = nullptr;
    QAction *Spd_EditFieldName = nullptr;
    QAction *Spd_AddIndex = nullptr;
    QAction *Spd_AddUniqueIndex = nullptr;
    QAction *Spd_NewTable = nullptr;
    QAction *Spd_SaveTab = nullptr;
    QAction *Spd_DeleteTable = nullptr;
    QAction *Spd_EditTableName = nullptr;
    QAction *Spd_Refresh = nullptr;

    // Handlers, as the components call them; each reports its own errors.
    void FormShow();
    void TreeView1Click();
    void ListBox2Click();
    void DBGrid1DblClick();
    void CancelMenuClick();
    void FormClose();
    void TableNewClick();
    void TreeView1Edited(QTreeWidgetItem *node);
    void Spd_SaveTabClick();
    void tabledeleteClick();
    void AddFieldClick();
    void Spd_AddFieldClick();
    void EditFieldClick();
    void Spd_SavefieldClick();
    void DeleteFieldClick();
    void AddIndexClick();
    void AddUniqueIndexClick();
    void FiedeleteClick();

    // The node of a table under 表, and of one of its lists; null when there is none.
    QTreeWidgetItem *tableNode(const QString &table) const;
    QTreeWidgetItem *listNode(const QString &table, NodeKind kind) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildToolBar();
    void buildEditors();
    void buildNewTableEditor();
    void buildMenus();
    void showPane(QWidget *pane);
    void showTableNames();
    void rebuildTree();
    void fillFieldNodes(QTreeWidgetItem *fieldList);
    void showFieldList(const QString &table);
    void showField(const QString &table, const QString &field);
    void showIndexes(const QString &table);
    void enableMenu(QTreeWidgetItem *node);
    void setFieldEditorsEnabled(bool name, bool converted);
    void clearConverted();
    void typeChosen(QComboBox *box, QLineEdit *length);
    void nullClicked(bool checked);
    void startAddField();
    void openWorkTable();
    void emptyWorkTable();
    QString workTableName() const;
    void createIndex(bool unique);
    void run(void (TDBManageFrm::*handler)());
    // Takes the new table's name as typed so far, when its label is still being edited.
    void finishNaming();
    // Opens the label of the table not yet made for its name to be typed.
    void editNewTableName(QTreeWidgetItem *node);

    QPointer<TDatabase> m_database;
    // This window's mark in the working table's Owner column, made when it opens: its rows are
    // its own, and another window's rows are neither shown nor emptied here.
    QString m_owner;
    std::unique_ptr<qiv::data::SqlSchemaRunner> m_runner;
    std::unique_ptr<qiv::designtools::SchemaCommands> m_commands;
    bool m_shown = false;
    // The tree's label is being typed over for a new table.
    bool m_editingName = false;
    // The label editor of the new table's name while it is open.
    QPointer<QWidget> m_nameEditor;
    // ListBox2 shows index names (else table names).
    bool m_listShowsIndexes = false;
    // The node the current node just changed to: the click that changed it runs no second time.
    QTreeWidgetItem *m_changedTo = nullptr;
};

namespace qiv::designtools {

// The main window's "数据库管理": the manager over the main database object, shown modally and
// freed; refused, with a message, to anyone but the administrator.
void ShowDBManage(QWidget *owner);

} // namespace qiv::designtools
