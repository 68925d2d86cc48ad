#include "app/Startup.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

namespace qiv::app {

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qiv信息平台"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Qiv信息平台"));
    w.show();
    return app.exec();
}

} // namespace qiv::app
