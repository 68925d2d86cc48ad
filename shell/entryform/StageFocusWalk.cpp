/*
 * Turns Qt's focus chain into a plain list of a page's usable controls and finds a focused widget
 * in such a list.
 */
#include "shell/entryform/StageFocusWalk.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace qiv::shell {

QList<QWidget *> walkableControls(QWidget *page)
{
    QList<QWidget *> controls;
    if (!page)
        return controls;
    QWidget *w = page;
    // The focus chain is a ring through the whole window; one turn is enough.
    for (int guard = 0; guard < 100000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == page)
            break;
        // isVisibleTo(page) does not depend on the page itself being on screen, so a page behind
        // another tab still yields its controls.
        if (page->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(page)
            && !qobject_cast<QLabel *>(w) && !controls.contains(w))
            controls << w;
    }
    return controls;
}

int walkIndexOf(const QList<QWidget *> &controls, const QWidget *focus)
{
    for (int i = 0; i < controls.size(); ++i)
        if (controls[i] == focus || controls[i]->isAncestorOf(focus))
            return i;
    return -1;
}

} // namespace qiv::shell
