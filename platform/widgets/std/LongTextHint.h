#pragma once

#include "platform/widgets/std/TPaintLineHintWindow.h"

#include <QtCore/QPointer>

class QEvent;
class QLineEdit;

namespace qiv::controls {

// The long-text hint of the system's edits: when the mouse is over an edit whose text does not
// fit, a hint window over the edit shows the whole text. The hint window is a child of the edit
// (as a floating window), so it dies with it.
class LongTextHint
{
public:
    explicit LongTextHint(QLineEdit *edit);

    // One run at a mouse move or mouse enter; unfocusedOnly: measure only while the edit does
    // not have the focus. Returns whether the hint window was shown by this run.
    bool run(bool unfocusedOnly);
    void hide();
    // Hides the hint at what ends a hint (a key, a click, a focus change), a mouse move excepted;
    // the edit calls it for every event after its own handling.
    void eventSeen(const QEvent *event);
    // The pointer's crossings of the edit without those its own hint window makes: showing the
    // window under the pointer makes the edit see the pointer leave, and the way back from the
    // window makes it see the pointer enter again. The edit calls them first in its enter and
    // leave handling and does nothing further when they return false.
    bool pointerEntered();
    bool pointerLeft();

    bool HintText = true;
    bool hintShown() const { return m_hintShown; }
    bool textTooLong() const { return m_textTooLong; }
    // A click into the edit is to select all its text (set after the hint was seen).
    bool selectPending = false;
    TPaintLineHintWindow *window() const { return m_window; }

private:
    bool pointerOverEdit() const;

    QLineEdit *m_edit;
    QPointer<TPaintLineHintWindow> m_window;
    bool m_hintShown = false;
    bool m_textTooLong = false;
    bool m_pointerInside = false;
};

} // namespace qiv::controls
