#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include "platform/data/DbTypes.h"

class QPushButton;
class QTabWidget;
class TAdvDBCheckBox;
class TAdvDBText;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBNavToolBtn;
class TDataSet;
class TDataSource;
class TSeSkinEngine;
class TSelectTableDlg;

namespace qiv::designtools {
class DictTypeCombo;
}

// The field dictionary editor "编辑字典": edits the dictionary rows its caller hands in (already
// restricted to one table or one query-entry cell): each field's title, forced editor type, the
// required and searchable flags, its description and its four lookup sources. Rows are written
// as they are posted or deleted; either marks the editor changed, and only then does closing it
// report OK, so that a caller reloads its fields exactly when the dictionary changed.
class TDictDesignDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TDictDesignDlg(QWidget *parent = nullptr);
    ~TDictDesignDlg() override;

    // Shows the editor modally over the rows of Dict (the caller's, open or opened here), from its
    // first row; the type texts of its Type and IType fields go through the editor's names only
    // while it is shown. "关闭" posts a pending edit and reports Accepted when a row was posted or
    // deleted, Rejected otherwise; closing the window otherwise drops a pending edit and reports
    // Rejected. Dictionary errors are shown, and the editor stays open.
    QDialog::DialogCode EditDictionary(TDataSet *Dict, TSeSkinEngine *SkinEngine);

    // Makes the current row look up its values in the table Name: the row goes into edit mode,
    // LKTABLECODE takes the name and both field lists offer that table's fields.
    void SetLookupTable(const QString &Name);
    void CloseClick();
    void BrowseClick();
    void LookupTableExit();

    TDBNavToolBtn *NavButtons[9] = {};
    QPushButton *Close = nullptr;
    TDBGrid *DBGrid1 = nullptr;
    TDBEdit *NameEdit = nullptr;
    TAdvDBText *DBText1 = nullptr;
    qiv::designtools::DictTypeCombo *ITypeCombo = nullptr;
    TAdvDBCheckBox *RequiredCheck = nullptr;
    TAdvDBCheckBox *AdvDBCheckBox2 = nullptr;
    QTabWidget *Pages = nullptr;
    QTabWidget *SearchPages = nullptr;
    TDBMemo *DescriptMemo = nullptr;
    TDBMemo *ItemsMemo = nullptr;
    TAdvDBCheckBox *AutoRecCheck = nullptr;
    TDBEdit *LookupTable = nullptr;
    QPushButton *BrowseButton = nullptr;
    TDBComboBox *FieldCombo = nullptr;
    TDBComboBox *ResultCombo = nullptr;
    TDBMemo *QueryMemo = nullptr;

    TDataSource *dataSource() const { return m_source; }
    bool changed() const { return m_changed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString databaseName() const;
    // A write of the dictionary refused because another program wrote or deleted the row since
    // this editor read it: a deleted row is said in words (and leaves the list once the write
    // has ended; nothing makes it again); a changed one is asked about (DesignStore): 覆盖 writes
    // over it, 重新载入 shows it and writes nothing, 取消 goes back to the edit. Other errors are
    // left to action as it is.
    void settleChangedRow(TDataSet &dict, const EDatabaseError &error, TDataAction &action, bool deleting);

    TDataSource *m_source = nullptr;
    QPointer<TSelectTableDlg> m_chooser;
    bool m_changed = false;
    // The user typed in LookupTable since it last took a table.
    bool m_lookupTableEdited = false;
};
