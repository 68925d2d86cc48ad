/*
 * Runs the login as one dialog of stacked pages: name and password, a retry notice, a new password
 * and a mismatch notice. RunLoginDialog fills the lists, executes the dialog and then publishes
 * the result to the rest of the program. btnOKClick decides between the administrator, who logs in
 * with an empty name, and a person; succeed and fail then choose the next page or close the
 * dialog. appUser() is already written while the dialog is open, so a cancelled login has to be
 * undone afterwards. The person's id and rights wait in the dialog until it is accepted. loadLists
 * must run before exec, because the constructor builds the lists empty.
 */
#include "users/TUserLoginDialog.h"

#include "users/DialogButtons.h"
#include "users/UserLookups.h"
#include "users/UserPasswords.h"
#include "users/UserTables.h"

#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordEcho.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Serves both as the first entry of the department list and as the text UserClassChange compares
// with, so the two uses must stay the same string.
const QString kAll = QStringLiteral("全部");
const QString kCaption = QStringLiteral("用户登录");
// What the login keeps of a name, as the state's readers expect it.
constexpr int kMaxNameLength = 32;

QLineEdit *makePasswordEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    qiv::ui::echoAsStars(e);
    // Passwords of any length are kept whole.
    e->setMaxLength(32767);
    return e;
}

// The row is returned without a parent. Adding it to a page's layout hands over its ownership and
// makes the page the parent of buttons that had none, as on the two notice pages.
QHBoxLayout *buttonRow(QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

// Shows one label per string, centred vertically by the stretches above and below. The page has no
// parent until the caller adds it to NBK.
QWidget *noticePage(const QStringList &lines, QPushButton *retry, QPushButton *cancel)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addStretch();
    for (const QString &line : lines)
        v->addWidget(new QLabel(line, page));
    v->addStretch();
    v->addLayout(buttonRow(retry, cancel));
    return page;
}

} // namespace

TUserLoginDialog::TUserLoginDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UserLoginDialog"));
    setWindowTitle(kCaption);
    NBK = new QStackedWidget(this);
    NBK->setObjectName(QStringLiteral("NBK"));
    // showPage uses the Page value directly as the index in NBK, so these four builders must run
    // in the order of the enumerators.
    buildLoginPage();
    buildRetryPage();
    buildNewPasswordPage();
    buildMismatchPage();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NBK);
    showPage(LoginPage);
    // The form's size at the program's font, never smaller than its usual 292 x 193.
    const QSize hint = sizeHint().expandedTo(QSize(292, 193));
    // The stacked widget's hint covers its largest page, so measuring after all pages are added
    // lets the dialog keep one size while pages change. Each dimension takes the larger value: a
    // hint of 310 x 180 would give 310 x 193.
    setFixedSize(hint);
}

TUserLoginDialog::~TUserLoginDialog() = default;

