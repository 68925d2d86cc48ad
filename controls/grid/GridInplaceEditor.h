#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

class QCompleter;
class QStandardItemModel;
class QStringListModel;
class QToolButton;
class QTreeView;
class TColumn;
class TDBGrid;
class TQivColumn;

namespace qiv::controls {

// The editor a database grid places over its current cell: it starts from the field's edit text,
// offers the column's pick list (or the values of a lookup field) as a drop-down, hands the keys
// that move between cells to the grid, and writes its text into the field on commit.
class GridInplaceEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit GridInplaceEditor(TDBGrid *grid);

    TColumn *column() const;
    // Binds the editor to a column and loads the field's text.
    void attach(TColumn *column);
    void loadFromField();
    // Whether the text was changed since it was loaded.
    bool isModified() const { return m_modified; }
    // Writes a changed text into the field (the dataset must be editing); errors reach the caller.
    void commit();
    // Replaces the text as typing would (the first key that opened the editor).
    void typeText(const QString &text);
    void dropDown();
    // The drop-down list as last shown (nullptr before).
    QWidget *dropDownList() const;
    // The edit button of a browse-grid column (nullptr for other columns).
    QToolButton *editButton() const { return m_button; }
    // Presses and releases the edit button, as the mouse does.
    void pressEditButton();
    // The input method name the column asks for (empty: the system's choice).
    QString imeName() const { return m_imeName; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QStringList pickValues() const;
    // The browse grid's column the editor serves, with its settings (nullptr for other grids).
    TQivColumn *ehColumn() const;
    void attachEh(TQivColumn *column);
    void editButtonDown();
    void editButtonClicked();
    // The text to write for the typed one; false when the column refuses it.
    bool valueToWrite(TQivColumn *column, QString &value);

    TDBGrid *m_grid;
    QPointer<TColumn> m_column;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_values = nullptr;
    QStandardItemModel *m_table = nullptr;
    QTreeView *m_tablePopup = nullptr;
    QToolButton *m_button = nullptr;
    QString m_imeName;
    bool m_autoDrop = false;
    bool m_downHandled = false;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace qiv::controls
