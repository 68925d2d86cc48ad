#pragma once

#include "platform/mail/MailStore.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The new-account wizard "新增帐户": five pages (display name, address, servers, account name and
// password, done) walked with "下一步(&N) >" and "< 上一步(&B)"; Enter in any of its edits is the same
// as the next button. On the last page the button reads "完成" and ends the wizard with OK.
class TfmMailAccount : public QDialog
{
    Q_OBJECT

public:
    enum Page { pgDisplayName, pgMail, pgSevr, pgName, pgMsg };

    // displayName: the name the first page starts with.
    explicit TfmMailAccount(const QString &displayName, QWidget *parent = nullptr);

    QStackedWidget *Notebook = nullptr;
    QLineEdit *EdtName = nullptr;
    QLineEdit *EdtMailAddr = nullptr;
    QLabel *lblExaAddr = nullptr;
    QComboBox *CombType = nullptr;
    QLineEdit *EdtPop3 = nullptr;
    QLineEdit *EdtSmtp = nullptr;
    QCheckBox *ChkPlainText = nullptr;
    QLineEdit *EdtAccount = nullptr;
    QLineEdit *EdtPswd = nullptr;
    QCheckBox *ChkRegister = nullptr;
    QPushButton *BtnPrev = nullptr;
    QPushButton *BtnNext = nullptr;
    QPushButton *BtnCancel = nullptr;

    int currentPage() const;
    // What the pages hold, as the account is stored.
    qiv::mail::MailAccountSettings settings() const;

    void BtnNextClick();
    void BtnPrevClick();
    void EdtPop3Change();
    void EdtAccountChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showPage(int page);
    void setFinishing(bool finishing);

    bool m_finishing = false;
};

// Runs the wizard; on "完成" stores the account for the store's person under a unique mark and fills
// record with it (with the typed password also when it is not remembered). True exactly then; an
// error while storing reaches the caller.
bool NewMailAccount(qiv::mail::MailStore &store, qiv::mail::TAccountMsg &record, QWidget *parent = nullptr);
