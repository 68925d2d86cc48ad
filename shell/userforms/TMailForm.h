#pragma once

#include "shell/entryform/TCellDataForm.h"

#include <QtCore/QPointer>

class TADOQuery;
class TDataSource;
class TQuery;
class TSeSkinItem;
class TSeSkinMenuBar;
class TSeSkinPanel;
class TSeSkinSpeedButton;
class TSplitter;
class TSQLDBTreeView;
class TImageList;
class TStatusBar;

// The run form of table nodes with the template "察看邮件": a mail reader's page, with a folder
// tree, a message list, a title panel of mail buttons and the administrator's menu. The form does
// no mail work itself: the list shows the rows of its own query Query1, whose SQL the node's
// scripts or the folder tree supply, and the mail buttons act through the node's scripts. The
// page stands on the design stage, so design mode links the buttons' events and a stored layout
// brings the page back as it was designed; the cell's own table is opened as in the entry form.
// A cell that is not a table cell is refused with a message.
class TMailForm : public TCellDataForm
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TMailForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TMailForm() override;

    TSeSkinMenuBar *SeSkinMenuBar1 = nullptr;
    TSeSkinItem *CustomItem1aa = nullptr;
    TSeSkinItem *start = nullptr;
    TSeSkinItem *Cancel = nullptr;
    TSeSkinItem *CustomItem5 = nullptr;
    // The page on the stage. SeSkinSpeedButton1 and 2 are the base's members, holding the
    // buttons "新邮件" and "接收" here.
    TSeSkinPanel *MailTitlePanel = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton3 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton4 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton5 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton6 = nullptr;
    TSQLDBTreeView *SQLDBTreeView1 = nullptr;
    TSplitter *Splitter1 = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    // The list's query, linked to the cell: its dataset events run the cell's "Query1." scripts.
    TDataSet *Query1 = nullptr;
    TQuery *Query2 = nullptr;
    TADOQuery *ADOQuery1 = nullptr;
    TDataSource *DataSource2 = nullptr;
    // The pictures of the list's flag columns' titles: 已查看, 已处理, 移出, 删除.
    TImageList *ImageList2 = nullptr;

    // 3 with a message when the cell is not a table cell; 3 without a database or table name or
    // when the table does not open (an opening error is shown first); else 1.
    int PrepareData() override;
    void FormShow() override;
    // Closing ends design mode first instead of being refused.
    bool FormClose() override;
    void FormResize();

    // The administrator's menu: design on and off, and design cancelled without storing.
    void StartClick();
    void CancelClick();
    // The title panel's "设计": the folder tree stops (or starts again) running folder queries.
    void SeSkinSpeedButton6Click();
    // The list: the event named after the grid followed directly by "OnColEnter", and
    // ".OnDblClick".
    void BrowseGridColEnter(QObject *Sender);
    void FireDblClick(QObject *Sender);

    // Every key runs ".OnKeyDown" and every character ".OnKeyPress"; both are passed on.
    void AOnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    void AOnKeyPress(QObject *Sender, QChar &Key) override;
    void AOnCellClick(QObject *Column) override;
    // Besides the plain handlers, AOnCellDblClick: a designed grid's double click.
    std::optional<RoutingHandler> routingHandler(const QString &AName) const override;
    QList<qiv::shell::FormScriptObject> scriptObjects() override;
    void DeclareScriptObjects(TIFPSPascalCompiler &ACompiler) override;

    QObject *clickedColumn() const { return m_clickedColumn; }

protected:
    // Enter posts the record being edited and leaves the focus where it was.
    bool handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void buildMailPage();
    void buildListColumns();
    // The page's members and the form's own handlers on the controls of the stage that bear the
    // page's names: after a stored layout was read they are the layout's controls.
    void bindMailPage();
    // Reads the stored layout. A layout written before the page stood on the stage brings none of
    // it: the page's controls that the layout lacks stay.
    bool loadMailLayout();
    // The page's controls, as the members hold them now (none that is gone).
    QList<QWidget *> mailPage() const;
    // A page control went (the designer's undo reads the stage anew): the members let go of it and
    // take the stage's new one once the reading is done.
    void mailPageControlGone(QObject *AControl);

    QPointer<QObject> m_clickedColumn;
};
