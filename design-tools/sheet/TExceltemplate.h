#pragma once

#include "design-tools/sheet/SheetTemplateStore.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QToolButton;
class TAdvDBTreeView;
class TDataSource;
class TTable;

namespace qiv::designtools {
class SheetGrid;
}

// The spreadsheet-template manager "Excel报表模板管理": the tree of templates kept in the
// database's "_ExcelTemp" table beside the chosen template's sheets. A template is imported from
// a workbook file (打开), opened in the desktop's spreadsheet program through the working file
// (显示) and stored back from that file (保存); 另存 writes the grid's workbook, edits included,
// to a file of the user's choice and leaves the database alone.
class TExceltemplate : public QDialog
{
    Q_OBJECT

public:
    explicit TExceltemplate(QWidget *parent = nullptr);
    ~TExceltemplate() override;

    // Opens the template table of the database; false (with the database's message shown) when
    // the table cannot be opened.
    bool OpenTemplates(const QString &databaseName);
    void SetWorkingFile(const QString &fileName) { m_workingFile = fileName; }
    QString WorkingFile() const { return m_workingFile; }

    // The commands behind the buttons, after their file dialogs. Errors are raised. Each store
    // writes only over the template as it was read when it was chosen: another program's store
    // since gets the question of DesignStore (重新载入 shows the other program's template).
    void ImportFile(const QString &fileName);
    void SaveAs(const QString &fileName);
    void StoreWorkingFile();
    void ShowWorkingFile();
    void RenameTemplate();
    void SetTemplateInfo();

    TTable *Table1 = nullptr;
    TDataSource *DataSource1 = nullptr;
    QLabel *Panel1 = nullptr;
    TAdvDBTreeView *AdvDBTreeView1 = nullptr;
    QLabel *PanelCommand = nullptr;
    QLabel *PanelCellVal = nullptr;
    QLineEdit *EdCell = nullptr;
    qiv::designtools::SheetGrid *Data = nullptr;
    QToolButton *btnSave = nullptr;
    QToolButton *btnSaveAs = nullptr;
    QToolButton *btnOpen = nullptr;
    QSlider *TrackBar1 = nullptr;
    QLabel *LabelZoom = nullptr;
    QToolButton *btnStyle = nullptr;
    QToolButton *btnRename = nullptr;
    QToolButton *btnInfo = nullptr;
    QToolButton *btnShow = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnClose = nullptr;
    QMenu *PopupMenu1 = nullptr;

private:
    void AdvDBTreeView1Change();
    void btnOpenClick();
    void btnSaveClick();
    void btnSaveAsClick();
    void TrackBar1Change();
    // Stores into the chosen template through write, over m_read (the rule above); true when
    // stored. The tree shows what is stored afterwards, and after 重新载入 the header and the grid too.
    bool storeTemplate(const QString &what,
                       const std::function<bool(const qiv::designtools::SheetTemplateStore &, qiv::designtools::SheetTemplateStore::Template &)>
                           &write);
    QToolButton *toolButton(const QString &name, const QString &caption, void (TExceltemplate::*handler)());

    QString m_databaseName;
    QString m_workingFile;
    // The chosen template as read when it was chosen, or last stored.
    std::optional<qiv::designtools::SheetTemplateStore::Template> m_read;
    int m_readId = 0;
};

namespace qiv::designtools {

// Opens the manager modally over the platform database with the working file given.
void ExecuteExcelTemplateManager(QWidget *parent, const QString &workingFile);

} // namespace qiv::designtools
