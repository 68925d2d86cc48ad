#pragma once

#include "core/DesignVersion.h"

#include <QtWidgets/QDialog>

class QMenu;
class QPlainTextEdit;
class TAdvDBTreeView;
class TDataSource;
class TTable;

// The code-sample browser "代码帮助": the tree of script samples kept in the database's
// "_EventsDemo" table beside the text of the chosen sample, both editable. An edited text is
// written when another sample is chosen or the browser closes. With OK the caller takes
// ChosenText(); the system clipboard is left alone.
class TfmEventsDemo : public QDialog
{
    Q_OBJECT

public:
    explicit TfmEventsDemo(QWidget *parent = nullptr);
    ~TfmEventsDemo() override;

    // Opens the samples table of the database and shows the first sample; false (with the
    // database's message shown) when the table cannot be opened.
    bool OpenSamples(const QString &databaseName);
    // The selected part of the shown sample, or the whole sample when nothing is selected.
    QString ChosenText() const;
    // The node whose sample is shown, -1 when none.
    int shownNodeId() const { return m_shownId; }

    void done(int result) override;

    TTable *Table1 = nullptr;
    TDataSource *DataSource1 = nullptr;
    TAdvDBTreeView *AdvDBTreeView1 = nullptr;
    QPlainTextEdit *DBRichEdit1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

private:
    void AdvDBTreeView1Change();
    // Writes the shown sample's text when it was edited, only over the text as it was read when it
    // was shown (DesignStore::storeRow); false when the user chose to go back to the edit.
    bool postPendingEdit();
    // Shows the sample of the node id as stored now.
    void showSample(int id);

    QString m_databaseName;
    QString m_tableName;
    int m_shownId = -1;
    QString m_shownName;
    qiv::core::DesignVersion m_read;
    // Going back to the sample whose store was cancelled: no store on the way.
    bool m_returning = false;
    bool m_loading = false;
    bool m_edited = false;
};
