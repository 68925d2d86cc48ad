#pragma once

#include "shell/entryform/FormScriptObjects.h"
// The toolbar buttons are members that callers click and read.
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "core/TDBTemplate.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QMenu;
class QPainter;
class QRect;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TColumn;
class TCustomDBCell;
class TDBGrid;
class TDataSet;
class TDataSource;
class TDsnStage;
class TIFPS3CompExec;
class TIFPSPascalCompiler;
class TQivDBGrid;
class TDataSetAction;
class TSeSkinNavigator;

// The base of the node forms: a title bar with the toolbar and the administrator's caption
// buttons, a form page whose design stage holds the designed layout (or, without one, a caption
// and an editor per field), a grid page, the ten record actions, and the form and control events
// of the node's scripts with the objects those scripts see. Design mode goes through the designer
// that app/ installs (NodeFormDesigner); the layout is stored into the cell only when the form
// closes, only for the administrator, and only when design mode was started during this form's
// life. Subclasses bring the cell's data (PrepareData) and its filter (RefreshFilter).
class TNodeForm : public TDBTemplate
{
    Q_OBJECT

public:
    // The ten record actions, in the order of their buttons.
    enum RecordAction { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Delete, Refresh, ActionCount };
    // The caption-bar buttons of the administrator.
    enum CaptionButton { EventsButton, DesignButton, ToolBarButton, ResetButton, ExcelButton, CaptionButtonCount };

    TNodeForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TNodeForm() override;

    // Components, named as scripts and layouts name them. The layout owns the controls of the
    // stage; the rest belong to the form. The toolbar's buttons and the record actions are of the
    // classes scripts know, so scripts reach them by name.
    TDsnStage *DsnStage1 = nullptr;
    QFrame *TitlePanel = nullptr;
    QFrame *PanelToolBar = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton1 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton2 = nullptr;
    TSeSkinSpeedButton *btnSetDefault = nullptr;
    TSeSkinSpeedButton *btnFind = nullptr;
    TSeSkinSpeedButton *btnSetReport = nullptr;
    TSeSkinSpeedButton *btnClose = nullptr;
    TSeSkinNavigator *DBNavigator1 = nullptr;
    QFrame *Captionbtn = nullptr;
    QTabWidget *Book = nullptr;
    QWidget *FormPage = nullptr;
    QWidget *GridPage = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TQivDBGrid *BrowseGrid = nullptr;
    TDataSource *DataSource1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // The record action (DataSetFirst1 to DataSetRefresh1), and the Qt action its button shows.
    TDataSetAction *dataSetAction(RecordAction which) const { return m_actions.value(which); }
    QAction *action(RecordAction which) const;
    TSeSkinSpeedButton *actionButton(RecordAction which) const { return m_actionButtons.value(which); }
    QToolButton *captionButton(CaptionButton which) const { return m_captionButtons.value(which); }

    // The node's dataset (nullptr without a cell).
    TDataSet *dataSet() const;
    // True while the form page shows the automatic layout.
    bool autoLayout() const { return m_autoLayout; }
    bool designMode() const { return m_designMode; }
    // Design mode was started during this form's life.
    bool layoutChanged() const { return m_layoutChanged; }
    QLabel *titleLabel() const;

    void Execute() override;
    void Stop(bool MustClose) override;
    // Everything the form built around its design stage, and the stage itself; what the stage holds
    // (the designed controls) stays the scripts' to free.
    void MarkFormParts() override;
    // Hook for subclasses that move the navigator and the toolbar; nothing here.
    virtual void ArrangeToolBar(TSeSkinNavigator *ANavigator, QFrame *AToolBar, QFrame *ATitle);
    virtual void ProcessMessages();
    // The cell's compile-time handler: declares Application, Self, Cell, MainTable, the procedures
    // ReDesign and Readonly, then every named component of the form under its class name.
    virtual void DeclareScriptObjects(TIFPSPascalCompiler &ACompiler);
    // The cell's run-time handler: binds what DeclareScriptObjects declared.
    virtual void BindScriptObjects(TIFPS3CompExec &AEngine);

    // Form events, as the form runs them itself; public so that tests and the main window can
    // drive an embedded form.
    virtual void FormShow();
    void FormActivate();
    // False refuses the closing (design mode is on).
    virtual bool FormClose();
    void FormResize();

