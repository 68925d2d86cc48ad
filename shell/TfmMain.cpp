/*
 * Builds the main window and ties the quick-button bar to its life. The constructor makes the tool
 * bar and its edit button before the button bar that takes them, then may refresh the local node
 * tables. The first show loads buttons and skin for an ordinary user and hides the tool bar for an
 * administrator. Closing tells the button bar first, then starts the messaging programs, then lets
 * the base class handle the event.
 */
#include "shell/TfmMain.h"

#include "shell/ComputerName.h"
#include "shell/LocalNodeTables.h"
#include "shell/MessagingPrograms.h"
#include "shell/QuickButtonBar.h"
#include "shell/TSeSkinSpeedButton.h"
#include "shell/UserSkin.h"

#include "core/GlobalState.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QVBoxLayout>

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Qiv信息平台"));
    SeSkinEngine1 = new TSeSkinEngine(this);
    SeSkinEngine1->setObjectName(QStringLiteral("SeSkinEngine1"));
    resize(1024, 700);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QWidget(central);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // Follows the font with a floor of 29: a text height of 14 would give 26 and is raised to 29,
    // while 20 gives 32.
    ToolBar->setFixedHeight(std::max(29, fontMetrics().height() + 12));
    layout->addWidget(ToolBar);
    layout->addStretch();
    setCentralWidget(central);
    SpdBtnDesign = new TSeSkinSpeedButton(ToolBar);
    SpdBtnDesign->setObjectName(QStringLiteral("SpdBtnDesign"));
    SpdBtnDesign->setText(QStringLiteral("编辑"));
    SpdBtnDesign->SetHint(QStringLiteral("设计工具条"));
    SpdBtnDesign->SetShowHint(true);
    SpdBtnDesign->setAutoRaise(true);
    SpdBtnDesign->setGeometry(4, 2, 55, 25);
    quickButtons = new qiv::shell::QuickButtonBar(ToolBar, SpdBtnDesign, nullptr, {}, this);

    // The views show the local copies only when they could be brought up to date.
    if (UsesLocalDB && LocalDatabase && MainDatabase)
        nodeTablesLocal = qiv::shell::LocalNodeTables(MainDatabase->DatabaseName(), LocalDatabase->DatabaseName())
                              .RefreshLocalNodeTables(FirstRun, this);
}

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The exchange returns the old flag and sets it in one step, so the rest runs on the first
    // show only and showing the window again loads nothing twice.
    if (std::exchange(m_shown, true))
        return;
    ToolBar->setVisible(!IsAdmin);
    if (IsAdmin)
        return;
    // Both loads share one guarded call, so an exception from the buttons skips the skin too.
    qiv::ui::guarded(this, [this] {
        quickButtons->LoadQuickButtons();
        qiv::shell::LoadUserSkin(*SeSkinEngine1);
    });
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    qiv::ui::guarded(this, [this] { quickButtons->mainWindowClosing(); });
    qiv::shell::startMessagingPrograms(ReadComputerName());
    QMainWindow::closeEvent(event);
}
