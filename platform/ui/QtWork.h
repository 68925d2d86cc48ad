#pragma once

#include <QtCore/QString>

// Qt's own code in the middle of its work, calling ours: a model filtering or asked for its data, a
// delegate drawing or editing, a layout measuring, a window painting. No event loop may start
// inside it: the loop's events (the file system model inserting rows, the window painted again)
// change under Qt what its frames still hold. Every loop the program starts (a modal form, a
// dialog, a message box, processing the events) passes refuseEventLoop first.
namespace qiv::ui {

class QtWork
{
public:
    // what: the work in words, as the refusal starts ("文件列表正在筛选").
    explicit QtWork(const char *what);
    ~QtWork();
    QtWork(const QtWork &) = delete;
    QtWork &operator=(const QtWork &) = delete;

    // For a work that begins and ends apart (a canvas's paint): each begin is ended once.
    static void begin(const char *what);
    static void end();
};

// Whether an event loop may start now: not inside Qt's work, not inside any window's paint.
bool eventLoopAllowed();
// The one check before every event loop: inside Qt's work raises Exception in words, the work and
// what was refused (action: "以模态显示窗体：Box").
void refuseEventLoop(const QString &action);

} // namespace qiv::ui
