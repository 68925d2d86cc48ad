#pragma once

#include <QtWidgets/QDialog>

class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;

// The mail options "选项": the pages "常规", "阅读", "发送" and "撰写" with their check boxes and
// numbers. The dialog keeps none of them; it is reached from the e-mail form's hidden "选项" button,
// which scripts can show or click.
class TfmEMailOption : public QDialog
{
    Q_OBJECT

public:
    explicit TfmEMailOption(QWidget *parent = nullptr);

    QTabBar *TabControl = nullptr;
    QStackedWidget *Notebook = nullptr;
    QSpinBox *EdtGeneral = nullptr;
    QSpinBox *EdtRead = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnApply = nullptr;

    void TabControlChange();

private:
    void build();
};

void ShowMailOptions(QWidget *parent = nullptr);