    // Toolbar and page buttons.
    void btnCloseClick();
    virtual void btnFindClick();
    virtual void btnSetReportClick();
    void SeSkinSpeedButton1Click();
    void SeSkinSpeedButton2Click();
    // Caption-bar buttons 0 to 4: events, design on/off, inspector, layout reset, Excel templates.
    void SpeedButton1Click();
    void StartClick();
    void CustomItem2Click();
    void CustomItem1Click();
    void CaptionbtnButtons4Click();
    // The datasets the Excel templates of this form find by name, in the order they are looked up.
    QList<TDataSet *> templateDataSets() const;
    // The design popup: move the selected controls by two pixels, delete them, change their order.
    void CustomItem4Click();
    void CustomItem5Click();
    void CustomItem6Click();
    void CustomItem7Click();
    void CustomItem9Click();
    void CustomItem10Click();
    void CustomItem11Click();

    // The grid page: the current column's field is read-only unless the cell's field property
    // says it is editable; a double click runs the grid's ".OnDblClick".
    void BrowseGridColEnter();
    void BrowseGridDblClick();
    // Runs one of the record actions as its button does; false when it is disabled now.
    bool runAction(RecordAction which);
    // Moves the dataset to its last record.
    void moveToLast();

    // The routing handlers that designed controls name in their event properties: each runs the
    // cell's event named after the sender (blanks trimmed) and the event.
    void AOnChange(QObject *Sender);
    void AOnClick(QObject *Sender);
    // Only Enter runs ".OnKeyDown"; the key is passed on.
    virtual void AOnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    // Only the Enter character runs ".OnKeyPress"; the character is swallowed first.
    virtual void AOnKeyPress(QObject *Sender, QChar &Key);
    void AOnMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    // Runs the event of the column's grid and ".OnCellClick".
    virtual void AOnCellClick(QObject *Column);
    // Runs the grid's ".OnDblClick"; only forms whose routingHandler knows the name route to it.
    void AOnCellDblClick(QObject *Sender);
    // A designed grid linked to the browse grid's handlers: its column's field is read-only unless
    // the cell says editable, and check-box fields are drawn as check marks.
    void gridColEnter(QObject *Grid);
    void gridDrawColumnCell(QObject *Grid, QPainter &Canvas, const QRect &Rect, TColumn *Column, int State);
    // The grid's current field is read-only unless the cell's field property says editable.
    static void applyColumnEditability(const TCustomDBCell *ACell, TDBGrid *AGrid);
    // The names of the routing handlers, as event properties store them.
    static QStringList routingHandlerNames();
    // What a routing handler name of this form stands for: one of the handlers above, run on
    // the node's cell or (the detail stage's handlers of the master/detail forms) on the detail
    // shown; nothing for a name the form does not have.
    struct RoutingHandler
    {
        // The name as the form spells it, which layouts store.
        QString name;
        QString plain;
        bool detail = false;
    };
    virtual std::optional<RoutingHandler> routingHandler(const QString &AName) const;
    // The handler the inspector links an event to: the plain one here, the one of the stage being
    // designed on the master/detail forms.
    virtual QString stageHandlerName(const QString &APlain) const { return APlain; }
    // The cell whose controls a stage of the form holds, and which keeps their scripts: the node's
    // cell here, the detail shown for the detail stage of the master/detail forms.
    virtual TCustomDBCell *stageCell(const TDsnStage *AStage) const;
    // Wires the control's event (OnChange, OnClick, OnKeyDown, OnKeyPress, OnMouseMove, and a
    // grid's OnCellClick, OnDblClick, OnColEnter, OnDrawColumnCell) to the routing handler of that
    // name, as a loaded layout names it; false, and nothing wired, when the form has no such
    // handler or the control no such event.
    bool routeControlEvent(QWidget *AControl, const QString &AEvent, const QString &AHandler);
    // Wires the event properties that a layout loaded into the stage gave its controls; a handler
    // the form does not have is kept for the layout but runs nothing.
    void routeStoredEvents(QWidget *AStage);
    // What the form gives the controls a stream makes in one of its stages (their lookup lists and
    // event routing); the stage calls it after every read, undo steps and pastes included.
    void attachToControls(TDsnStage &AStage);

