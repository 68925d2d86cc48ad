#pragma once

#include "users/TGroupInfo.h"

#include <QtWidgets/QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TSeSkinEngine;

// The step editor of the workflow designer, "修改环节属性": the step's number, name and
// description, its previous and next steps (from the other named steps of the flow) and its users
// and additional users (from the user tree). Created, shown and freed by SetLinkDialog.
class TfrmSetLink : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSetLink(QWidget *parent = nullptr);

    // Fills the fields from the step and the flow's other named steps ("ControlName:caption").
    void load(const TLinkObject &link, const QString &controlName, const QStringList &choices, const QString &nodePath);
    // The entered values, as OK writes them into the step.
    void store(TLinkObject &link) const;

    // What a drop and the Delete key do.
    void moveLinkTo(QListWidget *target);
    void returnLink(QListWidget *source);
    void addUserTo(QListWidget *target);
    void removeUser(QListWidget *source);

    QLineEdit *edtNode = nullptr;
    QLineEdit *edtStep = nullptr;
    QLineEdit *EdtName = nullptr;
    QLineEdit *EdtDescript = nullptr;
    QListWidget *ListPrev = nullptr;
    QListWidget *ListNext = nullptr;
    QListWidget *ListUser = nullptr;
    QListWidget *ListAdditUser = nullptr;
    QListWidget *LinkList = nullptr;
    QTreeWidget *UserGroupTree = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BtnOKClick();
    QListWidget *listOfViewport(QObject *viewport) const;
};

// Edits the step in the dialog, which stands over the owner's window as its boxes stand over the
// dialog; true when it closed with OK, and then the step holds the entered values. Database errors
// while reading the user nodes pass to the caller.
bool SetLinkDialog(QWidget *owner, TLinkObject &link, const QString &controlName, TSeSkinEngine *skinEngine,
                   const QStringList &choices, const QString &nodePath);