void TUserLoginDialog::buildLoginPage()
{
    auto *page = new QWidget(NBK);
    auto *grid = new QGridLayout(page);
    UserClass = new QComboBox(page);
    UserClass->setObjectName(QStringLiteral("UserClass"));
    UserName = new QComboBox(page);
    UserName->setObjectName(QStringLiteral("UserName"));
    UserName->setEditable(true);
    // Without this, Enter in the editable box would add the typed text to the list of names.
    UserName->setInsertPolicy(QComboBox::NoInsert);
    // A name is taken as typed: completing it would change what the person typed.
    UserName->setCompleter(nullptr);
    UserPswd = makePasswordEdit("UserPswd", page);
    ChkBoxNewPswd = new QCheckBox(QStringLiteral("登陆成功后修改用户口令"), page);
    ChkBoxNewPswd->setObjectName(QStringLiteral("ChkBoxNewPswd"));
    btnOK = qiv::users::makeButton(QStringLiteral("确定"), "btnOK", page);
    btnCancel2 = qiv::users::makeButton(QStringLiteral("取消"), "btnCancel2", page);
    grid->addWidget(new QLabel(QStringLiteral("选择科室"), page), 0, 0);
    grid->addWidget(UserClass, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名称"), page), 1, 0);
    grid->addWidget(UserName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户口令"), page), 2, 0);
    grid->addWidget(UserPswd, 2, 1);
    grid->addWidget(ChkBoxNewPswd, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addLayout(buttonRow(btnOK, btnCancel2), 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    NBK->addWidget(page);

    // Handlers that reach the database can throw, and an exception must not travel through Qt's
    // event dispatch, so they run inside guarded. UserNameChange only touches a widget and is
    // connected directly.
    connect(UserClass, &QComboBox::currentIndexChanged, this, [this] { qiv::ui::guarded(this, [&] { UserClassChange(); }); });
    connect(UserName, &QComboBox::editTextChanged, this, [this] { UserNameChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { btnOKClick(); }); });
    connect(btnCancel2, &QPushButton::clicked, this, &QDialog::reject);
    // Both the combo box and its inner line edit are watched, so Enter is caught whichever of them
    // receives the key.
    UserName->installEventFilter(this);
    UserName->lineEdit()->installEventFilter(this);
    UserPswd->installEventFilter(this);
}

void TUserLoginDialog::buildRetryPage()
{
    btnRetry = qiv::users::makeButton(QStringLiteral("重试"), "btnRetry", nullptr);
    btnCancel = qiv::users::makeButton(QStringLiteral("取消"), "btnCancel", nullptr);
    NBK->addWidget(noticePage({QStringLiteral("名称或口令不正确，或者权限不够，"), QStringLiteral("按“重试”重新输入，"),
                               QStringLiteral("按“取消”退出。")},
                              btnRetry, btnCancel));
    connect(btnRetry, &QPushButton::clicked, this, [this] { btnRetryClick(); });
    // Cancel here gives up the whole login, unlike the cancel buttons of the two later pages,
    // which go through cancelNewPassword.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TUserLoginDialog::buildNewPasswordPage()
{
    auto *page = new QWidget(NBK);
    auto *grid = new QGridLayout(page);
    UserPanel = new QLabel(page);
    UserPanel->setObjectName(QStringLiteral("UserPanel"));
    UserPanel->setFrameShape(QFrame::StyledPanel);
    lblFirstAdmin = new QLabel(QStringLiteral("还没有管理员口令，请先设置一个："), page);
    lblFirstAdmin->setObjectName(QStringLiteral("lblFirstAdmin"));
    Pswd1 = makePasswordEdit("Pswd1", page);
    Pswd2 = makePasswordEdit("Pswd2", page);
    btnOK2 = qiv::users::makeButton(QStringLiteral("确定"), "btnOK2", page);
    btnCancelNew = qiv::users::makeButton(QStringLiteral("取消"), "btnCancelNew", page);
    grid->addWidget(lblFirstAdmin, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("用户名称"), page), 1, 0);
    grid->addWidget(UserPanel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("新口令"), page), 2, 0);
    grid->addWidget(Pswd1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("再输一次"), page), 3, 0);
    grid->addWidget(Pswd2, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addLayout(buttonRow(btnOK2, btnCancelNew), 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    NBK->addWidget(page);
    connect(btnOK2, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { btnOK2Click(); }); });
    // By the time this page shows, the entry on the first page has been accepted, so cancelling is
    // not simply a reject: cancelNewPassword decides whether the login stands.
    connect(btnCancelNew, &QPushButton::clicked, this, [this] { cancelNewPassword(); });
    Pswd1->installEventFilter(this);
    Pswd2->installEventFilter(this);
}

void TUserLoginDialog::buildMismatchPage()
{
    btnRetry2 = qiv::users::makeButton(QStringLiteral("重试"), "btnRetry2", nullptr);
    btnCancelMismatch = qiv::users::makeButton(QStringLiteral("取消"), "btnCancelMismatch", nullptr);
    NBK->addWidget(noticePage({QStringLiteral("两次输入的口令不一致。"), QStringLiteral("按“重试”重新输入，"),
                               QStringLiteral("按“取消”放弃对用户口令的修改。")},
                              btnRetry2, btnCancelMismatch));
    connect(btnRetry2, &QPushButton::clicked, this, [this] { btnRetry2Click(); });
    connect(btnCancelMismatch, &QPushButton::clicked, this, [this] { cancelNewPassword(); });
}

void TUserLoginDialog::setSkinEngine(TSeSkinEngine *skinEngine)
{
    m_skinEngine = skinEngine;
}

int TUserLoginDialog::currentPage() const
{
    return NBK->currentIndex();
}

// Switches the page first, then moves the default button and the focus to it, so that Enter acts
// on what is visible. m_mustSetAdminPassword must be settled before NewPasswordPage is shown,
// because the label's visibility is read from it here.
void TUserLoginDialog::showPage(Page page)
{
    NBK->setCurrentIndex(page);
    switch (page) {
    case LoginPage:
        btnOK->setDefault(true);
        UserName->setFocus();
        break;
    case RetryPage:
        btnRetry->setDefault(true);
        btnRetry->setFocus();
        break;
    case NewPasswordPage:
        btnOK2->setDefault(true);
        lblFirstAdmin->setVisible(m_mustSetAdminPassword);
        Pswd1->setFocus();
        break;
    case MismatchPage:
        btnRetry2->setDefault(true);
        btnRetry2->setFocus();
        break;
    }
}

void TUserLoginDialog::loadLists()
{
    try {
        // Reading the persons first tells at once when the user table cannot be read.
        const auto c = qiv::users::userConnection();
        // The count itself is discarded; the query matters only for whether it throws.
        c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c->quote(qiv::users::userTable())));
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("login.userTable"),
                            QStringLiteral("读不到用户表，人员不能登录：\n") + qiv::ui::exceptionMessage(e), kCaption,
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
    }
    fillDepartments();
    UserClass->setCurrentIndex(0);
    // Called directly because no signal can be relied on: the first entry added to an empty box
    // becomes current while signals are blocked, and setting index 0 again then changes nothing.
    UserClassChange();
    UserName->setEditText(QString());
    UserPswd->clear();
}

