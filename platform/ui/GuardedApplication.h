#pragma once

#include <QtWidgets/QApplication>

namespace qiv::ui {

// The program's application object. An exception that an event handler, a slot or a timer of any
// window let through ends at the event loop as the error box (context "exception"), and the
// program goes on; every road known to raise catches at its own boundary first (guarded), this is
// the last one, for the roads nobody foresaw. Its style paints a control far larger than a window
// by what shows of it (HeldPaintStyle).
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
    // Whether a window's paint is on the stack: a handler running inside it (a grid's cell
    // drawing) starts no event loop of its own, since the window system's events it would take
    // (the window hidden, resized, painted again) pull the painter's window away under it.
    static bool painting();
    // Whether Qt is telling windows that the active window changes (their OnActivate and
    // OnDeactivate run inside): Qt goes on with both windows, and with their native windows, after
    // the handlers, so a window made a control or made anew there changes once it is over.
    static bool activating();
};

} // namespace qiv::ui
