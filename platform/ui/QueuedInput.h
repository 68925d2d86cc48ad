#pragma once

namespace qiv::ui {

// What the user types and clicks while the program takes no events. A statement that waits for a
// database file another program holds delivers nothing until it ends (a click taken inside it
// would start the next command in the middle of this one), so the user's input queues meanwhile.
// It was meant for what was on screen: once the statement is done it goes there. A box that the
// wait ends in was not on screen, and queued characters must not fill it nor a queued Enter or
// click press its button, unseen: a box shown before the program takes events again drops the
// user's queued input first.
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
};

} // namespace qiv::ui