// Fills the list once; a later call finds entries and returns. Each department carries its GID as
// item data, which UserClassChange passes on to find the persons below it.
void TUserLoginDialog::fillDepartments()
{
    if (UserClass->count() > 0)
        return;
    // Adding the first entry selects it, which would otherwise run UserClassChange in the middle
    // of the filling.
    const QSignalBlocker block(UserClass);
    UserClass->addItem(kAll);
    const auto c = qiv::users::userConnection();
    struct Group { QString name; int gid; int parent; };
    QList<Group> groups;
    {
        // rows lives only in this block, so it is gone before the parent queries run on the same
        // connection.
        qiv::data::SqlRows rows = c->select(
            QStringLiteral("SELECT GroupName, GID, ParentGID FROM %1 WHERE GType = ? ORDER BY GID").arg(c->quote(qiv::users::userTable())),
            {int(qiv::users::gtGroup)});
        // A NULL parent is kept as -1, so the group still gets an entry.
        while (rows.next())
            groups.append({rows.value(0).toString(), rows.value(1).toInt(), rows.isNull(2) ? -1 : rows.value(2).toInt()});
    }
    const QString parentSql = QStringLiteral("SELECT GroupName FROM %1 WHERE GID = ?").arg(c->quote(qiv::users::userTable()));
    for (const Group &g : groups) {
        const QString parent = c->scalar(parentSql, {g.parent}).toString();
        // A group "B" with GID 7 whose parent is named "A" is listed as "A/B" with 7 as its data.
        // The parent's name tells apart groups of the same name.
        UserClass->addItem(parent + QLatin1Char('/') + g.name, g.gid);
    }
}

// Rebuilds the names for the chosen department. Signals of UserName are blocked because clearing
// and filling it change the edit text several times; the password is cleared once at the end
// instead.
void TUserLoginDialog::UserClassChange()
{
    const QSignalBlocker block(UserName);
    UserName->clear();
    const int index = UserClass->currentIndex();
    QStringList names;
    // Index -1 (nothing selected) and index 0 (the entry for all) both list every person in GID
    // order.
    if (index <= 0 || UserClass->currentText().compare(kAll, Qt::CaseInsensitive) == 0) {
        const auto c = qiv::users::userConnection();
        qiv::data::SqlRows rows = c->select(
            QStringLiteral("SELECT GroupName FROM %1 WHERE GType = ? ORDER BY GID").arg(c->quote(qiv::users::userTable())),
            {int(qiv::users::gtPerson)});
        while (rows.next())
            names << rows.value(0).toString();
    } else {
        names = qiv::users::personNamesUnder(UserClass->currentData().toInt());
    }
    UserName->addItems(names);
    // Adding items to an empty box selects the first one, so the text is emptied again to leave no
    // name proposed.
    UserName->setEditText(QString());
    UserPswd->clear();
}

// A password typed for one name is not carried over to another.
void TUserLoginDialog::UserNameChange()
{
    UserPswd->clear();
}

