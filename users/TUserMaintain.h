#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QMenuBar>

#include <functional>

class QWidget;
class TSeSkinEngine;
class TUserDialog;

// The main window's handle on the administration dialog: it carries the caption, the database
// name, the main menu bar whose items the menu rights name and the node tree whose nodes the
// node-tree rights and the workflows name. Execute makes the one dialog, shows it modally and
// frees it when it closes.
class TUserMaintain : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString GroupName READ GroupName WRITE SetGroupName)

public:
    explicit TUserMaintain(QObject *parent = nullptr);
    ~TUserMaintain() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name) { m_databaseName = name; }
    QString GroupName() const { return m_groupName; }
    void SetGroupName(const QString &name) { m_groupName = name; }
    QMenuBar *Menu() const { return m_menu; }
    void SetMenu(QMenuBar *menu) { m_menu = menu; }
    // Called with the dialog instead of showing it, when set.
    std::function<void(TUserDialog *)> BeforeShow;

    void Execute(TSeSkinEngine *skinEngine);
    void ShowDialog(TSeSkinEngine *skinEngine, const std::function<void(TUserDialog *)> &beforeShow);
    // The dialog while it is open.
    static TUserDialog *dialog();

private:
    QString m_caption = QStringLiteral("用户管理");
    QString m_databaseName;
    QString m_groupName;
    QPointer<QMenuBar> m_menu;
};
