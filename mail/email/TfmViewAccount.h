#pragma once

#include "platform/mail/MailStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QPushButton;
class QTableWidget;
class QTabWidget;

// The account list "帐户浏览": the person's accounts by mark, with "添加(&A)" (the new-account
// wizard), "删除", "属性" (also a double click) and "关闭". It keeps what the caller must apply
// afterwards: the accounts created here and the marks of stored accounts deleted here.
class TfmViewAccount : public QDialog
{
    Q_OBJECT

public:
    TfmViewAccount(qiv::mail::MailStore &store, QList<qiv::mail::TAccountMsg> &added, QStringList &deleted,
                   QWidget *parent = nullptr);

    QTabWidget *TabControl = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BtnAddAccount = nullptr;
    QPushButton *BtnDelAccount = nullptr;
    QPushButton *BtnPropAccount = nullptr;
    QPushButton *BtnClose = nullptr;

    // The mark of the grid's current row, empty without one.
    QString currentMark() const;

    void FormShow();
    void BtnAddAccountClick();
    void BtnDelAccountClick();
    void BtnPropAccountClick();

private:
    void build();
    void fillGrid(const QString &currentMark);

    qiv::mail::MailStore &m_store;
    QList<qiv::mail::TAccountMsg> &m_added;
    QStringList &m_deleted;
    // Each listed account's version as the list read it: a delete is conditional on it.
    QHash<QString, QByteArray> m_versions;
};

// Shows the account list; afterwards added holds the records of the accounts created in it and
// deleted the marks of the stored accounts deleted in it. Does nothing unless both are given.
void ViewMailAccounts(qiv::mail::MailStore &store, QList<qiv::mail::TAccountMsg> *added, QStringList *deleted,
                      QWidget *parent = nullptr);
