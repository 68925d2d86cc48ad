#pragma once

#include <QtWidgets/QMainWindow>

class TSeSkinEngine;

// The main window: holds the node views and the node forms; closing it ends the program.
class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);

    TSeSkinEngine *SeSkinEngine1 = nullptr;
};
