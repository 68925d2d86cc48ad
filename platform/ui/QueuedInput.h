#pragma once

#include <memory>

class QWidget;

namespace qiv::ui {

// What the user types and clicks before a box is on screen answers nothing in it. A statement that
// waits for a database file another program holds delivers nothing until it ends (a click taken
// inside it would start the next command in the middle of this one), so the user's input queues
// meanwhile. It was meant for what was on screen: once the statement is done it goes there. A box
// that the wait ends in was not on screen, and neither queued characters nor those a fast typist
// goes on typing while it comes up may fill it, nor a queued Enter or click press its button: a
// box shown before the program takes events again drops the queued input first, and every box
// takes presses only once it has been on screen long enough to be seen.
class QueuedInput
{
public:
    // From now until the program next takes events, the user's input queues unseen. Called on the
    // main thread where such a wait begins.
    static void queueUnseen();
    // Whether input may have queued unseen since and not been dropped.
    static bool unseen();
    // When input may have queued unseen, delivers what the window system holds by now, dropping
    // the user's presses among it (keys, buttons, wheel turns, touches, text from an input
    // method, shortcuts; a release finishes what its press began and changes nothing alone).
    // Every box calls it before it shows.
    static void dropUnseen();

    // While one lives, no window takes a press before the box has been on screen long enough to
    // be seen (kSeenMs after it first painted): keys a fast typist goes on typing as the box comes
    // up, meant for the window behind it, answer nothing. Every box holds one while it is shown.
    class SeenGuard;
    static constexpr int kSeenMs = 350;
};

class QueuedInput::SeenGuard
{
public:
    explicit SeenGuard(QWidget *box);
    ~SeenGuard();
    SeenGuard(const SeenGuard &) = delete;
    SeenGuard &operator=(const SeenGuard &) = delete;
    // Whether the box has been on screen long enough to take the user's presses.
    bool seen() const;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace qiv::ui
