#include "tests/app/TestDisplay_helper.h"

#include <QtCore/QByteArray>

#include <cstdio>

namespace qiv::test {

bool useTestDisplay()
{
    const QByteArray display = qgetenv("QIV_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "没有测试用的 X 显示（QIV_TEST_DISPLAY 未设置；scripts/test.sh 会启动 Xvfb）：无法测试。\n");
        return false;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace qiv::test