// Only an empty name can be the administrator. With NotSet the result is true whatever was typed,
// but conditionally: m_mustSetAdminPassword makes succeed demand a new password, and
// cancelNewPassword withdraws the login if none is given. The flag is reset first so that an
// earlier attempt does not linger.
bool TUserLoginDialog::CheckAdminPassword(const QString &name, const QString &password)
{
    m_mustSetAdminPassword = false;
    if (!name.isEmpty())
        return false;
    switch (qiv::users::checkAdminPassword(password)) {
    case qiv::users::AdminCheck::Accepted:
        return true;
    case qiv::users::AdminCheck::NotSet:
        // An empty password never lets anyone in: the first administrator login sets one first.
        m_mustSetAdminPassword = true;
        return true;
    case qiv::users::AdminCheck::Rejected:
        break;
    }
    return false;
}

// False has two meanings that btnOKClick tells apart: with m_withoutPassword filled, the person
// has no password yet; with it empty, the entry was wrong or the rights do not suffice.
bool TUserLoginDialog::CheckUser(const QString &name, const QString &password)
{
    m_isPerson = false;
    m_withoutPassword.clear();
    if (name.isEmpty())
        return false;
    const qiv::users::PersonCheck check = qiv::users::checkPerson(name, password);
    if (check.outcome == qiv::users::PersonCheck::NoPassword)
        m_withoutPassword = check.person.name;
    const qiv::users::PersonMatch &person = check.person;
    // Every required bit must be present. With RequiredFlags 6, flags 4 give 4 and are refused,
    // while flags 7 give 6 and pass; with RequiredFlags 0 any matched person passes.
    if (check.outcome != qiv::users::PersonCheck::Matched || (person.flags & RequiredFlags) != RequiredFlags)
        return false;
    m_isPerson = true;
    m_personId = person.gid;
    // Written before the rights are loaded and before the dialog closes; RunLoginDialog clears the
    // name again if the login is cancelled.
    appUser().CurrentUserName = name.left(kMaxNameLength);
    appUser().CurrentUserFlag = person.flags;
    return true;
}

// Only keeps the rights in the dialog; RunLoginDialog applies them to the main window after
// acceptance. An ERightsError passes through to btnOKClick.
void TUserLoginDialog::LoadUserRights(int gid)
{
    m_rights = qiv::users::loadLoginRights(gid);
}

