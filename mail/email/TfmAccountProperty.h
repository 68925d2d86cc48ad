#pragma once

#include "platform/mail/MailStore.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

// The property dialog "属性" of one account: "用户信息" (mark, name, address) and "服务器信息"
// (account name, password, servers, receive type, remember password, plain text, and what the
// account trusts besides the system's authorities: a CA file chosen with "浏览(&B)...", and the
// server certificates trusted by fingerprint, which "取消信任(&U)" takes back). "应用(&A)" stores and stays
// open, "确定(&O)" stores what was changed and closes, "取消(&C)" closes without storing. A mark
// another account of the person already has is refused with a warning, and the dialog stays open.
// The account is read when the dialog opens and stored only over what was read: when another
// program stored it meanwhile, the user is asked (DesignStore::askChanged): 重新载入 shows the
// account as stored now, 覆盖 stores the dialog's, 取消 goes back to the dialog, storing nothing.
class TfmAccountProperty : public QDialog
{
    Q_OBJECT

public:
    TfmAccountProperty(qiv::mail::MailStore &store, const QString &mark, QWidget *parent = nullptr);

    QTabBar *TabControl = nullptr;
    QStackedWidget *Notebook = nullptr;
    QLineEdit *EdtMailMark = nullptr;
    QLineEdit *EdtDisplayName = nullptr;
    QLineEdit *EdtUEmail = nullptr;
    QLineEdit *EdtAccountName = nullptr;
    QLineEdit *EdtAccountPswd = nullptr;
    QLineEdit *EdtReceiveServ = nullptr;
    QLineEdit *EdtSmtpServ = nullptr;
    QLineEdit *EdtReceiveServType = nullptr;
    QCheckBox *ChkRememberPswd = nullptr;
    QCheckBox *ChkPlainText = nullptr;
    QLineEdit *EdtCaFile = nullptr;
    QPushButton *BtnCaFile = nullptr;
    QListWidget *LstTrustedCerts = nullptr;
    QPushButton *BtnUntrust = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnApply = nullptr;

    // The account's mark as stored now.
    QString mark() const { return m_mark; }
    // Whether an account was found; without one every field is read-only.
    bool hasAccount() const { return m_found; }

    void TabControlChange();
    // Chooses the account's CA file with a file dialog.
    void BtnCaFileClick();
    // Takes back the trust of the selected certificate.
    void BtnUntrustClick();
    // Stores the fields; false when they were refused or storing failed (the user was told), or
    // not stored over another program's store of the account.
    bool Post();
    void BtnApplyClick();
    void BtnOKClick();

private:
    void build();
    void load();
    void edited();

    qiv::mail::MailStore &m_store;
    QString m_mark;
    qiv::mail::MailAccountSettings m_settings;
    bool m_found = false;
    bool m_dirty = false;
};

// Shows the property dialog of the person's account marked mark; the account's mark afterwards.
QString ShowAccountProperty(qiv::mail::MailStore &store, const QString &mark, QWidget *parent = nullptr);
