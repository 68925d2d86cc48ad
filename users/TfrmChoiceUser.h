#pragma once

#include <QtWidgets/QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSeSkinEngine;

// The user picker of the scripts, "选择用户": the whole user tree on the left, the chosen part of
// it on the right, each moved node hung under copies of its ancestors. Only persons count in the
// result. The table is read, never written.
class TfrmChoiceUser : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmChoiceUser(QWidget *parent = nullptr);

    // Loads the whole user tree into tree; a failing read is reported and what was read stays.
    void loadWholeTree(QTreeWidget *tree);
    // Moves node (with its subtree) from its tree to the other one, under copies of its ancestors.
    void moveNode(QTreeWidgetItem *node);
    // The first node of SrcList, in display order, whose text is name (any letter case), moved.
    void preselect(const QString &name);
    // The persons of DstList in display order, joined by ",".
    QString chosenNames() const;

    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();

    QTreeWidget *SrcList = nullptr;
    QTreeWidget *DstList = nullptr;
    QPushButton *IncludeBtn = nullptr;
    QPushButton *IncAllBtn = nullptr;
    QPushButton *ExcludeBtn = nullptr;
    QPushButton *ExAllBtn = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void updateButtons();
    void moveBetween(QTreeWidget *source);
    void showResult(QTreeWidget *target, QTreeWidgetItem *result);
};

// Lets the user choose persons; preselected names come separated by ",". On OK the chosen
// persons' names joined by ","; on Cancel the preselection unchanged.
QString ChooseUsers(TSeSkinEngine *skinEngine, const QString &preselected);