// Tries the administrator first, then the person. Damaged rights and a missing password return
// without calling fail, so they do not use up an attempt.
void TUserLoginDialog::btnOKClick()
{
    const QString name = UserName->currentText();
    const QString password = UserPswd->text();
    appUser().IsAdmin = CheckAdminPassword(name, password);
    if (appUser().IsAdmin) {
        // btnOK2Click chooses whose password to write by this flag, so it must be false for the
        // administrator.
        m_isPerson = false;
        succeed(name);
        return;
    }
    if (CheckUser(name, password)) {
        try {
            LoadUserRights(m_personId);
        } catch (const ERightsError &e) {
            // Refused, not failed: the password was right, but nothing may be shown that the
            // damaged blob could hide. The administrator can still log in to repair it.
            m_isPerson = false;
            UserPswd->clear();
            qiv::ui::messageBox(this, QStringLiteral("login.rightsDamaged"), e.Message, kCaption, qiv::ui::Buttons::Ok,
                                qiv::ui::Icon::Error);
            return;
        }
        succeed(name);
        return;
    }
    if (!m_withoutPassword.isEmpty()) {
        // Not a wrong entry: nothing typed would let this person in, so it is said at once.
        UserPswd->clear();
        qiv::ui::messageBox(this, QStringLiteral("login.noPassword"),
                            QStringLiteral("用户“%1”还没有口令，不能登录。\r\n请系统管理员为其设置口令。").arg(m_withoutPassword),
                            kCaption, qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    fail();
}

// Goes to the new password page when the user ticked the box or the administrator has no password
// yet. UserPswd is left filled, because btnOK2Click still needs it as the old password.
void TUserLoginDialog::succeed(const QString &name)
{
    if (ChkBoxNewPswd->isChecked() || m_mustSetAdminPassword) {
        appUser().CurrentUserName = name.trimmed().left(kMaxNameLength);
        UserPanel->setText(appUser().CurrentUserName);
        Pswd1->clear();
        Pswd2->clear();
        showPage(NewPasswordPage);
        return;
    }
    accept();
}

// Counts of 0 and 1 lead to the retry page; at 2 the dialog is rejected. Counting from 0, the
// third failure ends the login.
void TUserLoginDialog::fail()
{
    if (FailCount >= 2) {
        reject();
        return;
    }
    showPage(RetryPage);
    ++FailCount;
}

void TUserLoginDialog::btnRetryClick()
{
    // The name stays as typed; only the password has to be entered again.
    UserPswd->clear();
    showPage(LoginPage);
}

// Compares before testing for empty: two empty fields are equal and are caught by the second test.
// accept comes after the write, so a write that throws leaves the dialog open.
void TUserLoginDialog::btnOK2Click()
{
    if (Pswd1->text() != Pswd2->text()) {
        showPage(MismatchPage);
        return;
    }
    if (Pswd1->text().isEmpty()) {
        // An empty password would let anyone in under this name.
        if (m_isPerson)
            qiv::ui::messageBox(this, QStringLiteral("login.emptyPassword"), QStringLiteral("口令不能为空，请输入新口令。"),
                                kCaption, qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        else
            qiv::ui::messageBox(this, QStringLiteral("login.emptyAdminPassword"), QStringLiteral("管理员口令不能为空，请输入新口令。"),
                                kCaption, qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        Pswd1->setFocus();
        return;
    }
    if (m_isPerson) {
        // The password checked on the first page is checked again as the change is written.
        qiv::users::changeOwnPassword(m_personId, UserPswd->text(), Pswd1->text());
        accept();
        return;
    }
    qiv::users::setAdminPassword(Pswd1->text());
    // Cleared only once the password is stored. If storing throws, the flag still stands and
    // cancelling still withdraws the administrator login.
    m_mustSetAdminPassword = false;
    accept();
}

void TUserLoginDialog::btnRetry2Click()
{
    Pswd1->clear();
    Pswd2->clear();
    showPage(NewPasswordPage);
}

// For a person, or an administrator who already has a password, the login has succeeded and
// cancelling only skips the change, so the dialog is accepted.
void TUserLoginDialog::cancelNewPassword()
{
    if (!m_mustSetAdminPassword) {
        accept();
        return;
    }
    // Without a password the administrator is not logged in; the dialog goes back to the start.
    appUser().IsAdmin = false;
    m_mustSetAdminPassword = false;
    UserPswd->clear();
    showPage(LoginPage);
}

bool TUserLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter walks the fields like Tab (Shift+Enter back) and goes no further: from the
            // last field it reaches the next control, where Enter confirms the page. As after Tab,
            // the control reached shows its focus frame (the style draws it only for focus moved
            // by keys, which the toolkit records for Tab alone).
            setAttribute(Qt::WA_KeyboardFocusChange);
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            // Consuming the key keeps it from also pressing the page's default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns whether someone logged in. userId is written for a person only; after an administrator
// login it keeps the caller's value, so callers must look at appUser().IsAdmin as well.
bool RunLoginDialog(int requiredFlags, QWidget *mainWindow, int &userId, TSeSkinEngine *skinEngine)
{
    TUserLoginDialog dialog;
    dialog.RequiredFlags = requiredFlags;
    dialog.setSkinEngine(skinEngine);
    dialog.loadLists();
    appUser().IsAdmin = false;
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    const bool ok = dialog.exec() == QDialog::Accepted;
    // btnOKClick sets IsAdmin before the new password page appears, so closing the window there
    // rejects the dialog with the flag still true.
    if (!ok)
        appUser().IsAdmin = false;
    // Only a message: the administrator stays logged in after it.
    if (ok && appUser().IsAdmin && appDatabases().UsesLocalDB)
        qiv::ui::messageBox(&dialog, QStringLiteral("login.adminLocalTables"), QStringLiteral("错误：Admin正在使用本地表！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
    if (ok && !appUser().IsAdmin) {
        userId = dialog.personId();
        qiv::users::ApplyUserRights(mainWindow, dialog.rights());
    } else {
        // Reached both by a cancelled login and by the administrator, so in either case no
        // person's name remains.
        appUser().CurrentUserName.clear();
    }
    // From here on every part of the program, the expression functions included, sees this user.
    if (ok)
        qiv::core::setLoggedInUser(appUser().IsAdmin ? 0 : userId);
    return ok;
}

// Asks for no particular rights: with 0 as the required flags, the mask test in CheckUser holds
// for every matched person.
bool ShowLoginDialog(TSeSkinEngine *skinEngine, QWidget *mainWindow, int &userId)
{
    return RunLoginDialog(0, mainWindow, userId, skinEngine);
}
