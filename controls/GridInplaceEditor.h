#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

class QCompleter;
class QStringListModel;
class TColumn;
class TDBGrid;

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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList pickValues() const;

    TDBGrid *m_grid;
    QPointer<TColumn> m_column;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_values = nullptr;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace qiv::controls