    // The script procedure ReDesign: the next showing of that cell's node lays its form out
    // afresh. The request is the node's own: another node's form keeps its layout.
    static void RequestRedesign(const TCustomDBCell *ACell);
    static bool redesignRequested(const TCustomDBCell *ACell);
    // The cell's request, cleared: the showing that takes it lays its form out afresh.
    static bool takeRedesignRequest(const TCustomDBCell *ACell);
    // The table cell the node form shown last publishes to Readonly and RecordLocate.
    // The script procedure Readonly: reopens the current table cell's dataset read-only or not.
    static void SetCurrentReadOnly(bool Value);

protected:
    // The script classes of the cell and of its dataset, as the form's scripts see them.
    virtual QByteArray scriptCellClass() const { return QByteArrayLiteral("TTableCell"); }
    virtual QByteArray scriptDataSetClass() const { return QByteArrayLiteral("TAdoCellTable"); }
    // The cell's designed layout and where it is kept; empty for a cell that keeps none.
    virtual QByteArray layoutStream() const;
    virtual void setLayoutStream(const QByteArray &AStream);
    // Opens the cell's dataset and, unless the cell has a layout (or forced), lays the fields out
    // on the stage; an opening error is raised only when not swallowed. False when the dataset is
    // not open afterwards.
    bool prepareFields(bool ASwallowOpenError, bool AForceAutoLayout);
    // Lays the fields out anew on the stage (the designed layout set aside), the title among them.
    void putDefaultLayoutBack();
    // Runs one of the cell's events.
    void runCellEvent(const QString &AName);
    // Runs the event of a routing handler: on the node's cell, or, while a detail stage's handler
    // runs, on the detail shown (nothing without one).
    void runRoutedEvent(const QString &AName);
    // The cell the detail stage's handlers run on; none here.
    virtual TCustomDBCell *routedDetailCell() const { return nullptr; }
    // Enter moves the focus, Insert adds a record (the form's key preview).
    virtual bool handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent);
    // The steps of showing that the node forms share: the cell's stored template properties put
    // on the form (their errors raised), the stored layout loaded into the stage (false, and
    // nothing loaded, when the cell keeps none), and the title label over an undesigned page.
    virtual void applyTemplateProps();
    bool loadStoredLayout();
    void showTitleLabel();
    // "OnFormShow", once the stored layout is loaded: the dataset events that waited for the
    // form's controls run first.
    void runFormShowEvent();
    // The objects the form's scripts see besides its components, in the order they are declared.
    virtual QList<qiv::shell::FormScriptObject> scriptObjects();
    // Declares "procedure ReDesign;" for this form's cell.
    void declareReDesign(TIFPSPascalCompiler &ACompiler);
    // Declares every named component of the form whose name is not taken under its class name,
    // and binds what the last compile declared.
    void declareComponents(TIFPSPascalCompiler &ACompiler, QStringList ATaken);
    // Fields shown in check boxes get tag 1, so that grids draw them as check marks.
    void markCheckBoxFields();
    // 撤销设计: leaves design mode and drops what was placed since; the layout stored before stays,
    // since nothing is written at close. Menus that offer it set their own captions.
    void cancelDesign();
    void bindComponents(TIFPS3CompExec &AEngine);
    // Shows a window modally until it is closed or gone.
    void showModalWindow(QWidget *window);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The caption buttons beside the record buttons while there is room, else in a row below them.
    void fitTitleRow();
    // The stage as large as its placed controls reach (aligned ones follow the stage instead).
    void fitStage();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void adoptDataSource();
    void buildActions();
    void updateActions();
    void focusNewRecord();
    void updatePageButtons();
    void centreTitleLabel();
    void applyAdminLook();
    void moveTargets(int dx, int dy);

    // The stage's controls written as a layout; throws when one cannot be written.
    QByteArray stageLayout() const;

    QList<TDataSetAction *> m_actions;
    QList<TSeSkinSpeedButton *> m_actionButtons;
    QList<QToolButton *> m_captionButtons;
    QPointer<QLabel> m_titleLabel;
    // The components the last compile declared, which the run then binds.
    QList<QPointer<QObject>> m_declared;
    bool m_autoLayout = false;
    bool m_designMode = false;
    bool m_layoutChanged = false;
    // The event editor changed the cell's event scripts since the form opened.
    bool m_eventsEdited = false;
    // The stage as the last design session ended it: what the form's closing stores, whatever
    // scripts added to or freed from the stage since.
    QByteArray m_designedLayout;
    bool m_shown = false;
    bool m_closeRefused = false;
    bool m_inserting = false;
    // Set while a handler of the detail stage runs.
    bool m_routingToDetail = false;
    QGridLayout *m_titleRow = nullptr;
};
