#pragma once

#include "shell/entryform/TNodeForm.h"

class TQueryTableCell;
class TSeSkinItem;
class TSeSkinMenuBar;
class TSeSkinPopupMenu;
class TSeSkinSpeedButton;

// The run form of query-entry nodes (template "浏览编辑" of query-entry cells): the records of the
// cell's query, edited as an entry form edits a table's. The query is built and its parameters
// asked before it opens; there is no record filter. The design commands sit in a menu bar that
// only the administrator sees, and closing during design mode is not refused: the layout is stored
// as if design mode had been ended.
class TCellQueryForm : public TNodeForm
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TCellQueryForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TCellQueryForm() override;

    TSeSkinMenuBar *SeSkinMenuBar1 = nullptr;
    TSeSkinItem *CustomItem1aa = nullptr;
    TSeSkinItem *start = nullptr;
    TSeSkinItem *Cancel = nullptr;
    TSeSkinItem *CustomItem5 = nullptr;
    // "恢复窗体布局", and the entry of its submenu.
    TSeSkinItem *CustomItem1 = nullptr;
    TSeSkinItem *CustomItem1Reset = nullptr;
    // "刷新" and its chevron menu: "自动提交", "手工提交" and "改变参数".
    TSeSkinSpeedButton *ButRefresh = nullptr;
    TSeSkinPopupMenu *SeSkinPopupMenu1 = nullptr;
    TSeSkinItem *ItemAuto = nullptr;
    TSeSkinItem *NoAutoItem = nullptr;
    TSeSkinItem *btnParam = nullptr;

    TQueryTableCell *queryCell() const;
    // 3 (nothing shown) without SQL, with cancelled parameters, without a database or dataset, or
    // when the query does not open (its error is shown); else 1.
    int PrepareData() override;
    void ArrangeToolBar(TSeSkinNavigator *ANavigator, QFrame *AToolBar, QFrame *ATitle) override;

    // "开始设计"/"结束设计" on the menu.
    void StartMenuClick();
    // "撤销设计" (hidden, for scripts): design mode ends without the layout being stored at close;
    // the generated labels are dropped.
    void CancelClick();
    // "恢复窗体布局": the layout made afresh (the parameters asked again), then kept if wanted.
    void resetQueryLayout();

protected:
    QByteArray scriptCellClass() const override { return QByteArrayLiteral("TQueryTableCell"); }
    QByteArray scriptDataSetClass() const override { return QByteArrayLiteral("TAdoCellQuery"); }
    QByteArray layoutStream() const override;
    void setLayoutStream(const QByteArray &AStream) override;
    // The query built and its parameters asked; false when there is nothing to open.
    bool prepareQuery(TQueryTableCell &ACell);
};
