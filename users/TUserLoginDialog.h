#pragma once

#include "users/UserRights.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TSeSkinEngine;

// The login: a person with a name and password from the user table, the administrator with an
// empty name and the administrator password. Four pages: the credentials, the retry notice, the
// new password and the mismatch notice. A database without an administrator password makes the
// administrator set one before the login completes. Shown and freed by RunLoginDialog.
class TUserLoginDialog : public QDialog
{
    Q_OBJECT

public:
    enum Page { LoginPage = 0, RetryPage = 1, NewPasswordPage = 2, MismatchPage = 3 };

    explicit TUserLoginDialog(QWidget *parent = nullptr);
    ~TUserLoginDialog() override;

    // The privilege bits a person must hold.
    int RequiredFlags = 0;
    // Failed checks so far; the third failure in a row ends the login.
    int FailCount = 0;

    // Fills the department and name lists; a user table that cannot be read is reported and the
    // dialog still shows. Errors of the department query pass to the caller.
    void loadLists();
    void setSkinEngine(TSeSkinEngine *skinEngine);

    // The administrator check, for an empty name only.
    bool CheckAdminPassword(const QString &name, const QString &password);
    // The person check; on success the person's id, name and privilege bits are remembered.
    bool CheckUser(const QString &name, const QString &password);
    // The person's effective rights; raises ERightsError for a damaged blob.
    void LoadUserRights(int gid);

    int currentPage() const;
    // The person who logged in (0 for the administrator) and the rights loaded for them.
    int personId() const { return m_personId; }
    const qiv::users::LoginRights &rights() const { return m_rights; }

    QStackedWidget *NBK = nullptr;
    QComboBox *UserClass = nullptr;
    QComboBox *UserName = nullptr;
    QLineEdit *UserPswd = nullptr;
    QCheckBox *ChkBoxNewPswd = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel2 = nullptr;
    QPushButton *btnRetry = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *UserPanel = nullptr;
    QLabel *lblFirstAdmin = nullptr;
    QLineEdit *Pswd1 = nullptr;
    QLineEdit *Pswd2 = nullptr;
    QPushButton *btnOK2 = nullptr;
    QPushButton *btnCancelNew = nullptr;
    QPushButton *btnRetry2 = nullptr;
    QPushButton *btnCancelMismatch = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLoginPage();
    void buildRetryPage();
    void buildNewPasswordPage();
    void buildMismatchPage();
    void showPage(Page page);
    void fillDepartments();
    void UserClassChange();
    void UserNameChange();
    void btnOKClick();
    void btnRetryClick();
    void btnOK2Click();
    void btnRetry2Click();
    // "取消" on the new-password pages: an optional change given up still logs in; the first
    // administrator password cannot be given up that way.
    void cancelNewPassword();
    // After a successful check: the new-password page when asked for, else done.
    void succeed(const QString &name);
    void fail();

    QPointer<TSeSkinEngine> m_skinEngine;
    qiv::users::LoginRights m_rights;
    int m_personId = 0;
    bool m_isPerson = false;
    // The person of the name typed last when he has no password yet (the check refused him).
    QString m_withoutPassword;
    bool m_mustSetAdminPassword = false;
};

// The whole login: shows the dialog and, when a person logged in, puts the rights into the
// process-wide state and mainWindow (menu items switched off) and the person's GID into userId.
// IsAdmin, CurrentUserName and CurrentUserFlag are written; a failed or cancelled login and the
// administrator leave CurrentUserName empty. True when someone logged in.
bool RunLoginDialog(int requiredFlags, QWidget *mainWindow, int &userId, TSeSkinEngine *skinEngine);
// The start-up's login: no privilege bits required.
bool ShowLoginDialog(TSeSkinEngine *skinEngine, QWidget *mainWindow, int &userId);
