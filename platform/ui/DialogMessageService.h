#pragma once

#include "platform/ui/MessageService.h"

#include <functional>

class QInputDialog;
class QMessageBox;

namespace qiv::ui {

// Shows each question in a modal QMessageBox or QInputDialog with Chinese button texts. Without a
// display (the offscreen and minimal platforms) nobody could answer, so a question fails at once.
class DialogMessageService : public MessageService
{
public:
    int ask(QWidget *parent, const Question &question) override;
    std::optional<QString> input(QWidget *parent, const Question &question) override;

    // The window a question's box belongs to: the given one, else the modal or active window, else
    // (no window active) a window kept above the others. Whatever its owner, a box is kept above
    // the others while a window of the program is.
    static QWidget *ownerFor(QWidget *parent);
    // The box a question is shown in, not yet shown; the caller owns it.
    static QMessageBox *createBox(QWidget *parent, const Question &question);
    // The id of the button that closed the box, or the close answer when none did.
    static int answerOf(const QMessageBox *box, const Question &question);
    static QInputDialog *createInputDialog(QWidget *parent, const Question &question);
    // Given an input box whose caption is empty, before it shows. Qt hands an empty title to the
    // window system as the program's name, so only a window that draws its own caption can show
    // none: the library that draws captions installs that here at start-up (empty: none).
    static void setUntitledDialogHook(std::function<void(QWidget *dialog)> hook);
    static QString buttonText(int id);
    // The title the window manager draws for a window of this caption, and the least width that
    // shows all of it beside the frame's icon and buttons.
    static QString shownTitle(const QString &caption);
    static int titleWidth(const QString &caption);
};

} // namespace qiv::ui
