#pragma once

#include "users/FlowModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QComboBox;
class QFrame;
class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSeSkinEngine;

namespace qiv::users {

class FlowStepBox;

// The workflow page of the administration dialog: a copy of the node tree to drag steps from,
// the drawing area with one box per step and the lines to its previous and next steps, and the
// tool bar that creates, chooses, deletes and saves flows. Anyone but the administrator only
// chooses and looks at flows.
class FlowPage : public QWidget
{
    Q_OBJECT

public:
    explicit FlowPage(QWidget *parent = nullptr);

    // Reads the node tree into the tree the steps come from.
    void loadNodeTree();
    // Entering the page: no flow loaded, the flow names read again.
    void enter();
    // Leaving the page or the dialog with unsaved changes asks whether to save them: false when
    // the user cancels or the save fails. Without changes, or for anyone but the administrator, true.
    bool settle();
    // For anyone but the administrator: no dragging, no step menu, only the flow list.
    void lockForViewer();
    void setSkinEngine(TSeSkinEngine *skinEngine);

    // What the tool bar, the drop and the step menu do.
    void LoadFlow();
    void SpdBtnInsertFlowClick();
    void SpdBtnDelFlowClick();
    void SpdBtnSaveFlowClick();
    void spdBtnEditLinkClick();
    void spdBtnDelLinkClick();
    // A node dropped from the tree: a new step for it.
    void dropNode(QTreeWidgetItem *item);
    void selectStep(const QString &controlName);
    QString currentStep() const { return m_current; }

    const FlowModel &model() const { return m_model; }
    FlowStepBox *box(const QString &controlName) const { return m_boxes.value(controlName.toLower()); }
    int lineCount() const { return int(m_lines.size()); }

    QTreeWidget *WorkTree = nullptr;
    QGraphicsView *FlowView = nullptr;
    QFrame *FlowChildPanel = nullptr;
    QLineEdit *EdtFlowName = nullptr;
    QLineEdit *EdtFlowDescript = nullptr;
    QComboBox *CombFlowName = nullptr;
    QToolButton *SpdBtnInsertFlow = nullptr;
    QToolButton *SpdBtnDelFlow = nullptr;
    QToolButton *spdBtnDelLink = nullptr;
    QToolButton *spdBtnEditLink = nullptr;
    QToolButton *SpdBtnSaveFlow = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FlowStepBox;
    void LoadFlowNames();
    void ClearFlow();
    void rebuildBoxes();
    void redrawLines();
    void boxMoved(const QString &controlName, const QPoint &pos, bool released);
    void updateButtons();
    void CombFlowNameChange(int index);
    // Asks "当前流程已被修改，要保存吗？"; returns the answer (yes already saved; IDCANCEL when
    // the save was given up to look at the flow again).
    int askToSave();
    // Saves the flow over what was read; another program's save or delete of it since is asked
    // about (DesignStore). False when nothing was stored and the page stays on this flow.
    bool storeFlow();
    // 重新载入: the loaded flow as stored now.
    void reloadFlow();
    void placeChildPanel();
    void scrollToOrigin();

    FlowModel m_model;
    QGraphicsScene *m_scene = nullptr;
    QHash<QString, FlowStepBox *> m_boxes; // by lower-cased step name
    QList<QGraphicsLineItem *> m_lines;
    QString m_current;
    bool m_viewer = false;
    bool m_filling = false;
    QPointer<TSeSkinEngine> m_skinEngine;
    QPoint m_panelGrab;
};

} // namespace qiv::users
