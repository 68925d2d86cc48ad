// The peer of bench_startup: the smallest Qt program that shows a main window, linked with Qt
// Widgets alone. It reports "shown" and its peak resident memory as the program's start does.

#include "bench/PeerComparison.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1024, 700);
    window.show();
    QApplication::processEvents();
    std::printf("shown %ld\n", qiv::bench::statusKb("VmHWM"));
    std::fflush(stdout);
    return 0;
}
