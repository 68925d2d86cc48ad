#include "shell/TfmMain.h"

#include "platform/ui/TSeSkinEngine.h"

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Qiv信息平台"));
    SeSkinEngine1 = new TSeSkinEngine(this);
    SeSkinEngine1->setObjectName(QStringLiteral("SeSkinEngine1"));
    resize(1024, 700);
}
