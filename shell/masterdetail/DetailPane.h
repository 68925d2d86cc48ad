#pragma once

#include "shell/masterdetail/MasterDetailLinks.h"
#include "shell/entryform/TNodeForm.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QToolButton;
class TSeSkinSpeedButton;
class TCustomDBCell;
class TDataSet;
class TDataSource;
class TDsnStage;
class TIFPS3CompExec;
class TIFPSPascalCompiler;
class TQivDBGrid;
class TSeSkinNavigator;

// Prepares a detail cell (marked as a detail by its maker) of a master/detail form from its link row: the form's script objects for
// its scripts, its stored cell, and its layout handed to ASetLayout. False, after telling the user,
// when the row cannot be read.
bool loadDetailCell(TCustomDBCell &ACell, TNodeForm &AForm, const qiv::shell::MasterDetailLink &ARow,
                    const std::function<void(const QByteArray &)> &ASetLayout);

// The detail half of the master/detail forms: a tab per link row of the master, and below it the
// shown detail's own toolbar, form page (a design stage with the designed or automatic layout),
// grid page and navigator. The pane owns the detail cells it loads: they live until the menu is
// rebuilt or the form goes, and no form component names them. What differs between the table and
// the query master/detail forms (how a detail cell is made from its row, prepared and tied to its
// master) comes in as hooks. Each form has its own redesign request, no-link switch and detail
// design flag: a script of one form never changes another form.
class DetailPane : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        // A new detail cell read from its link row; the pane owns it.
        std::function<TCustomDBCell *(const qiv::shell::MasterDetailLink &)> loadDetail;
        // Opens the detail and lays it out (automatically when forced or when it has no layout);
        // false when its dataset did not open.
        std::function<bool(TCustomDBCell &, bool forceAutoLayout)> prepareDetail;
        // Ties the opened detail to the master record.
        std::function<void(TCustomDBCell &)> linkDetail;
        // Unties it, so that it shows all its rows: with the no-link switch on once the detail's
        // "OnBeforeDetailFormShow" has run. Empty: the switch acts elsewhere.
        std::function<void(TCustomDBCell &)> unlinkDetail;
        // After the detail's "OnDetailFormShow".
        std::function<void(TCustomDBCell &)> afterShow;
        // Detail design switched on or off.
        std::function<void(bool on)> designChanged;
    };

    DetailPane(TNodeForm *AForm, Hooks AHooks);
    ~DetailPane() override;

    // Components, named as scripts and layouts name them.
    QTabBar *Tab = nullptr;
    QFrame *Panel1 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton3 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton4 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton5 = nullptr;
    TSeSkinSpeedButton *SeSkinSpeedButton6 = nullptr;
    TSeSkinNavigator *DBNavigator2 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QScrollArea *ScrollBox2 = nullptr;
    TDsnStage *DsnStage2 = nullptr;
    TQivDBGrid *DBGrid1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    // The data source of the shown detail, remade for each detail shown; owned by the form.
    QPointer<TDataSource> DataSource2;

    TCustomDBCell *currentDetail() const;
    int detailCount() const { return int(m_items.size()); }
    TCustomDBCell *detail(int index) const;
    int currentIndex() const;
    QLabel *titleLabel() const;
    bool autoLayout() const { return m_autoLayout; }
    void setAutoLayout(bool value) { m_autoLayout = value; }

    // Deletes the items and tabs and frees the detail cells, after the shown detail has let go of
    // its data source.
    void ClearDetailMenu();
    // One item and tab per link row of the master, in the order the rows were made.
    void BuildDetailMenu(const QString &masterName, int masterId);
    // Adds a detail the pane then owns; its index.
    int addDetail(TCustomDBCell *ADetail, const QString &ACaption);
    // Shows the detail of the item; nothing for an index out of range.
    void ShowDetail(int index);
    // Makes a detail that has no item yet (a new one being designed) the shown one; the pane owns
    // it from now on.
    void adoptDetail(TCustomDBCell *ADetail);
    // Writes the detail stage's layout into the shown detail (when detail design was used) and its
    // link row, only over the layout read when the form read its details (MasterDetailLinks::
    // storeAsked). A detail without a layout never overwrites a stored one. BackToEditor when the
    // user chose to go on designing; on TheirsTaken the details are read afresh and shown.
    qiv::core::DesignStore::Outcome SaveDetailLayout();
    // Writes the detail cell (its events, fields and settings) back into its link row, only over
    // what was read there (as SaveDetailLayout); false when it has none or nothing was stored.
    bool storeDetailCell(TCustomDBCell &ADetail);
    // After 重新载入: the details are read afresh from their rows and the first is shown, once the
    // call that stored has returned.
    void showStoredDetails();
    // The master's node id and name the link rows of this form are keyed by.
    void setMaster(const QString &masterName, int masterId);

    // A new DataSource2 on the detail's dataset, the one before it freed.
    void bindDataSource(TCustomDBCell &ADetail);
    // The detail's dataset opened and laid out on the detail stage as the master's is on its own.
    bool prepareFields(TCustomDBCell &ADetail, bool ASwallowOpenError, bool AForceAutoLayout);

    // Detail design on or off; nothing while no detail is shown.
    void toggleDetailDesign();
    bool detailDesignOn() const { return m_designOn; }
    // Detail design ends without its layout being stored; the detail drops its generated labels.
    void cancelDetailDesign();
    // Closing the form: a detail design still on asks whether to store the layout, then ends.
    void formClosing();
    // The detail layout reset ("恢复"): asks, lays the detail out afresh, asks whether to keep it.
    void resetDetailLayout(bool askToKeep);
    // Events of the detail's grid and pages.
    void pageBack();
    void pageOn();
    void findInDetail();
    void gridColEnter();
    void gridDblClick();

    // The script objects of the detail: DetailCell, DetailTable and the procedures ReDesign1,
    // NoLink and Readonly1.
    void declareScriptObjects(TIFPSPascalCompiler &ACompiler, const QByteArray &ACellClass, const QByteArray &ADataSetClass);
    void bindScriptObjects(TIFPS3CompExec &AEngine);

    void requestRedesign() { m_redesignRequested = true; }
    bool redesignRequested() const { return m_redesignRequested; }
    void setNoLink(bool value) { m_noLink = value; }
    bool noLink() const { return m_noLink; }
    void setDetailReadOnly(bool value);

    // The routing handlers of the master/detail forms: each plain handler has a name for the
    // master stage and one for the detail stage, whose events run on the detail shown.
    static std::optional<TNodeForm::RoutingHandler> routingHandler(const QString &AName);
    static QString stageHandlerName(const QString &APlain, bool ADetailStage);

    // The layout stream of a detail cell of either kind.
    static QByteArray layoutOf(TCustomDBCell &ADetail);
    static void setLayoutOf(TCustomDBCell &ADetail, const QByteArray &ALayout);
    // The name a detail's link row keeps it under: its table, or a query-entry detail's cell id.
    static QString linkNameOf(TCustomDBCell &ADetail);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePageButtons();
    // After a detail design: storeDetailCell when the design changed the detail cell.
    void storeDesignedDetail();
    void releaseCurrentSource();
    void clearStage();
    void makeTitleLabel(const QString &text);
    void centreTitleLabel();
    void fitStage();

    QPointer<TNodeForm> m_form;
    Hooks m_hooks;
    // Holds the detail cells outside the form's children, so that the form's script objects do not
    // take their datasets for form components.
    std::unique_ptr<QObject> m_cells;
    QList<QAction *> m_items;
    QPointer<TCustomDBCell> m_current;
    QPointer<QLabel> m_titleLabel;
    QString m_masterName;
    int m_masterId = -1;
    bool m_autoLayout = false;
    bool m_designUsed = false;
    bool m_designOn = false;
    // The shown detail's cell as the detail design found it, and its design mark then.
    QByteArray m_cellBeforeDesign;
    bool m_markBeforeDesign = false;
    bool m_redesignRequested = false;
    bool m_noLink = false;
};
