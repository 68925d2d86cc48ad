#pragma once

#include <QtWidgets/QMainWindow>

class TSeSkinEngine;
class TSeSkinSpeedButton;

namespace qiv::shell {
class QuickButtonBar;
}

// The main window: holds the node views and the node forms; closing it ends the program.
class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);

    TSeSkinEngine *SeSkinEngine1 = nullptr;
    // The ordinary user's quick-button bar with its edit toggle.
    QWidget *ToolBar = nullptr;
    TSeSkinSpeedButton *SpdBtnDesign = nullptr;
    qiv::shell::QuickButtonBar *quickButtons = nullptr;
    // Whether the node views show the local copies of the node tables (else the platform tables).
    bool nodeTablesLocal = false;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_shown = false;
};
